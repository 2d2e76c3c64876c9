// The document engine: template markup, the shipped templates filled from
// small texts, its failures, and the preview window.
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/document_preview.h"
#include "platform/widgets/document_template.h"
#include "support/file_size_limit.h"
#include "support/snapshot.h"
#include "support/temp_drive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using platform::DocumentOffice;
using platform::DocumentTemplate;

namespace {

// Both folders end in a backslash because file names are appended to them directly. They are
// Windows paths; drive_ turns them into real files, so a path built from them goes through host()
// before QFile can open it.
const QString Docs = QStringLiteral("c:\\Pelvorn\\base\\docs\\");
const QString Out = QStringLiteral("c:\\Pelvorn\\out\\");

// A file that cannot be opened reads as empty bytes, the same as an empty file. Tests that compare
// a page with a stored expected page therefore first assert that the expected bytes are not empty.
QByteArray readHost(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drive C: in a temporary folder with the shipped templates in the documents
// folder and the fixture texts in the out folder.
class Documents : public ::testing::Test {
protected:
  // Runs before each test on a fresh fixture, so a test may overwrite a template or a text without
  // affecting the next one. Files are copied byte for byte with no change of encoding.
  void SetUp() override {
    const QDir shipped(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.doc")}, QDir::Files))
      drive_.writeFile(Docs + name, readHost(shipped.filePath(name)));
    // Just the *.txt fixtures are copied. A test that needs an .ini file in the out folder writes
    // it itself.
    const QDir texts(QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/platform/widgets/documents"));
    for (const QString& name : texts.entryList({QStringLiteral("*.txt")}, QDir::Files))
      drive_.writeFile(Out + name, readHost(texts.filePath(name)));
    drive_.writeFile(QStringLiteral("c:\\Pelvorn\\rptpropdoc.txt"), "1");
    drive_.writeFile(QStringLiteral("c:\\Pelvorn\\rptpropadr.txt"), "0");
  }

  // Gives the real path behind a drive C: path, for checks that look at the disk with Qt instead
  // of through the engine.
  QString host(const QString& winPath) const { return drive_.host(winPath); }
  // Encodes the text as cp1251. Writing to a name that already exists replaces its content; tests
  // rely on this to swap a fixture text for their own.
  void writeText(const QString& winPath, const QString& text) {
    drive_.writeFile(winPath, platform::toCp1251(text));
  }
  // Fills a template given as text (saved as docs\t.doc).
  QString fill(const QString& text) {
    // Each call overwrites the same t.doc and loads it anew, so cases in a loop do not see each
    // other's markup. The fixed name matters too: error messages are expected to begin with it,
    // and markup that includes t.doc includes itself.
    writeText(Docs + QStringLiteral("t.doc"), text);
    return DocumentTemplate::load(Docs + QStringLiteral("t.doc")).fill(Out);
  }
  // Returns the message of the platform::Error that filling raised, or an empty string when
  // nothing was thrown. Exceptions of other types pass through and fail the test.
  QString fillError(const QString& text) {
    try {
      fill(text);
    } catch (const platform::Error& e) {
      return e.message();
    }
    return QString();
  }

  TempDrive drive_;
};

// The templates ask for "Times New Roman"; the narrow columns of the
// landscape lists hold their dates and titles only in a face of its widths,
// with Cyrillic letters, which tools/install-deps.sh installs.
TEST(DocumentType, TheTemplatesTypeIsSetInAFaceOfItsWidths) {
  // Regular and bold are looked up separately, because a system can have one of them installed and
  // substitute another face for the other.
  for (const bool bold : {false, true}) {
    QFont type(QStringLiteral("Times New Roman"));
    type.setBold(bold);
    // QFont keeps the family that was asked for; QFontInfo tells which one was really matched. The
    // request for Times New Roman must come out as Liberation Serif, whose character widths are
    // the same.
    const QFontInfo found(type);
    EXPECT_EQ(found.family(), QStringLiteral("Liberation Serif")) << (bold ? "bold" : "regular");
    EXPECT_EQ(found.bold(), bold);
    // A family can match by name and still lack Cyrillic, so one Cyrillic letter is looked up in
    // the font itself.
    EXPECT_TRUE(QFontMetricsF(type).inFont(QChar(u'Ж')));
  }
}

TEST_F(Documents, MarkupIsReplacedByTheTexts) {
  // The third line carries an ampersand to show that field values are escaped: "a&b" must come out
  // as "a&amp;b". The empty last field of the second line serves the case that compares with an
  // empty value.
  writeText(Out + QStringLiteral("a.txt"), QStringLiteral("1#Север#x\r\n0#Общая#\r\n2#Юг#a&b\r\n"));
  writeText(Out + QStringLiteral("b.txt"), QStringLiteral("2#второй\r\n1#первый\r\n"));
  writeText(QStringLiteral("c:\\Pelvorn\\opt.txt"), QStringLiteral("1"));
  // A whole page with html and body tags, yet the include is expected to give just "[Север]": the
  // content of the body is inserted without the tags around it.
  writeText(Docs + QStringLiteral("part.doc"),
            QStringLiteral("<html><body>[<field src=\"a.txt\" pos=\"1\">]</body></html>"));
  // Its field names no src, so it can be filled only inside rows, where it takes the current line
  // of the including template. For b.txt that gives "(второй)(первый)".
  writeText(Docs + QStringLiteral("row.doc"), QStringLiteral("(<field pos=\"1\">)"));
  // The heading contains a # and an empty line follows it. With whole="1" the line stays one
  // field, "<b>Раздел #1<b>"; without it field 0 stops at the #, giving "<b>Раздел ". The empty
  // line still counts as a row and yields "()".
  writeText(Out + QStringLiteral("r.txt"), QStringLiteral("<b>Раздел #1<b>\r\n\r\n    строка#2\r\n"));
  // Three lines share a surname but belong to two people. Grouping by positions 0-1 gives
  // "|ab|c|d", while grouping by position 0 alone merges them into "|abc|d".
  writeText(Out + QStringLiteral("p.txt"),
            QStringLiteral("Рябинин#Олег#a\r\nРябинин#Олег#b\r\nРябинин#Артем#c\r\n"
                           "Рябинина#Екатерина#d\r\n"));
  writeText(
      Out + QStringLiteral("places.txt"),
      QStringLiteral(
          "Тверская область, город Тверь#Тверская область\r\nг. Тверь#Тверская область\r\nМосква#\r\n"));
  // Section and key are written with capitals and asked for in lower case, so the lookup must
  // ignore case. The spaces around the equals sign are dropped and the angle brackets in the value
  // are escaped.
  writeText(Out + QStringLiteral("s.ini"), QStringLiteral("[Defaults]\r\nName = Выборы <мэра>\r\n"));
  // The filled text is compared whole, so spaces and separators in the markup count. Two traces:
  // rows over a.txt with pos 0 not "0" skip the second line and number the kept ones 1 and 2,
  // giving "11 22 "; find-pos and find-field take field 0 of the current row, such as "2", and
  // read the line of a.txt that starts with it, "Юг".
  const struct {
    const char* markup;
    const char* filled;
  } cases[] = {
      {"<field src=\"a.txt\" line=\"2\" pos=\"1\">", "Общая"},
      {"<FIELD SRC='a.txt' POS=1>", "Север"},
      {"[<field src=\"a.txt\" line=\"9\" pos=\"0\">|<field src=\"a.txt\" pos=\"7\">]", "[|]"},
      {"<field src=\"a.txt\" line=\"3\" pos=\"2\">", "a&amp;b"},
      {"<rows src=\"a.txt\">(<counter>:<field pos=\"1\">)</rows>", "(1:Север)(2:Общая)(3:Юг)"},
      {"<rows src=\"a.txt\" pos=\"0\" not=\"0\"><counter><field pos=\"0\"> </rows>", "11 22 "},
      {"<rows src=\"b.txt\"><field pos=\"1\">=<field src=\"a.txt\" pos=\"1\" find-pos=\"0\" "
       "find-field=\"0\"> </rows>",
       "второй=Юг первый=Север "},
      {"<rows src=\"a.txt\"><group pos=\"2\">|</group><field pos=\"0\"></rows>", "|1|0|2"},
      // A person is the four fields: one who shares a surname starts a group of his own.
      {"<rows src=\"p.txt\"><group pos=\"0-1\">|</group><field pos=\"2\"></rows>", "|ab|c|d"},
      {"<rows src=\"p.txt\"><group pos=\"0\">|</group><field pos=\"2\"></rows>", "|abc|d"},
      {"<rows src=\"b.txt\"><group pos=\"0\">#</group><if pos=\"0\" equals=\"1\">one</if><if pos=\"0\" "
       "not=\"1\">"
       "other</if></rows>",
       "#other#one"},
      {"<if src=\"c:\\Pelvorn\\opt.txt\" equals=\"1\">on</if><if src=\"c:\\Pelvorn\\opt.txt\" "
       "not=\"1\">off</if>",
       "on"},
      {"<if src=\"a.txt\" line=\"2\" pos=\"2\" equals=\"\">empty</if>", "empty"},
      {"<include src=\"part.doc\">", "[Север]"},
      {"<rows src=\"b.txt\"><include src=\"row.doc\"></rows>", "(второй)(первый)"},
      {"<field src=\"s.ini\" section=\"defaults\" key=\"name\">", "Выборы &lt;мэра&gt;"},
      {"[<field src=\"s.ini\" section=\"other\" key=\"name\">|<field src=\"none.ini\" section=\"d\" "
       "key=\"k\">]",
       "[|]"},
      {"<rows src=\"r.txt\" whole=\"1\">(<field pos=\"0\">)</rows>",
       "(&lt;b&gt;Раздел #1&lt;b&gt;)()(    строка#2)"},
      {"<rows src=\"r.txt\" whole=\"1\" pos=\"0\" starts=\"<b>\">[<field pos=\"0\" strip=\"<b>\">]</rows>",
       "[Раздел #1]"},
      {"<rows src=\"r.txt\"><if pos=\"0\" starts=\"&lt;b&gt;\">h:</if><field pos=\"0\">;</rows>",
       "h:&lt;b&gt;Раздел ;;    строка;"},
      {"<if src=\"a.txt\" pos=\"1\" starts=\"Сев\">north</if><if src=\"a.txt\" pos=\"1\" "
       "starts=\"Юг\">south</if>",
       "north"},
      {"<field src=\"a.txt\" pos=\"2\" line=\"2\" strip=\"x\">|<field src=\"b.txt\" pos=\"1\" strip=\"о\">",
       "|второй"},
      // A region before a place only when the place does not name it.
      {"<rows src=\"places.txt\"><if pos=\"0\" lacks-field=\"1\"><field pos=\"1\">, </if><field "
       "pos=\"0\">;</rows>",
       "Тверская область, город Тверь;Тверская область, г. Тверь;Москва;"},
      {"<p class=\"x\">text <!-- <field pos=\"1\"> --> <br></p>",
       "<p class=\"x\">text <!-- <field pos=\"1\"> --> <br></p>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fill(QString::fromUtf8(c.markup)), QString::fromUtf8(c.filled)) << c.markup;
}

// An inner rows element with match-pos and match-field keeps the lines whose match-pos fields
// equal the match-field fields of the enclosing row. The two lists are paired in order, so 0-3
// against 2-5 compares 0 with 2, 1 with 3, and so on.
TEST_F(Documents, NestedRowsKeepTheLinesThatMatchTheEnclosingRow) {
  // Two persons whose real estate shares the number 1: each co-owner belongs
  // to the row of its own person only.
  writeText(Out + QStringLiteral("nedv.txt"), QStringLiteral("Орлов#Иван#Петрович#01.01.1970#1#квартира\r\n"
                                                             "Орлов#Иван#Петрович#01.01.1970#2#гараж\r\n"
                                                             "Белова#Анна##02.02.1980#1#дом\r\n"));
  // Positions 0-4 are the person and the number of the property, 5 is the co-owner. The lines
  // stand in another order than in nedv.txt, and the last has number 3, which no property has, so
  // "Чужой" must not be printed in the joined list.
  writeText(Out + QStringLiteral("ppowners.txt"),
            QStringLiteral("Белова#Анна##02.02.1980#1#Белов\r\n"
                           "Орлов#Иван#Петрович#01.01.1970#1#Орлова\r\n"
                           "Орлов#Иван#Петрович#01.01.1970#1#Орлов-мл\r\n"
                           "Орлов#Иван#Петрович#01.01.1970#3#Чужой\r\n"));
  // A list line holds the person at 2-5; a declaration text at 0-3.
  writeText(Out + QStringLiteral("list.txt"), QStringLiteral("0#1#Белова#Анна##02.02.1980\r\n"));
  // In the first case the garage, number 2, has no co-owner line, so its inner rows come out
  // empty: "[гараж:]". In the second, two lines of nedv.txt are skipped before the house, yet its
  // counter is 1: the counter numbers kept lines, not lines of the file.
  const struct {
    const char* markup;
    const char* filled;
  } cases[] = {
      {"<rows src=\"nedv.txt\">[<field pos=\"5\">:<rows src=\"ppowners.txt\" match-pos=\"0-4\" "
       "match-field=\"0-4\"> <field pos=\"5\"></rows>]</rows>",
       "[квартира: Орлова Орлов-мл][гараж:][дом: Белов]"},
      // Differing pairs: the list's 2-5 against the declaration's 0-3.
      {"<rows src=\"list.txt\"><rows src=\"nedv.txt\" match-pos=\"0-3\" match-field=\"2-5\">"
       "<counter>.<field pos=\"5\"> </rows></rows>",
       "1.дом "},
      {"<rows src=\"list.txt\"><rows src=\"nedv.txt\" match-pos=\"0,1,2,3\" match-field=\"2-4,5\">"
       "<field pos=\"5\"></rows></rows>",
       "дом"},
      // The number alone joins both persons' rows: why the identity is part of the join.
      {"<rows src=\"nedv.txt\" pos=\"5\" equals=\"дом\"><rows src=\"ppowners.txt\" match-pos=\"4\" "
       "match-field=\"4\"><field pos=\"5\">;</rows></rows>",
       "Белов;Орлова;Орлов-мл;"},
      // A condition and a join together.
      {"<rows src=\"nedv.txt\" pos=\"4\" equals=\"1\"><rows src=\"ppowners.txt\" pos=\"5\" not=\"Орлова\" "
       "match-pos=\"0-4\" match-field=\"0-4\"><field pos=\"5\">;</rows>|</rows>",
       "Орлов-мл;|Белов;|"},
      // Positions the lines do not have read as empty on both sides.
      {"<rows src=\"list.txt\"><rows src=\"nedv.txt\" match-pos=\"9\" match-field=\"8\">"
       "<field pos=\"5\">,</rows></rows>",
       "квартира,гараж,дом,"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fill(QString::fromUtf8(c.markup)), QString::fromUtf8(c.filled)) << c.markup;
}

// What the documents printed wrong on the demonstration data, each shown by
// the line of a text that brought it out.
TEST_F(Documents, TheShippedTemplatesPrintWhatTheirTextsHold) {
  // A text that cannot be read stops the filling with an error, so the ones that these cases do
  // not fill are put in place as empty files. This also replaces fixture texts of the same names.
  for (const char* empty :
       {"doxod.txt", "trans.txt", "deneg.txt", "akcii.txt", "cenbm.txt", "nedv_ob.txt", "prch_ob.txt",
        "ppowners.txt", "cpowners.txt", "union_irpg.txt", "union_ag.txt", "dover.txt", "ig.txt"})
    writeText(Out + QLatin1String(empty), QString());
  // The four fields that identify a person. They are reused at different offsets: at the start of
  // a declaration line, but from position 2 in a list line.
  const QString person = QStringLiteral("Иванов#Иван#Иванович#01.01.1970");
  // One list line with five open places for the identity document: kind, series, number, date and
  // issuing body. The five-argument arg() call fills them in one pass.
  const QString listed =
      QStringLiteral("0#1#") + person +
      QStringLiteral("#г. Тверь#ООО Ромашка;директор#Тверская область, город Тверь#улица Советская, "
                     "дом 1#Тверская область#%1#%2#%3#%4#%5#690-001#высшее####*");
  const QString passport =
      listed.arg(QStringLiteral("паспорт гражданина РФ"), QStringLiteral("28 01"), QStringLiteral("123456"),
                 QStringLiteral("01.02.2015"), QStringLiteral("УМВД России по Тверской области"));
  // A temporary certificate has no series, so that field stays empty and the printed text must
  // begin with the number. Its date is the end of validity, not the day of issue.
  const QString temporary = listed.arg(QStringLiteral("временное удостоверение личности гражданина РФ"),
                                       QString(), QStringLiteral("6902117"), QStringLiteral("30.06.2027"),
                                       QStringLiteral("ОВМ УМВД России по городу Твери"));
  // The line has two dates, filled separately. The members_iag.doc case leaves the second empty
  // and still expects "действительно до 01.07.2027", so there the first one supplies the date.
  const QString member =
      QStringLiteral("4#Ефимова#Дарья#Константиновна#21.02.1999#Тверская область#город Тверь#"
                     "улица Никитина, дом 22#временное удостоверение личности гражданина РФ##"
                     "6902117#%1##%2#ОВМ УМВД России по городу Твери#");
  // The cases run in order on the same drive, and texts written for one stay for the next. The
  // second mazh.doc case lists no texts and reads the kand_m.txt of the case before it; the later
  // persons.doc cases change xl.ini and keep persons.txt. Reordering or removing a case can break
  // those after it.
  const struct {
    const char* document;
    // Names are relative to the out folder. An empty list means that the case works with what is
    // already there.
    QList<std::pair<QString, QString>> texts; // name, content
    const char* expected;
    const char* unexpected;
  } cases[] = {
      // The place of residence already names the region.
      {"prop_gd.doc",
       {{"kand_pr.txt", passport}},
       "<td>Тверская область, город Тверь</td>",
       "Тверская область, Тверская область"},
      {"d_prop_gd07.doc",
       {{"kand_pr.txt", passport}},
       "<td>Тверская область, город Тверь, улица Советская",
       "Тверская область, Тверская область"},
      {"mazh.doc",
       {{"kand_m.txt",
         "1#Заволжский одномандатный избирательный округ № 1#" + person +
             "#г. Тверь#Тверская область, город Тверь#улица Советская, дом 1#Тверская область#ООО#"
             "директор#паспорт гражданина РФ#28 01#123456#01.02.2015#УМВД#690-001#член партии"}},
       "<td>Заволжский одномандатный избирательный округ № 1</td>",
       "Тверская область, Тверская область"},
      {"mazh.doc", {}, "<td>Тверская область, город Тверь, улица Советская", "№ 1 Заволжский"},
      // A temporary certificate is valid until its date, issued by its body.
      {"members_irpg.doc",
       {{"members_irpg.txt", member.arg("30.06.2027", "30.06.2027")}},
       "6902117, действительно до 30.06.2027, выдано ОВМ УМВД России по городу Твери",
       "выдан 30.06.2027"},
      {"members_iag.doc",
       {{"members_ag.txt", member.arg("01.07.2027", QString())}},
       "6902117, действительно до 01.07.2027, выдано ОВМ",
       "выдан 01.07.2027"},
      {"prop_gd.doc",
       {{"kand_pr.txt", temporary}},
       "6902117, действительно до 30.06.2027, выдано ОВМ УМВД России по городу Твери",
       "выдан 30.06.2027"},
      {"prop_gd.doc",
       {{"kand_pr.txt", passport}},
       "123456, выдан 01.02.2015 УМВД России по Тверской области",
       "действительно до"},
      // A share goes with its kind of ownership; a location begins with the country.
      {"lux_gd07.doc",
       {{"kand_pr.txt", passport},
        {"nedv.txt", person + "#3#квартира###долевая#1#2#Россия#69#Тверская область, город Тверь#проспект "
                              "Чайковского, дом 28#58,3#"}},
       "<td>долевая, 1/2</td><td>Россия, Тверская область, город Тверь, проспект Чайковского, дом 28</td>",
       "Россия, 69"},
      // The leader of the party that nominated the candidate.
      {"dover_p07.doc",
       {{"union_gl.txt",
         "ПАРТИЯ#Рябинин#Олег#Владимирович#19.03.1971#Председатель партии#В.Н. Крылов##01.06.2026#ПП#"
         "Рябинина#Екатерина#Юрьевна#02.08.1974#жена"}},
       "Руководитель избирательного объединения<br>Председатель партии</td><td width=\"25%\">"
       "______________________</td><td width=\"30%\">В.Н. Крылов</td>",
       nullptr},
      // The district list's persons have no address to print; the other lists do.
      {"persons.doc",
       {{"persons.txt", passport}, {"xl.ini", "[list]\r\nname=m\r\n"}},
       "Место рождения",
       "Адрес места жительства"},
      {"persons.doc", {{"xl.ini", "[list]\r\nname=p\r\n"}}, "Адрес места жительства", nullptr},
      {"persons.doc",
       {{"xl.ini", "[list]\r\nname=m\r\ncode=носителя Север\r\n"}},
       "Адрес места жительства",
       nullptr},
  };
  for (const auto& c : cases) {
    // Adds the line end that a text line needs, unless the content already has one or is an .ini
    // file, which is written exactly as given.
    for (const auto& [name, content] : c.texts)
      writeText(Out + name,
                content.endsWith(u'\n') || name.endsWith(QLatin1String(".ini")) ? content : content + "\r\n");
    const QString filled = DocumentTemplate::load(Docs + QLatin1String(c.document)).fill(Out);
    EXPECT_TRUE(filled.contains(QString::fromUtf8(c.expected))) << c.document << ": " << c.expected;
    // A null here means that there is nothing to rule out. Without the test it would turn into an
    // empty string, which every page contains, and the check would fail.
    if (c.unexpected) {
      EXPECT_FALSE(filled.contains(QString::fromUtf8(c.unexpected))) << c.document << ": " << c.unexpected;
    }
  }
}

// The narrow first column of the regional groups keeps the words of its
// title whole on the printed page.
TEST_F(Documents, TheGroupNumberTitleBreaksOnlyBetweenWords) {
  // The filled page is laid out by QTextDocument without a window, so the line breaks can be read
  // from the layout of the title's block.
  QTextDocument document;
  document.setHtml(DocumentTemplate::load(Docs + QStringLiteral("regr.doc")).fill(Out));
  // QTextDocument has a margin of its own by default; it would narrow the columns and move the
  // breaks.
  document.setDocumentMargin(0);
  // The width is 180 mm turned into pixels at 96 per inch: 180 / 25.4 * 96 is about 680.
  document.setTextWidth(180 / 25.4 * 96); // A4 upright within its margins
  document.size();                        // laid out
  const QTextCursor title = document.find(QStringLiteral("Номер"));
  ASSERT_FALSE(title.isNull());
  const QTextBlock block = title.block();
  const QTextLayout* layout = block.layout();
  // With a single line the loop below would have nothing to check and the test would pass without
  // proving anything.
  ASSERT_GT(layout->lineCount(), 1);
  // Starts at the second line and looks at the character just before each line's start. If a line
  // starts at 6, character 5 must be a space; a break inside a word leaves a letter there.
  for (int i = 1; i < layout->lineCount(); ++i)
    EXPECT_EQ(block.text().at(layout->lineAt(i).textStart() - 1), u' ')
        << "line " << i << " of " << block.text().toStdString();
}

// Each case must fail with a message that names the template and the fault. The s.ini cases need
// no such file: none is written here, and the wrong set of attributes must be reported rather than
// the missing file.
TEST_F(Documents, BrokenMarkupIsReportedWithTheTemplateName) {
  // A src with ".." is refused even inside a full path, and an include refuses a full path
  // altogether. The include of t.doc names the very template being filled and ends at the nesting
  // limit instead of recursing without end.
  const struct {
    const char* markup;
    const char* message;
  } cases[] = {
      {"<rows src=\"union.txt\">", "не закрыт элемент <rows>"},
      {"</if>", "закрывающий тег </if> без открывающего"},
      {"<field pos=\"1\">", "<field> без src вне <rows>"},
      {"<field src=\"union.txt\" pos=\"x\">", "недопустимое значение pos=\"x\""},
      {"<field src=\"union.txt\" pos=\"1\" colour=\"red\">", "неизвестный атрибут colour"},
      {"<field src=\"..\\secret.txt\" pos=\"0\">", "недопустимое имя файла"},
      {"<field src=\"c:\\Pelvorn\\..\\x.txt\" pos=\"0\">", "недопустимое имя файла"},
      {"<include src=\"c:\\other.doc\">", "недопустимое имя шаблона"},
      {"<include src=\"t.doc\">", "слишком глубокое вложение"},
      {"<counter>", "<counter> вне <rows>"},
      {"<if src=\"union.txt\">x</if>", "не задано условие"},
      {"<field src=\"missing.txt\" pos=\"0\">", "не удалось прочитать файл c:\\Pelvorn\\out\\missing.txt"},
      {"<field src=\"s.ini\" section=\"defaults\">", "src, section и key вместе"},
      {"<field src=\"s.ini\" section=\"defaults\" key=\"name\" pos=\"0\">", "не задается pos"},
      {"<if src=\"union.txt\" equals=\"1\" starts=\"1\">x</if>", "больше одного условия"},
      {"<rows src=\"union.txt\" starts=\"1\"></rows>", "условие без pos"},
      {"<rows src=\"union.txt\" whole=\"yes\"></rows>", "недопустимое значение whole"},
      {"<rows src=\"union.txt\" match-pos=\"0-4\" match-field=\"0-4\"></rows>",
       "<rows> с match-pos вне <rows>"},
      {"<rows src=\"union.txt\"><rows src=\"union.txt\" match-pos=\"0-4\"></rows></rows>",
       "match-pos и match-field задаются вместе"},
      {"<rows src=\"union.txt\"><rows src=\"union.txt\" match-pos=\"0-4\" match-field=\"2-5\"></rows></rows>",
       "разное число позиций"},
      {"<rows src=\"union.txt\"><rows src=\"union.txt\" match-pos=\"4-0\" match-field=\"0\"></rows></rows>",
       "недопустимое значение match-pos=\"4-0\""},
      {"<rows src=\"union.txt\"><rows src=\"union.txt\" match-pos=\"a\" match-field=\"0\"></rows></rows>",
       "недопустимое значение match-pos"},
      {"<if src=\"union.txt\" lacks-field=\"1\">x</if>", "с lacks-field не задается src"},
      {"<rows src=\"union.txt\"><if pos=\"0\" lacks-field=\"1\" equals=\"\">x</if></rows>",
       "больше одного условия"},
  };
  for (const auto& c : cases) {
    const QString message = fillError(QString::fromUtf8(c.markup));
    // Also catches markup that was accepted: fillError() then returns an empty string, which lacks
    // the prefix.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Шаблон t.doc: ")))
        << c.markup << ": " << message.toStdString();
    // Only a part of the message is required, so details such as the offending value may follow
    // it.
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.markup << ": " << message.toStdString();
  }
}

// Goes the way the program does: connect, open the template, run its macro, then take the filled
// page. The page is compared byte for byte in cp1251 with the stored one, so a change to the
// template or to a fixture text it reads needs a new expected file.
TEST_F(Documents, ProportionalListIsFilledAsExpected) {
  DocumentOffice office(Out);
  office.connect();
  office.openDocument(Docs + QStringLiteral("prop_gd.doc"));
  office.runMacro(QStringLiteral("list_print"));
  const QByteArray expected =
      readHost(QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/platform/widgets/documents/prop_gd.expected.html"));
  ASSERT_FALSE(expected.isEmpty());
  const QByteArray made = platform::toCp1251(office.documentHtml());
  if (made == expected) return;
  // On a difference the page just made is written to the build folder under the name of the
  // expected file, and the failure gives its path, so the two can be compared with a diff tool.
  QFile out(QStringLiteral(ROSTERRA_BINARY_DIR "/prop_gd.expected.html"));
  if (out.open(QIODevice::WriteOnly)) out.write(made);
  ADD_FAILURE() << "prop_gd differs; the page made is in " << out.fileName().toStdString();
}

TEST_F(Documents, CheckReportIsFilledAsExpected) {
  // Written here because SetUp copies no .ini files.
  writeText(
      Out + QStringLiteral("settings.ini"),
      QStringLiteral("[defaults]\r\nname=Выборы депутатов Законодательного Собрания Энской области\r\n"));
  DocumentOffice office(Out);
  office.connect();
  office.openDocument(Docs + QStringLiteral("report.doc"));
  office.runMacro(QStringLiteral("list_print"));
  const QByteArray expected =
      readHost(QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/platform/widgets/documents/report.expected.html"));
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(platform::toCp1251(office.documentHtml()), expected);
  // The comparison above needs no window; the preview is opened just when snapshots are asked for,
  // and closed again because it would outlive the office object.
  if (snapshotsWanted()) {
    office.setVisible(true);
    ASSERT_NE(office.preview(), nullptr);
    snapshot(*office.preview(), QStringLiteral("check_report_printed"));
    office.preview()->close();
  }
}

TEST_F(Documents, MediumTemplatesSaveTheirDocumentInTheOutFolder) {
  // The subject of the authority is at position 5 and its wording at position 17, the last. The
  // printed document joins them with a colon, which the final check of this test looks for.
  writeText(Out + QStringLiteral("upol.txt"),
            QStringLiteral("1#Орлов#Виктор#Николаевич#02.02.1970#по финансовым вопросам#паспорт#45 11#111111#"
                           "01.02.2019#ГУ МВД#АНО \"Центр\";юрист#консультант#г. Москва#ул. Тверская, д. 1#"
                           "+7 495 123-45-61#Московское отделение#распоряжаться средствами фонда\r\n"));
  for (const char* name : {"d_prop_s07.doc", "d_upol_gd07.doc"}) {
    DocumentOffice office(Out);
    office.connect();
    office.openDocument(Docs + QString::fromLatin1(name));
    office.runMacro(QStringLiteral("list_print"));
    // The name comes from the template itself and is relative to the out folder. If the macro
    // saved nothing under it, readHost() returns empty bytes and the comparison fails.
    const QString saved = DocumentTemplate::load(Docs + QString::fromLatin1(name)).saveName();
    EXPECT_EQ(readHost(host(Out + saved)), platform::toCp1251(office.documentHtml())) << name;
  }
  // The literal names kand_pr.doc and upol.doc also pin what saveName() returns for these two
  // templates.
  const QString kandPr = platform::fromCp1251(readHost(host(Out + QStringLiteral("kand_pr.doc"))));
  EXPECT_TRUE(kandPr.contains(QStringLiteral("ул. Ленина, д. 12, кв. 4"))); // no options for the medium
  EXPECT_TRUE(kandPr.contains(QStringLiteral("&lt;Сергеевна&gt;")));
  const QString upol = platform::fromCp1251(readHost(host(Out + QStringLiteral("upol.doc"))));
  EXPECT_TRUE(upol.contains(QStringLiteral("по финансовым вопросам: распоряжаться средствами фонда")));
}

// Saving must put a new file in place of the link. Writing through the link would destroy the data
// file it points to, so the test checks three things: the link is gone, the page is saved, and the
// target still holds its bytes.
TEST_F(Documents, ALinkInTheOutFolderIsReplacedByTheSavedDocumentAndWhatItPointedAtIsKept) {
  const QString data = QStringLiteral("c:\\Pelvorn\\base1\\actual\\union.dbf");
  drive_.writeFile(data, "union");
  const QString name = QStringLiteral("d_prop_s07.doc");
  // The name is needed before the macro runs, because the link has to be standing there when the
  // document is saved.
  const QString saved = Out + DocumentTemplate::load(Docs + name).saveName();
  ASSERT_TRUE(QFile::link(host(data), host(saved)));
  DocumentOffice office(Out);
  office.connect();
  office.openDocument(Docs + name);
  office.runMacro(QStringLiteral("list_print"));
  EXPECT_FALSE(QFileInfo(host(saved)).isSymLink());
  EXPECT_EQ(readHost(host(saved)), platform::toCp1251(office.documentHtml()));
  EXPECT_EQ(readHost(host(data)), "union");
}

TEST_F(Documents, EveryShippedTemplateHasTheMacroAndFillsFromItsTexts) {
  // Texts of every name the templates read, each line long enough for any position.
  const QString line = QStringLiteral("1#2#3#4#5#6#7#8#9#10#11#12#13#14#15#16#17#18#19#20#21#22\r\n");
  // Every text gets the same line twice, so rows repeat at least once and groups meet an unchanged
  // value. The line has 22 fields, positions 0 to 21.
  for (const char* name :
       {"kand_m.txt", "upol.txt", "upol_r.txt", "dover.txt", "kdover.txt", "ig.txt", "union_gl.txt",
        "pres.txt", "members_irpg.txt", "union_irpg.txt", "members_ag.txt", "union_ag.txt", "persons.txt"})
    writeText(Out + QString::fromLatin1(name), line + line);
  // The declaration texts, with the second person's files.
  for (const char* kind :
       {"doxod", "nedv", "trans", "deneg", "akcii", "cenbm", "nedv_ob", "prch_ob", "ppowners", "cpowners"})
    for (const char* suffix : {"", "2"})
      writeText(Out + QStringLiteral("%1%2.txt").arg(kind, suffix), line + line);
  const QDir shipped(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs"));
  const QStringList names = shipped.entryList({QStringLiteral("*.doc")}, QDir::Files);
  // Guards against a folder that was not found, where the loop would check nothing. Adding or
  // removing a shipped template means changing this number.
  ASSERT_EQ(names.size(), 40);
  for (const QString& name : names) {
    const DocumentTemplate document = DocumentTemplate::load(Docs + name);
    EXPECT_TRUE(document.hasMacro(QStringLiteral("list_print"))) << name.toStdString();
    // Holds in both directions: a template whose name starts with d_ must give a save name, and
    // any other must give none.
    EXPECT_EQ(!document.saveName().isEmpty(), name.startsWith(QStringLiteral("d_"))) << name.toStdString();
    const QString filled = document.fill(Out);
    // Searches for the start of each element. Markup inside an HTML comment is copied through
    // unfilled, so a template with an element commented out fails here too.
    for (const char* markup : {"<field", "<rows", "<if", "<group", "<counter", "<include"})
      EXPECT_FALSE(filled.contains(QString::fromLatin1(markup))) << name.toStdString() << " " << markup;
  }
}

TEST_F(Documents, FailuresBelongToTheStepThatMeetsThem) {
  writeText(Docs + QStringLiteral("plain.doc"), QStringLiteral("<html><body>no macro</body></html>"));
  // Declares the macro in its meta tag, so runMacro gets past the macro check and fails on the
  // text that does not exist.
  writeText(
      Docs + QStringLiteral("nounion.doc"),
      QStringLiteral("<meta name=\"macro\" content=\"list_print\"><field src=\"nothing.txt\" pos=\"0\">"));
  // The opens flag says which step must fail. A missing template is met by openDocument; an
  // unknown macro or a missing text is met by runMacro, so a document whose texts are absent still
  // opens.
  const struct {
    const char* document;
    const char* macro;
    bool opens;
    const char* message;
  } cases[] = {
      {"missing.doc", "list_print", false, "missing.doc"},
      {"plain.doc", "list_print", true, "нет макроса list_print"},
      {"prop_gd.doc", "other", true, "нет макроса other"},
      {"nounion.doc", "list_print", true, "nothing.txt"},
  };
  for (const auto& c : cases) {
    DocumentOffice office(Out);
    office.connect();
    const QString path = Docs + QString::fromLatin1(c.document);
    QString message;
    bool opened = false;
    try {
      office.openDocument(path);
      // Reached only if openDocument returned, which tells a failure to open from a failure of the
      // macro, as both are caught by the same handler.
      opened = true;
      office.runMacro(QString::fromLatin1(c.macro));
    } catch (const platform::Error& e) {
      message = e.message();
    }
    EXPECT_EQ(opened, c.opens) << c.document;
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message)))
        << c.document << ": " << message.toStdString();
  }
}

TEST_F(Documents, InstalledEngineReadsTheOutFolderOfTheMoment) {
  QString outFolder = QStringLiteral("c:\\elsewhere\\");
  // The engine is given a function and not a path. The folder is changed right after installing,
  // so the saved file lands in the out folder only if the function is asked later than that.
  platform::installDocumentEngine([&outFolder] { return outFolder; });
  outFolder = Out;
  auto app = platform::createOfficeApplication();
  app->connect();
  app->openDocument(Docs + QStringLiteral("d_prop_gd07.doc"));
  app->runMacro(QStringLiteral("list_print"));
  // The installed function refers to a local variable of this test, so the factory is removed
  // before the variable goes out of scope.
  platform::setOfficeFactory(nullptr);
  EXPECT_TRUE(QFile::exists(host(Out + QStringLiteral("kand_pr.doc"))));
}

// Covers both ends of a connection: a call on an object that was never connected and calls after
// disconnect must throw, not be silently ignored.
TEST_F(Documents, NothingWorksBeforeConnectOrAfterDisconnect) {
  DocumentOffice office(Out);
  EXPECT_THROW(office.openDocument(Docs + QStringLiteral("prop_gd.doc")), platform::Error);
  office.connect();
  office.disconnect();
  EXPECT_THROW(office.setVisible(true), platform::Error);
  EXPECT_THROW(office.runMacro(QStringLiteral("list_print")), platform::Error);
}

TEST_F(Documents, PreviewIsShownPrintsToPdfAndCloses) {
  // A QPointer turns null when its window is deleted, so it can show both that the preview
  // outlives the office object and that closing it really destroys it.
  QPointer<platform::DocumentPreview> preview;
  {
    DocumentOffice office(Out);
    office.connect();
    office.setVisible(false);
    office.setCaption(QStringLiteral("Формирование списка"));
    office.openDocument(Docs + QStringLiteral("prop_gd.doc"));
    office.runMacro(QStringLiteral("list_print"));
    // Opening and filling while invisible creates no window; the preview appears with
    // setVisible(true).
    EXPECT_EQ(office.preview(), nullptr);
    office.setVisible(true);
    preview = office.preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("prop_gd.doc - Формирование списка"));
    EXPECT_GE(preview->pageCount(), 1);
  } // the application object goes; the window stays with the operator
  ASSERT_NE(preview, nullptr);
  // A real path, not a drive C: one, as it is passed to savePdf() and readHost() without host().
  const QString pdf = drive_.root() + QStringLiteral("/list.pdf");
  preview->savePdf(pdf);
  EXPECT_TRUE(readHost(pdf).startsWith("%PDF"));
  // A save that fails midway, as on a full disk, says so and keeps the old file.
  const QByteArray old = readHost(pdf);
  {
    // Half the size of the good file lets writing begin and then fail: for a file of 20000 bytes
    // the limit is 10000. The limit ends with this block, before the file is read again.
    const testsupport::FileSizeLimit limit(old.size() / 2);
    EXPECT_THROW(preview->savePdf(pdf), platform::Error);
  }
  // The old bytes must be intact, so a failed save may not truncate or partly overwrite the
  // existing file.
  EXPECT_EQ(readHost(pdf), old);
  EXPECT_THROW(preview->savePdf(drive_.root() + QStringLiteral("/no/such/folder/list.pdf")), platform::Error);
  preview->close();
  // The closed window is destroyed through a deferred delete, which needs an event loop to be
  // carried out. No loop runs here, so the event is delivered by hand before the pointer is
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(preview, nullptr);
}

// A failed macro must not lose the opened document: the page stays exactly as it was read and can
// still be shown. The template here declares no macro, so runMacro throws.
TEST_F(Documents, TemplateWhoseMacroFailedIsShownAsOpened) {
  writeText(Docs + QStringLiteral("plain.doc"), QStringLiteral("<html><body><p>Бланк</p></body></html>"));
  DocumentOffice office(Out);
  office.connect();
  office.openDocument(Docs + QStringLiteral("plain.doc"));
  EXPECT_THROW(office.runMacro(QStringLiteral("list_print")), platform::Error);
  office.setVisible(true);
  ASSERT_NE(office.preview(), nullptr);
  EXPECT_EQ(office.documentHtml(), QStringLiteral("<html><body><p>Бланк</p></body></html>"));
  office.preview()->close();
}

} // namespace
