#pragma once
// An edit whose text follows a mask of digit places: "999" takes up to three
// digits, each place optional, and keeps no literal characters in its text.
#include <QLineEdit>

namespace platform {

class MaskEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit MaskEdit(QWidget* parent = nullptr);

  // The mask: one "9" per optional digit place (other mask characters are not
  // needed by the system's forms). Sets the maximum length too.
  void setEditMask(const QString& mask);
  const QString& editMask() const { return mask_; }

private:
  QString mask_;
};

} // namespace platform
