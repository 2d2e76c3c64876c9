// The Word macro runner: its journal trail, boxes and switches over the
// recording office application, its busy state and timer, and one run over
// the real document engine.
#include "support/engine_fixture.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/office.h"
#include "platform/widgets/document_office.h"
#include "support/recording_office.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs RunWordMacro against a recording office application, a probe and the real document engine,
// and compares the journal codes, message boxes and office calls of each run. A run creates an
// instance, connects, hides it, sets the caption, opens the document and runs the macro, then
// shows or disconnects it as its two switches say. The fixture supplies the engine, a fast timer
// and a reader for the journal. Office factories are global, so tests that install one by hand
// also clear it.
const QString kTemplate = QStringLiteral("c:\\Pelvorn\\docs\\prop.doc");
const QString kConnectBox = QStringLiteral("Возникла ошибка при подключении к серверу Word");
const QString kSetupBox =
    QStringLiteral("Возникла ошибка при настройке сервера Word (видимость + заголовок)");
const QString kOpenBox = QStringLiteral("Возникла ошибка при открытии документа Word");
const QString kMacroBox = QStringLiteral("Возникла ошибка при выполнении макроса в документе Word");

class WordRunner : public EngineFixture {
protected:
  void SetUp() override {
    engine = makeEngine();
    timer.setInterval(1);
    // The handler captures the fixture, not the engine, so ticks reach whichever engine the member
    // holds after a test replaces it.
    QObject::connect(&timer, &QTimer::timeout, [this] { engine->Timer1Timer(); });
    engine->WordTimer = &timer;
  }

  // Returns the action codes in record order, and checks on the way that no record names a target.
  QList<int> trail() {
    platform::Table log(winPath("base1\\log\\log.dbf"));
    log.open();
    QList<int> codes;
    for (log.first(); !log.eof(); log.next()) {
      codes << log.fieldByName("ACTN_CODE")->asString().toInt();
      EXPECT_EQ(log.fieldByName("ACTN_TRGT")->asString(), QString());
    }
    return codes;
  }

  std::unique_ptr<tdbengine> engine;
  QTimer timer;
};

// The call's parentheses keep the commas of a braced list from splitting a test macro's arguments.
QList<int> codes(std::initializer_list<int> list) {
  return QList<int>(list);
}

// Calls are compared as text with their arguments, so a changed caption, path or macro name fails
// as surely as a changed order.
const QString kCreate = QStringLiteral("create");
const QString kConnect = QStringLiteral("connect");
const QString kHide = QStringLiteral("setVisible(0)");
const QString kCaption = QStringLiteral("setCaption(Формирование списка)");
const QString kOpen = QStringLiteral("openDocument(c:\\Pelvorn\\docs\\prop.doc)");
const QString kMacro = QStringLiteral("runMacro(list_print)");
const QString kShow = QStringLiteral("setVisible(1)");
const QString kDisconnect = QStringLiteral("disconnect");
const QString kDestroy = QStringLiteral("destroy");

TEST_F(WordRunner, TrailBoxesAndSwitchesForEachStep) {
  // The last code before any disconnecting tells how far a run got: failure to create or connect
  // ends at 307, visibility or caption at 308, opening at 309, the macro at 311, and success at
  // 312. Codes 313 to 316 follow when the disconnect switch is 1 and an instance was connected,
  // even after a failed step.
  const struct {
    const char* name;
    QString failAt; // empty: nothing fails
    int show, disconnect;
    bool succeeded;
    QList<int> trail;
    QString box;
    QStringList calls;
    // It is 1 when an instance was connected and the disconnect switch is 0, even if a later step
    // failed; otherwise 0.
    int kept; // instances left with the operator
  } cases[] = {
      {"print",
       {},
       1,
       0,
       true,
       codes({304, 306, 307, 308, 309, 310, 311, 312}),
       {},
       {kCreate, kConnect, kHide, kCaption, kOpen, kMacro, kShow},
       1},
      {"medium",
       {},
       0,
       1,
       true,
       codes({304, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316}),
       {},
       {kCreate, kConnect, kHide, kCaption, kOpen, kMacro, kDisconnect, kDestroy},
       0},
      {"no office application", "create", 1, 0, false, codes({304, 306, 307}), kConnectBox, {kCreate}, 0},
      // Without an instance neither showing nor disconnecting is tried.
      {"print, connect",
       "connect",
       1,
       0,
       false,
       codes({304, 306, 307}),
       kConnectBox,
       {kCreate, kConnect, kDestroy},
       0},
      {"medium, connect",
       "connect",
       0,
       1,
       false,
       codes({304, 306, 307}),
       kConnectBox,
       {kCreate, kConnect, kDestroy},
       0},
      {"medium, visibility",
       "setVisible",
       0,
       1,
       false,
       codes({304, 306, 307, 308, 313, 314, 315, 316}),
       kSetupBox,
       {kCreate, kConnect, kHide, kDisconnect, kDestroy},
       0},
      {"print, caption",
       "setCaption",
       1,
       0,
       false,
       codes({304, 306, 307, 308}),
       kSetupBox,
       {kCreate, kConnect, kHide, kCaption, kShow},
       1},
      {"print, open",
       "openDocument",
       1,
       0,
       false,
       codes({304, 306, 307, 308, 309}),
       kOpenBox,
       {kCreate, kConnect, kHide, kCaption, kOpen, kShow},
       1},
      {"medium, open",
       "openDocument",
       0,
       1,
       false,
       codes({304, 306, 307, 308, 309, 313, 314, 315, 316}),
       kOpenBox,
       {kCreate, kConnect, kHide, kCaption, kOpen, kDisconnect, kDestroy},
       0},
      {"print, macro",
       "runMacro",
       1,
       0,
       false,
       codes({304, 306, 307, 308, 309, 310, 311}),
       kMacroBox,
       {kCreate, kConnect, kHide, kCaption, kOpen, kMacro, kShow},
       1},
      {"medium, macro",
       "runMacro",
       0,
       1,
       false,
       codes({304, 306, 307, 308, 309, 310, 311, 313, 314, 315, 316}),
       kMacroBox,
       {kCreate, kConnect, kHide, kCaption, kOpen, kMacro, kDisconnect, kDestroy},
       0},
      {"hidden, kept",
       {},
       0,
       0,
       true,
       codes({304, 306, 307, 308, 309, 310, 311, 312}),
       {},
       {kCreate, kConnect, kHide, kCaption, kOpen, kMacro},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new engine, so instances kept by the previous case cannot add to its
    // counts. The timer has to be handed over again, since SetUp gave it only to the first engine.
    engine = makeEngine();
    engine->WordTimer = &timer;
    dialogs.verify(); // forgets the operator's input box
    testsupport::RecordingOffice office;
    if (!c.failAt.isEmpty()) office.failAt(c.failAt);
    // The expected box is announced before the run, because it is answered while RunWordMacro is
    // still executing.
    if (!c.box.isEmpty()) dialogs.ok(c.box);

    EXPECT_EQ(engine->RunWordMacro(kTemplate, c.show, c.disconnect, 1), c.succeeded);

    EXPECT_EQ(trail(), c.trail);
    EXPECT_EQ(office.calls(), c.calls);
    ASSERT_EQ(dialogs.boxes().size(), c.box.isEmpty() ? 0 : 1);
    for (const auto& box : dialogs.boxes()) {
      EXPECT_EQ(box.caption, QStringLiteral("Списки БД"));
      EXPECT_EQ(box.buttons, platform::Buttons::Ok);
    }
    dialogs.verify();
    EXPECT_EQ(office.alive(), c.kept);
    // The engine's own list must agree with the number of live applications, so none is held
    // elsewhere or forgotten.
    EXPECT_EQ(engine->WordInstances.size(), size_t(c.kept));
    EXPECT_EQ(engine->WordBusy, 0.0);
    EXPECT_FALSE(timer.isActive());
    // Destroying the engine releases the kept instances; the next line proves it with a count of
    // 0.
    engine.reset();
    EXPECT_EQ(office.alive(), 0);
    // Removes the journal so that the next case's trail starts empty instead of continuing this
    // one.
    QFile::remove(drive.host(winPath("base1\\log\\log.dbf")));
  }
}

TEST_F(WordRunner, EveryPrintKeepsItsOwnInstanceUntilTheEngineGoes) {
  testsupport::RecordingOffice office;
  EXPECT_TRUE(engine->RunWordMacro(kTemplate, 1, 0, 1));
  EXPECT_TRUE(engine->RunWordMacro(kTemplate, 1, 0, 1));
  EXPECT_TRUE(engine->RunWordMacro(kTemplate, 0, 1, 1));
  // Three creations for three runs: an instance kept by an earlier print is not reused. The third
  // run disconnects its own, which leaves two.
  EXPECT_EQ(office.calls().count(kCreate), 3);
  EXPECT_EQ(office.alive(), 2);
  engine.reset();
  EXPECT_EQ(office.alive(), 0);
}

// An application that looks at the engine while the macro runs.
class ProbeApplication : public platform::OfficeApplication {
public:
  // The other overrides succeed without doing anything, so a run reaches runMacro, where the
  // callback can inspect the engine mid-run.
  explicit ProbeApplication(std::function<void()> atMacro) : atMacro_(std::move(atMacro)) {}
  void connect() override {}
  void setVisible(bool) override {}
  void setCaption(const QString&) override {}
  void openDocument(const QString&) override {}
  void runMacro(const QString&) override { atMacro_(); }
  void disconnect() override {}

private:
  std::function<void()> atMacro_;
};

TEST_F(WordRunner, BusyWhileRunningAndTheTimerCountsOnlyThen) {
  // Starting at -1 makes the later checks fail if the macro callback is never reached.
  double busy = -1, elapsed = -1;
  bool ticking = false;
  platform::setOfficeFactory([&] {
    return std::make_unique<ProbeApplication>([&] {
      busy = engine->WordBusy;
      ticking = timer.isActive();
      // The elapsed counter advances as the timer's ticks are dispatched.
      EXPECT_TRUE(QTest::qWaitFor([&] { return engine->WordElapsed > 0.0; }, 10000));
      elapsed = engine->WordElapsed;
    });
  });
  // A leftover from an imagined earlier run: if the counter were not reset, elapsed would be at
  // least 7.0 and break the upper bound below.
  engine->WordElapsed = 7.0;

  EXPECT_TRUE(engine->RunWordMacro(kTemplate, 0, 1, 1));
  // The factory refers to locals of this test, so it must be cleared before they go out of scope.
  platform::setOfficeFactory(nullptr);

  EXPECT_EQ(busy, 1.0);
  EXPECT_TRUE(ticking);
  EXPECT_GT(elapsed, 0.0);
  EXPECT_LT(elapsed, 1.0); // counted from 0.0, not from the previous run's 7.0
  EXPECT_EQ(engine->WordBusy, 0.0);
  EXPECT_FALSE(timer.isActive());
  const double after = engine->WordElapsed;
  // Ten timer intervals pass with events being processed; an unchanged counter shows that no tick
  // arrives after the run.
  QTest::qWait(10);
  EXPECT_EQ(engine->WordElapsed, after);
}

TEST_F(WordRunner, ErrorsOfShowingAndDisconnectingReachTheCommandButLeaveTheEngineIdle) {
  // In the first case hiding fails and gives its box, then the final showing fails too and that
  // error escapes. In the second the macro succeeds and only the disconnecting throws.
  for (const auto& [failAt, show, disconnect] :
       {std::tuple{"setVisible", 1, 0}, std::tuple{"disconnect", 0, 1}}) {
    SCOPED_TRACE(failAt);
    testsupport::RecordingOffice office;
    office.failAt(QString::fromLatin1(failAt));
    if (show == 1) dialogs.ok(kSetupBox); // hiding fails first
    EXPECT_THROW(engine->RunWordMacro(kTemplate, show, disconnect, 1), platform::Error);
    dialogs.verify();
    EXPECT_EQ(engine->WordBusy, 0.0);
    EXPECT_FALSE(timer.isActive());
    // Holds for the show case too, although a print normally keeps its instance: an error that
    // escapes releases it.
    EXPECT_EQ(office.alive(), 0);
  }
}

TEST_F(WordRunner, WithoutJournalOrTimerTheRunStillWorks) {
  // The constructor asks for the operator's surname, so the answer must be queued before the
  // engine is made.
  dialogs.input(QStringLiteral("Петров"));
  tdbengine bare(nullptr);
  testsupport::RecordingOffice office;
  EXPECT_TRUE(bare.RunWordMacro(kTemplate, 0, 1, 1));
  EXPECT_EQ(office.alive(), 0);
}

// The real document engine over the shipped templates in a temporary drive.
class WordRunnerDocuments : public WordRunner {
protected:
  void SetUp() override {
    // The base part goes first because the engine it makes resolves the paths used below.
    WordRunner::SetUp();
    const QDir shipped(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.doc")}, QDir::Files)) {
      QFile file(shipped.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      drive.writeFile(engine->PathOf("d", name), file.readAll());
    }
    // One record per line with # between the fields; the second person fills fewer of them, so
    // empty values are merged as well.
    writeText("out\\kand_pr.txt",
              "0#1#Соколов#Андрей#Викторович#12.03.1968#г. Петрозаводск#ООО \"Северный берег\";директор#"
              "г. Петрозаводск#ул. Ленина, д. 12, кв. 4#Республика Карелия#паспорт#86 04#123456#15.04.2013#"
              "МВД по Республике Карелия#100-001#высшее##председатель отделения##*\r\n"
              "1#1#Ковалёв#Пётр#Ильич#28.07.1981#г. Сегежа#пенсионер#пгт Надвоицы#ул. Заводская, д. 3#"
              "Республика Карелия#паспорт#86 06#777888#01.08.2016#МВД по Республике Карелия#100-015#"
              "среднее####\r\n");
    writeText("out\\union.txt", "съезда#\"Союз северных территорий\"#ПП#20.06.2026#3#Председатель партии#"
                                "А.В. Соколов#####\r\n");
    writeText("out\\groups.txt", "0#Общефедеральная часть#\r\n1#Карельская#Республика Карелия\r\n");
    // The output folder is asked from the fixture's engine when needed. As the factory captures
    // this fixture, TearDown has to clear it.
    platform::installDocumentEngine([this] { return engine->PathOf("o", QString()); });
  }
  void TearDown() override { platform::setOfficeFactory(nullptr); }
};

TEST_F(WordRunnerDocuments, MediumRunSavesTheFilledDocument) {
  EXPECT_TRUE(engine->RunWordMacro(engine->PathOf("d", "d_prop_s07.doc"), 0, 1, 1));

  EXPECT_EQ(trail(), codes({304, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316}));
  EXPECT_TRUE(engine->WordInstances.empty());
  ASSERT_TRUE(exists("out\\kand_pr.doc"));
  const QString saved = readText("out\\kand_pr.doc");
  // Values from both people and from union.txt must appear, so the merge read more than the first
  // record.
  for (const char* text : {"Союз северных территорий", "Соколов", "Ковалёв", "ул. Заводская, д. 3",
                           "Республика Карелия", "председатель отделения"})
    EXPECT_TRUE(saved.contains(QString::fromUtf8(text))) << text;
  // Any of these left in the saved text would mean that a template instruction was copied instead
  // of carried out.
  for (const char* markup : {"<field", "<rows", "<if", "<group", "<include"})
    EXPECT_FALSE(saved.contains(QString::fromLatin1(markup))) << markup;
}

TEST_F(WordRunnerDocuments, MissingTemplateAndTemplateWithoutMacroGiveTheirBoxes) {
  writeText("docs\\plain.doc", "<html><body>Без макроса</body></html>");
  // Queued in the order of the runs: the absent file fails at opening, while plain.doc opens and
  // fails only at the macro.
  dialogs.ok(kOpenBox).ok(kMacroBox);
  EXPECT_FALSE(engine->RunWordMacro(engine->PathOf("d", "nothing.doc"), 0, 1, 1));
  EXPECT_FALSE(engine->RunWordMacro(engine->PathOf("d", "plain.doc"), 0, 1, 1));
  // Both runs append to one journal. The first stops at 309 and the second at 311, and each then
  // adds 313 to 316 for its disconnecting.
  EXPECT_EQ(trail(), codes({304, 306, 307, 308, 309, 313, 314, 315, 316, //
                            304, 306, 307, 308, 309, 310, 311, 313, 314, 315, 316}));
}

} // namespace
