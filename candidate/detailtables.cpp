/*
 * Sorts the openers' tag lines into a map from tag to path.
 */
#include "candidate/detailtables.h"

const QStringList& DetailTags() {
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const QStringList tags = {"it",  "itg",  "pt", "ptg", "ct", "ctg", "at",   "atg",   "st",   "stg",
                                   "opt", "optg", "ut", "utg", "ot", "otg", "ppot", "ppotg", "cpot", "cpotg"};
  return tags;
}

QHash<QString, QString> ReadDetailTables(const QStringList& lines) {
  QHash<QString, QString> paths;
  for (const QString& line : lines)
    for (const QString& tag : DetailTags())
      if (line.contains(QLatin1Char('>') + tag + QLatin1Char('=')))
        paths.insert(tag, line.mid(line.indexOf(QLatin1Char('=')) + 1));
  return paths;
}
