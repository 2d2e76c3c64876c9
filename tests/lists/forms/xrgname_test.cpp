// The group number and name dialog under the offscreen platform.
#include "lists/xrgname.h"
#include "platform/widgets/maskedit.h"
#include "support/form_driver.h"
#include "support/scripted_dialogs.h"
#include "support/snapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Runs TForm12 in its two modes and checks what it leaves in the caller's string. Mode 1 takes a
// group number in MaskEdit1, mode 2 a group name in Edit1. The form writes its answer through the
// string passed to the constructor, so a test reads that string once the dialog has closed. A box
// the form is expected to show is scripted on the shared dialogs before the click that raises it.
class GroupKeyDialog : public ::testing::Test {
protected:
  ScriptedDialogs dialogs;

  // Types the text into the mode's field and confirms with OK; gives what the
  // caller reads afterwards, or nothing when the dialog stayed open.
  std::optional<QString> confirm(int mode, const QString& typed, const QString& start = QString()) {
    // Declared before the form, which writes to it, so it outlives the form.
    QString value = start;
    TForm12 form(nullptr, mode, value);
    std::optional<QString> result;
    execWhile(form, [&] {
      QLineEdit* field = mode == 1 ? form.MaskEdit1 : form.Edit1;
      field->clear();
      typeText(field, typed);
      form.Button1Click();
      // A refused entry leaves the dialog open, and only Cancel then ends the run. Cancel also
      // empties the value, so the result is not read on this path and stays nullopt.
      if (form.isVisible())
        form.Button2Click();
      else
        result = value;
    });
    return result;
  }
};

TEST_F(GroupKeyDialog, NumbersLoseTheirLeadingZerosAndZeroIsRefused) {
  // An empty result differs from nullopt: "000" is accepted and comes back empty, while a single
  // "0" is refused with a box. "012" gives "12", and "1234" keeps its first three digits.
  const struct {
    const char* typed;
    std::optional<QString> result;
  } cases[] = {{"12", "12"}, {"012", "12"}, {"000", ""}, {"0", std::nullopt}, {"1234", "123"}};
  for (const auto& c : cases) {
    // Scripted first, because the box comes up inside confirm().
    if (!c.result) dialogs.ok("Введен недопустимый номер региональной группы!");
    EXPECT_EQ(confirm(1, c.typed), c.result) << c.typed;
  }
  dialogs.verify();
}

TEST_F(GroupKeyDialog, NamesAreTakenAsTypedUnlessTheFileCannotHoldThem) {
  // An empty name is accepted. Refused are "0", a name with "=", which would end the key in an ini
  // line, the section's own name "regroups", and a name with a leading blank.
  const struct {
    const char* typed;
    std::optional<QString> result;
  } cases[] = {{"Центральная", "Центральная"},
               {"", ""},
               {"0", std::nullopt},
               {"Юг=Север", std::nullopt},
               {"regroups", std::nullopt},
               {" Южная", std::nullopt}};
  for (const auto& c : cases) {
    if (!c.result) dialogs.ok("Введено недопустимое наименование региональной группы!");
    EXPECT_EQ(confirm(2, QString::fromUtf8(c.typed)), c.result) << c.typed;
  }
  dialogs.verify();
  EXPECT_EQ(dialogs.boxes().size(), 0);
}

// A name is a key of regroups.ini: a line break pasted into it is a blank.
TEST_F(GroupKeyDialog, ALineBreakPastedIntoANameIsOneBlank) {
  QString value;
  TForm12 form(nullptr, 2, value);
  execWhile(form, [&] {
    // The CR and LF pair must give one blank, not two.
    QGuiApplication::clipboard()->setText("Южная\r\nгруппа");
    QTest::keySequence(form.Edit1, QKeySequence::Paste);
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    // Closes a dialog that refused the name, so a failure shows as an empty value below instead of
    // a run that does not end.
    if (form.isVisible()) form.Button2Click();
  });
  EXPECT_EQ(value, "Южная группа");
  dialogs.verify();
}

// A name with a character regroups.ini cannot hold, pasted in, is refused
// with the box that names it; the dialog stays open with the focus in the
// name. A pasted TAB is a blank.
TEST_F(GroupKeyDialog, ACharacterTheFileCannotHoldIsNamed) {
  // The same caption that Label1 shows in mode 2; the boxes quote it.
  const QString field = "Наименование региональной группы";
  const struct {
    const char* name;
    QString pasted;
    QString box; // empty: taken
  } cases[] = {
      {"0x01", "Юж\x01ная", "Значение поля " + field + " содержит управляющий знак с кодом 1"},
      {"0x1B", "\x1bЮжная", "Значение поля " + field + " содержит управляющий знак с кодом 27"},
      {"0x7F", "Южная\x7f", "Значение поля " + field + " содержит управляющий знак с кодом 127"},
      {"a Tatar letter", "Сәләт",
       "Поле " + field + ": Символ \"ә\" (U+04D9) нельзя записать в кодировке 1251"},
      {"a minus sign", "Южная−2",
       "Поле " + field + ": Символ \"−\" (U+2212) нельзя записать в кодировке 1251"},
      {"a TAB", "Южная\tгруппа", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString value;
    TForm12 form(nullptr, 2, value);
    execWhile(form, [&] {
      // hasFocus() is true only in an active window, so the focus check below depends on this
      // wait.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keySequence(form.Edit1, QKeySequence::Paste);
      if (!c.box.isEmpty()) dialogs.ok(c.box);
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      // An accepted name has closed the dialog, so there is nothing left to cancel.
      if (c.box.isEmpty()) return;
      EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
      EXPECT_TRUE(form.Edit1->hasFocus()) << "the focus is in the name";
      QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    dialogs.verify();
    // The refused cases end with Cancel, which leaves the value empty; the pasted TAB comes back
    // as a blank.
    EXPECT_EQ(value, c.box.isEmpty() ? "Южная группа" : "");
  }
}

TEST_F(GroupKeyDialog, CancelEmptiesAndEnterConfirms) {
  // A starting value that is not empty shows that Cancel clears it rather than restoring it.
  QString value = "5";
  {
    TForm12 form(nullptr, 1, value);
    EXPECT_EQ(form.MaskEdit1->text(), "5");
    EXPECT_TRUE(form.Edit1->isHidden());
    execWhile(form, [&] { form.Button2Click(); });
  }
  EXPECT_EQ(value, "");

  QString name = "Южная";
  TForm12 form(nullptr, 2, name);
  EXPECT_EQ(form.Label1->text(), "Наименование региональной группы");
  execWhile(form, [&] { QTest::keyClick(form.Edit1, Qt::Key_Return); });
  EXPECT_EQ(name, "Южная"); // unchanged key returned as it was
}

TEST_F(GroupKeyDialog, Snapshots) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  for (int mode : {1, 2}) {
    QString value = mode == 1 ? "3" : "Центральная";
    TForm12 form(nullptr, mode, value);
    execWhile(form, [&] {
      snapshot(form, mode == 1 ? "group_key_number" : "group_key_name");
      // Cancel only closes the dialog after the picture; the value is not looked at.
      form.Button2Click();
    });
  }
}

} // namespace
