// Program entry. Until the main window lands this shows a placeholder window.
#include "platform/widgets/services.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::installWidgetServices();
  QLabel label(QStringLiteral("Списки для импорта в БД"));
  label.setWindowTitle(QStringLiteral("Списки для импорта в БД"));
  label.setMinimumSize(480, 200);
  label.setAlignment(Qt::AlignCenter);
  label.show();
  return app.exec();
}
