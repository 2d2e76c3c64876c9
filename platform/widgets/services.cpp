#include "platform/widgets/services.h"

#include "platform/core/keyboard.h"
#include "platform/widgets/qtdialogs.h"

#include <QApplication>
#include <QInputMethod>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

void installWidgetServices() {
  static QtDialogs service;
  setDialogs(&service);
  setKeyboardLayoutSource([] { return keyboardLayoutNameOf(QGuiApplication::inputMethod()->locale()); });
  // Qt's own texts in Russian when the translations are installed; English otherwise.
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

} // namespace platform
