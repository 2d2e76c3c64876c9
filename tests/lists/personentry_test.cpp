// The person entry form's rules and writes on the working persons tables.
#include "lists/lists_fixture.h"
#include "lists/personentry.h"
#include "persons/routines.h"
#include "platform/core/error.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks what the person form refuses and what its writes leave in the working persons tables.
// CheckPersonEntry gets a place, a typed person and a rule set, and answers with a refusal or
// nothing. AddPerson, SavePerson and SavePowers change the tables, which are then read back as
// joined text rows. Voting-day settings and table rows have to be laid down before a call, because
// the age and duplicate rules depend on them. Bad settings, refused powers codes and damaged
// tables come out as thrown errors instead of refusals.
class PersonEntry : public ListsFixture {
protected:
  void SetUp() override {
    ListsFixture::SetUp();
    // This day is the reference for the age cases: a person born on 01.03.2006 turns 18 exactly on
    // it. A later settings call replaces the whole text, so a test that changes another key has to
    // repeat dvote.
    settings("dvote=01.03.2024\r\n");
  }

  // An empty code stands for a new person, so no row is exempt from the duplicate search. With a
  // code given, the row holding that code is passed over.
  PersonEntryPlace place(const QString& code = QString(), const QString& personsTable = "persons.dbf") {
    return PersonEntryPlace{engine.get(), engine->ListDir(), "p2list.dbf", personsTable, code};
  }
  // Both optional members start unset. Leaving out the birth text therefore means that no date is
  // ticked, while a text that does not fit dd.MM.yyyy would set an invalid date, which is a
  // different input.
  static TypedPerson typed(const QString& last, const QString& first, const QString& mid,
                           const QString& birth = QString()) {
    TypedPerson person{last, first, mid, std::nullopt, std::nullopt};
    if (!birth.isEmpty()) person.birthDate = QDate::fromString(birth, "dd.MM.yyyy");
    return person;
  }
  // Field values come back joined by bars in the order asked for, so an empty middle name shows as
  // two bars together, as in "code|Новиков|Ян||01.01.1990".
  QStringList working(const QString& name,
                      const QStringList& fields = {"PERSONCODE", "LAST_NAME", "FIRST_NAME", "MID_NAME",
                                                   "DATE_BIRTH"}) {
    return rows(path("t", name), fields);
  }
};

// A refusal carries one text, so the order of the rules decides which box appears. With everything
// empty it is the last name that is named, and with the last name filled the first name comes
// before the date.
TEST_F(PersonEntry, RulesRunInOrderWithTheirBoxes) {
  // The three rows differ in what they lack: A is complete, B has no middle name and C has no
  // birth date. C lets the match by three names be tried against a person whose date is unknown.
  persons("t", "persons.dbf",
          {{"A", "Иванов", "Иван", "Иванович", "01.01.1980"},
           {"B", "Петров", "Пётр", "", "02.02.1982"},
           {"C", "Сидоров", "Сидор", "Сидорович", ""}});
  const EntryRefusal young{"Возраст персоны меньше 18", "Ошибка!"};
  const EntryRefusal old{"Год рождения меньше 1870!", "Ошибка!"};
  const EntryRefusal same{"Данная персона уже есть в списке!", "Идентичные персоны!"};
  auto required = [](const char* field) {
    return EntryRefusal{QStringLiteral("Не заполнено обязательное поле ") + field, "Ошибка!"};
  };
  struct Case {
    const char* name;
    EntryRules rules;
    QString code; // the edited person's
    TypedPerson person;
    std::optional<EntryRefusal> refusal;
  };
  // Save requires the last name, first name and birth date and compares four fields. PersonalData
  // requires just the last name and, when no date is ticked, compares the three names.
  const EntryRules save = EntryRules::Save, data = EntryRules::PersonalData;
  // The limits are tried from both sides. Born on 02.03.2006, a person is still 17 on 01.03.2024
  // and is refused, while 01.03.2006 passes. For the year rule 31.12.1869 is refused and
  // 01.01.1870 passes. The duplicate cases show that names are compared whole and with their
  // letter case: "Сидор" does not match the stored "Сидорович".
  const Case cases[] = {
      {"18th birthday on the voting day", save, "", typed("Новиков", "Ян", "", "01.03.2006"), std::nullopt},
      {"18th birthday the day after", save, "", typed("Новиков", "Ян", "", "02.03.2006"), young},
      {"born after the voting day", save, "", typed("Новиков", "Ян", "", "02.03.2024"), young},
      {"born in 1869", save, "", typed("Новиков", "Ян", "", "31.12.1869"), old},
      {"born in 1870", save, "", typed("Новиков", "Ян", "", "01.01.1870"), std::nullopt},
      {"everything empty: the last name first", save, "", typed("", "", ""), required("Фамилия")},
      {"the first name before the date", save, "", typed("Новиков", "", ""), required("Имя")},
      {"no date ticked", save, "", typed("Новиков", "Ян", ""), required("Дата рождения")},
      {"the same four fields", save, "", typed("Иванов", "Иван", "Иванович", "01.01.1980"), same},
      {"the own row is no duplicate", save, "A", typed("Иванов", "Иван", "Иванович", "01.01.1980"),
       std::nullopt},
      {"another person's identity in an edit", save, "B", typed("Иванов", "Иван", "Иванович", "01.01.1980"),
       same},
      {"a letter's case differs", save, "", typed("Иванов", "иван", "Иванович", "01.01.1980"), std::nullopt},
      {"a longer stored middle name", save, "", typed("Иванов", "Иван", "Иван", "01.01.1980"), std::nullopt},
      {"an empty middle name against a filled one", save, "", typed("Иванов", "Иван", "", "01.01.1980"),
       std::nullopt},
      {"an empty middle name against an empty one", save, "", typed("Петров", "Пётр", "", "02.02.1982"),
       same},
      {"another birth date", save, "", typed("Иванов", "Иван", "Иванович", "01.01.1981"), std::nullopt},
      {"personal data: the last name alone", data, "", typed("Новиков", "", ""), std::nullopt},
      {"personal data: no last name", data, "", typed("", "Ян", ""), required("Фамилия")},
      {"personal data: three names match without a date", data, "", typed("Сидоров", "Сидор", "Сидорович"),
       same},
      {"personal data: a middle name that only begins alike", data, "", typed("Сидоров", "Сидор", "Сидор"),
       std::nullopt},
      {"personal data: an empty middle name matches only an empty one", data, "", typed("Иванов", "Иван", ""),
       std::nullopt},
      {"personal data: an empty middle name against an empty one", data, "", typed("Петров", "Пётр", ""),
       same},
      {"personal data: a ticked date still has the age rule", data, "",
       typed("Новиков", "", "", "02.03.2006"), young},
      {"personal data: and the 1870 rule", data, "", typed("Новиков", "", "", "01.01.1869"), old},
  };
  // The cases share the three rows above, so they stay independent as long as the check writes
  // nothing into an existing table.
  for (const Case& c : cases)
    EXPECT_EQ(CheckPersonEntry(place(c.code), c.person, c.rules), c.refusal) << c.name;
}

// The limit is read from minage_plist although the place names p2list.dbf. With 21 set, a person
// born on 02.03.2003 is 20 on the voting day and is refused, and one born a day earlier has just
// turned 21.
TEST_F(PersonEntry, TheMinimumAgeIsTheList) {
  settings("dvote=01.03.2024\r\nminage_plist=21\r\n");
  persons("t", "persons.dbf", {});
  EXPECT_EQ(CheckPersonEntry(place(), typed("Новиков", "Ян", "", "02.03.2003"), EntryRules::Save),
            (EntryRefusal{"Возраст персоны меньше 21", "Ошибка!"}));
  EXPECT_EQ(CheckPersonEntry(place(), typed("Новиков", "Ян", "", "01.03.2003"), EntryRules::Save),
            std::nullopt);
}

// The four texts cover a missing key, an empty value, a day that February does not have and plain
// words. A bad setting is not the typist's mistake, so it has to arrive as an exception and not as
// a returned refusal.
TEST_F(PersonEntry, AVotingDayThatIsNoDateIsTheDateReadersBoxNamingTheKey) {
  persons("t", "persons.dbf", {});
  for (const char* defaults : {"", "dvote=\r\n", "dvote=31.02.2024\r\n", "dvote=первое марта\r\n"}) {
    settings(defaults);
    for (EntryRules rules : {EntryRules::Save, EntryRules::PersonalData}) {
      // The personal-data rules read it even without a date.
      const TypedPerson person =
          rules == EntryRules::Save ? typed("Новиков", "Ян", "", "01.01.1990") : typed("Новиков", "", "");
      try {
        CheckPersonEntry(place(), person, rules);
        // ADD_FAILURE does not end the test, so the remaining combinations of settings and rules
        // still run.
        ADD_FAILURE() << defaults;
      } catch (const platform::Error& e) {
        // The comparison stops at the opening quote because the text after it depends on the value
        // being tried.
        EXPECT_TRUE(e.message().startsWith("Неверно заполнено поле dvote файла settings.ini: «"))
            << e.message().toStdString();
      }
    }
  }
}

TEST_F(PersonEntry, AMissingWorkingPersonsTableIsMadeFromItsKindsTemplate) {
  // The table does not exist yet, so the check itself has to make it. Being empty, the new table
  // holds no duplicate and the person passes.
  EXPECT_EQ(CheckPersonEntry(place(QString(), "upersons.dbf"), typed("Новиков", "Ян", "", "01.01.1990"),
                             EntryRules::Save),
            std::nullopt);
  // The .dbt memo file belongs to the table and has to be made together with the .dbf.
  EXPECT_TRUE(exists("base1\\trash\\upersons.dbf"));
  EXPECT_TRUE(exists("base1\\trash\\upersons.dbt"));
  TypedPerson person = typed("Новиков", "Ян", "", "01.01.1990");
  person.powers = "ф";
  const QString code = AddPerson(*engine, "upersons.dbf", person);
  EXPECT_EQ(working("upersons.dbf", {"PERSONCODE", "LAST_NAME", "PCODE"}),
            QStringList({code + "|Новиков|ф"}));
  // No check has run on persons.dbf here, so AddPerson also has to make a missing table by itself.
  AddPerson(*engine, "persons.dbf", person);
  EXPECT_TRUE(exists("base1\\trash\\persons.dbt"));
}

TEST_F(PersonEntry, AnAddedPersonGetsACodeNoTableHolds) {
  // The seed makes the generator repeatable, which lets the test learn the first code it will
  // draw.
  SeedPersonCodes(34);
  const QString first = GeneratePersonCode(*engine, 16);
  // Seeding again rewinds the generator, so the first draw inside AddPerson is once more the code
  // that the table is about to hold. Without this line the collision, and the second draw it
  // forces, would not be exercised.
  SeedPersonCodes(34);
  persons("t", "persons.dbf", {{first, "Иванов", "Иван", "", "01.01.1980"}});
  const QString code = AddPerson(*engine, "persons.dbf", typed("Новиков", "Ян", "", "01.01.1990"));
  EXPECT_EQ(code.size(), 16);
  EXPECT_NE(code, first);
  EXPECT_EQ(working("persons.dbf"),
            QStringList({first + "|Иванов|Иван||01.01.1980", code + "|Новиков|Ян||01.01.1990"}));
  // Without a date the birth date stays empty.
  const QString undated = AddPerson(*engine, "persons.dbf", typed("Орлов", "", ""));
  EXPECT_EQ(working("persons.dbf").last(), undated + "|Орлов|||");
}

// Builds the text expected for a refused code. Callers pass the code already trimmed, since that
// is how the message quotes it.
QString powersRefusal(const QString& code) {
  return "Неверно заполнено поле Полномочия: «" + code + "» — допускается только пустое значение или «ф»!";
}

// An unset value means that the field was not shown, so there is nothing to check whatever is
// stored.
TEST_F(PersonEntry, PowersAreTheEmptyTextOrFTrimmedOrTheStoredCodeUnchanged) {
  struct Case {
    std::optional<QString> powers;
    QString stored;
    QString refused; // the text shown; empty: accepted
  };
  // The stored code matters just for values outside the rule: "п" passes over a stored "п" but is
  // refused over an empty one. Trimming comes before that comparison, so "п " passes as well.
  // Letter case counts, which is why the capital "Ф" is refused, and a space inside, as in "ф ф",
  // is not removed.
  const Case cases[] = {
      {std::nullopt, "", ""}, {"", "", ""},       {"ф", "", ""},      {" ф  ", "", ""},
      {"  ", "ф", ""},        {"п", "п", ""},     {"п ", "п", ""},    {"Ф", "", "Ф"},
      {"x", "ф", "x"},        {" фф ", "", "фф"}, {"ф ф", "", "ф ф"}, {"п", "", "п"},
  };
  for (const Case& c : cases) {
    const std::optional<EntryRefusal> refusal = CheckPowers(c.powers, c.stored);
    // The second arm is wrapped in std::optional so that both arms of the conditional can become
    // the same type.
    const std::optional<EntryRefusal> expected =
        c.refused.isEmpty() ? std::nullopt : std::optional(EntryRefusal{powersRefusal(c.refused), "Ошибка!"});
    // The placeholder tells an unset value from an empty one in a failure message.
    EXPECT_EQ(refusal, expected) << c.powers.value_or("<hidden>").toStdString() << " over "
                                 << c.stored.toStdString();
  }
}

TEST_F(PersonEntry, PowersReachPcodeTrimmedOrThrowWithNothingWritten) {
  struct Case {
    std::optional<QString> powers;
    QString pcode;   // after saving over "old"
    QString refused; // the error's code; empty: written
  };
  const Case cases[] = {{"ф", "ф", ""},     {" ф ", "ф", ""},          {"", "", ""},
                        {"old", "old", ""}, {std::nullopt, "old", ""}, {"Ф", "old", "Ф"},
                        {"фф", "old", "фф"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.powers.value_or("<hidden>").toStdString());
    // The table is built anew for each case because accepted writes change both the name and the
    // code of the row.
    persons("t", "upersons.dbf", {{"U", "Иванов", "Иван", "", "01.01.1980"}});
    {
      // "old" goes straight into the field because AddPerson would refuse it. The block ends the
      // table object's life before the functions under test open the same file.
      platform::Table t(path("t", "upersons.dbf"));
      t.open();
      t.edit();
      t.fieldByName("PCODE")->setAsString("old");
      t.post();
    }
    // The last name is part of the snapshot because the typed person is Петров over a stored
    // Иванов. A save that wrote the name before refusing the powers would show here.
    const QStringList before = working("upersons.dbf", {"PERSONCODE", "LAST_NAME", "PCODE"});
    TypedPerson person = typed("Петров", "Иван", "", "01.01.1980");
    person.powers = c.powers;
    // The two writes run in turn on the same row, so SavePowers meets what SavePerson left. For "
    // ф " it finds "ф" already stored and has to leave it there.
    const std::function<void()> writes[] = {
        [&] { EXPECT_TRUE(SavePerson(*engine, "upersons.dbf", "U", person)); },
        [&] { EXPECT_TRUE(SavePowers(*engine, "upersons.dbf", "U", c.powers)); },
    };
    for (const auto& write : writes) {
      try {
        write();
        EXPECT_TRUE(c.refused.isEmpty());
      } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), powersRefusal(c.refused));
        EXPECT_EQ(working("upersons.dbf", {"PERSONCODE", "LAST_NAME", "PCODE"}), before);
      }
      // This holds after success and refusal alike: an unset value and a refused one both leave
      // "old" in place.
      EXPECT_EQ(working("upersons.dbf", {"PCODE"}), QStringList({c.pcode}));
    }
    // An added person has no stored code to keep: "old" is refused too.
    try {
      AddPerson(*engine, "upersons.dbf", person);
      EXPECT_TRUE(c.refused.isEmpty() && c.powers != "old");
      // A new row has nothing to preserve, so an unset value ends as an empty PCODE here, whereas
      // in an edit it kept "old".
      EXPECT_EQ(working("upersons.dbf", {"PCODE"}).last(), c.powers ? c.pcode : "");
    } catch (const platform::Error& e) {
      // The one code accepted in the edits and refused here is "old", hence the substitute when
      // the case lists no refusal.
      EXPECT_EQ(e.message(), powersRefusal(c.refused.isEmpty() ? "old" : c.refused));
      // One row means that the refused person was not appended, not even without powers.
      EXPECT_EQ(working("upersons.dbf").size(), 1);
    }
  }
}

TEST_F(PersonEntry, APersonIsFoundByTheExactCodeOnly) {
  const QStringList before = {"|Безкодов|Борис||", "ABCDEF|Иванов|Иван||01.01.1980"};
  // The first row has an empty code on purpose: a search for an empty code must not settle on it.
  persons("t", "persons.dbf",
          {{"", "Безкодов", "Борис", "", ""}, {"ABCDEF", "Иванов", "Иван", "", "01.01.1980"}});
  const TypedPerson person = typed("Новиков", "Ян", "", "01.01.1990");
  // These are an empty code, a beginning of the stored one, the same letters in lower case and a
  // longer text that starts with it. Each must be reported as not found and change nothing.
  for (const QString& code : {QString(), QString("ABC"), QString("abcdef"), QString("ABCDEFG")}) {
    EXPECT_FALSE(LoadPerson(*engine, "persons.dbf", code)) << code.toStdString();
    EXPECT_FALSE(SavePerson(*engine, "persons.dbf", code, person)) << code.toStdString();
    EXPECT_FALSE(SavePowers(*engine, "persons.dbf", code, QString("ф"))) << code.toStdString();
    EXPECT_EQ(working("persons.dbf"), before);
  }
  const std::optional<StoredPerson> stored = LoadPerson(*engine, "persons.dbf", "ABCDEF");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->lastName, "Иванов");
  EXPECT_EQ(stored->birthDate, "01.01.1980");
  EXPECT_TRUE(SavePerson(*engine, "persons.dbf", "ABCDEF", person));
  EXPECT_EQ(working("persons.dbf"), QStringList({before[0], "ABCDEF|Новиков|Ян||01.01.1990"}));
}

// Skipping the own row must not end the search. Excluding A, the match is the later row B;
// excluding B, it is the earlier row A.
TEST_F(PersonEntry, ACopyOfThePersonAfterItsOwnRowIsStillADuplicate) {
  persons("t", "persons.dbf",
          {{"A", "Иванов", "Иван", "", "01.01.1980"}, {"B", "Иванов", "Иван", "", "01.01.1980"}});
  EXPECT_TRUE(HasSamePerson(path("t", "persons.dbf"), typed("Иванов", "Иван", "", "01.01.1980"), "A"));
  EXPECT_TRUE(HasSamePerson(path("t", "persons.dbf"), typed("Иванов", "Иван", "", "01.01.1980"), "B"));
}

TEST_F(PersonEntry, ADamagedPersonsTableIsAnErrorNamingTheFile) {
  writeText("base1\\trash\\persons.dbf", "no table at all");
  try {
    CheckPersonEntry(place(), typed("Новиков", "Ян", "", "01.01.1990"), EntryRules::Save);
    ADD_FAILURE();
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("persons.dbf")) << e.message().toStdString();
  }
  // Unlike a missing table, a damaged one must not be replaced from the template, since that would
  // wipe out what the file still holds.
  EXPECT_EQ(readText("base1\\trash\\persons.dbf"), "no table at all");
}

// Of the tables tried, just upersons.dbf shows the field, and it loses it when the card is open at
// level 1. The name has to match as a whole: rupersons.dbf ends in the same letters and still
// hides the field.
TEST_F(PersonEntry, ThePowersFieldShowsForRepresentativesUnlessTheCandidatesCardAtLevelOne) {
  struct Case {
    const char* table;
    bool card;
    int urovproved;
    bool shown;
  };
  const Case cases[] = {
      {"upersons.dbf", false, 1, true},  {"upersons.dbf", true, 1, false},
      {"upersons.dbf", true, 2, true},   {"upersons.dbf", false, 2, true},
      {"persons.dbf", false, 2, false},  {"rupersons.dbf", false, 2, false},
      {"dpersons.dbf", false, 1, false}, {"kdpersons.dbf", true, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PowersFieldShown(c.table, c.card, c.urovproved), c.shown)
        << c.table << " " << c.card << " " << c.urovproved;
}

// Empty names keep their separating spaces, so a last name alone gives "Иванов" and two spaces. A
// given caption is taken as it stands for p2list.dbf and kd2list.dbf, while the m2list.dbf row
// builds the text from the person and so loses the "(1)".
TEST_F(PersonEntry, TheLabelTextIsTheNamesAndDateOrTheEntrysCaption) {
  struct Case {
    TypedPerson person;
    QString caption, list, label;
  };
  const Case cases[] = {
      {typed("Иванов", "Иван", "Иванович", "01.01.1980"), "", "p2list.dbf",
       "Иванов Иван Иванович, 01.01.1980"},
      {typed("Иванов", "", ""), "", "p2list.dbf", "Иванов  "},
      {typed("Иванов", "Иван", ""), "", "u2list.dbf", "Иванов Иван "},
      {typed("Иванов", "Иван", ""), "3. Иванов Иван ", "p2list.dbf", "3. Иванов Иван "},
      {typed("Иванов", "Иван", ""), "3. Иванов Иван ", "kd2list.dbf", "3. Иванов Иван "},
      {typed("Иванов", "Иван", "", "01.01.1980"), "Иванов Иван , 01.01.1980 (1)", "m2list.dbf",
       "Иванов Иван , 01.01.1980"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PersonLabelText(c.person, c.caption, c.list), c.label) << c.label.toStdString();
}

} // namespace
