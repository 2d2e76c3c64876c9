#pragma once
// A main settings file whose folder layout puts campaign n into
// c:\Pelvorn\base<n>\, clean templates made from the schemas, and an engine
// over them.
#include "drive_fixture.h"
#include "engine/xdbengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

class EngineFixture : public DriveFixture {
protected:
  void writeMainIni() {
    writeText("Main.ini", "[databasedirs]\r\n"
                          "databasedir=c:\\Pelvorn\\base\\\r\n"
                          "outdir=c:\\Pelvorn\\out\\\r\n"
                          "cleandir=clean\\\r\n"
                          "actualdir=actual\\\r\n"
                          "sortdir=sort\\\r\n"
                          "trashdir=trash\\\r\n"
                          "arcdir=arc\\\r\n"
                          "listdir=list\\\r\n"
                          "logdir=log\\\r\n"
                          "docdir=c:\\Pelvorn\\docs\\\r\n"
                          "backupdir=backup\\\r\n");
  }

  // Copies a template made from the schemas (with its memo file, when it has
  // one) to a path relative to c:\Pelvorn\.
  void copyTemplate(const QString& name, const QString& relativeTarget) {
    const QString from = QStringLiteral(ROSTERRA_TEMPLATE_DIR "/") + name;
    ASSERT_TRUE(QFileInfo::exists(from + ".dbf")) << "no template " << name.toStdString();
    const QString to = drive.host(winPath(relativeTarget));
    QDir().mkpath(QFileInfo(to).absolutePath());
    const QString toStem = to.left(to.size() - 4);
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from + ".dbf", to));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    if (QFileInfo::exists(from + ".dbt")) {
      QFile::remove(toStem + ".dbt");
      ASSERT_TRUE(QFile::copy(from + ".dbt", toStem + ".dbt"));
      QFile::setPermissions(toStem + ".dbt", QFile::ReadOwner | QFile::WriteOwner);
    }
  }

  // An engine with the operator's name answered, the layout loaded and
  // campaign 1 current; the clean folder of campaign 1 holds log.dbf.
  std::unique_ptr<tdbengine> makeEngine(const QString& operatorName = QStringLiteral("Петров")) {
    writeMainIni();
    copyTemplate("log", "base1\\clean\\log.dbf");
    QDir().mkpath(drive.host(winPath("base1\\log")));
    dialogs.input(operatorName, QStringLiteral("Введите фамилию оператора:"));
    auto engine = std::make_unique<tdbengine>(nullptr);
    engine->LoadDirectories(winPath("Main.ini"));
    engine->SwitchCampaign(1);
    return engine;
  }
};
