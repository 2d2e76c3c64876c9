#pragma once
// An installation on a temporary drive C:: the program folder c:\Program\ with
// its inifile.ini, the main settings file c:\Pelvorn\Main.ini with the folder
// layout and three campaigns, and each campaign's clean journal; and a main
// window over it.
#include "mainwindow/Main.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "support/db_fixture.h"
#include "support/pelvorn_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drive.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
  TempDrive drive;
  ScriptedDialogs dialogs;
  std::unique_ptr<TMainForm> window;

  MainWindowFixture() { platform::setProgramDir(QStringLiteral("C:\\Program\\")); }
  ~MainWindowFixture() override {
    window.reset(); // destroyed without its close sequence

    platform::setProgramDir(QString());
  }

  static QString pelvorn(const QString& relative) { return QStringLiteral("c:\\Pelvorn\\") + relative; }

  void writeText(const QString& winPath, const QString& text) {
    drive.writeFile(winPath, platform::toCp1251(text));
  }
  QString readText(const QString& winPath) {
    return platform::fromCp1251(platform::files::readFile(winPath));
  }

  void writeStartup(bool firstLaunch, const QString& zik = QStringLiteral("0"),
                    const QString& mainIni = pelvorn("Main.ini")) {
    QString text =
        QStringLiteral("[settings]\r\ninifile=%1\r\nfirstlaunch=%2\r\n").arg(mainIni).arg(firstLaunch);
    if (!zik.isNull()) text += QStringLiteral("zik=%1\r\n").arg(zik);
    writeText(QStringLiteral("c:\\Program\\inifile.ini"), text);
  }
  platform::IniFile startup() { return platform::IniFile(QStringLiteral("c:\\Program\\inifile.ini")); }
  platform::IniFile mainIni() { return platform::IniFile(pelvorn("Main.ini")); }

  // The main settings file with the folder layout and the campaigns, given as
  // "name=number" lines.
  void writeMainIni(const QStringList& campaigns = {QStringLiteral("Выборы депутатов=1"),
                                                    QStringLiteral("Выборы губернатора=2"),
                                                    QStringLiteral("Референдум=3")},
                    const QString& extra = QString()) {
    writeText(pelvorn("Main.ini"), databaseDirsSection() + QStringLiteral("[campaigns]\r\n") +
                                       (campaigns.isEmpty() ? QString() : campaigns.join("\r\n") + "\r\n") +
                                       extra);
  }

  // The folders of campaign n with its clean journal and, unless null, its
  // settings.ini.
  void makeCampaign(int n, const QString& settings = QString()) {
    const QString base = pelvorn(QStringLiteral("base%1\\").arg(n));
    for (const char* folder : {"clean", "actual", "trash", "sort", "list", "log", "backup", "arc"})
      QDir().mkpath(drive.host(base + QString::fromLatin1(folder)));
    copySchemaTemplate("log", drive.host(base + "clean\\log.dbf"));
    if (!settings.isNull()) writeText(base + "list\\settings.ini", settings);
  }

  // A normal installation: three campaigns, the start-up file in the program
  // folder.
  void install(bool firstLaunch = false, const QString& zik = QStringLiteral("0")) {
    writeStartup(firstLaunch, zik);
    writeMainIni();
    for (int n = 1; n <= 3; ++n)
      makeCampaign(n, QStringLiteral("[defaults]\r\nvtype=1\r\n"));
  }

  // install(), with campaign 1 an association's with its branches table and
  // record, and the real archiver's scripts in the program folder: what the
  // medium writers take.
  void installWriterCampaign() {
    install();
    for (const char* script : {"pack.bat", "unpack.bat"})
      QFile::copy(QStringLiteral(ROSTERRA_BINARY_DIR "/bin/") + QLatin1String(script),
                  drive.host(QStringLiteral("c:\\Program\\") + QLatin1String(script)));
    writeText(pelvorn("base1\\list\\settings.ini"),
              "[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    copySchemaTemplate("pubun_p", drive.host(pelvorn("base1\\list\\pubun_p.dbf")));
    copySchemaTemplate("union", drive.host(pelvorn("base1\\actual\\union.dbf")));
    addRows(pelvorn("base1\\actual\\union.dbf"), {{{"CONFNAME", "Партия"}}});
  }

  // The main window, with the operator's answer to the engine's question and
  // OK to the boxes the start-up shows after it (an empty text: any box).
  void open(const std::optional<QString>& operatorName = QStringLiteral("Петров"),
            const QStringList& startupBoxes = {}) {
    dialogs.input(operatorName, QStringLiteral("Введите фамилию оператора:"));
    for (const QString& text : startupBoxes)
      dialogs.ok(text);
    // An earlier start's window goes first: it holds the data folder.
    window.reset();
    window = std::make_unique<TMainForm>();
  }

  // Chooses the campaign at the list index.
  void choose(int index) {
    window->ComboBox1->setCurrentIndex(index);
    window->Button1Click();
  }

  // Rows of a journal table as "code target".
  static QString journalPath(int campaign) {
    return pelvorn(QStringLiteral("base%1\\log\\log.dbf").arg(campaign));
  }
  QStringList journal(int campaign) {
    if (!platform::files::fileExists(journalPath(campaign))) return {};
    return rowsInFile(journalPath(campaign), {"ACTN_CODE", "ACTN_TRGT"}, " ");
  }
  void addJournalRecord(int campaign, const QString& target, const QString& date) {
    addRows(journalPath(campaign), {{{"ACTN_CODE", "5"}, {"ACTN_TRGT", target}, {"ACTN_DATE", date}}});
  }
};
