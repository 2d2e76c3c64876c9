// The choosers over the installation's own reference data: the associations
// reference made from obshob.txt and the address classifier tables.
#include "tests/support/engine_tables_fixture.h"
#include "tests/support/form_driver.h"

#include "persons/xaddress.h"
#include "persons/xppname.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dbgrid.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Runs two choosers on reference files copied into the list folder of the fixture's drive. Each
// test installs its files first, then constructs the form directly with strings of its own, moves
// Query1 to a row and calls the form's methods in place of an operator. The form's answer is read
// back from those same strings, so they must outlive it.
class InstalledDataTest : public EngineTablesFixture {
protected:
  QString listFolder() const { return engine->ListDir(); }

  // QFile::copy refuses to overwrite, so an earlier target is removed first. The copy also takes
  // over the source's permissions, and a read-only source would leave a read-only table without
  // the last step. A failed assertion here leaves only this helper, not the calling test.
  void installFile(const QString& source, const QString& name) {
    const QString target = drive.host(listFolder() + name);
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  }
};

} // namespace

TEST_F(InstalledDataTest, TverBranchesJoinThePartiesAtTheRegionalLevel) {
  table("pubun", "c", "pubun.dbf");
  installFile(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/obshob.txt"), QStringLiteral("obshob.txt"));
  ASSERT_TRUE(engine->ImportAssociations(listFolder() + QStringLiteral("obshob.txt")));

  QString name, number;
  TForm16 form(nullptr, listFolder(), name, number, 2, 69);
  QStringList numbers;
  for (form.Query1->first(); !form.Query1->eof(); form.Query1->next())
    numbers << form.Query1->fieldByName(QStringLiteral("numregoo"))->asString();
  // The five branches below end in the subject code 69 given to the form, which leaves six other
  // rows, 1006 among them.
  EXPECT_EQ(numbers.size(), 11) << numbers.join(QLatin1Char(' ')).toStdString();
  for (const char* branch : {"1001-69", "1002-69", "1003-69", "1004-69", "1005-69"})
    EXPECT_TRUE(numbers.contains(QString::fromLatin1(branch))) << branch;

  ASSERT_TRUE(form.Query1->locate(QStringLiteral("numregoo"), {QStringLiteral("1006")}));
  // The answer is queued beforehand because the question comes up inside SelectParty.
  dialogs.yes();
  form.SelectParty();
  EXPECT_EQ(name, QStringLiteral("Партия пенсионеров")) << "nine words ask for the short name";
  EXPECT_EQ(number, QStringLiteral("1006"));
}

TEST_F(InstalledDataTest, TverSettlementFromTheClassifier) {
  for (const char* table : {"addresses.dbf", "addresses_h.dbf"})
    installFile(QStringLiteral(ROSTERRA_BINARY_DIR "/data/reference/") + QString::fromLatin1(table),
                QString::fromLatin1(table));
  QString address, region;
  TForm18 form(nullptr, listFolder(), address, region);
  const struct {
    int level;
    QString name;
  } steps[] = {{2, QStringLiteral("Тверская область")},
               {3, QStringLiteral("Бежецкий район")},
               {4, QStringLiteral("Фралевское сельское поселение")},
               {5, QStringLiteral("деревня Фралево")}};
  for (const auto& step : steps) {
    form.levelButton(step.level)->click();
    // ChooseEntry works on the current row, so a name that isn't found must stop the test here.
    ASSERT_TRUE(form.Query1->locate(QStringLiteral("name"), {step.name})) << step.name.toStdString();
    form.ChooseEntry();
  }
  form.ComposeAddress();
  EXPECT_EQ(address, QStringLiteral(
                         "Тверская область, Бежецкий район, Фралевское сельское поселение, деревня Фралево"));
  EXPECT_EQ(region, QStringLiteral("Тверская область"));
}
