#pragma once
// Campaign 1 set up for the prints: the sort folder and the documents folder,
// the clean list templates, the installation's table dictionaries and a few
// configuration files in the list folder, the association's record, the
// candidate's card with its persons, and a recording office application in
// place of the document engine.
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "printing/printframe.h"
#include "support/engine_tables_fixture.h"
#include "support/recording_office.h"

#include <QDir>
#include <QFile>

class PrintFixture : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    for (const char* folder : {"base1\\sort", "docs"})
      QDir().mkpath(drive.host(winPath(folder)));
    for (const char* t : {"plist", "ulist", "p2list"})
      copyTemplate(t, QStringLiteral("base1\\clean\\%1.dbf").arg(t));
    for (const char* d : {"plist", "mlist", "ulist", "dlist", "kdlist", "rulist", "union", "jlist", "pres"})
      installFile(QStringLiteral("%1.ini").arg(d), QStringLiteral("%1.ini").arg(d));
    listFile("code.ini", "[codes]\r\nПП=Политическая партия\r\nСМ=Самовыдвижение\r\n");
    listFile("sub.txt", "69#Тверская область\r\n");
    listFile("regroups.ini",
             "[regroups]\r\nТверская=\r\n[Тверская]\r\n0=\r\n[subjects]\r\nТверская область=\r\n");
    settings({"vtype=1"});
    table("obase", "l", "obase.dbf",
          {{{"ONUM", "1"}, {"ONAME", "Центральный"}, {"MNUM", "1"}, {"SNAME", "Тверь"}}});
    association(QStringLiteral("Тверское региональное отделение партии \"Зеленый край\""));
    candidateCard(QStringLiteral("Региональное отделение партии \"Зеленый край\""));
  }

  // [defaults] of the campaign's settings.ini, one "key=value" per entry.
  void settings(const QStringList& keys) {
    listFile("settings.ini", "[defaults]\r\n" + keys.join("\r\n") + "\r\n");
  }
  void listFile(const QString& name, const QString& text) {
    drive.writeFile(path("l", name), platform::toCp1251(text));
  }
  // A file of the installation data (kept in code page 1251 on disk).
  void installFile(const QString& source, const QString& listName) {
    QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/") + source);
    if (!f.exists()) return;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << source.toStdString();
    drive.writeFile(path("l", listName), f.readAll());
  }
  // The main settings file with the installation's [out] section.
  void outSection() {
    QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/Main.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const QByteArray out = text.mid(text.indexOf("[out]"));
    drive.writeFile(winPath("Main.ini"), platform::toCp1251(databaseDirsSection()) + out);
  }
  void association(const QString& confname) {
    platform::files::removeFile(path("a", "union.dbf"));
    table("union", "a", "union.dbf",
          {{{"CONFTYPE", "Решение"}, {"CONFNAME", confname}, {"CODE", "ПП"}, {"NUMCLP", "2"}}});
  }
  void candidateCard(const QString& confname) {
    platform::files::removeFile(path("a", "pres.dbf"));
    table("pres", "a", "pres.dbf",
          {{{"CONFNAME", confname},
            {"CODE", "ПП"},
            {"ILAST_NAME", "Волков"},
            {"IF_NAME", "Андрей"},
            {"IMID_NAME", "Петрович"},
            {"DATE_BIRTH", "12.03.1970"},
            {"RLAST_NAME", "Волкова"},
            {"RF_NAME", "Андрея"},
            {"RMID_NAME", "Петровича"}}});
    platform::files::removeFile(path("a", "jlist.dbf"));
    table("jlist", "a", "jlist.dbf",
          {{{"LNUM", "1"}, {"LAST_NAME", "Волков"}, {"FIRST_NAME", "Андрей"}, {"MID_NAME", "Петрович"}},
           {{"LNUM", "2"},
            {"RELATION", "супруга"},
            {"LAST_NAME", "Волкова"},
            {"FIRST_NAME", "Ольга"},
            {"MID_NAME", "Ивановна"}}});
  }

  // Sets field of the actual table's rows whose keyField holds keyValue.
  void setValue(const QString& name, const char* keyField, const QString& keyValue, const char* field,
                const QString& value) {
    platform::Table t(path("a", name));
    t.open();
    for (t.first(); !t.eof(); t.next()) {
      if (t.fieldByName(QLatin1String(keyField))->asString() != keyValue) continue;
      t.edit();
      t.fieldByName(QLatin1String(field))->setAsString(value);
      t.post();
    }
    t.close();
  }

  // The engine and the main window's N33 both in commission mode.
  void commissionMode() { engine->CommissionMode = true; }
  printing::PrintContext context() { return {*engine, winPath("Main.ini"), engine->CommissionMode}; }

  void outFile(const QString& name, const QString& text) {
    drive.writeFile(path("o", name), platform::toCp1251(text));
  }
  QString outText(const QString& name) {
    const QString p = path("o", name);
    return platform::files::fileExists(p) ? platform::fromCp1251(platform::files::readFile(p))
                                          : QStringLiteral("<missing>");
  }
  QStringList outFiles() const { return platform::files::listFiles(path("o", QString())); }

  // Journal records "code target", without the document runner's steps.
  QStringList journal() const {
    QStringList records;
    const QString log = winPath("base1\\log\\log.dbf");
    if (!platform::files::fileExists(log)) return records;
    for (const QString& row : rows(log, {"ACTN_CODE", "ACTN_TRGT"}))
      if (row.section('|', 0, 0).toInt() < 304) records << row.section('|', 0, 0) + ' ' + row.section('|', 1);
    return records;
  }
  // The template the office application opened, or the empty text.
  QString opened() const {
    for (const QString& call : office.calls())
      if (call.startsWith("openDocument(")) return call.mid(13).chopped(1);
    return QString();
  }
  QStringList messageTexts() const {
    QStringList texts;
    for (const ScriptedDialogs::Box& b : dialogs.boxes())
      if (b.kind == ScriptedDialogs::Kind::Message) texts << b.text;
    return texts;
  }

  testsupport::RecordingOffice office;
};
