// The prints on the demonstration data, the way `make run` goes: the data laid
// out and installed, a campaign chosen in the main window, each print command
// of its menu run through the real document engine. Every print opens a filled
// document and shows no box.
#include "platform/widgets/document_office.h"
#include "platform/widgets/document_preview.h"
#include "printing/konfpas.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {

class DemonstrationPrints : public DemonstrationFixture {
protected:
  void TearDown() override { platform::setOfficeFactory(nullptr); }
};

TEST_F(DemonstrationPrints, EachCampaignsPrintsFillTheirDocuments) {
  layOut();
  firstLaunch();
  dialogs.input(QStringLiteral("Петров"));
  TMainForm window;
  ASSERT_FALSE(window.CloseAtShow);
  platform::installDocumentEngine(
      [&window] { return window.Engine->PathOf(QStringLiteral("o"), QString()); });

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

} // namespace
