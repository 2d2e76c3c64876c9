// Document windows (the print preview, the sheet window and its preview) stand
// beside the program's modal forms: a form that is open while the window is
// made, or opens after it, does not block it, and the window fits the screen.
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/document_preview.h"
#include "platform/widgets/form.h"
#include "platform/widgets/sheet_office.h"
#include "support/temp_drive.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::DocumentWindow;

const QString kTemplate = QStringLiteral("c:\\docs\\Rosterra.xlt");
const QString kDocument = QStringLiteral("c:\\docs\\plain.doc");

// Gives each test a temporary drive holding both documents, and makers that each open one kind of
// window. A maker returns a bare pointer after its local office or application handle has gone, so
// the window has to live on without it.
class DocumentWindows : public ::testing::Test {
protected:
  void SetUp() override {
    QFile sheet(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/Rosterra.xlt"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    drive.writeFile(kTemplate, sheet.readAll());
    drive.writeFile(kDocument, platform::toCp1251(QStringLiteral("<html><body><p>Бланк</p></body></html>")));
    platform::files::makePath("c:\\out");
    platform::installSheetEngine();
  }
  void TearDown() override {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<DocumentWindow*>(window)) window->close();
    // No event loop runs here, and deleteLater waits for one, so the deletions are delivered by
    // hand while the drive member still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::setSpreadsheetFactory(nullptr);
  }

public:
  DocumentWindow* documentPreview() {
    platform::DocumentOffice office(QStringLiteral("c:\\out\\"));
    office.connect();
    office.openDocument(kDocument);
    office.setVisible(true);
    return office.preview();
  }
  DocumentWindow* sheetWindow() {
    auto app = platform::createSpreadsheetApplication();
    app->setVisible(true);
    app->addWorkbook(kTemplate);
    app->setCell(8, 1, QStringLiteral("Орлов"));
    return static_cast<platform::SheetApplication*>(app.get())->activeWindow();
  }
  // Closes the sheet window once its preview is up, so the tests meet a preview that has to stand
  // without its sheet.
  DocumentWindow* sheetPreview() {
    auto* window = static_cast<platform::SheetWindow*>(sheetWindow());
    DocumentWindow* preview = window->showPreview();
    window->close();
    return preview;
  }

protected:
  TempDrive drive;
};

// Presses the window's "Закрыть" as the operator does, through the window
// system, which drops the press when a modal window blocks this one.
void pressClose(DocumentWindow& window) {
  QToolButton* close = nullptr;
  for (QToolButton* button : window.findChildren<QToolButton*>())
    if (button->text() == QStringLiteral("Закрыть")) close = button;
  ASSERT_NE(close, nullptr);
  // The QWindow overload of mouseClick is used because the QWidget one hands the event to the
  // widget itself and would get past a modal block. It needs window coordinates, hence mapTo on
  // the button's centre.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, close->mapTo(&window, close->rect().center()));
  QCoreApplication::processEvents();
}

TEST_F(DocumentWindows, NoModalFormBlocksThemAndTheyFitTheScreen) {
  const struct {
    const char* window;
    // Holds pointers to the fixture's makers, which must be public: the test body is a class
    // derived from the fixture and could not name protected ones through the base.
    std::function<DocumentWindow*(DocumentWindows&)> make;
  } kinds[] = {
      {"the print preview", &DocumentWindows::documentPreview},
      {"the sheet window", &DocumentWindows::sheetWindow},
      {"the sheet's print preview", &DocumentWindows::sheetPreview},
  };
  for (const auto& kind : kinds) {
    for (bool madeUnderTheForm : {true, false}) {
      SCOPED_TRACE(std::string(kind.window) +
                   (madeUnderTheForm ? ", made while a form runs" : ", made before a form opens"));
      // Closing may delete the window, which sets a QPointer to null; a bare pointer would dangle
      // at the check after the press.
      QPointer<DocumentWindow> window;
      if (!madeUnderTheForm) window = kind.make(*this);
      platform::Form form; // maximised and modal, like the person chooser
      form.setWindowState(Qt::WindowMaximized);
      bool ran = false;
      // A zero timer fires once form.exec spins its loop, so the body runs with the form already
      // modal; the activeModalWidget check confirms it.
      QTimer::singleShot(0, [&] {
        ran = true;
        if (madeUnderTheForm) window = kind.make(*this);
        ASSERT_EQ(QApplication::activeModalWidget(), &form);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->isVisible());
        const QRect area = window->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(window->frameGeometry())) << area.width() << "x" << area.height();
        pressClose(*window);
        EXPECT_TRUE(!window || !window->isVisible()) << "the press did not reach the window";
        form.setModalResult(platform::mrOk);
      });
      form.exec();
      EXPECT_TRUE(ran);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// The window's own dialogs (print, save) block it as any dialog blocks its
// window, also when they ask a further question.
TEST_F(DocumentWindows, TheirOwnDialogsBlockThem) {
  QPointer<DocumentWindow> window = sheetWindow();
  ASSERT_TRUE(window);
  bool asked = false;
  {
    // The parents tie both dialogs to the window: save belongs to it and question to save, which
    // takes the block one level further down.
    QDialog save(window);
    QDialog question(&save);
    QTimer::singleShot(0, [&] {
      pressClose(*window);
      EXPECT_TRUE(window && window->isVisible()) << "the press went past the window's own dialog";
      // Queued before question.exec, so it fires in that nested loop, with both dialogs up.
      // Accepting question ends the inner loop first, and only then is save accepted.
      QTimer::singleShot(0, [&] {
        asked = true;
        pressClose(*window);
        EXPECT_TRUE(window && window->isVisible());
        question.accept();
      });
      question.exec();
      save.accept();
    });
    save.exec();
  }
  EXPECT_TRUE(asked);
  // With both dialogs gone the same press closes the window, which shows that the earlier ones
  // were blocked and not misplaced.
  pressClose(*window);
  EXPECT_TRUE(!window || !window->isVisible());
}

} // namespace
