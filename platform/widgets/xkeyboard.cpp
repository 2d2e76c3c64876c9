#include "platform/widgets/xkeyboard.h"

#include <X11/XKBlib.h>

namespace platform {

namespace {

// The symbols name of the keyboard map ("pc+us+ru:2+inet(evdev)"); empty when
// the server has none.
QString symbolsName(Display* display) {
  XkbDescPtr keyboard = XkbAllocKeyboard();
  if (!keyboard) return QString();
  keyboard->device_spec = XkbUseCoreKbd;
  QString name;
  if (XkbGetNames(display, XkbSymbolsNameMask, keyboard) == Success && keyboard->names &&
      keyboard->names->symbols != None) {
    char* atom = XGetAtomName(display, keyboard->names->symbols);
    if (atom) {
      name = QString::fromLatin1(atom);
      XFree(atom);
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return name;
}

} // namespace

QString x11KeyboardLayoutName(_XDisplay* display) {
  if (!display) return QString();
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return QString();
  // Asked at every key press: the operator may switch at any moment.
  XkbStateRec state;
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return QString();
  const QString symbols = symbolsName(display);
  if (symbols.isEmpty()) return QString();
  return keyboardLayoutNameOfXkb(xkbLayoutOfGroup(symbols, state.group));
}

KeyboardLayoutSource x11KeyboardLayoutSource(_XDisplay* display) {
  return [display](QChar typed) {
    const QString name = x11KeyboardLayoutName(display);
    return name.isNull() ? keyboardLayoutOfCharacter(typed) : name;
  };
}

} // namespace platform
