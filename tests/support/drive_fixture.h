/*
 * Gives tests short relative names for files on the temporary drive, with text converted to code
 * page 1251 on writing and back on reading.
 */
#pragma once
// A temporary drive C: with helpers for files under c:\Pelvorn\.
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

class DriveFixture : public ::testing::Test {
protected:
  // Declared before the dialogs, so the drive is set up first and removed last.
  TempDrive drive;
  ScriptedDialogs dialogs;

  static QString winPath(const QString& relative) { return QStringLiteral("c:\\Pelvorn\\") + relative; }

  void writeText(const QString& relative, const QString& text) {
    drive.writeFile(winPath(relative), platform::toCp1251(text));
  }
  QString readText(const QString& relative) {
    return platform::fromCp1251(platform::files::readFile(winPath(relative)));
  }
  bool exists(const QString& relative) { return platform::files::fileExists(winPath(relative)); }
};
