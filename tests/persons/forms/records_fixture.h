#pragma once
// Campaign 1 with the reference files of the association record and the
// referendum group header, and a way to act on a modal window once it is up.
#include "platform/core/ini.h"
#include "support/engine_tables_fixture.h"
#include "support/form_driver.h"

#include <functional>

class RecordFormsFixture : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    dialogs.verify(); // the operator's question of the engine
    writeText("base1\\list\\code.ini", "[code]\r\nПП=\r\nОД=\r\nОО=\r\n");
    writeText("base1\\list\\subjects.ini", "[subjects]\r\nТверская область=69\r\nПсковская область=60\r\n"
                                           "Без кода=\r\n");
    writeText("base1\\list\\headers.ini", "[headers]\r\nunion.dbf=Сведения об избирательном объединении\r\n"
                                          "unionref_rsg.dbf=Сведения о региональной подгруппе\r\n");
    writeText("base1\\list\\union.ini", "[confname_hint]\r\nНаименование в кавычках\r\nНе более 7 слов\r\n"
                                        "[dslp_hint]\r\nДата подписания\r\n");
    writeText("base1\\list\\unionref_rsg.ini", "[diasg_hint]\r\nДата собрания подгруппы\r\n");
    writeText("base1\\list\\unionref_iag.ini", "[diasg_hint]\r\nДата решения о создании группы\r\n");
  }

  void settings(const QString& defaults) {
    writeText("base1\\list\\settings.ini", "[defaults]\r\n" + defaults);
  }
  QString setting(const char* key) {
    return platform::IniFile(engine->PathOf("l", "settings.ini")).readString("defaults", key, "<none>");
  }

  // Runs the action on the modal window of type T once it is up (a window that
  // never comes fails the test); the action is to end it. One still open ten
  // seconds later fails the test at where and is closed.
  template <class T>
  void onModal(std::function<void(T&)> action, std::source_location where = std::source_location::current()) {
    whenModal<T>(action, 10000, where);
  }

  static bool shown(const QWidget* w) { return !w->isHidden(); }

  FixedClock clock{QDateTime(QDate(2026, 5, 10), QTime(12, 0))};
};
