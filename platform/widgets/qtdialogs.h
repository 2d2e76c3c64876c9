#pragma once
// The dialogs service on real Qt dialogs: captions and texts exactly as given,
// buttons in Russian, each box modal over the active window.
#include "platform/core/dialogs.h"

namespace platform {

class QtDialogs : public Dialogs {
public:
  Answer message(const QString& text, const QString& caption, Buttons buttons, Icon icon) override;
  std::optional<QString> input(const QString& caption, const QString& prompt,
                               const QString& defaultText) override;
  std::optional<QString> openFile(const QString& caption, const QString& folder,
                                  const QString& filter) override;
  std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;
};

} // namespace platform
