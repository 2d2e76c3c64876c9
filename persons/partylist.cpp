/*
 * Builds the SQL texts that list and search parties in pubun, and counts the words of a name by
 * its blanks. Nothing is executed here.
 */
#include "persons/partylist.h"

#include "platform/core/dataset.h"

#include <QStringList>

int NameWordCount(const QString& name) {
  const QString pair = QStringLiteral("  ");
  QString text = name;
  // Searches from the start after each change, so longer runs shrink step by step: three inner
  // blanks become two, then one. Every pass shortens the text, which ends the loop.
  for (qsizetype at = text.indexOf(pair); at >= 0; at = text.indexOf(pair)) {
    if (at == 0 || at + pair.size() == text.size())
      text.remove(at, pair.size());
    else
      text.replace(at, pair.size(), QStringLiteral(" "));
  }
  if (text.isEmpty()) return 0;
  const int blanks = int(text.count(QLatin1Char(' ')));
  // "Партия мира " has two blanks, the last one trailing, so the count is 2; without it one blank
  // still gives 2.
  return text.endsWith(QLatin1Char(' ')) ? blanks : blanks + 1;
}

namespace {

QString branchesOfSubject(int subjectCode) {
  return QStringLiteral(" or ((urdeist='3') and (subjcod='%1'))").arg(subjectCode);
}

} // namespace

QString PartyListSql(int electionLevel, int subjectCode) {
  if (electionLevel == 2)
    return QStringList{QStringLiteral("select namoo, numregoo, sokrnam from pubun where (urdeist='1'"),
                       branchesOfSubject(subjectCode) + QStringLiteral(")"),
                       QStringLiteral(" order by namoo asc ")}
        .join(QLatin1Char('\n'));
  return QStringList{QStringLiteral("select namoo, numregoo, sokrnam from pubun where urdeist='1' "),
                     QStringLiteral("order by namoo asc")}
      .join(QLatin1Char('\n'));
}

QString PartySearchSql(int electionLevel, int subjectCode, const QString& text) {
  // The bracket opened here closes after the optional branch condition; without it "and" would
  // bind tighter than "or", and the name filter would miss the parties of urdeist '1'.
  QStringList lines{QStringLiteral("select namoo, numregoo, sokrnam from pubun where (urdeist='1'")};
  if (electionLevel == 2) lines << branchesOfSubject(subjectCode);
  lines << QStringLiteral(") and namoo like ") +
               platform::sqlQuote(QLatin1Char('%') + text + QLatin1Char('%')) + QLatin1Char(' ')
        << QStringLiteral("order by namoo asc ");
  return lines.join(QLatin1Char('\n'));
}
