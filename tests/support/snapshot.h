#pragma once
// Pictures of windows as a person sees them. A test calls snapshot() on a form
// it has set up; when ROSTERRA_SCREENSHOTS names a folder the window is shown
// and written there as <name>.png, otherwise nothing happens.
// tools/screenshot/screenshot.sh runs test programs that way under Xvfb.
#include <QString>

class QWidget;

// True when the tests run to take pictures.
bool snapshotsWanted();
// Shows the window when it is hidden, lets it settle and writes the picture.
// Returns the path written, or an empty text when no picture is wanted.
QString snapshot(QWidget& window, const QString& name);
