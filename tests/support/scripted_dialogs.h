#pragma once
// The dialogs service of the tests: answers come from a script (first in,
// first out), every box shown is recorded, a box that nobody scripted fails the
// test with its text instead of waiting for a person, and an answer left over
// when the script ends fails the test too.
//
//   ScriptedDialogs dialogs;              // installed until the end of the scope
//   dialogs.yes(u"Сохранить?"_s).ok();     // expected text is optional
//   form.N1Click();
//   EXPECT_EQ(dialogs.texts(), QStringList({"Сохранить?", "Сохранено"}));
#include "platform/core/dialogs.h"
#include "platform/core/keyboard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ScriptedDialogs : public platform::Dialogs {
public:
  enum class Kind { Message, Input, OpenFile, ChooseFolder };

  struct Box {
    Kind kind = Kind::Message;
    QString caption;
    QString text; // the message text, or the prompt of an input box
    platform::Buttons buttons = platform::Buttons::Ok;
    platform::Icon icon = platform::Icon::None;
    QString defaultText; // input box default; file dialogs: the start folder
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // Answers for the next message boxes. With an expected text, a box with
  // another text fails the test.
  ScriptedDialogs& answer(platform::Answer answer, const QString& expectedText = QString());
  ScriptedDialogs& ok(const QString& expectedText = QString());
  ScriptedDialogs& cancel(const QString& expectedText = QString());
  ScriptedDialogs& yes(const QString& expectedText = QString());
  ScriptedDialogs& no(const QString& expectedText = QString());
  // The next input box returns the text, or is cancelled (nullopt).
  ScriptedDialogs& input(const std::optional<QString>& text, const QString& expectedPrompt = QString());
  // The next open-file or choose-folder dialog returns the Windows path, or is
  // cancelled (nullopt).
  ScriptedDialogs& file(const std::optional<QString>& winPath);
  ScriptedDialogs& folder(const std::optional<QString>& winPath);

  const QList<Box>& boxes() const { return boxes_; }
  // Texts of every box shown so far, in order.
  QStringList texts() const;
  int pending() const { return int(script_.size()); }
  // Fails the test for answers not used yet and forgets them and the boxes.
  void verify();

  platform::Answer message(const QString& text, const QString& caption, platform::Buttons buttons,
                           platform::Icon icon) override;
  std::optional<QString> input(const QString& caption, const QString& prompt,
                               const QString& defaultText) override;
  std::optional<QString> openFile(const QString& caption, const QString& folder,
                                  const QString& filter) override;
  std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;

private:
  using Answer = platform::Answer;
  struct Step {
    Kind kind;
    Answer answer = Answer::Ok;
    std::optional<QString> value;
    QString expectedText;
  };
  // The next step for a box of the kind, or nothing (the failure reported).
  std::optional<Step> take(const Box& box);
  std::optional<QString> pathDialog(Kind kind, const QString& caption, const QString& folder);

  std::deque<Step> script_;
  QList<Box> boxes_;
  platform::Dialogs* previous_;
};

// Fixes the keyboard layout name that the key guards read, for one scope.
class ScriptedKeyboard {
public:
  explicit ScriptedKeyboard(const QString& layout = QStringLiteral("00000419"));
  ~ScriptedKeyboard();
  void setLayout(const QString& layout) { *layout_ = layout; }

private:
  std::shared_ptr<QString> layout_;
  platform::KeyboardLayoutSource previous_;
};
