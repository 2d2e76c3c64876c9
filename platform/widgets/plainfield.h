#pragma once
// The plain fields of a form (bound to no table) whose texts the form stores
// in a table or an ini file: before anything is written the form refuses a
// text the files cannot hold, with the box and the focus the data controls
// give a refused text.
#include <QList>
#include <QString>

class QWidget;

namespace platform {

// A line (QLineEdit) or an editable combo box, and the name the operator
// knows it by.
struct PlainField {
  QWidget* control;
  QString name;
};

// The first of the fields whose text plainTextRefusal refuses: its box
// ("Ошибка") is shown and the focus goes back into the field, its text kept.
// True when one was refused: the form then writes nothing and stays open.
bool refusedPlainText(const QList<PlainField>& fields);

} // namespace platform
