/*
 * Decides whether a child's record may be stored. The typed values are checked first, and the
 * family table is queried for the same child only when they raise nothing; an empty list means the
 * save can go on.
 */
#include "candidate/childrules.h"

#include "persons/typedvalues.h"
#include "platform/core/dataset.h"

// With voting on 13.09.2026, a birth on 13.09.2008 is of age and one on 14.09.2008 is still a
// child.
bool ChildOfAge(const QDate& birth, const QDate& vote) {
  const int years = vote.year() - birth.year();
  if (years != 18) return years > 18;
  return vote.month() > birth.month() || (vote.month() == birth.month() && vote.day() >= birth.day());
}

QStringList CheckChild(const ChildValues& v) {
  // Read even when the birth date is empty, unlike in CheckCandidate, so a bad voting date throws
  // for every child.
  const QDate vote = ReadTypedDate(QStringLiteral("Дата голосования"), v.voteDate);
  const QDate birth =
      v.birthDate.isEmpty() ? QDate() : ReadTypedDate(QStringLiteral("Дата рождения"), v.birthDate);
  QStringList messages;
  if (v.lastName.isEmpty()) messages << QStringLiteral("Не заполнено поле Фамилия!");
  if (v.firstName.isEmpty()) messages << QStringLiteral("Не заполнено поле Имя!");
  // The else keeps the null date of an empty field away from ChildOfAge.
  if (v.birthDate.isEmpty())
    messages << QStringLiteral("Не заполнено поле Дата рождения!");
  else if (ChildOfAge(birth, vote))
    messages << QStringLiteral("Возраст персоны старше 18 лет (на день голосования)!");
  if (v.relation.isEmpty()) messages << QStringLiteral("Не заполнено поле Родство!");
  return messages;
}

QString DuplicateChildQuery(const QString& tablePath, const QString& lastName, const QString& firstName,
                            const QString& birthDate) {
  return QStringLiteral("SELECT * FROM ") + platform::sqlQuote(tablePath) +
         QStringLiteral(" WHERE last_name=") + platform::sqlQuote(lastName) +
         QStringLiteral(" AND first_name=") + platform::sqlQuote(firstName) +
         QStringLiteral(" AND date_birth=") + platform::sqlQuote(birthDate);
}

QStringList ChildSaveFindings(const ChildValues& values, const QString& familyTablePath,
                              const QString& personCode) {
  const QStringList findings = CheckChild(values);
  // Stopping here keeps the query from running with empty names or an empty birth date.
  if (!findings.isEmpty()) return findings;
  platform::Query query;
  query.setSql(DuplicateChildQuery(familyTablePath, values.lastName, values.firstName, values.birthDate));
  query.open();
  // A corrected record finds its own row, so rows with its code are passed over.
  for (query.first(); !query.eof(); query.next())
    if (query.fieldByName(QStringLiteral("PERSONCODE"))->asString() != personCode)
      return {QStringLiteral("Такая персона уже есть в базе!")};
  return {};
}
