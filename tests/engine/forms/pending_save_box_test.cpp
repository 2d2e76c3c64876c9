// A save whose table is put in place only at its next open, told to the
// operator through the real dialogs: a warning, not a failure.
#include "engine/tablefiles.h"
#include "platform/core/error.h"
#include "platform/core/tablereplace.h"
#include "platform/widgets/qtdialogs.h"
#include "support/db_fixture.h"
#include "support/drive_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/snapshot.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

// Saves one table over another while a hook makes the rename fail, and checks that the operator
// sees a warning and the save still counts as done. The hook, the real dialogs and the handler for
// the modal box must all be in place before the save starts. Dialogs and hook are put back before
// the results are compared.
class PendingSaveBox : public DriveFixture {};

TEST_F(PendingSaveBox, ARenameFailingTwiceAfterTheCommitIsASaveWithAWarning) {
  const QList<platform::DbfField> fields = {{"NAME", 'C', 10}, {"NOTE", 'M'}};
  const QString actual = winPath("base1\\actual\\union.dbf");
  const QString working = winPath("base1\\trash\\union.dbf");
  makeTable(actual, fields, {{"старое", "прежнее примечание"}});
  makeTable(working, fields, {{"новое", "новое примечание"}});

  // Throws at each BeforeRename, so a repeated attempt fails as well; the other steps pass
  // untouched.
  platform::setReplaceHook([](platform::ReplaceStep step, int) {
    if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
  });
  platform::QtDialogs real;
  platform::Dialogs* scripted = platform::setDialogs(&real);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption;
  QString text;
  whenModal<QMessageBox>([&](QMessageBox& modalWindow) {
    auto* box = &modalWindow;
    icon = box->icon();
    caption = box->windowTitle();
    // U+2060 is an invisible word joiner; left in, it would break the comparison with the plain
    // path.
    text = box->text().remove(QChar(0x2060));
    snapshot(*box, "message_save_pending");
    box->buttons().at(0)->click();
  });
  bool failed = false;
  const bool saved = tablefiles::saveTables([&] { tablefiles::copyTable(working, actual); },
                                            [&](const platform::Error&) { failed = true; });
  platform::setDialogs(scripted);
  platform::setReplaceHook({});

  EXPECT_TRUE(saved);
  EXPECT_FALSE(failed);
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(caption, "Списки БД");
  EXPECT_EQ(text.toLower(), QString("Изменения записаны; замена таблицы " + actual +
                                    " будет завершена при следующем её открытии")
                                .toLower());
  // Read with the hook gone: both the row and its memo text are the new ones.
  EXPECT_EQ(rowsInFile(actual), QStringList({"новое|новое примечание"}));
}

} // namespace
