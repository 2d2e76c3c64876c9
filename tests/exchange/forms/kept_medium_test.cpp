// The files a writer cut short left of an earlier medium may exist nowhere
// else: the question about them, asked through the menu command on the real
// boxes, takes "Нет" on Enter, and the command then stops with every file of
// the data root as it was.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "mainwindow/xdrive.h"
#include "platform/widgets/qtdialogs.h"
#include "support/form_driver.h"
#include "support/out_folders.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace {

class KeptMedium : public MainWindowFixture {
protected:
  void SetUp() override {
    installWriterCampaign();
    QDir().mkpath(drive.host(pelvorn("medium")));
    // What a writer killed among its removals left of the medium it replaced.
    for (const char* name : {"auto.ini", "send.arj", "settings.ini"})
      drive.writeFile(pelvorn("base1\\trash\\oldmedium\\") + QLatin1String(name),
                      QByteArray("earlier ") + name);
    open();
    choose(0);
    dialogs.verify();
  }
};

} // namespace

TEST_F(KeptMedium, EnterAtTheQuestionKeepsTheFilesAndTheCommandStops) {
  const QMap<QString, QByteArray> before = filesUnder(drive.host(QStringLiteral("c:\\Pelvorn")));
  platform::QtDialogs real;
  platform::Dialogs* scripted = platform::setDialogs(&real);
  const auto restore = qScopeGuard([scripted] { platform::setDialogs(scripted); });
  const EachModal<TForm15> chooser(
      [](TForm15& shown, int) {
        shown.DirectoryListBox1->setDirectory(pelvorn("medium"));
        QTest::mouseClick(shown.Button2, Qt::LeftButton);
      },
      1);
  QStringList asked;
  QString pressed;
  const EachModal<QMessageBox> boxes(
      [&](QMessageBox& box, int) {
        asked << box.text().remove(QChar(0x2060));
        QWidget* focused = box.focusWidget() ? box.focusWidget() : &box;
        if (auto* button = qobject_cast<QAbstractButton*>(focused)) pressed = button->text();
        QTest::keyClick(focused, Qt::Key_Return);
      },
      1);
  window->N65->trigger();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(
      asked.first().startsWith("В папке c:\\Pelvorn\\base1\\trash\\oldmedium\\ остались файлы прежнего "
                               "носителя: auto.ini, send.arj, settings.ini."))
      << asked.first().toStdString();
  EXPECT_EQ(pressed, QStringLiteral("Нет"));
  EXPECT_EQ(filesUnder(drive.host(QStringLiteral("c:\\Pelvorn"))), before);
}
