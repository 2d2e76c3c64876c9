// The hint window and the flag that stops a topic from showing again.
#include "mainwindow/xhint.h"
#include "platform/core/paths.h"
#include "service_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"
#include "support/window_manager.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Hint : public ServiceFixture {
protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    writeFile("l", "hints.ini",
              "[hints]\r\np2list=1\r\nu2list=0\r\n"
              "[p2list]\r\nДобавьте кандидатов в группы перетаскиванием.\r\n"
              "Номер в группе = порядок в списке\r\n");
  }
  int hintsFlag(const QString& topic) const {
    const platform::IniFile ini(path("l", "hints.ini"));
    return ini.readInteger("hints", topic, -5);
  }
};

TEST_F(Hint, PageShowsTheKeyNamesCutBeforeTheirEqualsSign) {
  TForm24 form(nullptr, engine.get());
  form.HintTopic = "p2list";
  QStringList page;
  execWhile(form, [&] {
    page = form.Memo1->toPlainText().split('\n');
    snapshot(form, "hint");
    form.Button1->click();
  });
  EXPECT_EQ(page, QStringList({"Добавьте кандидатов в группы перетаскиванием.", "Номер в группе"}));
  EXPECT_EQ(hintsFlag("p2list"), 1);
}

// A dialog of fixed size: the window manager gives it no resize handle (an
// empty strip under its button).
TEST_F(Hint, TheWindowHasNoResizeHandle) {
  RUN_UNDER_WINDOW_MANAGER();
  TForm24 form(nullptr, engine.get());
  form.HintTopic = "p2list";
  EXPECT_EQ(desktop::resizableWhileRunning(form, form.Button1, QStringLiteral("hint_frame")),
            std::optional<bool>(false));
}

TEST_F(Hint, TickedCloseStopsTheTopicAndHelpTurnsItBackOn) {
  bool shownInThisOpening = false;
  int shows = 0;
  whenModal<TForm24>([&](TForm24& form) {
    ++shows;
    form.CheckBox1->setChecked(true);
    form.Button1->click();
  });
  ShowHintOnce(nullptr, *engine, "p2list", shownInThisOpening);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(hintsFlag("p2list"), 0);
  EXPECT_FALSE(HintWanted(*engine, "p2list"));

  // The next opening of the list editor shows nothing.
  bool nextOpening = false;
  ShowHintOnce(nullptr, *engine, "p2list", nextOpening);
  EXPECT_FALSE(nextOpening);

  // "Помощь" writes 1 and shows the page.
  whenModal<TForm24>([&](TForm24& form) {
    ++shows;
    form.Button1->click();
  });
  ShowHintOnRequest(nullptr, *engine, "p2list");
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(hintsFlag("p2list"), 1);
}

TEST_F(Hint, ShownAtMostOncePerOpeningAndMissingKeysCountAsWanted) {
  EXPECT_TRUE(HintWanted(*engine, "divide"));
  EXPECT_FALSE(HintWanted(*engine, "u2list"));
  bool shown = false;
  int shows = 0;
  for (int paint = 0; paint < 3; ++paint) {
    QTimer::singleShot(0, [&] {
      if (const QPointer<TForm24> form = activeModal<TForm24>()) {
        ++shows;
        form->Button1->click();
        if (form) failIfLeftOpen(form, 10000, QStringLiteral("the click of the hint's Button1"));
      }
    });
    ShowHintOnce(nullptr, *engine, "divide", shown);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(shows, 1);
}

TEST_F(Hint, CloseBoxLeavesTheFlagEvenWhenTicked) {
  TForm24 form(nullptr, engine.get());
  form.HintTopic = "p2list";
  execWhile(form, [&] {
    form.CheckBox1->setChecked(true);
    form.close();
  });
  EXPECT_EQ(hintsFlag("p2list"), 1);
}

// A handler that fails runs under the command guard: its box, not the last
// guard's, and the window goes on (the leak check of the sanitized build sees
// nothing of Qt's left behind).
TEST_F(Hint, ATickThatCannotBeWrittenIsTheCommandsBoxAndTheWindowStays) {
  TForm24 form(nullptr, engine.get());
  form.HintTopic = "p2list";
  const QString hints = path("l", "hints.ini");
  bool open = false;
  execWhile(form, [&] {
    // Another program puts a folder in the file's place.
    ASSERT_TRUE(QFile::remove(drive.host(hints)));
    ASSERT_TRUE(QDir().mkpath(drive.host(hints)));
    dialogs.ok(
        QStringLiteral("Не удалось прочитать файл %1: это папка").arg(platform::absoluteWinPath(hints)));
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    dialogs.verify();
    open = form.isVisible() && form.modalResult() == platform::mrNone;
    form.close();
  });
  EXPECT_TRUE(open);
}

TEST_F(Hint, MissingFileShowsAnEmptyPage) {
  ASSERT_TRUE(platform::files::removeFile(path("l", "hints.ini")));
  TForm24 form(nullptr, engine.get());
  form.HintTopic = "distributed";
  QString page = "?";
  execWhile(form, [&] {
    page = form.Memo1->toPlainText();
    form.Button1->click();
  });
  EXPECT_EQ(page, "");
}

} // namespace
