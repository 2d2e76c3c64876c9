#pragma once
// The dialogs service on real Qt dialogs: captions and texts exactly as given,
// buttons in Russian, each box modal over the active window. A box that asks
// (Yes/No, OK/Cancel) and names no icon of its own shows the question icon.
#include "platform/core/dialogs.h"

namespace platform {

class QtDialogs : public Dialogs {
public:
  // The text of a box as it is laid out: each Windows path ("c:\Pelvorn\base")
  // is held together by word joiners, so a line never breaks inside it.
  static QString unbreakablePaths(const QString& text);

  Answer message(const QString& text, const QString& caption, Buttons buttons, Icon icon) override;
  std::optional<QString> input(const QString& caption, const QString& prompt,
                               const QString& defaultText) override;
  std::optional<QString> openFile(const QString& caption, const QString& folder,
                                  const QString& filter) override;
  std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;
};

} // namespace platform
