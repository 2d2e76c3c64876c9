// The forms as the program runs them: its libraries loaded in the program's
// order, the persons forms before the candidate forms, so that a type both
// libraries define resolves to the persons' one in the candidate forms too,
// as it does in the program (each forms test program loads its own library
// first and would not see it).
#include "tests/candidate/forms/form7_fixture.h"
#include "tests/support/form_driver.h"

#include "platform/widgets/dbcontrols.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>
#include <link.h>

namespace {

// The libraries of the process in the order the dynamic linker searches them.
QStringList loadOrder() {
  QStringList names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        static_cast<QStringList*>(data)->append(QString::fromLocal8Bit(info->dlpi_name).section('/', -1));
        return 0;
      },
      &names);
  return names;
}

class ProgramLibraries : public Form7Fixture {};

TEST_F(ProgramLibraries, ThePersonsFormsComeBeforeTheCandidateForms) {
  const QStringList order = loadOrder();
  const qsizetype persons = order.indexOf("librosterra_persons_forms.so");
  const qsizetype candidate = order.indexOf("librosterra_candidate_forms.so");
  ASSERT_GE(persons, 0) << order.join(' ').toStdString();
  ASSERT_GE(candidate, 0) << order.join(' ').toStdString();
  EXPECT_LT(persons, candidate) << order.join(' ').toStdString();
}

// "Сохранить" with an issue date that is no date: the box names it, the
// person's record is not saved and the form stays open.
TEST_F(ProgramLibraries, AnIssueDateThatIsNoDateIsNamedAndNothingIsSaved) {
  for (const char* date : {"00.00.0000", "31.02.2020", "32.13.2013"}) {
    auto form = makeForm("p2list.dbf");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    typeText(form->DBEdit4, "ул. Мира, 1");
    form->DBEdit16->selectAll();
    typeText(form->DBEdit16, QString::fromLatin1(date));
    dialogs.verify();
    dialogs.ok(QStringLiteral("Неверно заполнено поле Дата выдачи документа: «%1» не является датой "
                              "(ДД.ММ.ГГГГ)!")
                   .arg(QString::fromLatin1(date)));
    form->N1->trigger();
    dialogs.verify();
    EXPECT_EQ(form->modalResult(), platform::mrNone) << date;
    EXPECT_TRUE(form->isVisible()) << date;
    EXPECT_EQ(field("LADDRESS"), "") << date;
    EXPECT_EQ(field("DDATE"), "10.10.2000") << date;
    person->cancel();
  }
}

} // namespace
