// The list editor on a generated proportional list: the show of the editor
// (box and tree built from the working tables) and the save of the tree
// into the working link table followed by the rebuild of box and tree. A box
// or an error stops the bench (exit status 1) before any timing is printed.
// Usage: list_editor_bench [persons on the list] [groups] [persons in the box]
#include "engine/xdbengine.h"
#include "lists/xList.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"
#include "support/bench_campaign.h"
#include "support/bench_run.h"
#include "support/bench_times.h"
#include "support/generated_list.h"

#include <QApplication>
#include <cstdio>

namespace {

void listEditorBench(int listed, int groupCount, int inBox) {
  GeneratedListShape shape;
  shape.persons = listed;
  shape.groups = groupCount;
  shape.listed = shape.persons;
  shape.persons += inBox;
  const int rounds = 7;

  BenchCampaign campaign;
  campaign.makeTemplate(QStringLiteral("plist"));
  campaign.makeTemplate(QStringLiteral("ulist"));
  campaign.makeTemplate(QStringLiteral("p2list"));
  campaign.writeText(QStringLiteral("l"), QStringLiteral("settings.ini"),
                     QStringLiteral("[defaults]\r\nrgbool=1\r\nzbool=1\r\nurovproved=2\r\n"));
  // The list hint would wait for the operator.
  campaign.writeText(QStringLiteral("l"), QStringLiteral("hints.ini"),
                     QStringLiteral("[hints]\r\np2list=0\r\n"));
  QString groups = QStringLiteral("[regroups]\r\n");
  for (const QString& name : GeneratedGroupNames(shape.groups))
    groups += name + QStringLiteral("=\r\n");
  campaign.writeText(QStringLiteral("l"), QStringLiteral("regroups.ini"), groups);
  WriteGeneratedProportionalList(campaign.path(QStringLiteral("t"), QStringLiteral("persons.dbf")),
                                 campaign.path(QStringLiteral("t"), QStringLiteral("p2list.dbf")), shape);
  std::printf("proportional list: %d persons in %d groups, %d in the box\n", shape.listed, shape.groups,
              inBox);

  Times show, shown, save, saveRefresh;
  for (int round = 0; round < rounds; ++round) {
    TForm21 editor(nullptr, &campaign.engine());
    editor.ListName = QStringLiteral("p2list.dbf");
    editor.ListPath = campaign.path(QStringLiteral("t"), QStringLiteral("p2list.dbf"));
    editor.SettingsFolder = campaign.engine().ListDir();
    QElapsedTimer timer;
    timer.start();
    editor.FormShow();
    show.add(milliseconds(timer));
    if (round == 0)
      std::printf("tree: %d roots, %d entries in all; box: %d rows\n", editor.TreeView1->topLevelItemCount(),
                  int(editor.TreeView1->allNodes().size()) - editor.TreeView1->topLevelItemCount(),
                  editor.ListView1->count());

    // The same with the window shown and painted, as the operator sees it.
    editor.resize(1280, 800);
    timer.restart();
    editor.show();
    QApplication::processEvents();
    shown.add(milliseconds(timer));

    // The refresh that ends each command of the editor: the tree written
    // into the working link table, then box and tree rebuilt from the tables.
    timer.restart();
    editor.SaveList();
    save.add(milliseconds(timer));
    timer.restart();
    editor.RefreshListEditor();
    editor.ShowBoxCount();
    QApplication::processEvents();
    saveRefresh.add(milliseconds(timer));
    editor.hide();
    campaign.requireNoBoxes();
  }
  report("FormShow (limit 200 ms)", show, 200, "limit");
  report("show with FormShow and paint", shown, 0, "limit");
  report("save into the link table", save, 0, "limit");
  report("refresh of a command (limit 200 ms)", saveRefresh, 200, "limit");
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBench("list_editor_bench", [&] {
    listEditorBench(argc > 1 ? std::atoi(argv[1]) : 600, argc > 2 ? std::atoi(argv[2]) : 15,
                    argc > 3 ? std::atoi(argv[3]) : 60);
  });
}
