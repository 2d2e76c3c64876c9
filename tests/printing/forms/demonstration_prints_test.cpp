// The prints on the demonstration data, the way `make run` goes: the data laid
// out and installed, a campaign chosen in the main window, each print command
// of its menu run through the real document engine. Every print opens a filled
// document and shows no box.
#include "export/xcsel.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/document_preview.h"
#include "printing/konfpas.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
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
      QTimer::singleShot(0, [] { activeModal<TForm26>()->Button1->click(); });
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
  bool reopened = false;
  QTimer::singleShot(0, [&] {
    auto* chooser = activeModal<TForm9>();
    ASSERT_NE(chooser, nullptr);
    chooser->ListBox1->setCurrentRow(0);
    chooser->Button1Click();
    QTimer::singleShot(0, [&] {
      auto* again = activeModal<TForm9>();
      ASSERT_NE(again, nullptr);
      reopened = true;
      QCoreApplication::processEvents();
      for (QWidget* shown : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<platform::DocumentPreview*>(shown); preview && preview->isVisible())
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
      again->Button2Click();
    });
  });
  window.RunCommand(&TMainForm::N42Click);
  EXPECT_TRUE(reopened);
  ASSERT_TRUE(printed);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), printed.data());
  printed->close();
}

} // namespace
