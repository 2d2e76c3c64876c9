/*
 * Shows a window, waits until it is exposed and settled, then saves what it grabs as a PNG, if the
 * environment asks for pictures.
 */
#include "snapshot.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

bool snapshotsWanted() {
  return !qEnvironmentVariableIsEmpty("ROSTERRA_SCREENSHOTS");
}

QString snapshot(QWidget& window, const QString& name) {
  if (!snapshotsWanted()) return QString();
  const QDir folder(qEnvironmentVariable("ROSTERRA_SCREENSHOTS"));
  if (!folder.exists() && !QDir().mkpath(folder.absolutePath())) {
    ADD_FAILURE() << "Cannot create the screenshot folder " << folder.absolutePath().toStdString();
    return QString();
  }
  if (!window.isVisible()) window.show();
  window.activateWindow();
  window.raise();
  // This failure does not return, so a picture is still attempted.
  if (!QTest::qWaitForWindowExposed(&window, 5000)) ADD_FAILURE() << "The window was never shown";
  QTest::qWait(200); // let layouts, fonts and late paints settle
  const QString path = folder.absoluteFilePath(name + QStringLiteral(".png"));
  if (!window.grab().save(path)) ADD_FAILURE() << "Cannot write " << path.toStdString();
  // The path comes back even when saving failed; the test failure tells the difference.
  return path;
}
