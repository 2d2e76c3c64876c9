/*
 * Starts a private Xvfb, connects to it and sets its keyboard layouts through setxkbmap. A step
 * that fails leaves display_ null and its reason in failure_, and the constructor returns without
 * throwing. Callers must therefore check running() before they use display() or lockGroup().
 */
#include "support/xvfb_server.h"

#include <QStandardPaths>

#include <X11/XKBlib.h>

XvfbServer::XvfbServer(const QString& layouts) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString setxkbmap = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
  if (xvfb.isEmpty() || setxkbmap.isEmpty()) {
    failure_ = QStringLiteral("Xvfb or setxkbmap is not installed");
    return;
  }
  // The server picks a free display and writes its number on standard output.
  // -noreset: the server would drop setxkbmap's keyboard when its last client
  // leaves.
  server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("640x480x24")});
  QByteArray number;
  // Reads until the line end, since the number may arrive in pieces.
  while (!number.contains('\n') && server_.waitForReadyRead(15000))
    number += server_.readAllStandardOutput();
  if (!number.contains('\n')) {
    failure_ =
        QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(server_.readAllStandardError());
    return;
  }
  const QString name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
  display_ = XOpenDisplay(name.toLatin1().constData());
  if (!display_) {
    failure_ = QStringLiteral("no connection to ") + name;
    return;
  }
  if (QProcess::execute(setxkbmap, {QStringLiteral("-display"), name, QStringLiteral("-layout"), layouts}) !=
      0) {
    failure_ = QStringLiteral("setxkbmap failed on ") + name;
    // A server without the asked layouts counts as not running, so the connection is given up
    // here.
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

XvfbServer::~XvfbServer() {
  // Closed while the server still runs, because XCloseDisplay talks to it and Xlib by default ends
  // the program on a lost connection.
  if (display_) XCloseDisplay(display_);
  if (server_.state() != QProcess::NotRunning) {
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
  }
}

void XvfbServer::lockGroup(int group) {
  XkbLockGroup(display_, XkbUseCoreKbd, unsigned(group));
  XSync(display_, False);
}
