// The prints on the demonstration data, the way `make run` goes: the data laid
// out and installed, a campaign chosen in the main window, each print command
// of its menu run through the real document engine. Every print opens a filled
// document and shows no box.
#include "checks/xreport.h"
#include "export/xcsel.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/document_preview.h"
#include "platform/widgets/qtdialogs.h"
#include "printing/konfpas.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"
#include "support/window_manager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class DemonstrationPrints : public DemonstrationFixture {
protected:
  void TearDown() override {
    DemonstrationFixture::TearDown();
    platform::setOfficeFactory(nullptr);
  }

  // The program started after the first launch, its documents made by the
  // document engine.
  TMainForm& startWithDocumentEngine() {
    startProgram();
    platform::installDocumentEngine(
        [this] { return window->Engine->PathOf(QStringLiteral("o"), QString()); });
    return *window;
  }
  // The program on the document engine with campaign 1 chosen and its window
  // shown.
  TMainForm& campaignOneShown() {
    TMainForm& shown = startWithDocumentEngine();
    EXPECT_FALSE(shown.CloseAtShow);
    shown.ComboBox1->setCurrentIndex(0);
    shown.Button1Click();
    shown.show();
    return shown;
  }
};

TEST_F(DemonstrationPrints, EachCampaignsPrintsFillTheirDocuments) {
  TMainForm& window = startWithDocumentEngine();
  ASSERT_FALSE(window.CloseAtShow);

  const struct {
    int campaign; // index in the campaign list
    const char* name;
    QAction* item;
    void (TMainForm::*command)();
    const char* heading; // a text of the filled document
  } prints[] = {
      {0, "N3", window.N3, &TMainForm::N3Click, "СПИСОК КАНДИДАТОВ"},
      {0, "N4", window.N4, &TMainForm::N4Click, "одномандатным"},
      {0, "N18", window.N18, &TMainForm::N18Click, "УПОЛНОМОЧЕННЫХ ПРЕДСТАВИТЕЛЕЙ"},
      {0, "N19", window.N19, &TMainForm::N19Click, "ДОВЕРЕННЫХ ЛИЦ"},
      {0, "N41", window.N41, &TMainForm::N41Click, "РЕГИОНАЛЬНЫХ ГРУПП"},
      {1, "N18", window.N18, &TMainForm::N18Click, "УПОЛНОМОЧЕННЫХ ПРЕДСТАВИТЕЛЕЙ"},
      {1, "N19", window.N19, &TMainForm::N19Click, "ДОВЕРЕННЫХ ЛИЦ"},
      {1, "N26", window.N26, &TMainForm::N26Click, "ДОВЕРЕННЫХ ЛИЦ"},
  };
  int chosen = -1;
  for (const auto& p : prints) {
    const QString name = QStringLiteral("demo_%1_%2").arg(p.campaign + 1).arg(QString::fromLatin1(p.name));
    SCOPED_TRACE(name.toStdString());
    if (chosen != p.campaign) {
      if (chosen >= 0) window.Button1Click(); // release the campaign
      window.ComboBox1->setCurrentIndex(p.campaign);
      window.Button1Click();
      chosen = p.campaign;
    }
    EXPECT_TRUE(p.item->isVisible());
    if (p.command == &TMainForm::N3Click)
      whenModal<TForm26>([](TForm26& options) { options.Button1->click(); });
    const size_t before = window.Engine->WordInstances.size();
    window.RunCommand(p.command);
    ASSERT_EQ(window.Engine->WordInstances.size(), before + 1);
    auto* office = dynamic_cast<platform::DocumentOffice*>(window.Engine->WordInstances.back().get());
    ASSERT_NE(office, nullptr);
    EXPECT_TRUE(office->documentHtml().toUpper().contains(QString::fromUtf8(p.heading).toUpper()))
        << office->documentHtml().left(2000).toStdString();
    for (const char* markup : {"<field", "<rows", "<if ", "<group"})
      EXPECT_FALSE(office->documentHtml().contains(QString::fromLatin1(markup))) << markup;
    if (office->preview()) snapshot(*office->preview(), name);
  }
  for (const ScriptedDialogs::Box& b : dialogs.boxes())
    EXPECT_NE(b.kind, ScriptedDialogs::Kind::Message) << b.text.toStdString();
}

// The property print offers the chooser again after each document: the
// document printed stands beside it and takes input, and once nobody is
// chosen it is the window the operator looks at.
TEST_F(DemonstrationPrints, PropertyDocumentsStayReachableBesideTheChooser) {
  TMainForm& window = startWithDocumentEngine();
  ASSERT_FALSE(window.CloseAtShow);
  window.ComboBox1->setCurrentIndex(0);
  window.Button1Click();
  window.show();

  QPointer<platform::DocumentPreview> printed;
  {
    // The first showing prints the first person; the one opened after the
    // print looks at the document and chooses nobody.
    EachModal<TForm9> chooser(
        [&](TForm9& shown, int showing) {
          if (showing == 0) {
            shown.ListBox1->setCurrentRow(0);
            shown.Button1->click();
            return;
          }
          QCoreApplication::processEvents();
          for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<platform::DocumentPreview*>(top);
                preview && preview->isVisible())
              printed = preview;
          ASSERT_TRUE(printed);
          QToolButton* zoom = nullptr;
          for (QToolButton* button : printed->findChildren<QToolButton*>())
            if (button->text() == QStringLiteral("Страница целиком")) zoom = button;
          ASSERT_NE(zoom, nullptr);
          bool pressed = false;
          QObject::connect(zoom, &QToolButton::clicked, [&pressed] { pressed = true; });
          QTest::mouseClick(printed->windowHandle(), Qt::LeftButton, {},
                            zoom->mapTo(printed, zoom->rect().center()));
          EXPECT_TRUE(pressed) << "the chooser blocks the printed document";
          shown.Button2->click();
        },
        2);
    window.RunCommand(&TMainForm::N42Click);
  }
  ASSERT_TRUE(printed);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), printed.data());
  printed->close();
}

// Under a window manager: after each "Печать" the person chooser opens again,
// maximised, and the documents printed so far stand in front of it, the last
// one active, once the window manager has put it up.
TEST_F(DemonstrationPrints, PrintedDocumentsStandInFrontOfTheReopenedChooser) {
  RUN_UNDER_WINDOW_MANAGER();
  TMainForm& window = campaignOneShown();

  // The documents shown, and those printed before this showing.
  const auto shownPreviews = [] {
    QList<const QWidget*> previews;
    for (QWidget* shown : QApplication::topLevelWidgets())
      if (qobject_cast<platform::DocumentPreview*>(shown) && shown->isVisible()) previews << shown;
    return previews;
  };
  QList<const QWidget*> earlier;
  // Three persons printed one at a time, the chooser opening again after
  // each print, and then nobody chosen.
  EachModal<TForm9> chooser(
      [&](TForm9& shown, int showing) {
        if (showing > 0) {
          const QList<const QWidget*> printed = shownPreviews();
          ASSERT_EQ(printed.size(), showing);
          // Looked at afresh at each look: the one printed last is the one
          // that was not there before this showing, whatever the stacking
          // shows yet.
          const auto inFront = [&] {
            const QWidget* newest = nullptr;
            for (const QWidget* document : shownPreviews()) {
              if (!desktop::above(document, {&shown, &window})) return false;
              if (!earlier.contains(document)) newest = document;
            }
            return newest && desktop::activeWindow() == newest;
          };
          // And it holds: nothing puts the chooser back over them.
          EXPECT_TRUE(desktop::waitForSteady(inFront))
              << "print " << showing << ": " << desktop::describe().toStdString();
          desktop::screenshot(QStringLiteral("demo_chooser_after_print_%1").arg(showing));
          earlier = printed;
        }
        if (showing == 3) {
          shown.Button2->click();
          return;
        }
        shown.ListBox1->setCurrentRow(showing + 1);
        shown.Button1->click();
      },
      4);
  window.RunCommand(&TMainForm::N42Click);
}

// Under a window manager: the check's report printed, its final box comes
// up in front of the report's document, active.
TEST_F(DemonstrationPrints, TheChecksFinalBoxStandsInFrontOfThePrintedReport) {
  RUN_UNDER_WINDOW_MANAGER();
  TMainForm& window = campaignOneShown();
  platform::QtDialogs boxes;
  platform::Dialogs* scripted = platform::setDialogs(&boxes);

  bool printed = false;
  bool answered = false;
  whenModal<TForm13>([&](TForm13& report) {
    printed = true;
    // The report is printed first; then the box comes. One that never comes
    // fails the test when it ends, one left open fails it and is closed.
    untilDone(
        [&] {
          const QPointer<QMessageBox> box = activeModal<QMessageBox>();
          if (!box) return false;
          EXPECT_EQ(box->text(), QStringLiteral("Проверка сведений завершена"));
          const auto inFront = [&] {
            return desktop::topmost() == box && desktop::activeWindow() == box &&
                   QApplication::activeWindow() == box;
          };
          EXPECT_TRUE(desktop::waitFor(inFront)) << desktop::describe().toStdString();
          desktop::screenshot(QStringLiteral("demo_check_final_box"));
          answered = true;
          if (!box) return true;
          box->accept();
          if (box) failIfLeftOpen(box, 10000, QStringLiteral("the final box's OK"));
          return true;
        },
        60000, QStringLiteral("the final box"));
    report.Button2->click(); // "Печать отчета"
  });
  window.N12->trigger();
  platform::setDialogs(scripted);
  EXPECT_TRUE(printed);
  EXPECT_TRUE(answered);
  bool previewShown = false;
  for (QWidget* shown : QApplication::topLevelWidgets())
    if (qobject_cast<platform::DocumentPreview*>(shown) && shown->isVisible()) previewShown = true;
  EXPECT_TRUE(previewShown);
}

} // namespace
