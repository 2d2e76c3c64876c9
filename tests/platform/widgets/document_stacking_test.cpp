// Document windows under a real window manager: they stay within reach of the
// operator while modal forms and other documents' dialogs come and go, stand
// in front of a form that keeps them in front, and never hide a box.
#include "platform/core/dialogs.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/document_preview.h"
#include "platform/widgets/form.h"
#include "platform/widgets/qtdialogs.h"
#include "platform/widgets/sheet_office.h"
#include "support/temp_drive.h"
#include "support/window_manager.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::DocumentWindow;

const QString kTemplate = QStringLiteral("c:\\docs\\Rosterra.xlt");
const QString kDocument = QStringLiteral("c:\\docs\\plain.doc");

// The operator makes the window active through the window manager and the
// program lets it be (a window that a modal window blocks hands the focus on
// to that window).
bool activates(QWidget* window) {
  QDeadlineTimer again;
  return desktop::waitFor([&] {
    if (again.hasExpired()) { // asked again, as the operator clicks again
      desktop::activate(window);
      again.setRemainingTime(1000);
    }
    return desktop::activeWindow() == window && QApplication::activeWindow() == window;
  });
}

class DocumentStacking : public ::testing::Test {
protected:
  void SetUp() override {
    if (!desktop::underWindowManager()) return;
    QFile sheet(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/Rosterra.xlt"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    drive = std::make_unique<TempDrive>();
    drive->writeFile(kTemplate, sheet.readAll());
    drive->writeFile(kDocument, QByteArray("<html><body><p>Blank</p></body></html>"));
    platform::installSheetEngine();
    main.setWindowTitle(QStringLiteral("main"));
    main.resize(900, 700);
    main.show();
    ASSERT_TRUE(activates(&main)) << desktop::describe().toStdString();
  }
  void TearDown() override {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<DocumentWindow*>(window)) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::setSpreadsheetFactory(nullptr);
  }

  DocumentWindow* preview(const QString& title) {
    platform::DocumentOffice office(QStringLiteral("c:\\docs\\"));
    office.connect();
    office.openDocument(kDocument);
    office.setVisible(true);
    office.preview()->setWindowTitle(title);
    return office.preview();
  }
  platform::SheetWindow* sheetWindow() {
    sheets = platform::createSpreadsheetApplication();
    sheets->setVisible(true);
    sheets->addWorkbook(kTemplate);
    return static_cast<platform::SheetApplication*>(sheets.get())->activeWindow();
  }

  std::unique_ptr<TempDrive> drive;
  std::unique_ptr<platform::SpreadsheetApplication> sheets;
  QMainWindow main;
};

bool shown(QWidget* window) {
  return desktop::waitFor([&] { return desktop::stacking().contains(window); });
}

// A press on the window's button reaches it (a modal window that blocks the
// window swallows it); the button is let go elsewhere, so nothing is done.
QToolButton* buttonOf(QWidget* window, const QString& text) {
  for (QToolButton* button : window->findChildren<QToolButton*>())
    if (button->defaultAction() && button->defaultAction()->text() == text) return button;
  return nullptr;
}

QPoint buttonCentre(QWidget* window, const QString& text) {
  QToolButton* button = buttonOf(window, text);
  return button ? button->mapTo(window, button->rect().center()) : QPoint();
}

bool pressReaches(QWidget* window, const QString& text) {
  QToolButton* button = buttonOf(window, text);
  if (!button) return false;
  bool pressed = false;
  const auto connection = QObject::connect(button, &QToolButton::pressed, [&] { pressed = true; });
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {},
                    button->mapTo(window, button->rect().center()));
  // Let go away from the button: it is not clicked.
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(window, button->rect().bottomRight() + QPoint(40, 200)));
  QCoreApplication::processEvents();
  QObject::disconnect(connection);
  return pressed;
}

// Usable: the operator can make it active and press its buttons.
void expectUsable(QWidget* window, const QString& button, const char* when) {
  SCOPED_TRACE(when);
  EXPECT_TRUE(activates(window)) << window->windowTitle().toStdString() << ": "
                                 << desktop::describe().toStdString();
  EXPECT_TRUE(pressReaches(window, button)) << window->windowTitle().toStdString();
}

template <typename T> T* activeModal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

// The signature window's print: the sheet window and its preview open over a
// modal form; the preview's save dialog comes and goes, the preview closes;
// the sheet window stays usable throughout. Two previews: the save dialog of
// one leaves the other usable.
TEST_F(DocumentStacking, AnotherDocumentsDialogLeavesEveryDocumentUsable) {
  RUN_UNDER_WINDOW_MANAGER();
  platform::Form form(&main);
  form.setWindowTitle(QStringLiteral("form"));
  form.resize(600, 400);
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    platform::SheetWindow* sheet = sheetWindow();
    ASSERT_TRUE(shown(sheet));
    QPointer<DocumentWindow> printed = sheet->showPreview();
    ASSERT_TRUE(shown(printed));
    QPointer<DocumentWindow> other = preview(QStringLiteral("other"));
    ASSERT_TRUE(shown(other));
    expectUsable(sheet, QStringLiteral("Сохранить как..."), "under the form");

    bool asked = false;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(desktop::waitFor([] { return activeModal<QFileDialog>() != nullptr; }));
      asked = true;
      QFileDialog* save = activeModal<QFileDialog>();
      desktop::screenshot(QStringLiteral("stacking_save_dialog_open"));
      expectUsable(sheet, QStringLiteral("Сохранить как..."), "while another document's save dialog is open");
      expectUsable(other, QStringLiteral("Крупнее"), "while another document's save dialog is open");
      EXPECT_FALSE(pressReaches(printed, QStringLiteral("Крупнее"))) << "its own save dialog blocks it";
      save->reject();
    });
    desktop::activate(printed);
    QTest::mouseClick(printed->windowHandle(), Qt::LeftButton, {},
                      buttonCentre(printed, QStringLiteral("Сохранить в PDF...")));
    EXPECT_TRUE(asked);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectUsable(sheet, QStringLiteral("Сохранить как..."), "after the save dialog");
    expectUsable(other, QStringLiteral("Крупнее"), "after the save dialog");
    expectUsable(printed, QStringLiteral("Крупнее"), "after its own save dialog");

    printed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectUsable(sheet, QStringLiteral("Сохранить как..."), "after the preview closed");
    desktop::screenshot(QStringLiteral("stacking_after_preview_closed"));
    EXPECT_EQ(QApplication::activeModalWidget(), &form);
    form.setModalResult(platform::mrOk);
  });
  form.exec();
  EXPECT_TRUE(ran);
}

// The person chooser opens maximised again after each print: the documents
// printed stand in front of it once the window manager has put it up, the
// last one active.
TEST_F(DocumentStacking, DocumentsStandInFrontOfAFormThatKeepsThem) {
  RUN_UNDER_WINDOW_MANAGER();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // Printed, and the chooser opens again at once.
    QPointer<DocumentWindow> printed = preview(QStringLiteral("printed %1").arg(round));
    platform::Form chooser(&main);
    chooser.setWindowTitle(QStringLiteral("chooser"));
    chooser.setWindowState(Qt::WindowMaximized);
    DocumentWindow::keepInFrontOf(chooser);
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      QList<const QWidget*> documents;
      for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<DocumentWindow*>(window) && window->isVisible()) documents << window;
      const auto inFront = [&] {
        for (const QWidget* document : documents)
          if (!desktop::above(document, {&chooser, &main})) return false;
        return desktop::activeWindow() == printed && QApplication::activeWindow() == printed;
      };
      // And it holds: nothing puts the chooser back over them.
      EXPECT_TRUE(desktop::waitForSteady(inFront)) << desktop::describe().toStdString();
      desktop::screenshot(QStringLiteral("stacking_chooser_%1").arg(round));
      chooser.setModalResult(platform::mrCancel);
    });
    chooser.exec();
    EXPECT_TRUE(ran);
  }
}

// A box shown while a document stands in front (the check's final box after
// its report was printed) comes up in front of it, active; the document never
// hangs from the box.
TEST_F(DocumentStacking, ABoxIsNeverHiddenBehindADocument) {
  RUN_UNDER_WINDOW_MANAGER();
  platform::QtDialogs boxes;
  platform::Dialogs* before = platform::setDialogs(&boxes);
  // The report is printed, and the box comes at once.
  QPointer<DocumentWindow> report = preview(QStringLiteral("report"));
  bool answered = false;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = nullptr;
    ASSERT_TRUE(desktop::waitFor([&] { return (box = activeModal<QMessageBox>()) != nullptr; }));
    const auto inFront = [&] {
      return desktop::topmost() == box && desktop::activeWindow() == box &&
             QApplication::activeWindow() == box;
    };
    EXPECT_TRUE(desktop::waitFor(inFront)) << desktop::describe().toStdString();
    EXPECT_NE(report->windowHandle()->transientParent(), box->windowHandle());
    desktop::screenshot(QStringLiteral("stacking_box_over_report"));
    // Bringing the documents to the front leaves the box in front.
    DocumentWindow::bringAllToFront();
    EXPECT_TRUE(desktop::waitForSteady(inFront)) << desktop::describe().toStdString();
    answered = true;
    box->accept();
  });
  platform::tell(QStringLiteral("Проверка сведений завершена"));
  platform::setDialogs(before);
  EXPECT_TRUE(answered);
}

} // namespace
