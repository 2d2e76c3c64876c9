// Line-level rules of the '#'-separated texts.
#include "engine/hashtext.h"
#include "platform/core/error.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace hashtext;

namespace {

// Builds a line of n fields "f0".."f<n-1>", with overrides by position.
QString line(int n, const QMap<int, QString>& set = {}) {
  // A position missing from set falls back to its own "f<i>", so a test spells out just the fields
  // it cares about: line(3, {{1, "x"}}) is "f0#x#f2". Keys at n or above are ignored, because the
  // loop stops before them.
  QStringList f;
  for (int i = 0; i < n; ++i)
    f << set.value(i, QStringLiteral("f%1").arg(i));
  return join(f);
}

} // namespace

// An empty field in front or in the middle is kept, while an empty rest ends the split: "a##c"
// gives three fields, "#b" two, and "" none at all. With max 2, "a#b#c#d" gives "a" and "b"; the
// rest is dropped and not glued to the last field.
TEST(HashText, SplitFirstStopsAtCountAndAtEmptyRest) {
  struct Case {
    QString line;
    int max;
    QStringList fields;
  } cases[] = {
      {"a##c", 5, {"a", "", "c"}}, {"a#b#", 5, {"a", "b"}}, // the empty last field is a missing position
      {"#b", 5, {"", "b"}},        {"a#b#c#d", 2, {"a", "b"}}, {"", 5, {}}, {"abc", 1, {"abc"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(splitFirst(c.line, c.max), c.fields) << c.line.toStdString();
}

// Each break, a CR LF pair, a lone CR or a lone LF, is one blank: the words
// on either side never run together.
TEST(HashText, EachLineBreakBecomesOneBlank) {
  // The last row is the one that tells the two functions apart: printedValue also drops the '#',
  // lineBreaksAsBlanks keeps it. In "a\n\rb" the LF comes first, so the two characters are no CR
  // LF pair and give two blanks.
  const struct {
    const char* value;
    const char* blanked;
    const char* printed;
  } cases[] = {
      {"один\r\nдва", "один два", "один два"}, {"a\r\n\r\nb", "a  b", "a  b"},
      {"a\rb\nc", "a b c", "a b c"},           {"a\n\rb", "a  b", "a  b"},
      {"строка\r", "строка ", "строка "},      {"a=b", "a=b", "a=b"},
      {"цех #2\r\nб", "цех #2 б", "цех 2 б"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lineBreaksAsBlanks(QString::fromUtf8(c.value)), QString::fromUtf8(c.blanked)) << c.value;
    EXPECT_EQ(printedValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.printed)) << c.value;
  }
  EXPECT_FALSE(hasLineBreak("abc"));
  EXPECT_TRUE(hasLineBreak("a\rb"));
}

// A NUL or a 0x1A ends a text for its reader, and no control character
// shows in it: none reaches a line, a blank takes its place, however the line
// is built. CR and LF are left to the text's mode, which decides their fate.
TEST(HashText, ControlCharactersInAValueBecomeBlanks) {
  // Both are built from a QChar, since a C string literal would end at the NUL and give an empty
  // text.
  const QString nul = QString(QChar(0)), eof = QString(QChar(0x1A));
  EXPECT_EQ(join({"Дир" + nul + "ектор", eof + "x", "y"}), "Дир ектор# x#y");
  QString built = "a";
  // One blank is written for each control character, so the 0x1A and the NUL after "b" leave two.
  // Nothing is trimmed, and the '#' between the fields comes from appendField itself.
  appendField(built, 1, "b" + eof + nul);
  appendField(built, 2, "c");
  EXPECT_EQ(built, "a#b  #c");
  // The same codes go through join and appendField, because a line can be built either way and
  // both must replace them. Here the control character stands inside the value for join and at its
  // start for appendField.
  for (const char16_t code : {0x01, 0x09, 0x0B, 0x1B, 0x1F, 0x7F}) {
    const QString control(QChar{code});
    EXPECT_EQ(join({"а" + control + "б", "в"}), "а б#в") << int(code);
    QString line = "x";
    appendField(line, 1, control + "y");
    EXPECT_EQ(line, "x# y") << int(code);
  }
  // join must not touch CR LF: a value blanked this early could no longer be written with its line
  // breaks in a mode that keeps them.
  EXPECT_EQ(join({"а\r\nб"}), "а\r\nб");
}

// Every control character but CR and LF becomes a blank, and nothing else
// does: the blanks, the letters of both alphabets, a no-break space, the
// line separator and the characters the code page lacks stay as they are.
TEST(HashText, OnlyControlCharactersAreBlanked) {
  // The rows stand at the edges of the ranges: 0x1F against 0x20, 0x7E against 0x7F, and 0x9F
  // against 0xA0. A comparison off by one in the predicate fails at least one of them.
  const struct {
    char16_t code;
    bool blanked;
  } cases[] = {
      {0x00, true},  {0x09, true},  {0x0A, false},   {0x0D, false},   {0x1F, true},    {0x20, false},
      {0x7E, false}, {0x7F, true},  {0x80, true},    {0x85, true},    {0x9F, true},    {0xA0, false},
      {u'Ж', false}, {u'ё', false}, {0x04D9, false}, {0x2028, false}, {0x2212, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    const QChar ch(c.code);
    EXPECT_EQ(isBlankedInText(ch), c.blanked);
    const QString value = QStringLiteral("а") + ch + QStringLiteral("б");
    // The predicate, join and appendField are held to the same expectation, so a change to one of
    // them that the others do not follow shows up here.
    const QString written = c.blanked ? QStringLiteral("а б") : value;
    EXPECT_EQ(join({value, "x"}), written + "#x");
    QString line = "x";
    appendField(line, 1, value);
    EXPECT_EQ(line, "x#" + written);
  }
}

// Everything up to and including the place is cut, together with the blanks and commas behind it:
// "Тверь , ,, ул. Мира" becomes "ул. Мира". An address that ends with the place therefore becomes
// empty, even if a street stood before it. The match is case-sensitive, and without a match, or
// with an empty place, the address is returned unchanged, leading comma included.
TEST(HashText, TidyAddress) {
  struct Case {
    QString place, address, expected;
  } cases[] = {
      {"Тверь", "Тверь, ул. Мира, 5", "ул. Мира, 5"},
      {"Тверь", "обл. Тверская, г. Тверь, ул. Мира", "ул. Мира"},
      {"Тверь", "Тверь", ""},
      {"Тверь", "ул. Мира, Тверь", ""},
      {"Город Тверь", "Город Тверь, ул. Мира", "Город Тверь, ул. Мира"},
      {"город Тверь", "город Тверь, ул. Мира", "ул. Мира"},
      {"Тверь", ", ул. Мира", ", ул. Мира"},
      {"Тверь", "Тверь , ,, ул. Мира", "ул. Мира"},
      {"Тверь", "ТВЕРЬ, ул. Мира", "ТВЕРЬ, ул. Мира"},
      {"", " , ул. Мира", " , ул. Мира"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tidyAddress(c.place, c.address), c.expected) << c.address.toStdString();
}

// 23 fields come in and 22 go out. Field 21 becomes "*" when it is exactly "1" and empty
// otherwise, so " 1" and "01" do not count. Field 22 is appended to field 7 after a ';' and
// disappears as a field of its own; an empty one adds nothing, not even the ';'. Fields 8 and 9 go
// through the same cut of the place as in TidyAddress.
TEST(HashText, ProportionalLayout) {
  struct Case {
    QMap<int, QString> in;
    int fieldsIn;
    QMap<int, QString> out; // expected overrides of positions 0-21
  } cases[] = {
      {{{21, "1"}, {22, ""}}, 23, {{21, "*"}}},
      {{{21, "0"}, {22, ""}}, 23, {{21, ""}}},
      {{{21, " 1"}, {22, ""}}, 23, {{21, ""}}},
      {{{21, "01"}, {22, ""}}, 23, {{21, ""}}},
      {{{21, ""}, {22, ""}}, 23, {{21, ""}}},
      {{{7, ""}, {21, "1"}, {22, "МГУ"}}, 23, {{7, ";МГУ"}, {21, "*"}}},
      {{{7, "инженер"}, {21, "1"}, {22, "МГУ"}}, 23, {{7, "инженер;МГУ"}, {21, "*"}}},
      {{{8, "Тверь"}, {9, "Тверь, ул. Мира"}, {21, "1"}, {22, ""}},
       23,
       {{8, "Тверь"}, {9, "ул. Мира"}, {21, "*"}}},
      // 25 fields read as their first 23.
      {{{21, "1"}, {22, "x"}}, 25, {{7, "f7;x"}, {21, "*"}}},
  };
  for (const Case& c : cases) {
    QStringList expected;
    // The expected field is looked up in out first, then in the input overrides, then as the
    // default. A row therefore lists in out just what the transformation changes, and field 22 is
    // never expected because the loop ends at 21.
    for (int i = 0; i < 22; ++i)
      expected << c.out.value(i, c.in.value(i, QStringLiteral("f%1").arg(i)));
    EXPECT_EQ(transformLine(ListText::Proportional, line(c.fieldsIn, c.in)), join(expected));
  }
}

// The layouts differ in their tail. The federal one joins fields 17 and 18 with ';', which is left
// out when either is empty, so 19 fields become 18. The regional one puts a single empty field
// there. The candidate one moves f5 to the end behind three empty fields, giving 20. The
// majoritarian one keeps 19 of 23 fields and tidies the address in field 8 by the place in field
// 7.
TEST(HashText, RepresentativeLayouts) {
  struct Case {
    ListText kind;
    QString in;
    QString out;
  } cases[] = {
      {ListText::Majoritarian, line(23, {{7, "Тверь"}, {8, "Тверь, д. 1"}}),
       join(QStringList{line(7), "Тверь", "д. 1", line(19).section('#', 9)})},
      {ListText::RepresentativesFederal, line(19), line(17) + "#f17;f18"},
      {ListText::RepresentativesFederal, line(19, {{17, ""}}), line(17) + "#f18"},
      {ListText::RepresentativesFederal, line(19, {{18, ""}}), line(18)},
      {ListText::RepresentativesRegional, line(19), line(17) + "#"},
      {ListText::RepresentativesCandidate, line(19),
       "f0#f1#f2#f3#f4#f6#f7#f8#f9#f10#f11#f12#f13#f14#f15#f16####f5"},
      {ListText::RegionalRepresentatives, line(20), line(18) + "#f18;f19"},
      {ListText::RegionalRepresentatives, line(20, {{18, ""}}), line(18) + "#f19"},
      {ListText::TrustedPersons, line(15, {{12, "Тверь"}, {13, "Тверь,ул. Мира"}}),
       line(12) + "#Тверь#ул. Мира#f14"},
      // A line ending in "#" has an empty last field.
      {ListText::TrustedPersons, line(14) + "#", line(15, {{14, ""}})},
  };
  for (const Case& c : cases) {
    const QString out = transformLine(c.kind, c.in);
    EXPECT_EQ(out, c.out) << c.in.toStdString();
    // splitAll counts empty fields at the end too, which splitFirst would lose. The count has to
    // hold for outputs such as line(17) + "#", whose 18th field is empty.
    EXPECT_EQ(splitAll(out).size(), outputFieldCount(c.kind));
  }
}

TEST(HashText, ShortLinesStillGiveEveryOutputField) {
  for (ListText kind : {ListText::Proportional, ListText::Majoritarian, ListText::RepresentativesFederal,
                        ListText::RepresentativesRegional, ListText::RepresentativesCandidate,
                        ListText::RegionalRepresentatives, ListText::TrustedPersons}) {
    // N fields need N - 1 separators. "a#b" already has one, so N - 2 are added; the empty line
    // needs all N - 1. For the 22 fields of the proportional layout that is 20 and 21.
    EXPECT_EQ(transformLine(kind, "a#b"), "a#b" + QString(outputFieldCount(kind) - 2, '#'));
    EXPECT_EQ(transformLine(kind, ""), QString(outputFieldCount(kind) - 1, '#'));
  }
}

TEST(HashText, FilterTests) {
  // The key is the four parts put together without separators, and the line's fields are joined
  // the same way before the comparison. Fields after the compared ones, such as "дом", do not
  // matter.
  const QString key = personLineKey("Иванов", "Иван", "Иванович", "01.02.1960");
  EXPECT_TRUE(propertyLineMatches("Иванов#Иван#Иванович#01.02.1960#дом", key));
  EXPECT_TRUE(propertyLineMatches("Иванов#ИванИванович##01.02.1960", key)); // the key is one text
  EXPECT_FALSE(propertyLineMatches("иванов#Иван#Иванович#01.02.1960", key));
  EXPECT_FALSE(propertyLineMatches("Петров#Иван#Иванович#01.02.1960", key));
  // A list line has two fields in front of the name, so the key is compared with fields 2 to 5.
  // The same person at the start of the line is no match.
  EXPECT_TRUE(listLineMatches("1#2#Иванов#Иван#Иванович#01.02.1960#x", key));
  EXPECT_FALSE(listLineMatches("Иванов#Иван#Иванович#01.02.1960#x#y", key));
  // An empty key matches a line whose compared fields are all empty, whether they are present or
  // missing.
  EXPECT_TRUE(propertyLineMatches("", ""));
  EXPECT_TRUE(propertyLineMatches("###", ""));

  // Position 21 must be exactly "*", the mark that the proportional layout writes there in place
  // of "1". A line still carrying the "1" is not yet transformed and does not pass, nor does one
  // too short to have the position.
  EXPECT_TRUE(partyMemberLine(line(22, {{21, "*"}})));
  EXPECT_FALSE(partyMemberLine(line(22, {{21, "1"}})));
  EXPECT_FALSE(partyMemberLine(line(22, {{21, "* "}})));
  EXPECT_FALSE(partyMemberLine("a#b"));
  EXPECT_TRUE(partyMemberLine(line(40, {{21, "*"}})));
}

TEST(HashText, RegionalGroupsLines) {
  const QStringList subjects{"Тверская область", "Псковская область", "Новгородская область"};
  // The members of a group are indexes into subjects, counted from 0 and kept as text: "0" and "2"
  // pick the first and third names, which are joined with ", ". A group without members still gets
  // its line.
  QList<RegionalGroup> groups{{"Северная", {"0", "2"}}, {"Южная", {}}};
  EXPECT_EQ(regionalGroupsLines(true, 2, subjects, groups),
            (QStringList{"0##", "1#Северная#Тверская область, Новгородская область", "2#Южная#"}));
  // With 2 as the second argument the lines are numbered by position. With 1 the group's name
  // serves as the number too, so "5" comes out as "5#5#". The flag in front decides whether the
  // "0##" line is added.
  EXPECT_EQ(regionalGroupsLines(false, 1, subjects, {{"5", {"1"}}}), QStringList{"5#5#Псковская область"});
  EXPECT_EQ(regionalGroupsLines(true, 1, subjects, {}), QStringList{"0##"});

  // The valid "0" ahead of the bad index does not save the group: one index that is past the end,
  // negative, not a number or empty fails the whole call.
  for (const char* bad : {"3", "-1", "x", ""}) {
    EXPECT_THROW(regionalGroupsLines(false, 2, subjects, {{"Г", {"0", bad}}}), platform::Error) << bad;
  }
}

TEST(HashText, NominationLayouts) {
  QMap<QString, QString> pres{{"CODE", "ПП"},
                              {"CONFNAME", "Партия"},
                              {"ILAST_NAME", "Иванов"},
                              {"IF_NAME", "Иван"},
                              {"IMID_NAME", "Иванович"},
                              {"DATE_BIRTH", "01.02.1960"},
                              {"DLS", "Председатель"},
                              {"NLS", "П.П. Петров"},
                              {"NAME2", "С.С. Сидоров"},
                              {"CONFDATE", "10.06.2024"},
                              {"RLAST_NAME", "Иванова"},
                              {"RF_NAME", "Ивана"},
                              {"RMID_NAME", "Ивановича"}};
  QMap<QString, QString> wife{{"LAST_NAME", "Иванова"},
                              {"FIRST_NAME", "Мария"},
                              {"MID_NAME", "Петровна"},
                              {"DATE_BIRTH", "03.04.1962"},
                              {"RELATION", "супруга"}};
  // The returned lookup holds a reference to the map, so the map must outlive it. A name that is
  // not in the map reads as an empty string, which is what the last case relies on.
  auto of = [](const QMap<QString, QString>& m) { return [&m](const QString& c) { return m.value(c); }; };

  EXPECT_EQ(nominationLine(of(pres), of(wife)),
            "Партия#Иванов#Иван#Иванович#01.02.1960#Председатель#П.П. Петров##10.06.2024#ПП#"
            "Иванова#Мария#Петровна#03.04.1962#супруга#Иванова#Ивана#Ивановича");
  // CODE decides which fields are filled: "ПП" writes DLS and leaves the place of NAME2 empty,
  // "СМ" does the reverse. The empty fields stay in the line, so the positions behind them do not
  // move.
  pres["CODE"] = "СМ";
  pres["CONFNAME"] = "";
  EXPECT_EQ(nominationLine(of(pres), of(wife)),
            "#Иванов#Иван#Иванович#01.02.1960##П.П. Петров#С.С. Сидоров#10.06.2024#СМ#"
            "Иванова#Мария#Петровна#03.04.1962#супруга#Иванова#Ивана#Ивановича");
  EXPECT_EQ(nominationHeaderLines(of(pres)), (QStringList{"СМ", "Иванова Ивана Ивановича"}));
  QMap<QString, QString> none;
  // Lookups that know nothing still give all 18 fields, hence 17 separators.
  EXPECT_EQ(nominationLine(of(none), of(none)), QString(17, '#'));
}
