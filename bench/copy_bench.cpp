// The operator's "Экспорт файлов на носитель" of a generated campaign
// (support/export_campaign.h, with declarations, so that the declaration
// texts go too) onto a medium folder that already holds a number of
// unrelated files: the copy runs whole, its check-and-export included, with
// its boxes answered as an operator answers them (the association's review,
// the export's box, "Да" to go on despite the check's errors, "Нет" to the
// Word question). Each run is timed in all and without the check-and-export
// inside it; then the medium is checked: every text the copy takes is there
// byte for byte with the out folder, no other file came or went, and the
// last box said the copy was complete. A box it did not expect, a file
// missing or different, stops the bench (exit status 1) before any figure is
// printed.
//
// Without a folder the medium is a temporary folder and the copy runs onto
// 0, 1,000 and 10,000 files in turn; with [medium files] it runs onto that
// many only. A folder given (a mounted FAT image, say) is the medium itself:
// the files the bench puts there ("f0000001.dat" on, and the copy's texts)
// come on top of what it holds, so that a folder filled beforehand can be
// given with 0; a folder already holding a name of those is refused, and the
// bench removes only what it put there.
// Usage: copy_bench [candidates] [declaration rows per candidate] [medium files] [folder]
#include "checks/checkreport.h"
#include "checks/checkrun.h"
#include "engine/mediumfolder.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "export/mediumcopy.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "support/bench_campaign.h"
#include "support/bench_run.h"
#include "support/bench_times.h"
#include "support/export_campaign.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

namespace files = platform::files;

// The medium is drive M:, mapped onto the medium folder; the chooser gives a
// drive's root as "M:\" and the copy adds its separator.
const QChar kMediumDrive = u'M';
const QString kMediumRoot = QStringLiteral("M:\\");
const QString kDestination = QStringLiteral("M:\\\\");

// The texts the copy takes for this campaign: the proportional list and,
// since it has declarations and cobool, every declaration text.
const QStringList kCopied{"prop.txt",     "account.txt",  "income.txt", "opaper.txt",
                          "stock.txt",    "property.txt", "carz.txt",   "ppowners.txt",
                          "cpowners.txt", "obeez.txt",    "usage.txt"};

QString fillName(int i) {
  return QStringLiteral("f%1.dat").arg(i, 7, 10, QLatin1Char('0'));
}

bool isFillName(const QString& name) {
  static const QRegularExpression fill(QStringLiteral("^f[0-9]{7}\\.dat$"),
                                       QRegularExpression::CaseInsensitiveOption);
  return fill.match(name).hasMatch();
}

// Whether an entry of a folder given stands in the bench's way: it has the
// name of a file the bench puts there (the copy would replace it, the
// clearing remove it), or begins with a text's name, as the files its
// writer leaves beside the text do, which the copy removes.
bool collides(const QString& entry) {
  if (isFillName(entry)) return true;
  for (const QString& name : kCopied)
    if (entry.startsWith(name, Qt::CaseInsensitive)) return true;
  return false;
}

QSet<QString> folded(const QStringList& names) {
  QSet<QString> set;
  for (const QString& name : names)
    set.insert(name.toLower());
  return set;
}

// The boxes of one copy, answered in turn as the operator answers them; any
// other box is noted and closed without going on (Cancel, "Нет"). The
// operator's name asked for the journal goes to the service underneath.
class ScriptedBoxes : public platform::Dialogs {
public:
  struct Box {
    QString text;
    platform::Answer answer;
  };

  explicit ScriptedBoxes(QList<Box> boxes) : boxes_(std::move(boxes)), under_(platform::setDialogs(this)) {}
  ~ScriptedBoxes() override { platform::setDialogs(under_); }
  ScriptedBoxes(const ScriptedBoxes&) = delete;
  ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

  platform::Answer message(const QString& text, const QString& caption, platform::Buttons buttons,
                           platform::Icon) override {
    if (next_ < boxes_.size() && boxes_[next_].text == text) return boxes_[next_++].answer;
    unexpected_ << QStringLiteral("\"%1\": %2").arg(caption, text);
    if (buttons == platform::Buttons::OkCancel) return platform::Answer::Cancel;
    if (buttons == platform::Buttons::Ok) return platform::Answer::Ok;
    return platform::Answer::No;
  }
  std::optional<QString> input(const QString& caption, const QString& prompt,
                               const QString& defaultText) override {
    return under_->input(caption, prompt, defaultText);
  }
  std::optional<QString> openFile(const QString& caption, const QString&, const QString&) override {
    unexpected_ << QStringLiteral("file chooser \"%1\"").arg(caption);
    return std::nullopt;
  }
  std::optional<QString> chooseFolder(const QString& caption, const QString&) override {
    unexpected_ << QStringLiteral("folder chooser \"%1\"").arg(caption);
    return std::nullopt;
  }

  // Stops the bench unless every box came in turn and no other.
  void requireAllShown() const {
    require(unexpected_.isEmpty(),
            QStringLiteral("boxes not expected: ") + unexpected_.join(QStringLiteral("; ")));
    require(next_ == boxes_.size(),
            QStringLiteral("box not shown: ") + (next_ < boxes_.size() ? boxes_[next_].text : QString()));
  }

private:
  QList<Box> boxes_;
  qsizetype next_ = 0;
  QStringList unexpected_;
  platform::Dialogs* under_;
};

// The files the bench put on the medium, removed when it is done with them
// (also when it stops), and nothing else.
class OwnMediumFiles {
public:
  OwnMediumFiles() = default;
  ~OwnMediumFiles() {
    const QStringList left = remove();
    if (!left.isEmpty())
      std::fprintf(stderr, "copy_bench: not removed from the medium: %s\n",
                   qPrintable(left.join(QStringLiteral(", "))));
  }
  OwnMediumFiles(const OwnMediumFiles&) = delete;
  OwnMediumFiles& operator=(const OwnMediumFiles&) = delete;

  void add(const QString& name) { names_ << name; }
  // Removes them; the names of those still there.
  QStringList remove() {
    QStringList left;
    for (const QString& name : std::as_const(names_))
      if (!files::removeFileIn(kMediumRoot, name) && files::fileExists(kMediumRoot + name)) left << name;
    names_ = left;
    return left;
  }

private:
  QStringList names_;
};

// What a campaign needs besides the export's: a declaration date in the
// association's record, by which the copy takes the declaration texts.
void giveDeclarations(BenchCampaign& campaign) {
  const QString table = campaign.path(QStringLiteral("a"), QStringLiteral("union.dbf"));
  tablefiles::copyTemplateFiles(campaign.path(QStringLiteral("c"), QStringLiteral("union.dbf")), table);
  platform::Table record(table);
  record.open();
  record.append();
  record.fieldByName(QStringLiteral("DSLP"))->setAsString(QStringLiteral("01.06.2027"));
  record.post();
}

// Puts `count` unrelated files on the medium (f0000001.dat on), each noted as
// the bench's own before it is written.
void fillMedium(BenchCampaign& campaign, int count, OwnMediumFiles& own) {
  const QString source = campaign.path(QStringLiteral("c"), QStringLiteral("fill.dat"));
  files::saveFileAtomic(source, QByteArrayLiteral("A file that was on the medium before the copy.\r\n"));
  for (int i = 1; i <= count; ++i) {
    const QString name = fillName(i);
    QString why;
    own.add(name);
    require(files::copyFileUnflushed(source, kMediumRoot + name, &why),
            files::copyFailureText(source, kMediumRoot + name, why));
  }
}

struct CopyTimes {
  int mediumFiles = 0;
  double totalMs = 0;
  double exportMs = 0;
};

// One copy onto the medium as it stands, timed, then the medium checked.
CopyTimes copyOnce(BenchCampaign& campaign, int mediumFiles) {
  tdbengine& engine = campaign.engine();
  const QString mainIni = QStringLiteral("c:\\Pelvorn\\Main.ini");
  ExportMenuGates gates;
  gates.N28 = true;
  const QStringList before = files::listFiles(kMediumRoot);

  ScriptedBoxes boxes(
      {{QStringLiteral(
            "Проверьте введенные сведения об избирательном объединении. Сформируйте заново "
            "выходные документы, если в сведения об избирательном объединении будут внесены правки!"),
        platform::Answer::Ok},
       {CheckExportDoneText({}), platform::Answer::Ok},
       // The campaign has no association's record, representatives or
       // trusted persons: the check finds errors, and the operator goes on.
       {QStringLiteral("Внимание! Обнаружены существенные ошибки в заполнении сведений. Сведения НЕ будут "
                       "приняты в Комиссии. Продолжить копирование на другой носитель?"),
        platform::Answer::Yes},
       {QStringLiteral(
            "Преобразовать экспортируемые сведения в файлы Microsoft Word? В зависимости от объема "
            "представляемых сведений и производительности ПК для выполнения данной операции может "
            "потребоваться до 30 минут"),
        platform::Answer::No},
       {QStringLiteral("Копирование сведений завершено"), platform::Answer::Ok}});
  bool checkPassed = false;
  double exportMs = 0;
  int chosen = 0;
  MediumCopySteps steps;
  // The main window's check-and-export with its box.
  steps.checkAndExport = [&] {
    QElapsedTimer timer;
    timer.start();
    const CheckExportOutcome outcome =
        CheckAndExport(engine, mainIni, gates, false, {[&] { RunDataCheck(engine, checkPassed); }, {}});
    if (outcome.written)
      platform::dialogs().message(CheckExportDoneText(outcome.failedTexts, outcome.failureReasons),
                                  platform::kListsCaption, platform::Buttons::Ok,
                                  outcome.failedTexts.isEmpty() ? platform::Icon::Information
                                                                : platform::Icon::Warning);
    exportMs = milliseconds(timer);
    return outcome;
  };
  // A folder refused is chosen once: the chooser is then cancelled.
  steps.chooseFolder = [&] { return ++chosen == 1 ? kDestination : QString(); };

  QElapsedTimer total;
  total.start();
  CopyExportToMedium(engine, mainIni, gates, false, checkPassed, steps);
  const double totalMs = milliseconds(total);

  boxes.requireAllShown();
  campaign.requireNoBoxes();
  const QStringList after = files::listFiles(kMediumRoot);
  QSet<QString> expected = folded(before) + folded(kCopied);
  const QSet<QString> found = folded(after);
  require(found == expected,
          QStringLiteral("the medium holds %1 files, %2 expected; not there: %3; not expected: %4")
              .arg(found.size())
              .arg(expected.size())
              .arg(QStringList((expected - found).values()).join(QStringLiteral(", ")),
                   QStringList((found - expected).values()).join(QStringLiteral(", "))));
  for (const QString& name : kCopied)
    require(files::readFile(engine.PathOf(QStringLiteral("o"), name)) == files::readFile(kMediumRoot + name),
            QStringLiteral("%1 on the medium differs from the out folder's").arg(name));
  return {mediumFiles, totalMs, exportMs};
}

// The medium: a temporary folder beside the campaign, or the folder given,
// which must be one that no medium is refused as and hold none of the names
// the bench puts there.
void mapMedium(BenchCampaign& campaign, const QString& folder) {
  QString host = folder;
  if (host.isEmpty()) {
    files::makePath(QStringLiteral("c:\\medium"));
    host = platform::toHostPath(QStringLiteral("c:\\medium"));
  }
  require(host.startsWith(u'/'), QStringLiteral("give the folder as an absolute path: %1").arg(folder));
  platform::DriveMap::instance().setDrive(kMediumDrive, host);
  require(files::dirExists(kMediumRoot), QStringLiteral("no folder %1").arg(host));
  const QString refusal = MediumFolderRefusal(campaign.engine(), kDestination);
  require(refusal.isEmpty(), refusal);
  QStringList taken;
  for (const QString& entry : files::listFiles(kMediumRoot) + files::listDirs(kMediumRoot))
    if (collides(entry)) taken << entry;
  require(taken.isEmpty(),
          QStringLiteral("the folder %1 already holds %2: the bench would replace or remove them")
              .arg(host, taken.join(QStringLiteral(", "))));
}

void copyBench(int persons, int rowsPerPerson, const std::vector<int>& sizes, const QString& folder) {
  BenchCampaign campaign;
  MakeExportCampaign(campaign, persons, rowsPerPerson);
  giveDeclarations(campaign);
  // The check's report is kept out of sight.
  CheckReportWindowHook().install([](const QStringList&) { return -1; });
  mapMedium(campaign, folder);

  std::vector<CopyTimes> runs;
  for (int size : sizes) {
    OwnMediumFiles own;
    for (const QString& name : kCopied)
      own.add(name);
    fillMedium(campaign, size, own);
    runs.push_back(copyOnce(campaign, size));
    const QStringList left = own.remove();
    require(left.isEmpty(),
            QStringLiteral("not removed from the medium: ") + left.join(QStringLiteral(", ")));
  }

  std::printf("campaign: %d candidates, %d declaration rows; medium: %s\n", persons, persons * rowsPerPerson,
              folder.isEmpty() ? "a temporary folder" : qPrintable(folder));
  std::printf("%-26s %12s %18s %16s\n", "files on the medium before", "copy in all", "check-and-export",
              "copy without it");
  for (const CopyTimes& run : runs)
    std::printf("%26d %9.1f ms %15.1f ms %13.1f ms\n", run.mediumFiles, run.totalMs, run.exportMs,
                run.totalMs - run.exportMs);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return runBench("copy_bench", [&] {
    std::vector<int> sizes{0, 1000, 10000};
    if (argc > 3) sizes = {std::atoi(argv[3])};
    require(sizes.front() >= 0, QStringLiteral("the files on the medium are 0 or more"));
    copyBench(argc > 1 ? std::atoi(argv[1]) : 600, argc > 2 ? std::atoi(argv[2]) : 50, sizes,
              argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
  });
}
