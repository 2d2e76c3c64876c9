// Engine object and folder layout.
#include "engine/xdbengine.h"

#include "engine/aftersave.h"
#include "engine/settings.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/fieldinput.h"
#include "platform/core/files.h"
#include "platform/core/textfile.h"

namespace {

// A campaign's journal starts as a copy of the clean one. A missing clean
// table is left to the first record's error; a copy that failed although it
// is there is said now, naming the files, since every record would fail. The
// journal there or copied is put right if a power cut left it counting a
// record it does not hold; a journal that cannot be put right is said now
// for the same reason.
void copyCleanJournal(const QString& clean, const QString& journal) {
  if (!platform::files::fileExists(journal)) {
    if (const QString failed = platform::files::copyIfPresent(clean, journal); !failed.isEmpty()) {
      platform::tell(failed, platform::Icon::Error);
      return;
    }
  }
  try {
    settleJournal(journal);
  } catch (const platform::Error& error) {
    platform::tell(error.message(), platform::Icon::Error);
  }
}

// The width of the journal's operator field (OPER), which each record would
// cut the surname to.
constexpr int kOperatorWidth = 60;

} // namespace

tdbengine::tdbengine(QObject* owner, QTimer* wordTimer) : OwnerForm(owner), WordTimer(wordTimer) {
  // Blanks alone are no answer.
  OperatorName = AskOperatorName(QString()).value_or(QString());
}

std::optional<QString> tdbengine::AskOperatorName(const QString& current) {
  // Refused here, not by each journal record after its command's work.
  const std::optional<QString> answer =
      platform::inputStoredText(platform::kListsCaption, QStringLiteral("Введите фамилию оператора:"),
                                current, QStringLiteral("Фамилия оператора"), kOperatorWidth);
  // Blanks around the surname are no part of it.
  if (!answer) return std::nullopt;
  return answer->trimmed();
}

tdbengine::~tdbengine() {
  aftersave::forget(*this);
}

bool tdbengine::LoadDirectories(const QString& mainIniPath) {
  MainIniPath = mainIniPath;
  const FolderLayout layout = MainSettings(mainIniPath).folderLayout();
  CampaignFolder = layout.databasedir;
  OutDir = layout.outdir;
  CleanSubDir = layout.cleandir;
  ActualSubDir = layout.actualdir;
  SortSubDir = layout.sortdir;
  TrashSubDir = layout.trashdir;
  ArcSubDir = layout.arcdir;
  ListSubDir = layout.listdir;
  LogSubDir = layout.logdir;
  DocDir = layout.docdir;
  BackupSubDir = layout.backupdir;
  DatabaseDir = CampaignFolder;

  const QString logFolder = DirOf(CampaignFolder) + DirOf(LogSubDir);
  Journal = std::make_unique<TLog>(OwnerForm, logFolder, DirOf(CampaignFolder) + DirOf(ListSubDir));
  copyCleanJournal(DirOf(CampaignFolder) + DirOf(CleanSubDir) + QStringLiteral("log.dbf"),
                   logFolder + QStringLiteral("log.dbf"));
  return !layout.databasedir.isEmpty();
}

QString tdbengine::CopySettingsToOut() const {
  for (const QString& name : {QStringLiteral("settings.ini"), QStringLiteral("code.ini")}) {
    const QString failed =
        platform::files::copyIfPresent(PathOf(QStringLiteral("l"), name), PathOf(QStringLiteral("o"), name));
    if (!failed.isEmpty()) return failed;
  }
  return {};
}

QString tdbengine::WriteOutReport(const QStringList& lines) const {
  platform::TextFileWriter writer(PathOf(QStringLiteral("o"), QStringLiteral("report.txt")));
  if (!writer.open()) return writer.errorString();
  try {
    for (const QString& line : lines)
      writer.writeLine(line);
  } catch (const platform::Error& e) {
    writer.discard();
    return e.message();
  }
  return writer.commit() ? QString() : writer.errorString();
}

QString tdbengine::PathOf(const QString& kind, const QString& fileName) const {
  QString dir = DirOf(CampaignFolder);
  if (kind == QLatin1String("c"))
    dir += DirOf(CleanSubDir);
  else if (kind == QLatin1String("a"))
    dir += DirOf(ActualSubDir);
  else if (kind == QLatin1String("t"))
    dir += DirOf(TrashSubDir);
  else if (kind == QLatin1String("l"))
    dir += DirOf(ListSubDir);
  else if (kind == QLatin1String("log"))
    dir += DirOf(LogSubDir);
  else if (kind == QLatin1String("s"))
    dir += DirOf(SortSubDir);
  else if (kind == QLatin1String("b"))
    dir += DirOf(BackupSubDir);
  else if (kind == QLatin1String("arc"))
    dir += DirOf(ArcSubDir);
  else if (kind == QLatin1String("o"))
    dir = DirOf(OutDir);
  else if (kind == QLatin1String("d"))
    dir = DirOf(DocDir);
  return dir + fileName;
}

QString tdbengine::DirOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
  return slash < 0 ? path : path.left(slash + 1);
}

QString tdbengine::TableIniPath(const QString& tablePath) const {
  const QString fileName = tablePath.mid(DirOf(tablePath).size());
  return DirOf(CampaignFolder) + DirOf(ListSubDir) + fileName.left(qMax<qsizetype>(0, fileName.size() - 4)) +
         QStringLiteral(".ini");
}

QString tdbengine::ListDir() const {
  return CampaignFolder + ListSubDir;
}

QString tdbengine::ArcDir() const {
  return CampaignFolder + ArcSubDir;
}

int tdbengine::NextNumber(const QString& prefix) {
  CampaignSettings settings = CampaignSettings::of(*this);
  const int value = settings.counter(prefix);
  settings.setCounter(prefix, value + 1);
  return value;
}

QString tdbengine::CampaignFolderOf(int n) const {
  if (n == 0) return DatabaseDir;
  return DatabaseDir.left(DatabaseDir.size() - 1) + QString::number(n) + QLatin1Char('\\');
}

const QList<int>& tdbengine::InstalledCampaigns() {
  static const QList<int> campaigns{1, 2, 3};
  return campaigns;
}

void tdbengine::SwitchCampaign(int n) {
  CampaignFolder = CampaignFolderOf(n);
  if (n == 0) return;
  if (Journal) {
    Journal->LogFolder = CampaignFolder + LogSubDir;
    Journal->ActionsFolder = CampaignFolder + ListSubDir;
    copyCleanJournal(PathOf(QStringLiteral("c"), QStringLiteral("log.dbf")),
                     Journal->LogFolder + QStringLiteral("log.dbf"));
  }
}

QString tdbengine::ReadCampaignName(const QString& settingsPath) {
  if (!platform::files::fileExists(settingsPath)) return QString();
  return CampaignSettings(settingsPath).name();
}
