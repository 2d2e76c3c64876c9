#pragma once
// Campaign 1 and its tables (EngineTablesFixture), and the expected '#'-separated texts of
// tests/engine/texts_expected/ (kept in UTF-8, one line per line; a produced
// file must equal them in code page 1251 with CR LF after every line).
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "support/engine_tables_fixture.h"

#include <QFile>

class TextsFixture : public EngineTablesFixture {
protected:
  void writeIni(const QString& kind, const QString& name, const QString& text) {
    drive.writeFile(path(kind, name), platform::toCp1251(text));
  }

  // A text file written as the exporters write it.
  void writeLines(const QString& winPath, const QStringList& lines) {
    drive.writeFile(winPath, crlfLines(lines));
  }

  QByteArray bytesOf(const QString& winPath) {
    return platform::files::fileExists(winPath) ? platform::files::readFile(winPath)
                                                : QByteArray("<missing>");
  }

  // Message boxes shown so far (the operator's input box left out).
  QList<ScriptedDialogs::Box> messages() const {
    QList<ScriptedDialogs::Box> out;
    for (const ScriptedDialogs::Box& b : dialogs.boxes())
      if (b.kind == ScriptedDialogs::Kind::Message) out << b;
    return out;
  }

  static QByteArray expected(const QString& name) {
    QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/engine/texts_expected/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    QString text = QString::fromUtf8(f.readAll());
    if (text.isEmpty()) return QByteArray();
    if (text.endsWith('\n')) text.chop(1);
    return crlfLines(text.split('\n'));
  }

  static QByteArray crlfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
      out += platform::toCp1251(l) + "\r\n";
    return out;
  }
};
