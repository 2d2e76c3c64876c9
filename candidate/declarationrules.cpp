/*
 * Decides small questions about declaration-tab text from the arguments alone, with no control or
 * table touched.
 */
#include "candidate/declarationrules.h"

bool IsOtherEntry(const QString& shown, const QStringList& items, const QString& fixedText) {
  if (!fixedText.isEmpty()) return shown == fixedText;
  // The emptiness test has to come first, because last() may not be called on an empty list.
  return !items.isEmpty() && shown == items.last();
}

bool PercentKeyAccepted(QChar key, const QString& text) {
  if (key >= u'0' && key <= u'9') return true;
  if (key == QChar(8)) return true;
  return key == u',' && !text.contains(u',');
}

std::optional<QString> SubjectIntoLocality(const QString& locality, const QString& subjectName) {
  if (subjectName.isEmpty() || locality.contains(subjectName)) return std::nullopt;
  return subjectName;
}

std::optional<QString> SubjectCodeForRegion(const QList<QPair<QString, QString>>& subjects,
                                            const QString& regionName) {
  if (regionName.isEmpty()) return std::nullopt;
  for (const auto& [code, name] : subjects)
    if (name == regionName) return code;
  // Runs only once no name matched exactly, so a longer name earlier in the list cannot beat an
  // exact one.
  for (const auto& [code, name] : subjects)
    if (name.startsWith(regionName)) return code;
  return std::nullopt;
}
