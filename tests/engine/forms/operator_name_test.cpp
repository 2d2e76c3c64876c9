// The operator's surname asked at start, through the real input box: it goes
// into every journal record, so a line break or a TAB pasted into it is one
// blank, and a text the journal cannot hold is refused there.
#include "engine/xdbengine.h"
#include "platform/widgets/qtdialogs.h"
#include "support/drive_fixture.h"
#include "tests/support/form_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OperatorName : public DriveFixture {};

TEST_F(OperatorName, APastedLineBreakIsOneBlank) {
  platform::QtDialogs real;
  platform::Dialogs* scripted = platform::setDialogs(&real);
  whenModal<QInputDialog>([](QInputDialog& box) {
    auto* line = box.findChild<QLineEdit*>();
    if (!line) {
      ADD_FAILURE() << "the box has no line";
      box.reject();
      return;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("Тес\r\nтов"));
    QTest::keySequence(line, QKeySequence::Paste);
    QTest::keyClick(line, Qt::Key_Return);
  });
  tdbengine engine(nullptr, nullptr);
  platform::setDialogs(scripted);
  EXPECT_EQ(engine.OperatorName, QStringLiteral("Тес тов"));
}

// A surname the journal could not hold is refused in its own box that names
// the character or the width, and the question comes again with that text in
// its line, the focus there; Cancel then leaves no operator. A pasted TAB is a
// blank.
TEST_F(OperatorName, ASurnameTheJournalCannotHoldIsAskedAgain) {
  const struct {
    const char* name;
    QString pasted;
    QString box; // empty: the surname is taken
    QString taken;
  } cases[] = {
      {"0x01", "Тес\x01тов", "Значение поля Фамилия оператора содержит управляющий знак с кодом 1", ""},
      {"0x1B", "\x1bТестов", "Значение поля Фамилия оператора содержит управляющий знак с кодом 27", ""},
      {"0x7F", "Тестов\x7f", "Значение поля Фамилия оператора содержит управляющий знак с кодом 127", ""},
      {"a Tatar letter", "Сәләтов",
       "Поле Фамилия оператора: Символ \"ә\" (U+04D9) нельзя записать в кодировке 1251", ""},
      {"a minus sign", "Тестов−Петров",
       "Поле Фамилия оператора: Символ \"−\" (U+2212) нельзя записать в кодировке 1251", ""},
      {"a TAB", "Тес\tтов", "", "Тес тов"},
      // The journal's operator field holds 60: a longer surname would be cut
      // in every record.
      {"61 letters", QString(61, QChar(u'Я')), "Значение поля Фамилия оператора длиннее 60 знаков", ""},
      {"60 letters", QString(60, QChar(u'Я')), "", QString(60, QChar(u'Я'))},
      {"60 letters and blanks around", "  " + QString(60, QChar(u'Я')) + " ", "", QString(60, QChar(u'Я'))},
  };
  platform::QtDialogs real;
  platform::Dialogs* scripted = platform::setDialogs(&real);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool refused = !c.box.isEmpty();
    QString shown, askedAgain;
    bool focused = false;
    {
      EachModal<QInputDialog> questions(
          [&](QInputDialog& box, int showing) {
            auto* line = box.findChild<QLineEdit*>();
            if (!line) {
              ADD_FAILURE() << "the box has no line";
              box.reject();
              return;
            }
            if (showing == 0) {
              QGuiApplication::clipboard()->setText(c.pasted);
              QTest::keySequence(line, QKeySequence::Paste);
              QTest::keyClick(line, Qt::Key_Return);
              return;
            }
            askedAgain = line->text();
            focused = QTest::qWaitFor([&] { return line->hasFocus(); }, 5000);
            QTest::keyClick(line, Qt::Key_Escape);
          },
          refused ? 2 : 1);
      EachModal<QMessageBox> boxes(
          [&](QMessageBox& box, int) {
            shown = box.text();
            box.buttons().at(0)->click();
          },
          refused ? 1 : 0);
      tdbengine engine(nullptr, nullptr);
      EXPECT_EQ(engine.OperatorName, c.taken);
    }
    EXPECT_EQ(shown, c.box);
    if (!refused) continue;
    EXPECT_EQ(askedAgain, c.pasted) << "asked again with the text to mend";
    EXPECT_TRUE(focused) << "the focus is in the line";
  }
  platform::setDialogs(scripted);
}

} // namespace
