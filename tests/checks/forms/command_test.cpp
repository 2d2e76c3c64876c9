// The check command of the main window: the report window opens from it, the
// verdict goes into CheckPassed, a pass is said in a box, and an error leaves
// the flag as it was.
#include "checks/xreport.h"
#include "mainwindow/forms/mainwindow_fixture.h"
#include "support/form_driver.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class CheckCommand : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    open();
    choose(0);
    dialogs.verify();
  }

  QString actual(const QString& name) { return pelvorn("base1\\actual\\" + name); }

  // A table of the actual folder from a schema's template, with rows of
  // field texts.
  void table(const QString& schema, const QString& name, const QList<QMap<QString, QString>>& records) {
    copySchemaTemplate(schema, drive.host(actual(name)));
    platform::Table t(actual(name));
    t.open();
    for (const auto& r : records) {
      t.append();
      for (auto it = r.cbegin(); it != r.cend(); ++it)
        t.fieldByName(it.key())->setAsString(it.value());
      t.post();
    }
  }

  // Runs the command from its menu item; the report window that opens is
  // closed with "Закрыть окно" and its lines are kept.
  void check(std::source_location where = std::source_location::current()) {
    whenModal<TForm13>(
        [this](TForm13& form) {
          report = form.Memo1->toPlainText();
          form.Button1->click();
        },
        10000, where);
    window->nDBCheck->trigger();
  }

  QString report;
};

TEST_F(CheckCommand, VerdictIsKeptAndAPassIsSaid) {
  writeText(pelvorn("base1\\list\\settings.ini"), "[defaults]\r\nvtype=1\r\nvsys=0\r\npvz=0\r\n");
  table("union", "union.dbf", {{{"CODE", "ЛДП"}}});
  const QMap<QString, QString> representative{{"LNUM", "1"},
                                              {"LAST_NAME", "Орлов"},
                                              {"FIRST_NAME", "Виктор"},
                                              {"DATE_BIRTH", "02.02.1970"},
                                              {"JPOS", "юрист"},
                                              {"SCODE", "Тверская область"},
                                              {"DTYPE", "паспорт гражданина РФ"},
                                              {"DSERIAL", "28 11"}};
  table("ulist", "ulist.dbf", {representative});
  EXPECT_FALSE(window->nDBCheck->isVisible());

  dialogs.ok("База данных проверена, ошибок нет");
  check();
  EXPECT_TRUE(window->CheckPassed);
  EXPECT_TRUE(report.contains("Список уполномоченных представителей сформирован без ошибок"));
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_EQ(dialogs.boxes()[0].caption, "Списки БД");
  dialogs.verify();

  // No association record: the run fails and says nothing after the report.
  platform::files::removeFile(actual("union.dbf"));
  check();
  EXPECT_FALSE(window->CheckPassed);
  EXPECT_TRUE(report.contains("Не сформирован файл сведений об избирательном объединении"));
  dialogs.verify();

  // A damaged table ends the run before the report; the flag stays.
  for (bool before : {true, false}) {
    window->CheckPassed = before;
    writeText(actual("ulist.dbf"), "not a table");
    dialogs.ok();
    window->nDBCheck->trigger();
    EXPECT_EQ(window->CheckPassed, before);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("ulist.dbf")) << dialogs.boxes()[0].text.toStdString();
    dialogs.verify();
  }
}

} // namespace
