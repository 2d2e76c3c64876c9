/*
 * Builds a disposable campaign around a real engine and watches for dialogs while a benchmark
 * works. The constructor maps C: to a temporary folder, writes the folders and Main.ini, installs
 * its own dialogs service and only then creates the engine and switches it to campaign 1. Files
 * are placed through paths that the engine gives, so the engine must exist before a template or
 * text is written. The dialogs service keeps a running count of unexpected boxes, which
 * requireNoBoxes turns into a stop of the bench.
 */
#include "bench_campaign.h"

#include "bench_run.h"

#include "engine/xdbengine.h"
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "tests/support/pelvorn_files.h"

#include <cstdio>

// Answers at once, so no bench waits for an operator. The question for the operator's name,
// matched by its exact prompt, is the one request that is not counted. Yes/no boxes get No, other
// messages get Ok, and input or file choices come back empty.
class BenchCampaign::Dialogs : public platform::Dialogs {
public:
  int unexpected = 0;

  platform::Answer message(const QString& text, const QString& caption, platform::Buttons buttons,
                           platform::Icon) override {
    ++unexpected;
    std::fprintf(stderr, "box \"%s\": %s\n", qPrintable(caption), qPrintable(text));
    return buttons == platform::Buttons::YesNo || buttons == platform::Buttons::YesNoDefaultNo
               ? platform::Answer::No
               : platform::Answer::Ok;
  }
  std::optional<QString> input(const QString&, const QString& prompt, const QString&) override {
    if (prompt == QStringLiteral("Введите фамилию оператора:")) return QStringLiteral("Петров");
    ++unexpected;
    std::fprintf(stderr, "input box: %s\n", qPrintable(prompt));
    return std::nullopt;
  }
  std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
    ++unexpected;
    return std::nullopt;
  }
  std::optional<QString> chooseFolder(const QString&, const QString&) override {
    ++unexpected;
    return std::nullopt;
  }
};

BenchCampaign::BenchCampaign() : dialogs_(std::make_unique<Dialogs>()) {
  // Checked before the drive map is touched, as everything after this is written below the folder.
  if (!dir_.isValid()) throw platform::Error(QStringLiteral("cannot make a temporary folder"));
  platform::DriveMap& drives = platform::DriveMap::instance();
  drives.clear();
  drives.setDrive(QLatin1Char('C'), dir_.path());
  drives.setCurrentDir(QStringLiteral("C:\\"));
  for (const char* folder : {"actual", "clean", "list", "trash", "log", "sort", "arc", "backup"})
    platform::files::makePath(QStringLiteral("c:\\Pelvorn\\base1\\") + QLatin1String(folder));
  platform::files::makePath(QStringLiteral("c:\\Pelvorn\\out"));
  platform::files::saveFileAtomic(QStringLiteral("c:\\Pelvorn\\Main.ini"),
                                  platform::toCp1251(databaseDirsSection()));

  // Installed before the engine is made, so boxes raised while it loads are counted too; the
  // previous service is kept for the destructor to put back.
  previousDialogs_ = platform::setDialogs(dialogs_.get());
  engine_ = std::make_unique<tdbengine>(nullptr);
  engine_->LoadDirectories(QStringLiteral("c:\\Pelvorn\\Main.ini"));
  engine_->SwitchCampaign(1);
  // Comes last because the template's path is asked of the engine.
  makeTemplate(QStringLiteral("log"));
}

BenchCampaign::~BenchCampaign() {
  // The engine goes first, while this campaign's dialogs are still installed; the dialogs object
  // and then the folder are destroyed after it, as members in reverse order of declaration.
  engine_.reset();
  platform::setDialogs(previousDialogs_);
}

platform::DbfSchema BenchSchema(const QString& table) {
  return platform::readDbfSchema(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/schemas/") + table +
                                 QStringLiteral(".txt"));
}

QString BenchCampaign::path(const QString& kind, const QString& name) const {
  return engine_->PathOf(kind, name);
}

void BenchCampaign::makeTemplate(const QString& schema, const QString& name) {
  const platform::DbfSchema s = BenchSchema(schema);
  platform::DbfTable::create(platform::toHostPath(path(QStringLiteral("c"), (name.isEmpty() ? schema : name) +
                                                                                QStringLiteral(".dbf"))),
                             s.fields, s.format);
}

void BenchCampaign::writeText(const QString& kind, const QString& name, const QString& text) {
  platform::files::saveFileAtomic(path(kind, name), platform::toCp1251(text));
}

int BenchCampaign::unexpectedBoxes() const {
  return dialogs_->unexpected;
}

void BenchCampaign::requireNoBoxes() const {
  // The count is never reset, so one unexpected box makes this and each later call throw.
  require(unexpectedBoxes() == 0, QStringLiteral("%1 unexpected boxes").arg(unexpectedBoxes()));
}
