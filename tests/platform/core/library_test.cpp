// Libraries loaded by full Windows path; the exports of a real library are
// looked up in the plug-in's tests.
#include "platform/core/library.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

TEST(Library, WhatCannotBeLoadedIsSaidAndNothingIsResolved) {
  TempDrive drive;
  drive.writeFile(QStringLiteral("c:\\prog\\NotALibrary.so"), "plain text");
  // A missing file and an existing folder are both reported as not found, while a file that exists
  // but is no library gets a different sentence.
  const struct {
    const char* path;
    const char* error;
  } cases[] = {
      {"c:\\prog\\Missing.so", "Файл c:\\prog\\Missing.so не найден"},
      {"c:\\prog", "Файл c:\\prog не найден"},
      {"c:\\prog\\NotALibrary.so", "Не удалось загрузить c:\\prog\\NotALibrary.so"},
      {"q:\\Tablard.so", ""},
  };
  for (const auto& c : cases) {
    // A new object for each path, so that an error text left by the previous case cannot satisfy
    // the checks.
    platform::Library library;
    EXPECT_FALSE(library.load(QString::fromUtf8(c.path))) << c.path;
    EXPECT_FALSE(library.isLoaded());
    EXPECT_TRUE(library.errorString().startsWith(QString::fromUtf8(c.error)))
        << library.errorString().toStdString();
    EXPECT_FALSE(library.errorString().isEmpty());
    // Asking an object that has loaded nothing for a symbol gives a null pointer.
    EXPECT_EQ(library.resolve("KandSignedList"), nullptr);
  }
}
