/*
 * Loads a shared library with QLibrary from the host file that the drive map gives for its Windows
 * path. load() drops the library held before and its error text first, so errorString() speaks
 * only of the latest attempt.
 */
#include "platform/core/library.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QFileInfo>
#include <QLibrary>

namespace platform {

struct Library::Impl {
  QLibrary library;
  QString error;
};

Library::Library() : d(std::make_unique<Impl>()) {}

Library::~Library() {
  unload();
}

bool Library::load(const QString& winPath) {
  unload();
  d->error.clear();
  QString host;
  try {
    // An unmapped drive or an empty path makes toHostPath() throw; load() reports it like its
    // other failures, by false and errorString().
    host = toHostPath(winPath);
  } catch (const Error& e) {
    d->error = e.message();
    return false;
  }
  // Only the named file: QLibrary would otherwise try other names and folders.
  if (!QFileInfo(host).isFile()) {
    d->error = QStringLiteral("Файл %1 не найден").arg(winPath);
    return false;
  }
  d->library.setFileName(QFileInfo(host).absoluteFilePath());
  if (!d->library.load()) {
    d->error = QStringLiteral("Не удалось загрузить %1: %2").arg(winPath, d->library.errorString());
    return false;
  }
  return true;
}

bool Library::isLoaded() const {
  return d->library.isLoaded();
}

void* Library::resolve(const char* name) const {
  // QLibrary::resolve() would try to load the file itself when it is not loaded, so that case ends
  // here.
  if (!d->library.isLoaded()) return nullptr;
  return reinterpret_cast<void*>(d->library.resolve(name));
}

void Library::unload() {
  if (d->library.isLoaded()) d->library.unload();
}

QString Library::errorString() const {
  return d->error;
}

} // namespace platform
