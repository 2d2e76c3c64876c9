/*
 * Keeps one process-wide factory and makes application objects through it. A missing factory and
 * one that returns null both end in an Error, so the caller never receives a null pointer.
 */
#include "platform/core/spreadsheet.h"

#include "platform/core/error.h"

namespace platform {

namespace {
SpreadsheetFactory& factory() {
  static SpreadsheetFactory instance;
  return instance;
}
} // namespace

void setSpreadsheetFactory(SpreadsheetFactory f) {
  factory() = std::move(f);
}

std::unique_ptr<SpreadsheetApplication> createSpreadsheetApplication() {
  if (!factory()) throw Error(QStringLiteral("Не настроена программа для работы с таблицами"));
  std::unique_ptr<SpreadsheetApplication> app = factory()();
  if (!app) throw Error(QStringLiteral("Не удалось создать объект для работы с таблицами"));
  return app;
}

} // namespace platform
