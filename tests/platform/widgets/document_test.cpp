// The document engine: template markup, the shipped templates filled from
// small texts, its failures, and the preview window.
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/document_preview.h"
#include "platform/widgets/document_template.h"
#include "support/snapshot.h"
#include "support/temp_drive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

using platform::DocumentOffice;
using platform::DocumentTemplate;

namespace {

const QString Docs = QStringLiteral("c:\\Pelvorn\\base\\docs\\");
const QString Out = QStringLiteral("c:\\Pelvorn\\out\\");

QByteArray readHost(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drive C: in a temporary folder with the shipped templates in the documents
// folder and the fixture texts in the out folder.
class Documents : public ::testing::Test {
protected:
  void SetUp() override {
    const QDir shipped(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.doc")}, QDir::Files))
      drive_.writeFile(Docs + name, readHost(shipped.filePath(name)));
    const QDir texts(QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/platform/widgets/documents"));
    for (const QString& name : texts.entryList({QStringLiteral("*.txt")}, QDir::Files))
      drive_.writeFile(Out + name, readHost(texts.filePath(name)));
    drive_.writeFile(QStringLiteral("c:\\Pelvorn\\rptpropdoc.txt"), "1");
    drive_.writeFile(QStringLiteral("c:\\Pelvorn\\rptpropadr.txt"), "0");
  }

  QString host(const QString& winPath) const { return drive_.host(winPath); }
  void writeText(const QString& winPath, const QString& text) {
    drive_.writeFile(winPath, platform::toCp1251(text));
  }
  // Fills a template given as text (saved as docs\t.doc).
  QString fill(const QString& text) {
    writeText(Docs + QStringLiteral("t.doc"), text);
    return DocumentTemplate::load(Docs + QStringLiteral("t.doc")).fill(Out);
  }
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

TEST_F(Documents, MarkupIsReplacedByTheTexts) {
  writeText(Out + QStringLiteral("a.txt"), QStringLiteral("1#Север#x\r\n0#Общая#\r\n2#Юг#a&b\r\n"));
  writeText(Out + QStringLiteral("b.txt"), QStringLiteral("2#второй\r\n1#первый\r\n"));
  writeText(QStringLiteral("c:\\Pelvorn\\opt.txt"), QStringLiteral("1"));
  writeText(Docs + QStringLiteral("part.doc"),
            QStringLiteral("<html><body>[<field src=\"a.txt\" pos=\"1\">]</body></html>"));
  writeText(Docs + QStringLiteral("row.doc"), QStringLiteral("(<field pos=\"1\">)"));
  writeText(Out + QStringLiteral("r.txt"), QStringLiteral("<b>Раздел #1<b>\r\n\r\n    строка#2\r\n"));
  writeText(Out + QStringLiteral("s.ini"), QStringLiteral("[Defaults]\r\nName = Выборы <мэра>\r\n"));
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
      {"<p class=\"x\">text <!-- <field pos=\"1\"> --> <br></p>",
       "<p class=\"x\">text <!-- <field pos=\"1\"> --> <br></p>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fill(QString::fromUtf8(c.markup)), QString::fromUtf8(c.filled)) << c.markup;
}

TEST_F(Documents, BrokenMarkupIsReportedWithTheTemplateName) {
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
  };
  for (const auto& c : cases) {
    const QString message = fillError(QString::fromUtf8(c.markup));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Шаблон t.doc: ")))
        << c.markup << ": " << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.markup << ": " << message.toStdString();
  }
}

TEST_F(Documents, ProportionalListIsFilledAsExpected) {
  DocumentOffice office(Out);
  office.connect();
  office.openDocument(Docs + QStringLiteral("prop_gd.doc"));
  office.runMacro(QStringLiteral("list_print"));
  const QByteArray expected =
      readHost(QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/platform/widgets/documents/prop_gd.expected.html"));
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(platform::toCp1251(office.documentHtml()), expected);
}

TEST_F(Documents, CheckReportIsFilledAsExpected) {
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
  if (snapshotsWanted()) {
    office.setVisible(true);
    ASSERT_NE(office.preview(), nullptr);
    snapshot(*office.preview(), QStringLiteral("check_report_printed"));
    office.preview()->close();
  }
}

TEST_F(Documents, MediumTemplatesSaveTheirDocumentInTheOutFolder) {
  writeText(Out + QStringLiteral("upol.txt"),
            QStringLiteral("1#Орлов#Виктор#Николаевич#02.02.1970#по финансовым вопросам#паспорт#45 11#111111#"
                           "01.02.2019#ГУ МВД#АНО \"Центр\";юрист#консультант#г. Москва#ул. Тверская, д. 1#"
                           "+7 495 123-45-61#Московское отделение#распоряжаться средствами фонда\r\n"));
  for (const char* name : {"d_prop_s07.doc", "d_upol_gd07.doc"}) {
    DocumentOffice office(Out);
    office.connect();
    office.openDocument(Docs + QString::fromLatin1(name));
    office.runMacro(QStringLiteral("list_print"));
    const QString saved = DocumentTemplate::load(Docs + QString::fromLatin1(name)).saveName();
    EXPECT_EQ(readHost(host(Out + saved)), platform::toCp1251(office.documentHtml())) << name;
  }
  const QString kandPr = platform::fromCp1251(readHost(host(Out + QStringLiteral("kand_pr.doc"))));
  EXPECT_TRUE(kandPr.contains(QStringLiteral("ул. Ленина, д. 12, кв. 4"))); // no options for the medium
  EXPECT_TRUE(kandPr.contains(QStringLiteral("&lt;Сергеевна&gt;")));
  const QString upol = platform::fromCp1251(readHost(host(Out + QStringLiteral("upol.doc"))));
  EXPECT_TRUE(upol.contains(QStringLiteral("по финансовым вопросам: распоряжаться средствами фонда")));
}

TEST_F(Documents, EveryShippedTemplateHasTheMacroAndFillsFromItsTexts) {
  // Texts of every name the templates read, each line long enough for any position.
  const QString line = QStringLiteral("1#2#3#4#5#6#7#8#9#10#11#12#13#14#15#16#17#18#19#20#21#22\r\n");
  for (const char* name :
       {"kand_m.txt", "upol.txt", "upol_r.txt", "dover.txt", "kdover.txt", "ig.txt", "union_gl.txt",
        "pres.txt", "members_irpg.txt", "union_irpg.txt", "members_ag.txt", "union_ag.txt", "persons.txt"})
    writeText(Out + QString::fromLatin1(name), line + line);
  // The declaration texts, with the second person's files.
  for (const char* kind : {"doxod", "nedv", "trans", "deneg", "akcii", "cenbm", "nedv_ob", "prch_ob"})
    for (const char* suffix : {"", "2"})
      writeText(Out + QStringLiteral("%1%2.txt").arg(kind, suffix), line + line);
  const QDir shipped(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs"));
  const QStringList names = shipped.entryList({QStringLiteral("*.doc")}, QDir::Files);
  ASSERT_EQ(names.size(), 40);
  for (const QString& name : names) {
    const DocumentTemplate document = DocumentTemplate::load(Docs + name);
    EXPECT_TRUE(document.hasMacro(QStringLiteral("list_print"))) << name.toStdString();
    EXPECT_EQ(!document.saveName().isEmpty(), name.startsWith(QStringLiteral("d_"))) << name.toStdString();
    const QString filled = document.fill(Out);
    for (const char* markup : {"<field", "<rows", "<if", "<group", "<counter", "<include"})
      EXPECT_FALSE(filled.contains(QString::fromLatin1(markup))) << name.toStdString() << " " << markup;
  }
}

TEST_F(Documents, FailuresBelongToTheStepThatMeetsThem) {
  writeText(Docs + QStringLiteral("plain.doc"), QStringLiteral("<html><body>no macro</body></html>"));
  writeText(
      Docs + QStringLiteral("nounion.doc"),
      QStringLiteral("<meta name=\"macro\" content=\"list_print\"><field src=\"nothing.txt\" pos=\"0\">"));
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
  platform::installDocumentEngine([&outFolder] { return outFolder; });
  outFolder = Out;
  auto app = platform::createOfficeApplication();
  app->connect();
  app->openDocument(Docs + QStringLiteral("d_prop_gd07.doc"));
  app->runMacro(QStringLiteral("list_print"));
  platform::setOfficeFactory(nullptr);
  EXPECT_TRUE(QFile::exists(host(Out + QStringLiteral("kand_pr.doc"))));
}

TEST_F(Documents, NothingWorksBeforeConnectOrAfterDisconnect) {
  DocumentOffice office(Out);
  EXPECT_THROW(office.openDocument(Docs + QStringLiteral("prop_gd.doc")), platform::Error);
  office.connect();
  office.disconnect();
  EXPECT_THROW(office.setVisible(true), platform::Error);
  EXPECT_THROW(office.runMacro(QStringLiteral("list_print")), platform::Error);
}

TEST_F(Documents, PreviewIsShownPrintsToPdfAndCloses) {
  QPointer<platform::DocumentPreview> preview;
  {
    DocumentOffice office(Out);
    office.connect();
    office.setVisible(false);
    office.setCaption(QStringLiteral("Формирование списка"));
    office.openDocument(Docs + QStringLiteral("prop_gd.doc"));
    office.runMacro(QStringLiteral("list_print"));
    EXPECT_EQ(office.preview(), nullptr);
    office.setVisible(true);
    preview = office.preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("prop_gd.doc - Формирование списка"));
    EXPECT_GE(preview->pageCount(), 1);
  } // the application object goes; the window stays with the operator
  ASSERT_NE(preview, nullptr);
  const QString pdf = drive_.root() + QStringLiteral("/list.pdf");
  preview->savePdf(pdf);
  EXPECT_TRUE(readHost(pdf).startsWith("%PDF"));
  EXPECT_THROW(preview->savePdf(drive_.root() + QStringLiteral("/no/such/folder/list.pdf")), platform::Error);
  preview->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(preview, nullptr);
}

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
