#pragma once
// The list folder of campaign 1 with its flc.ini, and a small persons table
// that the search and identity-change forms are given.
#include "platform/core/dataset.h"
#include "support/db_fixture.h"
#include "support/drive_fixture.h"

#include <memory>

class PersonFormsFixture : public DriveFixture {
protected:
  void SetUp() override {
    writeText("base1\\list\\flc.ini", "[separators]\r\n-=\r\n\r\n[names]\r\nLAST_NAME=\r\nFIRST_NAME=\r\n"
                                      "MID_NAME=\r\n");
    makeTable(
        winPath("base1\\trash\\persons.dbf"),
        {{"LAST_NAME", 'C', 40}, {"FIRST_NAME", 'C', 40}, {"MID_NAME", 'C', 40}, {"DATE_BIRTH", 'C', 10}},
        {{"Петров", "Пётр", "Петрович", "03.03.1980"},
         {"Иванов", "Иван", "Иванович", "01.02.1970"},
         {"Сидорова", "Анна", "", "05.05.1985"}});
    persons = std::make_unique<platform::Table>(winPath("base1\\trash\\persons.dbf"));
    persons->open();
  }

  QString listDir() const { return winPath("base1\\list\\"); }

  std::unique_ptr<platform::Table> persons;
};
