// Program entry: the application, the dialogs service, the document and sheet
// engines and the main window.
#include "mainwindow/Main.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/widgets/application.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/services.h"
#include "platform/widgets/sheet_office.h"

#include <QMessageBox>

int main(int argc, char** argv) {
  platform::GuardedApplication app(argc, argv);
  try {
    platform::installWidgetServices();
    // A drive map that was not read is named before the first window: the
    // drives are then those of the defaults and the variables alone.
    if (const QString problem = platform::DriveMap::instance().mapProblem(); !problem.isEmpty())
      platform::tell(problem, platform::Icon::Warning);
    TMainForm window;
    // The documents read their texts from the out folder of the layout loaded
    // at start-up.
    platform::installDocumentEngine([] {
      return MainForm && MainForm->Engine ? MainForm->Engine->PathOf(QStringLiteral("o"), QString())
                                          : QString();
    });
    // The plug-in's spreadsheets go to the sheet engine of the shared platform.
    platform::installSheetEngine();
    window.showMaximized();
    return app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Списки БД"), QString::fromUtf8(e.what()));
    return 1;
  }
}
