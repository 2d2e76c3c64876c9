#pragma once
// A main settings file whose folder layout puts campaign n into
// c:\Pelvorn\base<n>\, clean templates made from the schemas, and an engine
// over them.
#include "drive_fixture.h"
#include "engine/xdbengine.h"
#include "pelvorn_files.h"

#include <QDir>
#include <QObject>

#include <memory>

class EngineFixture : public DriveFixture {
protected:
  void writeMainIni() { writeText("Main.ini", databaseDirsSection()); }

  // Copies a template made from the schemas (with its memo file, when it has
  // one) to a path relative to c:\Pelvorn\.
  void copyTemplate(const QString& name, const QString& relativeTarget) {
    copySchemaTemplate(name, drive.host(winPath(relativeTarget)));
  }

  // An engine with the operator's name answered, the layout loaded and
  // campaign 1 current; the clean folder of campaign 1 holds log.dbf.
  std::unique_ptr<tdbengine> makeEngine(const QString& operatorName = QStringLiteral("Петров")) {
    writeMainIni();
    copyTemplate("log", "base1\\clean\\log.dbf");
    QDir().mkpath(drive.host(winPath("base1\\log")));
    dialogs.input(operatorName, QStringLiteral("Введите фамилию оператора:"));
    auto engine = std::make_unique<tdbengine>(&engineOwner_);
    engine->LoadDirectories(winPath("Main.ini"));
    engine->SwitchCampaign(1);
    return engine;
  }

private:
  // Stands for the main window, which owns what the engine makes for the
  // forms (a grid's data source) until it is destroyed itself.
  QObject engineOwner_;
};
