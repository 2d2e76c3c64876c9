#pragma once
// Campaign 1 with its log folder and the district book's clean template, no
// box waiting: where the book is edited, through its form or without it.
#include "support/engine_tables_fixture.h"

#include <QDir>

class DistrictBookFixture : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    QDir().mkpath(drive.host(winPath("base1\\log")));
    table("obase", "c", "obase.dbf");
    dialogs.verify();
  }
};
