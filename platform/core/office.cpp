/*
 * Keeps one process-wide factory and turns both a missing factory and a null result into
 * platform::Error, so that a caller of createOfficeApplication() never has to test the pointer.
 */
#include "platform/core/office.h"

#include "platform/core/error.h"

namespace platform {

namespace {
OfficeFactory& factory() {
  static OfficeFactory instance;
  return instance;
}
} // namespace

void setOfficeFactory(OfficeFactory f) {
  factory() = std::move(f);
}

std::unique_ptr<OfficeApplication> createOfficeApplication() {
  if (!factory()) throw Error(QStringLiteral("Не настроена программа для работы с документами"));
  std::unique_ptr<OfficeApplication> app = factory()();
  if (!app) throw Error(QStringLiteral("Не удалось создать объект для работы с документами"));
  return app;
}

} // namespace platform
