/*
 * Holds the rules behind the representatives' form without touching a widget. The settings are
 * read into a plain struct, which the caller then hands to the checks together with the form's
 * values. The checks collect messages and a verdict instead of showing boxes. The look-ups open
 * subjects.ini and pubun_p.dbf afresh on each call, so nothing is cached between calls.
 */
#include "persons/representative.h"

#include "engine/settings.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

namespace {

QString mandatory(const QString& field) {
  return QStringLiteral("НЕ заполнено обязательное поле %1!").arg(field);
}

} // namespace

RepresentativeSettings ReadRepresentativeSettings(const QString& settingsFolder) {
  const CampaignSettings settings(settingsFolder + QStringLiteral("settings.ini"));
  RepresentativeSettings s;
  s.refer = settings.refer();
  s.refIklevel = settings.refIklevel();
  s.refSubjcod = settings.refSubjcod();
  s.refRsgterr = settings.refRsgterr();
  s.urovproved = settings.urovproved();
  s.vtype = settings.vtype();
  return s;
}

QString RepresentativeCaption(const QString& listName) {
  QString caption = QStringLiteral("Персональные данные");
  // "ru2list.dbf" itself contains "u2list.dbf", so without the second test a regional list would
  // get both suffixes.
  if (listName.contains(QStringLiteral("u2list.dbf")) && !listName.contains(QStringLiteral("ru2list.dbf")))
    caption += QStringLiteral(" (уполномоченные представители)");
  if (listName.contains(QStringLiteral("ru2list.dbf")))
    caption += QStringLiteral(" (уполномоченные представители региональных отделений)");
  if (listName.contains(QStringLiteral("d2list.dbf"))) caption += QStringLiteral(" (доверенные лица)");
  return caption;
}

bool PowersRequired(const QString& listName, const QString& pcode, const RepresentativeSettings& settings) {
  // With the defaults of a missing settings.ini vtype is -1, so only a ru2list.dbf name gives
  // true.
  return (pcode == QStringLiteral("ф") && settings.vtype == 1 && settings.urovproved == 1) ||
         listName.contains(QStringLiteral("ru2list.dbf"));
}

PersonDataFindings CheckPersonData(const QString& settingsFolder, const RepresentativeValues& values,
                                   const RepresentativeSettings& settings) {
  // A copy, because the values are const and the referendum mode comes from the settings.
  DocumentValues document = values.document;
  document.referendumMode = settings.referendum();
  // The document's dates are read first: one that does not convert stops the
  // save before any box.
  const DocumentFindings documentFindings =
      CheckDocument(settingsFolder, document, DocumentCheck::RepresentativeForm);

  PersonDataFindings findings;
  // A reference into the result: whatever is added here is what the caller receives.
  QStringList& messages = findings.messages;
  if (!settings.referendum() && values.position.isEmpty())
    messages << mandatory(QStringLiteral("Занимаемая должность"));
  // The region is waived for a subgroup abroad (refIklevel 1 with refSubjcod 99) and for a foreign
  // address.
  if (!settings.abroadSubject() && values.region.isEmpty() && !values.abroadAddress)
    messages << mandatory(QStringLiteral("Республика, область, край"));
  if (values.town.isEmpty()) messages << mandatory(QStringLiteral("Район, населенный пункт"));
  if (document.kind.isEmpty()) messages << mandatory(QStringLiteral("Вид документа"));
  if (document.number.isEmpty()) messages << mandatory(QStringLiteral("Номер документа"));
  // Taken before the territory warning is added; computed any later, that warning would fail the
  // save.
  findings.passed = messages.isEmpty();

  // Only a warning: the subgroup's territory may be set after its members.
  if (!values.region.isEmpty() && settings.referendum() && settings.refIklevel == 2 &&
      !settings.refRsgterr.isEmpty() && settings.refRsgterr != values.region)
    messages << QStringLiteral("Значение поля Республика, область, край не совпадает с территорией "
                               "образования региональной подгруппы!");

  messages << documentFindings.messages;
  findings.clearKind = documentFindings.clearKind;
  findings.postSeries = documentFindings.postSeries;
  // The document's verdict can only lower the result, never restore one that the mandatory fields
  // failed.
  if (!documentFindings.passed()) findings.passed = false;

  // One of the two fields is enough, and neither is asked for while the powers are not shown.
  if (values.powersShown && values.powers.isEmpty() && values.otherPowers.isEmpty()) {
    messages << QStringLiteral(
        "Должно быть заполнено хотя бы одно из полей Объем полномочий и Другие полномочия!");
    findings.passed = false;
  }
  return findings;
}

int SubjectCode(const QString& settingsFolder, const QString& subject, int defaultCode) {
  const platform::IniFile subjects(settingsFolder + QStringLiteral("subjects.ini"));
  const QString fallback = QString::number(defaultCode);
  // An empty subject takes the default code without a look-up. The default travels as text, so it
  // goes through the same conversion as a value from the file.
  const QString value =
      subject.isEmpty() ? fallback : subjects.readString(QStringLiteral("subjects"), subject, fallback);
  bool ok = false;
  // Spaces around the number are tolerated: " 77 " gives 77, while "77a" throws.
  const int code = value.trimmed().toInt(&ok);
  if (!ok)
    throw platform::Error(
        QStringLiteral("В файле subjects.ini код субъекта «%1» указан неверно: «%2» не является числом!")
            .arg(subject, value));
  return code;
}

QStringList SubjectNames(const QString& settingsFolder) {
  return platform::IniFile(settingsFolder + QStringLiteral("subjects.ini"))
      .readSection(QStringLiteral("subjects"));
}

RegionalBranch FindRegionalBranch(const QString& settingsFolder, int subjectCode) {
  RegionalBranch branch;
  platform::Table table(settingsFolder + QStringLiteral("pubun_p.dbf"));
  if (!table.exists()) return branch;
  // Set before the search, so the caller can tell a missing table from a table without the code.
  branch.tableExists = true;
  table.setReadOnly(true);
  table.open();
  // The codes are compared as text: 5 becomes "5", which a field reading "05" does not match.
  const QString code = QString::number(subjectCode);
  for (table.first(); !table.eof(); table.next())
    if (table.fieldByName(QStringLiteral("SUBJCOD"))->asString() == code) {
      branch.name = table.fieldByName(QStringLiteral("NAMOO"))->asString();
      break;
    }
  return branch;
}
