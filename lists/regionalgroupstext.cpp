#include "lists/regionalgroupstext.h"

#include "platform/core/textfile.h"

namespace {

bool isGroupLine(const QString& line) {
  return !line.isEmpty() && !line.startsWith(QLatin1String("0#"));
}

// The group lines of the text in file order; none for a missing file.
QStringList groupLines(const QString& path) {
  QStringList lines;
  platform::TextFileReader reader(path);
  if (!reader.open()) return lines;
  QString line;
  while (reader.readLine(line))
    if (isGroupLine(line)) lines.append(line);
  return lines;
}

} // namespace

int CountRegionalGroups(const QString& path) {
  const qsizetype count = groupLines(path).size();
  return count == 0 ? -1 : int(count);
}

void ReadRegionalGroupNames(const QString& path, QStringList& names) {
  for (const QString& line : groupLines(path)) {
    // The name lies between the first and the second "#"; a line with fewer
    // gives an empty name.
    const qsizetype first = line.indexOf(u'#');
    const QString rest = first < 0 ? line : line.mid(first + 1);
    const qsizetype second = rest.indexOf(u'#');
    names.append(second < 0 ? QString() : rest.left(second));
  }
}
