// The operator's surname asked at start, through the real input box: it goes
// into every journal record, so a line break pasted into it is one blank.
#include "engine/xdbengine.h"
#include "platform/widgets/qtdialogs.h"
#include "support/drive_fixture.h"
#include "tests/support/form_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OperatorName : public DriveFixture {};

TEST_F(OperatorName, APastedLineBreakIsOneBlank) {
  platform::QtDialogs real;
  platform::Dialogs* scripted = platform::setDialogs(&real);
  whenModal<QInputDialog>([](QInputDialog& box) {
    auto* line = box.findChild<QLineEdit*>();
    if (!line) {
      ADD_FAILURE() << "the box has no line";
      box.reject();
      return;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("Тес\r\nтов"));
    QTest::keySequence(line, QKeySequence::Paste);
    QTest::keyClick(line, Qt::Key_Return);
  });
  tdbengine engine(nullptr, nullptr);
  platform::setDialogs(scripted);
  EXPECT_EQ(engine.OperatorName, QStringLiteral("Тес тов"));
}

} // namespace
