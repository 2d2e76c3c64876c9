// The program's side of the plug-in without the main window: the campaign
// folder in code page 1251, the file a command needs first, a library that
// cannot be loaded.
#include "platform/core/library.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "printing/signsheets.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

// The Cyrillic folder fits the code page and comes back as its bytes with no answer queued; 選 has
// no place there, so the second call returns no value and its box names the character.
TEST(SignSheetFolder, OnlyTextsOfCodePage1251AreHandedOver) {
  ScriptedDialogs dialogs;
  EXPECT_EQ(printing::PluginFolderArgument("c:\\Выборы\\base2\\"), platform::toCp1251("c:\\Выборы\\base2\\"));
  // Queued before the call, which shows its box while it runs.
  dialogs.ok();
  EXPECT_FALSE(printing::PluginFolderArgument(QStringLiteral("c:\\選挙\\base2\\")).has_value());
  EXPECT_TRUE(dialogs.boxes()[0].text.contains("символ «選»"));
}

TEST(SignSheetLibrary, AMissingLibraryOrExportIsNamed) {
  TempDrive drive;
  ScriptedDialogs dialogs;
  platform::setProgramDir(QStringLiteral("C:\\Program\\"));
  platform::Library library;
  dialogs.ok();
  EXPECT_EQ(printing::LoadPluginExport(library, "KandSignedList"), nullptr);
  EXPECT_TRUE(dialogs.boxes()[0].text.startsWith(
      "Не удалось загрузить модуль листов поддержки C:\\Program\\Tablard.so"));
  EXPECT_EQ(dialogs.boxes()[0].caption, "Ошибка!");
  dialogs.verify();

  // With P: on the build's bin folder the library file is found, so the next failure comes from
  // the export lookup alone.
  platform::DriveMap::instance().setDrive(u'P', QStringLiteral(ROSTERRA_BINARY_DIR "/bin"));
  platform::setProgramDir(QStringLiteral("P:\\"));
  dialogs.ok("В модуле листов поддержки P:\\Tablard.so нет функции NoSuchExport");
  EXPECT_EQ(printing::LoadPluginExport(library, "NoSuchExport"), nullptr);
  // The failed lookup leaves nothing loaded, and the same object can then load the library for an
  // export that exists.
  EXPECT_FALSE(library.isLoaded());
  EXPECT_NE(printing::LoadPluginExport(library, "CreateExcelFile"), nullptr);
  library.unload();
  // The program folder and the drive map outlive this test, so both are put back for the tests
  // that follow.
  platform::setProgramDir(QString());
  platform::DriveMap::instance().removeDrive(u'P');
}
