/*
 * Answers lookups from a table of scripted values first and from the host second. Writing and
 * reading build the lookup text with the same function, so a scripted value is found however its
 * key was spelled, and emptying the table leaves only the host's answers.
 */
#include "platform/core/registry.h"

#include <QHash>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace platform::registry {

namespace {

QString normalKey(const QString& key, const QString& valueName) {
  QString k = key;
  if (!k.startsWith(QLatin1Char('\\'))) k.prepend(QLatin1Char('\\'));
  // The size check stops at a lone backslash, so the root key is never chopped to nothing.
  while (k.size() > 1 && k.endsWith(QLatin1Char('\\')))
    k.chop(1);
  return (k + QLatin1Char('|') + valueName).toLower();
}

QHash<QString, QString>& scripted() {
  static QHash<QString, QString> values;
  return values;
}

QString loginName() {
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty()) name = qEnvironmentVariable("LOGNAME");
  if (name.isEmpty()) {
    if (const passwd* pw = getpwuid(getuid())) name = QString::fromLocal8Bit(pw->pw_name);
  }
  return name;
}

} // namespace

QString readLocalMachine(const QString& key, const QString& valueName) {
  const QString k = normalKey(key, valueName);
  const auto it = scripted().constFind(k);
  // The test is on presence, not content: a value scripted as empty text still hides the host's
  // answer.
  if (it != scripted().constEnd()) return it.value();
  if (k == normalKey(QStringLiteral("\\Software\\Microsoft\\Windows NT\\CurrentVersion"), "ProductName"))
    return QSysInfo::prettyProductName();
  if (k == normalKey(QStringLiteral("\\System\\CurrentControlSet\\Control"), "Current User") ||
      k == normalKey(QStringLiteral("\\System\\CurrentControlSet\\Control"), "CurrentUser"))
    return loginName();
  return QString();
}

void setValue(const QString& key, const QString& valueName, const QString& value) {
  scripted().insert(normalKey(key, valueName), value);
}

void reset() {
  scripted().clear();
}

} // namespace platform::registry
