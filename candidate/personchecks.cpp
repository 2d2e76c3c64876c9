/*
 * Turns the values shown on the personal-data form into an ordered list of messages, and the order
 * of the rules is the order of the boxes. The full check gathers the date findings first and
 * inserts them later, while the document check hands everything to CheckDocument.
 */
#include "candidate/personchecks.h"

namespace {

QString missing(const QString& field) {
  return QStringLiteral("НЕ заполнено обязательное поле ") + field + QLatin1Char('!');
}

void positionRules(const PersonDataValues& v, QStringList& messages) {
  if (v.position.isEmpty()) {
    messages << missing(QStringLiteral("Занимаемая должность"));
    return;
  }
  // Two positions are typed as one text joined by ";"; each part is measured.
  const qsizetype semicolon = v.position.indexOf(QLatin1Char(';'));
  if (semicolon >= 0) {
    // Only the first ";" splits the text, so a further one counts as part of the second position.
    // 254 characters, ";" and 254 more pass, 509 in all.
    if (semicolon > 254 || v.position.size() - semicolon - 1 > 254)
      messages << QStringLiteral("Длина каждой из должностей не должна превышать 254 символов");
  } else if (v.position.size() > 254) {
    messages << QStringLiteral("Длина должности не должна превышать 254 символов");
  }
}

} // namespace

// Two lines of 250 characters joined by CR LF count as 500, which the limit on the deputy position
// still lets through.
int MemoTextLength(const QString& text) {
  int length = 0;
  for (QChar c : text)
    if (c != u'\r' && c != u'\n') ++length;
  return length;
}

DocumentFindings CheckPersonDataValues(const QString& settingsFolder, const PersonDataValues& v) {
  DocumentFindings dates;
  if (v.dateRules) DocumentDateRules(v.document, DocumentCheck::PersonalDataFull, dates);

  DocumentFindings findings;
  QStringList& messages = findings.messages;
  // A list name containing "m2list" skips the education, position and deputy-position rules; the
  // rest apply to both kinds of list.
  const bool district = v.listName.contains(QLatin1String("m2list"));
  if (!district) {
    if (v.education.isEmpty()) messages << missing(QStringLiteral("Уровень образования"));
    positionRules(v, messages);
    if (MemoTextLength(v.deputyPosition) > 500)
      messages << QStringLiteral(
          "Длина депутатской должности на непостоянной основе не должна превышать 500 символов");
  }
  if (v.locality.isEmpty()) messages << missing(QStringLiteral("Район, населенный пункт"));
  if (v.document.kind.isEmpty()) messages << missing(QStringLiteral("Вид документа"));
  if (v.document.number.isEmpty()) messages << missing(QStringLiteral("Номер документа"));
  DocumentMaskRules(settingsFolder, v.document, DocumentCheck::PersonalDataFull, findings);
  messages << dates.messages;
  if (v.birthPlace.isEmpty()) messages << missing(QStringLiteral("Место рождения"));
  if (DocumentRequiresSeries(v.document.kind) && v.document.series.isEmpty())
    messages << missing(QStringLiteral("Серия документа"));
  // Either field is enough, so the message comes only when both are empty.
  if (v.issuer.isEmpty() && v.issuerCode.isEmpty())
    messages << QStringLiteral(
        "Должно быть заполнено хотя бы одно из полей Кем выдан и Код выдавшей организации!");
  return findings;
}

DocumentFindings CheckIdentityDocumentValues(const QString& settingsFolder, const DocumentValues& values) {
  return CheckDocument(settingsFolder, values, DocumentCheck::PersonalDataDocument);
}
