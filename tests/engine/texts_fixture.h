#pragma once
// An engine over campaign 1 with its folders made, helpers to fill tables from
// the schema templates, and the expected '#'-separated texts of
// tests/engine/texts_expected/ (kept in UTF-8, one line per line; a produced
// file must equal them in code page 1251 with CR LF after every line).
#include "support/engine_fixture.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

#include <QFile>
#include <initializer_list>
#include <utility>

class TextsFixture : public EngineFixture {
protected:
  using Row = std::initializer_list<std::pair<const char*, QString>>;

  void SetUp() override {
    engine = makeEngine();
    for (const char* folder : {"base1\\actual", "base1\\clean", "base1\\list", "base1\\trash", "out"})
      QDir().mkpath(drive.host(winPath(folder)));
  }

  QString path(const QString& kind, const QString& name) { return engine->PathOf(kind, name); }

  // The template of the schema made at the folder kind's path, with rows.
  QString table(const QString& schema, const QString& kind, const QString& name,
                std::initializer_list<Row> rows = {}) {
    const QString p = path(kind, name);
    copyTemplate(schema, winRelative(p));
    addRows(p, rows);
    return p;
  }

  void addRows(const QString& tablePath, std::initializer_list<Row> rows) {
    platform::Table t(tablePath);
    t.open();
    for (const Row& row : rows) {
      t.append();
      for (const auto& [field, value] : row)
        t.fieldByName(field)->setAsString(value);
      t.post();
    }
  }

  QStringList column(const QString& tablePath, const QString& field) {
    platform::Table t(tablePath);
    t.open();
    QStringList values;
    for (t.first(); !t.eof(); t.next())
      values << t.fieldByName(field)->asString();
    return values;
  }

  // Rows of chosen fields joined by "|", in record order.
  QStringList rows(const QString& tablePath, const QStringList& fields) {
    platform::Table t(tablePath);
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
      QStringList values;
      for (const QString& f : fields)
        values << t.fieldByName(f)->asString();
      out << values.join('|');
    }
    return out;
  }

  void writeIni(const QString& kind, const QString& name, const QString& text) {
    drive.writeFile(path(kind, name), platform::toCp1251(text));
  }

  // A text file written as the exporters write it.
  void writeLines(const QString& winPath, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines)
      bytes += platform::toCp1251(l) + "\r\n";
    drive.writeFile(winPath, bytes);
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
    QByteArray out;
    if (text.isEmpty()) return out;
    if (text.endsWith('\n')) text.chop(1);
    for (const QString& line : text.split('\n'))
      out += platform::toCp1251(line) + "\r\n";
    return out;
  }

  static QByteArray crlfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
      out += platform::toCp1251(l) + "\r\n";
    return out;
  }

  std::unique_ptr<tdbengine> engine;

private:
  static QString winRelative(const QString& winPathUnderPelvorn) {
    return winPathUnderPelvorn.mid(QStringLiteral("c:\\Pelvorn\\").size());
  }
};
