#include "platform/widgets/picture.h"

#include "platform/core/error.h"
#include "platform/core/files.h"

namespace platform {

QPixmap loadPicture(const QString& winPath) {
  QPixmap picture;
  if (!files::fileExists(winPath)) return picture;
  try {
    picture.loadFromData(files::readFile(winPath));
  } catch (const Error&) {
    // An unreadable file shows no picture, like a missing one.
  }
  return picture;
}

} // namespace platform
