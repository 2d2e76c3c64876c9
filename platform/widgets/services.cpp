#include "platform/widgets/services.h"

#include "platform/core/keyboard.h"
#include "platform/core/process.h"
#include "platform/widgets/qtdialogs.h"
#include "platform/widgets/xkeyboard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

void installKeyboardLayoutSource() {
  // Under X11 the server's keyboard tells the layout; elsewhere (offscreen,
  // no display) the default source judges each typed character.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  setKeyboardLayoutSource(x11 && x11->display() ? x11KeyboardLayoutSource(x11->display())
                                                : KeyboardLayoutSource());
}

void installWaitCursor() {
  setWaitIndicator([](bool waiting) {
    if (waiting)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  });
}

void installWidgetServices() {
  static QtDialogs service;
  setDialogs(&service);
  installWaitCursor();
  installKeyboardLayoutSource();
  // Qt's own texts in Russian when the translations are installed; English otherwise.
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

} // namespace platform
