#pragma once
// Pictures of windows as a person sees them. A test calls snapshot() on a form
// it has set up; when ROSTERRA_SCREENSHOTS names a folder the window is shown
// and written there as <name>.png, otherwise nothing happens.
// tools/screenshot/screenshot.sh runs test programs that way under Xvfb.
#include <QString>

class QWidget;

// True when the tests run to take pictures.
bool snapshotsWanted();
// The first line of a test that only takes pictures: without a screenshot
// folder it reports itself skipped, never passed.
#define SKIP_UNLESS_SNAPSHOTS_WANTED()                                                                       \
  if (!snapshotsWanted()) GTEST_SKIP() << "pictures only: ROSTERRA_SCREENSHOTS names no folder"

// Shows the window when it is hidden, lets it settle and writes the picture.
// Returns the path written, or an empty text when no picture is wanted.
QString snapshot(QWidget& window, const QString& name);
