// "Восстановление БД" when a table of the copy cannot be put in place (a
// folder stands where its copy goes beside it): nothing of the copy goes in.
#include "mainwindow/xrecover.h"
#include "mainwindow_fixture.h"
#include "support/form_driver.h"

#include <QListWidget>
#include <QPushButton>

namespace {

class FailedRestore : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    writeMainIni({QStringLiteral("Выборы депутатов=1"), QStringLiteral("Выборы губернатора=2"),
                  QStringLiteral("Референдум=3")},
                 "[backups1]\r\n2024_5_3\\manual=03.05.2024 10:00:00\r\n");
    writeText(pelvorn("base1\\list\\regroups.ini"), "[regroups]\r\nСевер=\r\n");
    open();
    choose(0);
    dialogs.verify();
    for (const QString& name : actualFiles)
      writeText(actual(name), name);
    for (const QString& copy : {QStringLiteral("backup\\2024_5_3\\manual"), QStringLiteral("arc\\arc01")})
      for (const QString& name :
           {QStringLiteral("p2list.dbf"), QStringLiteral("p2list.ini"), QStringLiteral("union.dbf")})
        writeText(pelvorn("base1\\" + copy + "\\") + name, "из копии");
    writeText(pelvorn("base1\\backup\\2024_5_3\\manual\\regroups.ini"), "[regroups]\r\n");
  }

  static QString actual(const QString& name) { return pelvorn("base1\\actual\\") + name; }

  // Each plain file of the actual folder with its content.
  QStringList actualContents() {
    QStringList contents;
    for (const QString& name : platform::files::listFiles(pelvorn("base1\\actual")))
      contents << name + '=' + readText(actual(name));
    return contents;
  }

  // The box of a restore that put nothing in place because of union.dbf.
  void expectNothingRestored(const QString& box) {
    EXPECT_TRUE(box.startsWith("Ошибка восстановления! Не скопированы файлы: union.dbf ("))
        << box.toStdString();
    EXPECT_TRUE(box.endsWith("). Ничего не восстановлено.")) << box.toStdString();
  }

  const QStringList actualFiles = {"p2list.dbf", "p2list.ini", "union.dbf"};
};

// The copy of the day is not restored at all: the campaign stays as it was,
// the form stays open for another choice, and no success is told.
TEST_F(FailedRestore, ACopyThatCannotBePutInPlaceLeavesTheCampaignAsItWas) {
  // The copy of union.dbf is made beside it before it replaces the table.
  ASSERT_TRUE(QDir().mkpath(drive.host(actual("union~new.dbf"))));
  const QStringList before = actualContents();
  whenModal<TForm23>([](TForm23& form) {
    form.ListView1->setCurrentRow(0);
    form.Button1->click();
    EXPECT_TRUE(form.isVisible());
    form.Button2->click();
  });
  dialogs.ok();
  window->N64->trigger();
  ASSERT_EQ(dialogs.texts().size(), 1);
  expectNothingRestored(dialogs.texts().last());
  dialogs.verify();
  EXPECT_EQ(actualContents(), before);
  EXPECT_EQ(readText(pelvorn("base1\\list\\regroups.ini")), "[regroups]\r\nСевер=\r\n");
}

} // namespace
