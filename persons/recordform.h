#pragma once
// What the association's record form (TForm6) and the group header form
// (Txref) share: a maximised window with the menu "Сохранить", "Отменить",
// "Выход", the pale yellow hint box under the fields, the status bar, the
// answers of "Отменить" and "Выход" (the table editor asks them too), and the
// one table they edit closed at the end.
#include <functional>

class QAction;
class QPlainTextEdit;
class QString;
class QStatusBar;

namespace platform {
class Form;
class Table;
} // namespace platform

// The window maximised with its minimise and maximise buttons, and the three
// menu items in their order.
void SetUpRecordForm(platform::Form& form, QAction*& save, QAction*& cancel, QAction*& exit);
// The read-only hint box, five lines high.
QPlainTextEdit* MakeRecordHintBox(platform::Form& form);
QStatusBar* MakeRecordStatusBar(platform::Form& form);
// "Отменить": Yes to "Отменить изменения?" ends the form with mrDiscarded.
void CancelRecordForm(platform::Form& form);
// "Выход": No to "Сохранить?" ends the form with mrDiscarded and gives false;
// Yes gives true, for the caller to check and save.
bool ExitRecordFormSaving(platform::Form& form);
// Closes and frees the form's table, when it has one.
void CloseRecordTable(platform::Table*& table);
// The box of a save that did not go in, whichever step failed: the table the
// save puts in place (the one the operator knows, never a working copy), that
// the edits stay in the working copy, and why.
void TellRecordNotSaved(const QString& table, const QString& why);
// A step of a save that writes into the settings file: false, after
// TellRecordNotSaved's box naming the table and why, when it throws
// platform::Error.
bool SaveRecordStep(const QString& table, const std::function<void()>& step);
