// "Восстановление БД" and "Восстановить сведения" when a file of the copy
// cannot be put in place: a table that fails keeps every table of the copy
// out, and the operator learns where the data are.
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

// The restore of entered data cleared the actual folder before the copy
// failed (its union.dbf does not read: a folder stands where a replacement
// of it would keep its record): the archive made in the same run comes back
// whole; without one the operator learns that the folder is empty.
TEST_F(FailedRestore, EnteredDataThatCannotBeRestoredBringTheArchiveBack) {
  ASSERT_TRUE(QDir().mkpath(drive.host(pelvorn("base1\\arc\\arc01\\union.dbf~intent"))));
  const struct {
    const char* what;
    bool archived;
    QString box;
  } cases[] = {
      {"with an archive", true,
       "Сведения не восстановлены. Прежние сведения возвращены из архива c:\\Pelvorn\\base1\\arc\\arc02."},
      {"without an archive", false, "Сведения не восстановлены. Папка актуальных сведений пуста."},
  };
  const QStringList before = actualContents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.yes("Восстановить ранее введенные сведения?");
    if (c.archived)
      dialogs.yes("Скопировать ранее введенные сведения?").input("arc02");
    else
      dialogs.no("Скопировать ранее введенные сведения?");
    dialogs.input("arc01").ok().ok(c.box);
    window->N21->trigger();
    const QStringList texts = dialogs.texts();
    ASSERT_GE(texts.size(), 2);
    expectNothingRestored(texts[texts.size() - 2]);
    dialogs.verify();
    EXPECT_EQ(actualContents(), c.archived ? before : QStringList());
  }
}

// A file beside the tables that cannot go in (a folder in its place) keeps
// the whole copy out, tables included: the archive made in the same run
// comes back whole, and it stays.
TEST_F(FailedRestore, EnteredDataWithAFileThatCannotGoInBringTheArchiveBack) {
  ASSERT_TRUE(platform::files::removeFile(actual("p2list.ini")));
  ASSERT_TRUE(QDir().mkpath(drive.host(actual("p2list.ini"))));
  dialogs.yes("Восстановить ранее введенные сведения?")
      .yes("Скопировать ранее введенные сведения?")
      .input("arc02")
      .input("arc01")
      .ok("Ошибка восстановления! Не скопированы файлы: p2list.ini (на его месте папка). Ничего не "
          "восстановлено.")
      .ok("Сведения не восстановлены. Прежние сведения возвращены из архива c:\\Pelvorn\\base1\\arc\\arc02.");
  window->N21->trigger();
  dialogs.verify();
  EXPECT_EQ(actualContents(), QStringList({"p2list.dbf=p2list.dbf", "union.dbf=union.dbf"}));
  EXPECT_EQ(platform::files::listFiles(pelvorn("base1\\arc\\arc02")),
            QStringList({"p2list.dbf", "union.dbf"}));
}

} // namespace
