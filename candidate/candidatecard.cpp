/*
 * Checks a candidate card and, once it is accepted, writes its consequences into the card's
 * records and the declaration tables. The checks read a plain struct of shown values and gather
 * messages without touching a table. The saving half works on open datasets and repeats none of
 * the checks, so CheckCandidate has to pass before SaveCardPersons runs. Both declaration renames
 * walk the one list of tables.
 */
#include "candidate/candidatecard.h"

#include "engine/xdbengine.h"
#include "persons/partylist.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"

namespace {

// Only the plain double quote counts, so a name in «» is refused. An empty name is not quoted
// either.
bool quoted(const QString& name) {
  return name.startsWith(u'"') && name.endsWith(u'"');
}

// The kind decides which rules apply: "СМ" needs the fixed name and, below the regional level, a
// meeting with two signers; any other kind needs a quoted name and a consistent set of signer
// fields.
void checkNomination(const CandidateValues& v, CandidateFindings& f) {
  // Message and refusal go together here; a finding that should only warn is added to f.messages
  // directly.
  const auto refuse = [&f](const QString& message) {
    f.messages << message;
    f.passed = false;
  };
  if (v.confname.isEmpty())
    refuse(QStringLiteral("Не заполнено поле Наименование избирательного коллектива!"));
  // Without a kind neither set of rules can be chosen, so the nomination checks end here.
  if (v.kind.isEmpty()) {
    refuse(QStringLiteral("Не заполнено поле Орган.-прав. форма избир. коллектива/СМ!"));
    return;
  }
  if (v.kind == QStringLiteral("СМ")) {
    // The comparison is exact: the word in quotes is refused, and an empty name gets this message
    // after the one for the unfilled field.
    if (v.confname != kSelfNomination)
      refuse(QStringLiteral("Неверно заполнено поле Наименование избирательного коллектива/самовыдвижение "
                            "(должно быть 'самовыдвижение')!"));
    // A regional candidate's meeting and signers are not entered (their fields are disabled).
    if (v.regional) return;
    if (v.nls.isEmpty())
      refuse(QStringLiteral(
          "Не заполнено поле Инициалы и фамилия Председателя, подписывающего решение о выдвижении!"));
    if (v.name2.isEmpty())
      refuse(QStringLiteral(
          "Не заполнено поле Инициалы и фамилия Секретаря, подписывающего решение о выдвижении!"));
    if (v.confdate.isEmpty()) refuse(QStringLiteral("Не заполнено поле Дата собрания избирателей!"));
    return;
  }
  // The signer's fields are optional as a group: all four empty pass, but one filled field makes
  // position and name required. A lone meeting date gives three messages: no position, no name,
  // and a date that must not be there.
  if (!v.conftype.isEmpty() || !v.dls.isEmpty() || !v.nls.isEmpty() || !v.confdate.isEmpty()) {
    if (v.dls.isEmpty())
      refuse(QStringLiteral("Не заполнено поле Должность лица, подписывающего решение о выдвижении!"));
    if (v.nls.isEmpty())
      refuse(
          QStringLiteral("Не заполнено поле Инициалы и фамилия лица, подписывающего решение о выдвижении!"));
    if (!v.confdate.isEmpty())
      refuse(QStringLiteral("Поле Дата собрания избирателей о выдвижении НЕ должно быть заполнено!"));
  }
  // An empty name ends up here too, so it gets a second message and also takes the cursor.
  if (!quoted(v.confname)) {
    refuse(QStringLiteral("Наименование избирательного коллектива должно быть заключено в кавычки!"));
    f.focusName = true;
  }
  // Seven words pass silently and eight give the warning, which leaves passed as it was.
  if (NameWordCount(v.confname) > 7) f.messages << QStringLiteral("Количество слов в названии больше 7!");
}

} // namespace

// The year difference settles all cases but equality, where month and day decide. With a minimum
// of 21 and voting on 13.09.2026, a birth on 13.09.2005 passes and one on 14.09.2005 does not. A
// birth on 29 February counts from 1 March in a common year.
bool CandidateOfAge(const QDate& birth, const QDate& vote, int minimumAge) {
  const int years = vote.year() - birth.year();
  if (years != minimumAge) return years > minimumAge;
  return vote.month() > birth.month() || (vote.month() == birth.month() && vote.day() >= birth.day());
}

CandidateFindings CheckCandidate(const CandidateValues& v) {
  const QDate birth =
      v.birthDate.isEmpty() ? QDate() : ReadTypedDate(QStringLiteral("Дата рождения"), v.birthDate);
  // The voting date serves only the age check, so it is read only when there is a birth date; a
  // bad voting date does not throw on a card without one.
  const QDate vote =
      v.birthDate.isEmpty() ? QDate() : ReadTypedDate(QStringLiteral("Дата голосования"), v.voteDate);

  CandidateFindings f;
  const auto refuse = [&f](const QString& message) {
    f.messages << message;
    f.passed = false;
  };
  checkNomination(v, f);
  if (v.rlastName.isEmpty())
    refuse(QStringLiteral("Не заполнено поле Фамилия (кандидата) в родительном падеже!"));
  if (v.rfirstName.isEmpty())
    refuse(QStringLiteral("Не заполнено поле Имя (кандидата) в родительном падеже!"));
  if (v.lastName.isEmpty()) refuse(QStringLiteral("Не заполнено поле Фамилия (кандидата)!"));
  if (v.firstName.isEmpty()) refuse(QStringLiteral("Не заполнено поле Имя (кандидата)!"));
  // The age and year checks sit in the else branch because birth is a null date when the field is
  // empty.
  if (v.birthDate.isEmpty()) {
    refuse(QStringLiteral("Не заполнено поле Дата рождения (кандидата)!"));
  } else {
    if (!CandidateOfAge(birth, vote, v.minimumAge))
      refuse(QStringLiteral("Возраст персоны меньше %1 лет").arg(v.minimumAge));
    // 1870 itself is accepted.
    if (birth.year() < 1870) refuse(QStringLiteral("Введен год рождения меньше 1870"));
  }
  // Items -1 and 0 mean no spouse, and the spouse's names are then not checked.
  if (v.relation == 1 || v.relation == 2) {
    if (v.spouseLastName.isEmpty()) refuse(QStringLiteral("Не заполнено поле Фамилия (супруга(и))!"));
    if (v.spouseFirstName.isEmpty()) refuse(QStringLiteral("Не заполнено поле Имя (супруга(и))!"));
  }
  return f;
}

// A table added here is covered by both renames below and by the rename back after a failed copy
// in candidatecommand.cpp.
const QStringList& NameCarryingTables() {
  static const QStringList tables = {"income.dbf", "property.dbf", "carz.dbf",  "stock.dbf",
                                     "opaper.dbf", "account.dbf",  "obeez.dbf", "usage.dbf"};
  return tables;
}

void RenameDeclarationsByName(tdbengine& engine, const QStringList& oldIdentity,
                              const QStringList& newIdentity) {
  for (const QString& table : NameCarryingTables())
    RenamePersonByName(engine.PathOf(QStringLiteral("a"), table), oldIdentity, newIdentity);
}

// The code must not be empty, since an empty one matches everyone's rows; SaveCardPersons draws
// missing codes before it calls this.
void RenameDeclarationsByCode(tdbengine& engine, const QString& personCode, const QStringList& identity) {
  for (const QString& table : NameCarryingTables())
    RenamePersonByCode(engine.PathOf(QStringLiteral("a"), table), personCode, identity);
}

// Works on the value already in the dataset, so the typed text has to reach the field before this
// call.
void CapitaliseNameField(const QString& settingsFolder, platform::DataSet& dataset,
                         const QString& fieldName) {
  const QString typed = dataset.fieldByName(fieldName)->asString();
  PostFieldValue(dataset, fieldName, SplitAndRebuildName(typed, NameSeparators(settingsFolder)));
}

// Calling it again adds nothing, as each LNUM is looked up first. A new record gets only its LNUM
// here; its person code is drawn later by SaveCardPersons.
void EnsureCardPersons(const QString& jlistPath) {
  if (!platform::files::fileExists(jlistPath)) return;
  platform::Table table(jlistPath);
  table.open();
  for (const char* lnum : {"1", "2"}) {
    const QString value = QString::fromLatin1(lnum);
    if (table.locate(QStringLiteral("LNUM"), {value})) continue;
    table.append();
    table.fieldByName(QStringLiteral("LNUM"))->setAsString(value);
    table.post();
  }
}

QString SpouseRelation(int relationItem) {
  if (relationItem == 1) return QStringLiteral("муж");
  if (relationItem == 2) return QStringLiteral("жена");
  return QString();
}

// The order matters: codes come first because the renames at the end find the declaration rows by
// them.
void SaveCardPersons(tdbengine& engine, platform::DataSet& header, platform::DataSet& candidate,
                     platform::DataSet& spouse, const QStringList& candidateIdentity,
                     const QStringList& spouseIdentity, int relationItem) {
  const QString code = QStringLiteral("PERSONCODE");
  // A code already present is kept, so rows stored under it still belong to the person. The
  // spouse's record gets one even when no spouse is entered.
  for (platform::DataSet* person : {&candidate, &spouse})
    if (person->fieldByName(code)->asString().isEmpty())
      PostFieldValue(*person, code, GeneratePersonCode(engine, 16));

  // The fields stand in the order of the identity lists, matched by index; value(i) gives an empty
  // string when a list is short.
  const char* identity[] = {"ILAST_NAME", "IF_NAME", "IMID_NAME", "DATE_BIRTH"};
  // A header already being edited or inserted keeps its pending changes, and the post below stores
  // them together with the identity.
  if (header.state() == platform::DataSetState::Browse) header.edit();
  for (int i = 0; i < 4; ++i)
    header.fieldByName(QString::fromLatin1(identity[i]))->setAsString(candidateIdentity.value(i));
  header.post();

  // For items -1 and 0 this is empty, which clears a relation stored earlier in both records.
  const QString relation = SpouseRelation(relationItem);
  PostFieldValue(header, QStringLiteral("HW"), relation);
  PostFieldValue(spouse, QStringLiteral("RELATION"), relation);
  if (spouse.fieldByName(QStringLiteral("LAST_NAME"))->asString().isEmpty())
    PostFieldValue(spouse, QStringLiteral("MID_NAME"), QString());

  // The codes are read again from the records because they may have been drawn just above. These
  // renames reach the actual folder at once, while the card's own tables may still be working
  // copies; that is why a failed copy back has to undo them.
  RenameDeclarationsByCode(engine, candidate.fieldByName(code)->asString(), candidateIdentity);
  RenameDeclarationsByCode(engine, spouse.fieldByName(code)->asString(), spouseIdentity);
}
