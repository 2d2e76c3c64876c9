/*
 * Stands in for the dialogs service and answers each box from a queue. The script methods append
 * steps; when the code under test opens a box, message, input or pathDialog passes it to take(),
 * which records it, removes the front step and checks kind and text. Failures are reported without
 * stopping the test, and the caller still gets an answer, so the code under test runs on.
 * ScriptedKeyboard replaces the keyboard layout source in the same scoped way.
 */
#include "scripted_dialogs.h"

#include "platform/core/keyboard.h"

#include <gtest/gtest.h>

using platform::Answer;
using platform::Buttons;

namespace {

const char* kindName(ScriptedDialogs::Kind kind) {
  switch (kind) {
  case ScriptedDialogs::Kind::Message:
    return "message box";
  case ScriptedDialogs::Kind::Input:
    return "input box";
  case ScriptedDialogs::Kind::OpenFile:
    return "open-file dialog";
  case ScriptedDialogs::Kind::ChooseFolder:
    return "choose-folder dialog";
  }
  return "box";
}

std::string describe(const ScriptedDialogs::Box& box) {
  return QStringLiteral("%1 \"%2\": %3")
      .arg(QLatin1String(kindName(box.kind)), box.caption, box.text)
      .toStdString();
}

// Both yes/no variants take the same answers; the default button makes no difference here.
bool fits(Answer answer, Buttons buttons) {
  switch (buttons) {
  case Buttons::Ok:
    return answer == Answer::Ok;
  case Buttons::OkCancel:
    return answer == Answer::Ok || answer == Answer::Cancel;
  case Buttons::YesNo:
  case Buttons::YesNoDefaultNo:
    return answer == Answer::Yes || answer == Answer::No;
  }
  return false;
}

// What a box gives when it is closed without a scripted answer.
Answer closedAnswer(Buttons buttons) {
  // A box with only OK has no other answer to give, so closing it counts as Ok; the yes/no boxes
  // fall through to No.
  switch (buttons) {
  case Buttons::Ok:
    return Answer::Ok;
  case Buttons::OkCancel:
    return Answer::Cancel;
  case Buttons::YesNo:
  case Buttons::YesNoDefaultNo:
    break;
  }
  return Answer::No;
}

} // namespace

// Installing returns the service that was active, kept for the destructor to put back. Nested
// instances must therefore end in reverse order.
ScriptedDialogs::ScriptedDialogs() : previous_(platform::setDialogs(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
  // Leftover answers are reported while this object is still installed and its script intact.
  verify();
  platform::setDialogs(previous_);
}

ScriptedDialogs& ScriptedDialogs::answer(Answer answer, const QString& expectedText) {
  script_.push_back({Kind::Message, answer, std::nullopt, expectedText});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::ok(const QString& text) {
  return answer(Answer::Ok, text);
}
ScriptedDialogs& ScriptedDialogs::cancel(const QString& text) {
  return answer(Answer::Cancel, text);
}
ScriptedDialogs& ScriptedDialogs::yes(const QString& text) {
  return answer(Answer::Yes, text);
}
ScriptedDialogs& ScriptedDialogs::no(const QString& text) {
  return answer(Answer::No, text);
}

ScriptedDialogs& ScriptedDialogs::input(const std::optional<QString>& text, const QString& expectedPrompt) {
  script_.push_back({Kind::Input, Answer::Ok, text, expectedPrompt});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::file(const std::optional<QString>& winPath) {
  // An empty expected text switches the text check off, and path dialogs have no text to check.
  script_.push_back({Kind::OpenFile, Answer::Ok, winPath, QString()});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::folder(const std::optional<QString>& winPath) {
  script_.push_back({Kind::ChooseFolder, Answer::Ok, winPath, QString()});
  return *this;
}

QStringList ScriptedDialogs::texts() const {
  QStringList result;
  // Path dialogs are recorded with an empty text, so each adds an empty entry to the list.
  for (const Box& box : boxes_)
    result << box.text;
  return result;
}

void ScriptedDialogs::verify() {
  for (const Step& step : script_)
    ADD_FAILURE() << "Scripted answer for a " << kindName(step.kind)
                  << (step.expectedText.isEmpty() ? std::string()
                                                  : " \"" + step.expectedText.toStdString() + "\"")
                  << " was never used";
  // Clearing both lets a test call verify() midway and start a new script; the destructor then
  // does not report the same leftovers again.
  script_.clear();
  boxes_.clear();
}

std::optional<ScriptedDialogs::Step> ScriptedDialogs::take(const Box& box) {
  // Recorded before any check, so even an unscripted box appears in boxes() and texts().
  boxes_ << box;
  if (script_.empty()) {
    ADD_FAILURE() << "Unscripted " << describe(box);
    return std::nullopt;
  }
  Step step = script_.front();
  // The step is used up even when its kind turns out wrong, so the next box is compared with the
  // following step.
  script_.pop_front();
  if (step.kind != box.kind) {
    ADD_FAILURE() << "The script expected the " << kindName(step.kind)
                  << ", but this came: " << describe(box);
    return std::nullopt;
  }
  // A wrong text fails the test but still yields the step, so the scripted answer is given.
  if (!step.expectedText.isEmpty() && step.expectedText != box.text) {
    ADD_FAILURE() << "Expected the text \"" << step.expectedText.toStdString()
                  << "\", but this came: " << describe(box);
  }
  return step;
}

Answer ScriptedDialogs::message(const QString& text, const QString& caption, Buttons buttons,
                                platform::Icon icon) {
  std::optional<Step> step = take({Kind::Message, caption, text, buttons, icon, QString()});
  if (!step) return closedAnswer(buttons);
  if (!fits(step->answer, buttons)) {
    // The last recorded box is the one take() has just added.
    ADD_FAILURE() << "The scripted answer does not belong to the buttons of " << describe(boxes_.last());
    return closedAnswer(buttons);
  }
  return step->answer;
}

std::optional<QString> ScriptedDialogs::input(const QString& caption, const QString& prompt,
                                              const QString& defaultText) {
  std::optional<Step> step =
      take({Kind::Input, caption, prompt, Buttons::OkCancel, platform::Icon::None, defaultText});
  // No value means either a scripted cancel or a failed step; the caller sees a cancelled box in
  // both cases.
  return step ? step->value : std::nullopt;
}

std::optional<QString> ScriptedDialogs::pathDialog(Kind kind, const QString& caption, const QString& folder) {
  std::optional<Step> step =
      take({kind, caption, QString(), Buttons::OkCancel, platform::Icon::None, folder});
  return step ? step->value : std::nullopt;
}

std::optional<QString> ScriptedDialogs::openFile(const QString& caption, const QString& folder,
                                                 const QString&) {
  // The filter is neither checked nor recorded.
  return pathDialog(Kind::OpenFile, caption, folder);
}

std::optional<QString> ScriptedDialogs::chooseFolder(const QString& caption, const QString& folder) {
  return pathDialog(Kind::ChooseFolder, caption, folder);
}

ScriptedKeyboard::ScriptedKeyboard(const QString& layout)
    : layout_(std::make_shared<QString>(layout)),
      previous_(platform::setKeyboardLayoutSource([layout = layout_](QChar) { return *layout; })) {}

ScriptedKeyboard::~ScriptedKeyboard() {
  platform::setKeyboardLayoutSource(previous_);
}
