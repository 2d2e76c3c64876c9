#pragma once
// A step of a test taken as a message box appears: runs `shown` with the box's
// text, then lets the dialogs it stands before (the scripted ones) answer it.
#include "platform/core/dialogs.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace testsupport {

class OnEachBox : public platform::Dialogs {
public:
  explicit OnEachBox(std::function<void(const QString&)> shown)
      : shown_(std::move(shown)), next_(platform::setDialogs(this)) {}
  ~OnEachBox() override { platform::setDialogs(next_); }
  OnEachBox(const OnEachBox&) = delete;
  OnEachBox& operator=(const OnEachBox&) = delete;

  platform::Answer message(const QString& text, const QString& caption, platform::Buttons buttons,
                           platform::Icon icon) override {
    shown_(text);
    return next_->message(text, caption, buttons, icon);
  }
  std::optional<QString> input(const QString& caption, const QString& prompt,
                               const QString& defaultText) override {
    return next_->input(caption, prompt, defaultText);
  }
  std::optional<QString> openFile(const QString& caption, const QString& folder,
                                  const QString& filter) override {
    return next_->openFile(caption, folder, filter);
  }
  std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override {
    return next_->chooseFolder(caption, folder);
  }

private:
  std::function<void(const QString&)> shown_;
  platform::Dialogs* next_;
};

} // namespace testsupport
