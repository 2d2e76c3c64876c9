/*
 * Puts raw bytes in an ini file on a temporary drive, works on it through `IniFile` or
 * `IniSection`, and compares both the values read and the exact bytes left behind. The checks on
 * bytes read the file past `IniFile`, so a change held only in memory can't pass for a saved one.
 * The first tests settle how lines, names and numbers are read, the next which bytes a write may
 * alter. The rest cover writes that are refused or fail, which must leave the old text, and
 * updates, where nested begin and end calls put off the save until the outermost end.
 */
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "support/file_size_limit.h"
#include "support/temp_drive.h"

#include <QFileInfo>

#include <climits>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString kPath = QStringLiteral("c:\\Pelvorn\\Main.ini");

// GoogleTest builds a new fixture for each test, so every test gets its own `TempDrive` and none
// sees a file another one left.
struct IniTest : ::testing::Test {
  TempDrive drive;
  // Takes bytes as they are, so a test decides the line ends itself and can include bytes that
  // aren't text.
  void put(const QByteArray& content) const { drive.writeFile(kPath, content); }
  void putText(const QString& content) const { put(toCp1251(content)); }
  // Bypasses `IniFile`, so writes still pending in an open update don't show here.
  QByteArray bytes() const { return files::readFile(kPath); }
};

} // namespace

TEST_F(IniTest, ReadsLikeTheWindowsProfileReader) {
  // Every line sets up one reading rule: a key before any header, a comment that looks like a key,
  // blanks around a name and its value, a repeated key, and a second section whose name differs
  // only in case.
  putText(QStringLiteral("orphan=before any section\r\n"
                         "[Settings]\r\n"
                         "; cnum=9 is a comment\r\n"
                         "  cnum = 2 \r\n"
                         "inifile=c:\\Pelvorn\\Main.ini\r\n"
                         "formula=a=b=c\r\n"
                         "empty=\r\n"
                         "bare line\r\n"
                         "\r\n"
                         "cnum=3\r\n"
                         "[ Кампании ]\r\n"
                         "Выборы депутатов=1\r\n"
                         "[settings]\r\n"
                         "late=never read\r\n"));
  // Spelled in another case than the path the file was written under, so finding it at all shows
  // that case in paths doesn't matter.
  IniFile ini(QStringLiteral("C:\\PELVORN\\main.INI"));
  const struct {
    const char* section;
    const char* key;
    // A marker no value in the file equals, so a key that is there but empty, giving "", can be
    // told from one that isn't found.
    const char* expected; // the default "<def>" when missing
  } cases[] = {
      {"settings", "CNUM", "2"}, // first key of that name, blanks trimmed
      {"SETTINGS", "inifile", "c:\\Pelvorn\\Main.ini"},
      {"Settings", "formula", "a=b=c"}, // value after the first "="
      {"Settings", "empty", ""},
      {"Settings", "bare line", ""}, // a line without "=" is a key
      {"Settings", "; cnum=9 is a comment", "<def>"},
      {"Settings", "orphan", "<def>"},
      {"Settings", "late", "<def>"}, // only the first section of a name counts
      {"кампании", "выборы ДЕПУТАТОВ", "1"},
      {"none", "cnum", "<def>"},
  };
  for (const auto& c : cases) {
    const QString section = QString::fromUtf8(c.section), key = QString::fromUtf8(c.key);
    EXPECT_EQ(ini.readString(section, key, QStringLiteral("<def>")), QString::fromUtf8(c.expected))
        << c.section << "/" << c.key;
    // A section read once answers as the file does.
    EXPECT_EQ(IniSection(ini, section).readString(key, QStringLiteral("<def>")),
              QString::fromUtf8(c.expected))
        << c.section << "/" << c.key;
  }
  // Blanks and tabs are trimmed from the name asked for as well, not only from the names in the
  // file.
  EXPECT_EQ(IniSection(ini, QStringLiteral("settings")).readString(QStringLiteral(" \tcnum "), QString()),
            QStringLiteral("2"));
  // Names come back in the file's spelling without the blanks inside the brackets; the second
  // "[settings]" isn't listed again.
  EXPECT_EQ(ini.readSections(), (QStringList{"Settings", "Кампании"}));
  // Listing keeps the repeated cnum, though a read by name gives only the first, 2. Comments and
  // empty lines are left out, and so is "late" from the later section of the same name.
  EXPECT_EQ(ini.readSection(QStringLiteral("settings")),
            (QStringList{"cnum", "inifile", "formula", "empty", "bare line", "cnum"}));
  // Each entry is the whole "key=value" line, not the value alone.
  EXPECT_EQ(ini.readSectionValues(QStringLiteral("кампании")), QStringList{"Выборы депутатов=1"});
  // All of it in one pass reads the same.
  QList<QPair<QString, QStringList>> all;
  for (const QString& section : ini.readSections())
    all.append({section, ini.readSection(section)});
  EXPECT_EQ(ini.readAllSections(), all);
  EXPECT_TRUE(ini.sectionExists(QStringLiteral("КАМПАНИИ")));
  EXPECT_FALSE(ini.sectionExists(QStringLiteral("campaigns")));
  // A key with nothing after its "=" still exists, so emptiness is no sign of a missing key.
  EXPECT_TRUE(ini.valueExists(QStringLiteral("settings"), QStringLiteral("EMPTY")));
  EXPECT_FALSE(ini.valueExists(QStringLiteral("settings"), QStringLiteral("orphan")));
  // The path is given back as the caller spelled it, not as the file is named on the drive.
  EXPECT_EQ(ini.path(), QStringLiteral("C:\\PELVORN\\main.INI"));
}

// A number is read up to the first character that doesn't fit: "1.5" stops at the dot and gives 1,
// "0x1F" is read as hexadecimal and gives 31. With no digits at all, or a value outside int, the
// default comes back: 2147483648 is one past INT_MAX and gives -99, not a clamped number. A bare
// "0x" still gives 0.
TEST_F(IniTest, IntegersAreLeadingDigitsElseTheDefault) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"12", 12},
               {" -7 ", -7},
               {"+5", 5},
               {"12abc", 12},
               {"1.5", 1},
               {"0x1F", 31},
               {"0X1f", 31},
               {"0x", 0},
               {"abc", -99},
               {"", -99},
               {"-", -99},
               {"x12", -99},
               {"2147483647", INT_MAX},
               {"-2147483648", INT_MIN},
               {"2147483648", -99},
               {"99999999999999999999", -99}};
  QByteArray content = "[n]\r\n";
  // Keys are numbered by the case's index, so "12" is stored as k0 and " -7 " as k1; the loop
  // below finds each case by the same number.
  for (size_t i = 0; i < std::size(cases); ++i)
    content += "k" + QByteArray::number(qulonglong(i)) + "=" + cases[i].value + "\r\n";
  put(content);
  IniFile ini(kPath);
  const IniSection section(ini, QStringLiteral("N"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ini.readInteger(QStringLiteral("n"), QStringLiteral("k%1").arg(i), -99), cases[i].expected)
        << cases[i].value;
    EXPECT_EQ(section.readInteger(QStringLiteral("K%1").arg(i), -99), cases[i].expected) << cases[i].value;
    // Here the value hasn't been through the ini reader, so " -7 " shows that the parser itself
    // skips the leading blank.
    EXPECT_EQ(profileInteger(QString::fromLatin1(cases[i].value), -99), cases[i].expected) << cases[i].value;
  }
  EXPECT_EQ(ini.readInteger(QStringLiteral("n"), QStringLiteral("missing"), 18), 18);
  EXPECT_EQ(section.readInteger(QStringLiteral("missing"), 18), 18);
}

TEST_F(IniTest, FlagsAreAnyNonZeroInteger) {
  // "text" isn't a number, so the default decides; it's asked for with both defaults to show that
  // "yes" is not taken as true. The file has bare LF line ends, which read just as well.
  put("[f]\nzero=0\none=1\ntwo=2\nminus=-1\ntext=yes\n");
  IniFile ini(kPath);
  const struct {
    const char* key;
    bool def, expected;
  } cases[] = {{"zero", true, false},   {"one", false, true},     {"two", false, true},
               {"minus", false, true},  {"text", true, true},     {"text", false, false},
               {"missing", true, true}, {"missing", false, false}};
  for (const auto& c : cases)
    EXPECT_EQ(ini.readBool(QStringLiteral("f"), QString::fromUtf8(c.key), c.def), c.expected) << c.key;
}

TEST_F(IniTest, WritesTouchOnlyTheirLines) {
  using Op = std::function<void(IniFile&)>;
  // The lambdas in the table capture these by reference, so they must outlive the loop that runs
  // the cases.
  const QString s = QStringLiteral("settings"), k = QStringLiteral("cnum");
  const struct {
    const char* name;
    QByteArray before;
    Op op;
    // Compared byte for byte. A changed line keeps the file's spelling of the key and its own line
    // end but loses its blanks: "  CNUM = 1 " becomes "CNUM=2". A new key goes right after the
    // section's last key, ahead of the empty line and the comment that lead to the next section.
    // Erasing a section takes the comments within it too.
    QByteArray after;
  } cases[] = {
      {"change a value", "; top\r\n[Settings]\r\n  CNUM = 1 \r\nx=1\r\n",
       [&](IniFile& i) { i.writeInteger(s, k, 2); }, "; top\r\n[Settings]\r\nCNUM=2\r\nx=1\r\n"},
      {"key without =", "[settings]\r\ncnum\r\n", [&](IniFile& i) { i.writeString(s, k, "v"); },
       "[settings]\r\ncnum=v\r\n"},
      {"new key after the section's last key", "[a]\r\nx=1\r\n\r\n; about b\r\n[b]\r\ny=2\r\n",
       [&](IniFile& i) { i.writeBool("A", "new", true); },
       "[a]\r\nx=1\r\nnew=1\r\n\r\n; about b\r\n[b]\r\ny=2\r\n"},
      {"new key in an empty section", "[a]\r\n[b]\r\n", [&](IniFile& i) { i.writeString("b", "k", "v"); },
       "[a]\r\n[b]\r\nk=v\r\n"},
      {"new section at the end", "[a]\r\nx=1\r\n", [&](IniFile& i) { i.writeBool("B", "y", false); },
       "[a]\r\nx=1\r\n\r\n[B]\r\ny=0\r\n"},
      {"LF file keeps LF", "[a]\nx=1\n",
       [&](IniFile& i) {
         // Two writes in one case: the added key, the empty line before the new section and the
         // section itself must all take the file's LF.
         i.writeString("a", "y", "2");
         i.writeString("c", "z", "3");
       },
       "[a]\nx=1\ny=2\n\n[c]\nz=3\n"},
      {"no final line end", "[a]\r\nx=1", [&](IniFile& i) { i.writeString("a", "y", "2"); },
       "[a]\r\nx=1\r\ny=2\r\n"},
      {"mixed line ends kept", "[a]\nx=1\r\ny=2\n", [&](IniFile& i) { i.writeString("a", "x", "9"); },
       "[a]\nx=9\r\ny=2\n"},
      {"delete a key and its doubles", "[a]\r\nx=1\r\ny=2\r\nX=3\r\n[b]\r\nx=4\r\n",
       [&](IniFile& i) { i.deleteKey("A", "x"); }, "[a]\r\ny=2\r\n[b]\r\nx=4\r\n"},
      {"erase every section of the name", "; c\r\n[a]\r\nx=1\r\n; in a\r\n[b]\r\ny=2\r\n[A]\r\nz=3\r\n",
       [&](IniFile& i) { i.eraseSection("a"); }, "; c\r\n[b]\r\ny=2\r\n"},
      {"Cyrillic in code page 1251", "", [&](IniFile& i) { i.writeString("Кампании", "Выборы", "Ёлка"); },
       toCp1251(QStringLiteral("[Кампании]\r\nВыборы=Ёлка\r\n"))},
      {"odd bytes elsewhere kept", "\x98\xff junk\r\n[a]\r\nx=\x98\r\n",
       [&](IniFile& i) { i.writeString("a", "y", "1"); }, "\x98\xff junk\r\n[a]\r\nx=\x98\r\ny=1\r\n"},
  };
  for (const auto& c : cases) {
    // An empty `before` stands for no file at all, so that case also covers a write that creates
    // the file.
    if (c.before.isEmpty())
      files::removeFile(kPath);
    else
      put(c.before);
    IniFile ini(kPath);
    c.op(ini);
    EXPECT_EQ(bytes(), c.after) << c.name;
  }
}

TEST_F(IniTest, NoOpWritesLeaveTheFileAlone) {
  put("[a]\r\nx = 1\r\n");
  IniFile ini(kPath);
  // The value already reads as "1", so the line isn't rewritten; a real write would have dropped
  // the blanks and left "x=1".
  ini.writeString("a", "x", "1");
  ini.deleteKey("a", "missing");
  ini.eraseSection("missing");
  EXPECT_EQ(bytes(), "[a]\r\nx = 1\r\n");
  // This differs from the "1" that is read, so the line is written again, with the blanks after
  // the "=" as given.
  ini.writeString("a", "x", " 1 "); // blanks around a value do not survive a read
  EXPECT_EQ(bytes(), "[a]\r\nx= 1 \r\n");
}

TEST_F(IniTest, KeyNamesAreWrittenAsTheyReadBack) {
  put("[a]\r\nx=1\r\n");
  IniFile ini(kPath);
  // Only the trailing blank goes; the comma is part of the name.
  ini.writeString("a", "Иванов, ", "2");
  // Trimmed to "x", this matches the key already there and changes it, where an untrimmed name
  // would have added a second line.
  ini.writeString("a", "\tx ", "3");
  EXPECT_EQ(bytes(), platform::toCp1251(QStringLiteral("[a]\r\nx=3\r\nИванов,=2\r\n")));
  EXPECT_EQ(ini.readSection("a"), QStringList({"x", QStringLiteral("Иванов,")}));
  EXPECT_EQ(ini.readString("a", QStringLiteral(" Иванов, "), "?"), "2");
  ini.deleteKey("a", QStringLiteral("Иванов, "));
  EXPECT_EQ(bytes(), "[a]\r\nx=3\r\n");
}

TEST_F(IniTest, RefusedWritesChangeNothing) {
  put("[a]\r\nx=1\r\n");
  IniFile ini(kPath);
  using Op = std::function<void(IniFile&)>;
  // Each would read back as something else or not fit the file: "k=v" as key k, "[b]" as a header,
  // ";x" as a comment, a line break as two lines, and U+4E2D has no code in code page 1251.
  const Op ops[] = {
      [](IniFile& i) { i.writeString("a", "x", "two\r\nlines"); },
      [](IniFile& i) { i.writeString("a", "k=v", "1"); },
      [](IniFile& i) { i.writeString("a", "", "1"); },
      [](IniFile& i) { i.writeString("a", "  ", "1"); },
      [](IniFile& i) { i.writeString("a", " k=v ", "1"); },
      [](IniFile& i) { i.writeString("a", "x\n", "1"); },
      [](IniFile& i) { i.writeString("a", "[b]", "1"); },
      [](IniFile& i) { i.writeString("a", ";x", "1"); },
      [](IniFile& i) { i.writeString("a]", "x", "1"); },
      [](IniFile& i) { i.writeString("", "x", "1"); },
      [](IniFile& i) { i.writeString("new", "x", QStringLiteral("\u4e2d")); },
      [](IniFile& i) { i.writeString(QStringLiteral("\u4e2d"), "x", "1"); },
  };
  for (const Op& op : ops)
    EXPECT_THROW(op(ini), Error);
  EXPECT_EQ(bytes(), "[a]\r\nx=1\r\n");
  // Asked of the same object that refused the writes, so the section "new" must not linger in
  // memory after its value was refused.
  EXPECT_EQ(ini.readSections(), QStringList{"a"});
}

// A control character in a section's or a key's name (a NUL would cut the
// line for a reader in C; none shows in a list the operator reads) is
// refused, naming the file and the code, and the file stays as it was, one
// key at a time or many together.
TEST_F(IniTest, ControlCharactersInNamesAreRefusedByTheirCode) {
  put("[a]\r\nx=1\r\n");
  IniFile ini(kPath);
  const struct {
    QString section, key;
    // The message shows the control character as a blank, so "Юг\tЗапад" appears as "Юг Запад";
    // the code after it tells which character it was.
    const char* named;
    int code;
  } cases[] = {
      {"a", QString("Юг") + QChar(0) + "1", "Недопустимое имя ключа \"Юг 1\"", 0},
      {"a", "Юг\tЗапад", "Недопустимое имя ключа \"Юг Запад\"", 9},
      {"a", QString("y") + QChar(0x7F) + "z", "Недопустимое имя ключа \"y z\"", 127},
      {QString("Юг") + QChar(1) + "2", "x", "Недопустимое имя раздела \"Юг 2\"", 1},
      {"Юг\tЗапад", "x", "Недопустимое имя раздела \"Юг Запад\"", 9},
  };
  for (const auto& c : cases) {
    for (const bool together : {false, true}) {
      try {
        // The good key z comes first, so the refusal of the second must also keep z out of the
        // file.
        if (together)
          ini.writeStrings(c.section, {{"z", "1"}, {c.key, "2"}});
        else
          ini.writeString(c.section, c.key, "2");
        ADD_FAILURE() << "written: " << c.named;
      } catch (const Error& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.named) + " в файле " + kPath +
                                   QStringLiteral(": управляющий знак с кодом %1").arg(c.code));
      }
    }
  }
  EXPECT_EQ(bytes(), "[a]\r\nx=1\r\n");
}

TEST_F(IniTest, MissingFileReadsEmptyAndNewFileIsCrLf) {
  // Opening a missing file is no error by default; the first write makes it.
  IniFile ini(QStringLiteral("c:\\new.ini"));
  EXPECT_EQ(ini.readString("a", "x", "def"), "def");
  EXPECT_TRUE(ini.readSections().isEmpty());
  ini.writeString("a", "x", "1");
  ini.writeString("a", "y", "2");
  EXPECT_EQ(files::readFile(QStringLiteral("c:\\new.ini")), "[a]\r\nx=1\r\ny=2\r\n");
}

// A file that must stand (Missing::Refuse) is never made by a write: missing
// when opened, or gone before any write or an update's save, it is refused
// naming it and stays missing; standing, it is written as any other.
TEST_F(IniTest, AFileThatMustStandIsNeverMadeByAWrite) {
  const QString notFound = QStringLiteral("Файл %1 не найден").arg(kPath);
  // Passes only when the step throws exactly the "not found" message and the file is still missing
  // afterwards. A step of several calls may throw at any of them.
  const auto refused = [&](const std::function<void()>& step, const char* what) {
    try {
      step();
      ADD_FAILURE() << what << ": not refused";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), notFound) << what;
    }
    EXPECT_FALSE(files::fileExists(kPath)) << what;
  };
  refused([&] { IniFile ini(kPath, IniFile::Link::Follow, IniFile::Missing::Refuse); }, "opened");

  const struct {
    const char* what;
    std::function<void(IniFile&)> write;
  } writes[] = {
      {"a key", [](IniFile& ini) { ini.writeString("a", "y", "2"); }},
      {"keys together",
       [](IniFile& ini) {
         ini.writeStrings("a", {{"y", "2"}, {"z", "3"}});
       }},
      {"an update",
       [](IniFile& ini) {
         ini.beginUpdate();
         ini.writeString("a", "y", "2");
         ini.endUpdate();
       }},
  };
  for (const auto& w : writes) {
    put("[a]\r\nx=1\r\n");
    IniFile ini(kPath, IniFile::Link::Follow, IniFile::Missing::Refuse);
    // Removed after a successful open, so the refusal has to come from the write, not from the
    // constructor.
    ASSERT_TRUE(files::removeFile(kPath));
    refused([&] { w.write(ini); }, w.what);
    EXPECT_EQ(ini.readString("a", "y", "none"), "none") << w.what << ": nothing of it is held";
  }

  put("[a]\r\nx=1\r\n");
  IniFile ini(kPath, IniFile::Link::Follow, IniFile::Missing::Refuse);
  ini.writeString("a", "y", "2");
  EXPECT_EQ(bytes(), "[a]\r\nx=1\r\ny=2\r\n");
}

TEST_F(IniTest, FailuresNameTheFile) {
  // Writing a file beneath it makes folder.ini a folder, so the path exists but can't be read as a
  // file.
  drive.writeFile(QStringLiteral("c:\\folder.ini\\inside"), "x");
  try {
    IniFile ini(QStringLiteral("c:\\folder.ini"));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("folder.ini"))) << e.what();
  }
  // Opening succeeds because a missing file reads as empty; the error comes with the write, whose
  // folder doesn't exist.
  IniFile nowhere(QStringLiteral("c:\\no\\such\\place.ini"));
  try {
    nowhere.writeString("a", "x", "1");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("place.ini"))) << e.what();
  }
}

TEST_F(IniTest, EveryOperationSeesTheFileAsItIsNow) {
  put("[a]\r\nx=1\r\n");
  // Both are opened before either writes, so a copy kept from opening would be out of date in the
  // steps below.
  IniFile first(kPath), second(kPath);
  second.writeString("a", "y", "2");
  EXPECT_EQ(first.readString("a", "y", ""), "2");
  first.writeString("a", "z", "3"); // must not lose the other object's y
  EXPECT_EQ(bytes(), "[a]\r\nx=1\r\ny=2\r\nz=3\r\n");
  put("[b]\r\n");
  EXPECT_EQ(second.readSections(), QStringList{"b"});
}

TEST_F(IniTest, UpdatesCollectWritesAndSaveOnce) {
  put("[a]\r\n");
  {
    IniFile ini(kPath);
    ini.beginUpdate();
    // Updates nest: the first `endUpdate` below only closes the inner one and the file stays
    // "[a]", while the object already answers with the pending values. The second saves.
    ini.beginUpdate();
    for (int i = 0; i < 1000; ++i)
      ini.writeInteger("a", QStringLiteral("k%1").arg(i), i);
    ini.endUpdate();
    EXPECT_EQ(bytes(), "[a]\r\n");
    EXPECT_EQ(ini.readInteger("a", "k999", -1), 999);
    ini.endUpdate();
    // A new object has none of the pending state, so the 1000 keys it finds come from the file.
    EXPECT_EQ(IniFile(kPath).readSection("a").size(), 1000);
    ini.beginUpdate();
    ini.writeString("a", "last", "1");
  } // an update left open is saved when the object goes
  EXPECT_TRUE(bytes().endsWith("k999=999\r\nlast=1\r\n"));
}

// An update that an error leaves unfinished (a name refused midway, after
// a section was erased) writes nothing of it: the file keeps its old text.
TEST_F(IniTest, AnUpdateAnErrorLeavesUnfinishedWritesNothing) {
  put("[groups]\r\nSouth=\r\nNorth=\r\n");
  try {
    // Declared inside the try block so that it's destroyed while the error unwinds, before the
    // bytes are checked. An open update is saved when its object goes normally, but must not be
    // here, or the file would be left with only "North".
    IniFile ini(kPath);
    ini.beginUpdate();
    ini.eraseSection("groups");
    ini.writeString("groups", "North", "");
    ini.writeString("groups", "South\tWest", "");
    ini.endUpdate();
    ADD_FAILURE() << "written";
  } catch (const Error&) {
  }
  EXPECT_EQ(bytes(), "[groups]\r\nSouth=\r\nNorth=\r\n");
}

// Many keys of a section written at once give the text of writing them one
// by one, whatever the section: new, the last, or one in the middle, with
// keys already there, keys repeated and a value that does not change.
TEST_F(IniTest, KeysWrittenTogetherReadAsWrittenOneByOne) {
  // The last section has no final line end, and an empty line and a comment follow the middle one,
  // so both writing paths must place new keys correctly in each.
  const QByteArray start = "; head\r\n[mid]\r\nold=1\r\nSame=2\r\n\r\n; next\r\n[last]\r\nz=0";
  // "new" comes twice, so its later value "c" must win; "OLD" must find old, "same" already holds
  // 2, and " spaced " is trimmed.
  const QList<QPair<QString, QString>> values{{"new", "a"},      {"OLD", "3"}, {"same", "2"},
                                              {" spaced ", "b"}, {"new", "c"}, {"Другой", "д"}};
  for (const char* section : {"mid", "last", "fresh", "MID"}) {
    SCOPED_TRACE(section);
    put(start);
    {
      IniFile ini(kPath);
      for (const auto& [key, value] : values)
        ini.writeString(QString::fromLatin1(section), key, value);
    }
    const QByteArray oneByOne = bytes();
    put(start);
    IniFile(kPath).writeStrings(QString::fromLatin1(section), values);
    EXPECT_EQ(bytes(), oneByOne);
  }
  put(start);
  // "fine" is valid and comes first, yet it isn't written: one bad name refuses the whole set.
  EXPECT_THROW(IniFile(kPath).writeStrings("mid", {{"fine", "1"}, {"bad=key", "2"}}), Error);
  EXPECT_EQ(bytes(), start);
}

TEST_F(IniTest, RelativePathIsFixedWhenOpened) {
  DriveMap::instance().setCurrentDir(QStringLiteral("c:\\"));
  // Written only so that the folder c:\sub exists to become the current one.
  drive.writeFile(QStringLiteral("c:\\sub\\keep.txt"), "x");
  IniFile ini(QStringLiteral("rel.ini"));
  DriveMap::instance().setCurrentDir(QStringLiteral("c:\\sub"));
  ini.writeString("a", "x", "1");
  EXPECT_TRUE(files::fileExists(QStringLiteral("c:\\rel.ini")));
  EXPECT_FALSE(files::fileExists(QStringLiteral("c:\\sub\\rel.ini")));
}

TEST_F(IniTest, ASaveThatFailsMidwayLeavesTheOldFileAndFails) {
  put("[Settings]\r\ncnum=2\r\n");
  const QByteArray old = bytes();
  // The value alone is 5000 bytes in code page 1251, over the 4096 limit, so the save can't
  // complete.
  const std::optional<bool> saved = testsupport::succeedsUnderFileSizeLimit(4096, [] {
    IniFile(kPath).writeString(QStringLiteral("Settings"), QStringLiteral("note"), QString(5000, u'x'));
    return true;
  });
  EXPECT_EQ(saved, std::optional<bool>(false));
  EXPECT_EQ(bytes(), old);
  // Main.ini must be the only file in the folder, so a failed save leaves no partial file beside
  // it.
  EXPECT_EQ(files::listFiles(QStringLiteral("c:\\Pelvorn")), QStringList{"Main.ini"});
}
