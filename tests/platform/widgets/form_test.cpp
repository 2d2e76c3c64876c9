/*
 * Runs real forms and checks what ends them and with which code. In most tests a callback passed
 * to execWhile acts on the form while it is up, by setting a result, closing it or sending keys,
 * and the value that comes back is compared with the code the test expects. The remaining tests
 * cover the show signal, the menu bar's place in the layout and the deletion of a form that is
 * still on screen.
 */
#include "tests/support/form_driver.h"

#include "platform/widgets/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform;

TEST(Form, ModalResultsAreExecCodes) {
  // The bare 7 stands beside the named codes to show that a plain number comes back unchanged as
  // well.
  for (int result : {int(mrOk), int(mrCancel), int(mrChosen), int(mrSaved), int(mrDiscarded), int(mrPrint),
                     int(mrClosed), 7}) {
    Form form;
    int closedWith = mrNone;
    // The handler reads the result from the form itself, so the result has to be stored before
    // closed goes out; otherwise closedWith would stay mrNone.
    QObject::connect(&form, &Form::closed, [&] { closedWith = form.modalResult(); });
    EXPECT_EQ(execWhile(form, [&] { form.setModalResult(result); }), result);
    EXPECT_EQ(closedWith, result) << "the close handler sees the result";
  }
}

TEST(Form, ResultOfAFormNotShownIsOnlyRecorded) {
  Form form;
  bool closed = false;
  QObject::connect(&form, &Form::closed, [&] { closed = true; });
  form.setModalResult(mrSaved);
  EXPECT_EQ(form.modalResult(), mrSaved);
  EXPECT_FALSE(closed);
}

TEST(Form, NoneKeepsTheFormOpen) {
  Form form;
  EXPECT_EQ(execWhile(form,
                      [&] {
                        // Setting mrNone must not end the run. The mrSaved two lines below does,
                        // and proves that the form still takes a result afterwards.
                        form.setModalResult(mrNone);
                        EXPECT_TRUE(form.isVisible());
                        form.setModalResult(mrSaved);
                      }),
            mrSaved);
}

TEST(Form, WindowManagerCloseGivesTheCloseResult) {
  // Two codes for the same close() show that the result follows setCloseResult and is not one
  // fixed value.
  for (int closeResult : {int(mrCancel), int(mrClosed)}) {
    Form form;
    form.setCloseResult(closeResult);
    EXPECT_EQ(execWhile(form, [&] { form.close(); }), closeResult);
  }
}

TEST(Form, CloseResultNoneIgnoresTheClose) {
  Form form;
  form.setCloseBox(false);
  // Taking the button off the title bar does not stop close() from being called, so the mrNone
  // result is what keeps the form open.
  form.setCloseResult(mrNone);
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(execWhile(form,
                      [&] {
                        form.close();
                        EXPECT_TRUE(form.isVisible());
                        form.setModalResult(mrOk);
                      }),
            mrOk);
}

TEST(Form, EscapeDoesNotCloseAndEnterPressesOnlyTheFocusedButton) {
  Form form;
  auto* layout = new QVBoxLayout(&form);
  auto* edit = new QLineEdit(&form);
  auto* button = new QPushButton(QStringLiteral("Выбрать"), &form);
  layout->addWidget(edit);
  layout->addWidget(button);
  QObject::connect(button, &QPushButton::clicked, &form, [&] { form.setModalResult(mrChosen); });
  EXPECT_EQ(execWhile(form,
                      [&] {
                        edit->setFocus();
                        QTest::keyClick(edit, Qt::Key_Escape);
                        // In a plain QDialog, Escape rejects and Return in a line edit can click
                        // an auto-default button. Here either one would hide the form and fail the
                        // visibility check.
                        QTest::keyClick(edit, Qt::Key_Return);
                        EXPECT_TRUE(form.isVisible());
                        button->setFocus();
                        QTest::keyClick(button, Qt::Key_Return);
                      }),
            mrChosen);
}

TEST(Form, EscapePressesTheCancelButtonWhileItCanBePressed) {
  Form form;
  auto* layout = new QVBoxLayout(&form);
  auto* edit = new QLineEdit(&form);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), &form);
  layout->addWidget(edit);
  layout->addWidget(cancel);
  form.setCancelButton(cancel);
  // The handler answers mrClosed rather than mrCancel, so the code tells that Escape went through
  // the button's click.
  QObject::connect(cancel, &QPushButton::clicked, &form, [&] { form.setModalResult(mrClosed); });
  EXPECT_EQ(execWhile(form,
                      [&] {
                        cancel->setEnabled(false);
                        edit->setFocus();
                        QTest::keyClick(edit, Qt::Key_Escape);
                        EXPECT_TRUE(form.isVisible()) << "a disabled button is not pressed";
                        cancel->setEnabled(true);
                        QTest::keyClick(edit, Qt::Key_Escape);
                      }),
            mrClosed);
}

TEST(Form, ShowHandlerRunsEachShowAndMayEndTheForm) {
  Form form;
  int shows = 0;
  QObject::connect(&form, &Form::shown, [&] {
    ++shows;
    // On the second show the result is set from within the signal. Nothing else ends that exec(),
    // so losing this result would leave the test hanging.
    if (shows == 2) form.setModalResult(mrClosed);
  });
  EXPECT_EQ(execWhile(form, [&] { form.setModalResult(mrOk); }), mrOk);
  EXPECT_EQ(form.exec(), mrClosed);
  EXPECT_EQ(shows, 2);
}

TEST(Form, MenuBarSitsAboveTheLayout) {
  Form form;
  // The menu bar is asked for before the form has a layout, yet once shown the layout must hold
  // that same bar.
  QAction* save = form.menuBar()->addAction(QStringLiteral("Сохранить"));
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(new QLineEdit(&form));
  bool saved = false;
  QObject::connect(save, &QAction::triggered, [&] { saved = true; });
  form.show();
  EXPECT_EQ(form.layout()->menuBar(), form.menuBar());
  save->trigger();
  EXPECT_TRUE(saved);
}

namespace {

// A form whose field reports its end of editing to the form, as the forms'
// name fields do; it tells when the report comes after the form is gone.
class FieldReportingForm : public Form {
public:
  explicit FieldReportingForm(bool& gone, bool& reportedWhenGone) : gone_(gone) {
    field = new QLineEdit(this);
    // The lambda captures the test's own flags and no member of the form, so it can still read
    // them while the form is being destroyed.
    connect(field, &QLineEdit::editingFinished, this, [&gone, &reportedWhenGone] {
      if (gone) reportedWhenGone = true;
    });
  }
  // This body runs before the base destructors, and those delete the child field. A report sent
  // during the field's deletion therefore finds gone already true.
  ~FieldReportingForm() override { gone_ = true; }

  QLineEdit* field;

private:
  bool& gone_;
};

} // namespace

TEST(Form, AFormDestroyedWhileShownHearsNothingFromItsFields) {
  bool gone = false, reportedWhenGone = false;
  auto* form = new FieldReportingForm(gone, reportedWhenGone);
  form->show();
  // A line edit reports the end of editing when it loses focus, so the window must be active and
  // the field focused and typed in before the delete; the ASSERT below guards that precondition.
  QApplication::setActiveWindow(form);
  form->field->setFocus();
  QTest::keyClicks(form->field, "abc");
  ASSERT_TRUE(form->field->hasFocus());
  delete form;
  EXPECT_TRUE(gone);
  EXPECT_FALSE(reportedWhenGone);
}
