#pragma once
// The questions the system asks the operator: message boxes, input boxes, and
// the open-file and choose-folder dialogs. Code without widgets asks through
// platform::dialogs(); the program installs the widgets implementation at
// start, tests install a scripted one.
#include <QString>
#include <optional>

namespace platform {

// YesNoDefaultNo: "Да" and "Нет" with "Нет" taken by Enter, for a question
// whose "Да" loses what may exist nowhere else.
enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo };
enum class Icon { None, Information, Warning, Error, Question };
// The button that closed a message box.
enum class Answer { Ok, Cancel, Yes, No };

class Dialogs {
public:
  virtual ~Dialogs();

  // A modal message box with the text and caption exactly as given. Closing the
  // box without a button gives Cancel for OK/Cancel, No for Yes/No, Ok for OK.
  virtual Answer message(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
                         Icon icon = Icon::None) = 0;

  // An input box: the typed text, or nothing when cancelled.
  virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                       const QString& defaultText) = 0;

  // A file to open, as a Windows path, or nothing when cancelled. The folder is
  // a Windows path to start in (empty: the current folder of the drive map);
  // the filter lists patterns like "Таблицы (*.dbf)" separated by ";;".
  virtual std::optional<QString> openFile(const QString& caption, const QString& folder,
                                          const QString& filter) = 0;

  // A folder, as a Windows path without a trailing backslash (a drive's root
  // keeps it: "A:\"), or nothing when cancelled.
  virtual std::optional<QString> chooseFolder(const QString& caption, const QString& folder) = 0;
};

// The caption of the program's own boxes, and of the questions asked before
// work is lost.
inline const QString kListsCaption = QStringLiteral("Списки БД");
inline const QString kAttentionCaption = QStringLiteral("Внимание!");

// The program's boxes (under that caption unless another is given): a text
// with OK and the icon given, and a Yes/No question (question icon), true
// when answered Yes.
void tell(const QString& text, Icon icon = Icon::None, const QString& caption = kListsCaption);
bool askYes(const QString& text, const QString& caption = kListsCaption);
// The same question with "Нет" as its default button.
bool askYesDefaultNo(const QString& text, const QString& caption = kListsCaption);

// The service in use. Until one is installed every box throws platform::Error
// with its text, so a box shown too early is never lost silently.
Dialogs& dialogs();
// Installs a service (not owned); null restores the failing default. Returns
// the service that was installed before.
Dialogs* setDialogs(Dialogs* service);

} // namespace platform
