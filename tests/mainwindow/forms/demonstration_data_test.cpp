// The demonstration's entered data as `make run` lays it out: every table of
// data/demo reaches its campaign's actual folder and opens through the engine
// with the rows of its source; person codes are unique and tie the persons,
// link and declaration tables together; the values pass the forms' own rules
// except for the findings planted for the checks; and the flat lists and the
// statistics window of each campaign are built from them.
#include "mainwindow/statistics.h"
#include "mainwindow/xstat.h"
#include "platform/core/dataset.h"
#include "platform/core/text.h"
#include "support/demonstration_fixture.h"
#include "support/snapshot.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <ostream>

// Failure messages name tables, fields and values.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
  // The byte array from toUtf8 is a temporary that lives until the end of the full expression, so
  // its pointer is still valid while the stream copies the text.
  return os << s.toUtf8().constData();
}

namespace {

const QString kDemo = QStringLiteral(ROSTERRA_SOURCE_DIR "/data/demo");
// The code check pastes this string into a regular expression's character class, so it must hold
// no ']', '^', '-' or backslash. The digits 0 and 1 are not in it.
const QString kAlphabet = QStringLiteral("abdefhiknrstyzABDEFGHKNQRSTYZ23456789");

using Row = QMap<QString, QString>;

// The demo's sources of one campaign: table name and number of rows.
QMap<QString, int> sourceTables(int n) {
  QMap<QString, int> out;
  const QDir dir(kDemo + QStringLiteral("/base%1").arg(n));
  for (const QString& file : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
    QFile f(dir.filePath(file));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = platform::fromCp1251(f.readAll());
    // The file name loses its four characters ".txt" to give the table name. SkipEmptyParts drops
    // the empty piece after the last line break and one line is not counted as a row:
    // "H\r\nA\r\nB\r\n" splits into three parts and gives 2.
    out.insert(file.chopped(4), int(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size()) - 1);
  }
  return out;
}

// Empty or misshapen text gives an invalid QDate, which sorts below any valid date. A "not earlier
// than" check therefore fails on it, while a "not later than" check alone would let it through.
QDate date(const QString& text) {
  return QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

// The person text of the reports and of grmembers.ini.
QString personText(const Row& p) {
  QString s = p["LAST_NAME"] + ' ' + p["FIRST_NAME"];
  // Without this test a person with no middle name would get a stray blank before the comma, and
  // the text would no longer match as a key of grmembers.ini.
  if (!p["MID_NAME"].isEmpty()) s += ' ' + p["MID_NAME"];
  return s + QStringLiteral(", ") + p["DATE_BIRTH"];
}

// Whether a series and a number pass the mask of doc.ini (series positions
// checked as the forms check them, the number by its length and digits).
bool passesMask(const QString& mask, const QString& serial, const QString& number) {
  // The last blank parts the series from the number, because a series may hold blanks itself: "99
  // 99 999999" gives the series mask "99 99" and the number mask "999999". A mask without a blank
  // is all number, since mid(0) then takes the whole of it.
  const int blank = mask.lastIndexOf(' ');
  const QString seriesMask = blank < 0 ? QString() : mask.left(blank);
  const QString numberMask = mask.mid(blank + 1);
  // An 'S' anywhere in the series mask lifts the series check, and so does a mask without a series
  // part. Otherwise the length must agree exactly: for "99 99", "12 34" passes and "1234" fails.
  if (!seriesMask.isEmpty() && !seriesMask.contains('S')) {
    if (serial.size() != seriesMask.size()) return false;
    for (int i = 0; i < serial.size(); ++i) {
      if (seriesMask[i] == '9' && !serial[i].isDigit()) return false;
      if (seriesMask[i] == ' ' && serial[i] != ' ') return false;
    }
  }
  if (numberMask.contains('S')) return true;
  // A '0' in the number mask marks a digit that may be left out. "9999990" has seven places and
  // one '0', so numbers of six or seven digits pass.
  const int shortest = int(numberMask.size() - numberMask.count('0'));
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  return number.size() >= shortest && number.size() <= numberMask.size() && digits.match(number).hasMatch();
}

class DemonstrationData : public DemonstrationFixture {
protected:
  void SetUp() override {
    startProgram();
    // The tests enter campaigns 1 to 3 by number. A fatal failure here keeps the test body from
    // running at all.
    ASSERT_EQ(window->ComboBox1->count(), 3);
  }

  tdbengine& engine() { return *window->Engine; }

  // Every row of a table of the actual folder, read through the engine's tables.
  QList<Row> rows(const QString& table) {
    // The path is worked out at the call, so the rows come from the campaign entered last; call
    // enterCampaign first. Field names are put in upper case, and the tests look them up that way.
    // A field that the table lacks reads as an empty string.
    QList<Row> out;
    platform::Table t(engine().PathOf(QStringLiteral("a"), table + QStringLiteral(".dbf")));
    t.setReadOnly(true);
    t.open();
    for (t.first(); !t.eof(); t.next()) {
      Row r;
      for (const QString& name : t.fieldNames())
        r.insert(name.toUpper(), t.fieldByName(name)->asString());
      out.append(r);
    }
    return out;
  }
  QMap<QString, Row> byCode(const QString& table) {
    // A later row replaces an earlier one with the same code, so duplicates vanish here.
    // Uniqueness has to be tested on rows() instead.
    QMap<QString, Row> out;
    for (const Row& r : rows(table))
      out.insert(r["PERSONCODE"], r);
    return out;
  }
  // The letter given to PathOf picks the folder: "l" for the campaign's reference lists and
  // settings, "a" for its actual data. As with rows(), the campaign entered at the time of the
  // call decides.
  platform::IniFile list(const QString& file) { return platform::IniFile(engine().PathOf("l", file)); }
  platform::IniFile actual(const QString& file) { return platform::IniFile(engine().PathOf("a", file)); }
  QStringList keys(const QString& file, const QString& section) { return list(file).readSection(section); }
};

// Declaration fields chosen from a reference list, with the list.
const std::pair<QString, QString> kPickLists[] = {
    {"INTYPE", "itype"},  {"RTYPE", "rtype"},     {"LTYPE", "ltype"},     {"PTYPE", "ptype"},
    {"TTYPE", "ttype"},   {"ATYPE", "atype"},     {"ANUM", "antype"},     {"OTYPE", "otype"},
    {"OPTYPE", "optype"}, {"UTYPE", "utype"},     {"UREASON", "ureason"}, {"OCONTENT", "ocontent"},
    {"SSROLE", "ssrole"}, {"COUNTRY", "country"},
};

// ppowners and cpowners hold the co-owners of rows in property and carz, joined by RNUM. The tests
// read these tables for campaigns 1 and 2 only.
const QStringList kDeclarationTables = {"tincome", "income", "property", "carz",     "account", "stock",
                                        "opaper",  "usage",  "obeez",    "ppowners", "cpowners"};

TEST_F(DemonstrationData, EveryTableOpensThroughTheEngineWithTheRowsOfItsSource) {
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    enterCampaign(n);
    const QMap<QString, int> tables = sourceTables(n);
    // With no sources found, the loop below would compare nothing and still pass.
    ASSERT_FALSE(tables.isEmpty());
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
      const QString path = engine().PathOf("a", it.key() + ".dbf");
      EXPECT_EQ(engine().RecordCount(path), it.value()) << it.key();
    }
  }
  // The rows the issue asks for, in each campaign.
  enterCampaign(1);
  EXPECT_GE(rows("persons").size(), 20);
  for (const QString& t : kDeclarationTables)
    EXPECT_FALSE(rows(t).isEmpty()) << t;
  enterCampaign(2);
  EXPECT_EQ(rows("jlist").size(), 3);
  enterCampaign(3);
  EXPECT_GE(rows("rsg_reflist").size(), 3);
}

TEST_F(DemonstrationData, PersonCodesAreUniqueAndTieTheTablesTogether) {
  // The set is declared outside the loop, so a code may not come back in another list or another
  // campaign either.
  QSet<QString> seen;
  const QRegularExpression shape(QStringLiteral("^[%1]{16}$").arg(kAlphabet));
  struct Lists {
    int campaign;
    QString persons;
    QStringList links;
  };
  // jlist and rsg_reflist have no link table: their rows carry the line number LNUM themselves.
  // The other lists get their places from the tables named beside them.
  const Lists lists[] = {
      {1, "persons", {"p2list", "m2list"}}, {1, "upersons", {"u2list"}},
      {1, "dpersons", {"d2list"}},          {2, "jlist", {}},
      {2, "upersons", {"u2list"}},          {2, "dpersons", {"d2list"}},
      {2, "kdpersons", {"kd2list"}},        {3, "rsg_reflist", {}},
  };
  for (const Lists& l : lists) {
    SCOPED_TRACE(l.persons.toStdString() + " of " + std::to_string(l.campaign));
    enterCampaign(l.campaign);
    const QMap<QString, Row> persons = byCode(l.persons);
    // This walks the rows and not the map, in which two rows with one code would already have
    // become one.
    for (const Row& p : rows(l.persons)) {
      EXPECT_TRUE(shape.match(p["PERSONCODE"]).hasMatch()) << p["PERSONCODE"];
      EXPECT_FALSE(seen.contains(p["PERSONCODE"])) << "code twice: " << p["PERSONCODE"];
      seen.insert(p["PERSONCODE"]);
    }
    for (const QString& link : l.links) {
      QSet<QString> entries;
      for (const Row& e : rows(link)) {
        EXPECT_TRUE(persons.contains(e["PERSONCODE"])) << link << " " << e["PERSONCODE"];
        // The slashes keep different places apart: 1/12/3 and 11/2/3 would both read 1123 without
        // them.
        const QString entry = e["RGNUM"] + '/' + e["ONUM"] + '/' + e["LNUM"];
        EXPECT_FALSE(entries.contains(entry)) << link << " place twice: " << entry;
        entries.insert(entry);
      }
    }
  }

  // Declarations belong to a person of the campaign and carry that person's identity.
  for (const auto& [n, persons] : {std::pair{1, QStringLiteral("persons")}, {2, QStringLiteral("jlist")}}) {
    SCOPED_TRACE(n);
    enterCampaign(n);
    const QMap<QString, Row> owners = byCode(persons);
    // Both maps are filled in the loop below, keyed by RNUM, and serve afterwards to check the
    // numbers and to find what a co-owner row refers to.
    QMap<QString, Row> estate, vehicles;
    for (const QString& t : kDeclarationTables)
      for (const Row& r : rows(t)) {
        // A fatal check, because an unknown code would otherwise be compared with an empty row and
        // report four misleading differences.
        ASSERT_TRUE(owners.contains(r["PERSONCODE"])) << t << " " << r["PERSONCODE"];
        const Row& p = owners[r["PERSONCODE"]];
        for (const char* f : {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"})
          EXPECT_EQ(r[f], p[f]) << t << " " << f;
        if (t == "property") estate.insert(r["RNUM"], r);
        if (t == "carz") vehicles.insert(r["RNUM"], r);
      }
    // Row numbers are unique, below the campaign's counters, and link the co-owners.
    const platform::IniFile settings = list("settings.ini");
    // Two rows with the same RNUM would share one map entry, so equal sizes prove that the numbers
    // are unique.
    EXPECT_EQ(estate.size(), rows("property").size());
    EXPECT_EQ(vehicles.size(), rows("carz").size());
    // The comparison is strict because the counter must lie above the numbers in use: with prnum
    // at 8 the highest row may be 7. A missing counter reads as 1, so a row numbered 1 would
    // already fail.
    for (const QString& rnum : estate.keys())
      EXPECT_LT(rnum.toInt(), settings.readInteger("defaults", "prnum", 1));
    for (const QString& rnum : vehicles.keys())
      EXPECT_LT(rnum.toInt(), settings.readInteger("defaults", "crnum", 1));
    for (const auto& [coOwners, objects] :
         {std::pair{QStringLiteral("ppowners"), &estate}, {QStringLiteral("cpowners"), &vehicles}})
      for (const Row& r : rows(coOwners)) {
        // The map is not const, so operator[] on an unknown number would insert an empty row; the
        // fatal check comes first to prevent that.
        ASSERT_TRUE(objects->contains(r["RNUM"])) << coOwners << " " << r["RNUM"];
        EXPECT_EQ((*objects)[r["RNUM"]]["PTYPE"], QStringLiteral("совместная"));
        // A co-owner row carries the code of the declaring person, the same as the object it
        // belongs to.
        EXPECT_EQ((*objects)[r["RNUM"]]["PERSONCODE"], r["PERSONCODE"]);
      }
    QList<Row> shared;
    for (const Row& r : rows("property"))
      if (r["PTYPE"] == QStringLiteral("долевая")) shared.append(r);
    ASSERT_FALSE(shared.isEmpty());
    // The share must be a proper fraction: 1/2 passes, 2/2 does not.
    for (const Row& r : shared)
      EXPECT_LT(r["OPART"].toInt(), r["OPARTD"].toInt());
  }

  // The person indexes of the candidate lists name every person of persons.dbf.
  enterCampaign(1);
  const QStringList codes = byCode("persons").keys();
  for (const char* index : {"p2list", "m2list"}) {
    QStringList listed = actual(QString::fromLatin1(index) + ".ini").readSection(index);
    // QMap returns its keys in ascending order, so the index has to be sorted before the two lists
    // can be compared. A code listed twice would make the index longer and fail too.
    listed.sort();
    EXPECT_EQ(listed, codes) << index;
  }
}

TEST_F(DemonstrationData, ValuesPassTheFormsRulesButThePlantedFindings) {
  // Up to 13 digits, then optionally a comma with one or two decimals: "1500,5" passes, "1500.5"
  // and "1500," do not.
  const QRegularExpression amount(QStringLiteral("^[0-9]{1,13}(,[0-9]{1,2})?$"));
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    enterCampaign(n);
    const QStringList education = keys("edu.ini", "edu");
    const QStringList powers = keys("powers.ini", "powers");
    const platform::IniFile documents = list("doc.ini");
    const QStringList subjects = keys("subjects.ini", "subjects");
    // subjects.ini maps a subject's name to its code. Both sides are needed, since SCODE holds the
    // code in persons, jlist and the declarations but the name in the other person tables.
    QStringList subjectCodes;
    for (const QString& s : subjects)
      subjectCodes.append(list("subjects.ini").readString("subjects", s, ""));

    const QStringList personTables = n == 1   ? QStringList{"persons", "upersons", "dpersons"}
                                     : n == 2 ? QStringList{"jlist", "upersons", "dpersons", "kdpersons"}
                                              : QStringList{"rsg_reflist"};
    int unseries = 0;
    for (const QString& t : personTables)
      for (const Row& p : rows(t)) {
        SCOPED_TRACE((t + ": " + personText(p)).toStdString());
        const QDate born = date(p["DATE_BIRTH"]);
        ASSERT_TRUE(born.isValid());
        // Fatal, because a type missing from doc.ini would give an empty mask below, which no
        // number can pass.
        ASSERT_TRUE(documents.readSection("doc").contains(p["DTYPE"])) << p["DTYPE"];
        const bool temporary = p["DTYPE"] == QStringLiteral("временное удостоверение личности гражданина РФ");
        // A row without a series is counted here in place of the mask check, and the total is
        // compared after the loop. A temporary certificate still goes through its mask.
        if (p["DSERIAL"].isEmpty() && !temporary) {
          ++unseries;
        } else {
          EXPECT_TRUE(passesMask(documents.readString("doc", p["DTYPE"], ""), p["DSERIAL"], p["DNUMBER"]));
        }
        if (!temporary) {
          // An empty DDATE fails here, being an invalid date below the fourteenth birthday.
          EXPECT_GE(date(p["DDATE"]), born.addYears(14));
          EXPECT_LE(date(p["DDATE"]), QDate(2026, 9, 13));
          // Either the issuing place or its code is enough; only both missing is an error.
          EXPECT_FALSE(p["DPLACE"].isEmpty() && p["DCODE"].isEmpty());
        }
        if (!p.value("ECODE").isEmpty()) {
          EXPECT_TRUE(education.contains(p["ECODE"]));
        }
        if (!p.value("POWERS_ADD").isEmpty()) {
          // split keeps empty parts, so a stray or trailing semicolon would give an empty item
          // that is looked up like the others.
          for (const QString& item : p["POWERS_ADD"].split(';'))
            EXPECT_TRUE(powers.contains(item)) << item;
        }
        if (t != "persons" && t != "jlist") {
          EXPECT_TRUE(subjects.contains(p["SCODE"])) << p["SCODE"];
        } else if (!p["SCODE"].isEmpty()) {
          EXPECT_TRUE(subjectCodes.contains(p["SCODE"])) << p["SCODE"];
        }
      }
    // One candidate of campaign 1 lacks the passport series, for the check to find.
    EXPECT_EQ(unseries, n == 1 ? 1 : 0);

    // The referendum group declares nothing.
    for (const QString& t : n == 3 ? QStringList() : kDeclarationTables)
      for (const Row& r : rows(t)) {
        SCOPED_TRACE(t.toStdString());
        if (!r.value("SCODE").isEmpty()) {
          EXPECT_TRUE(subjectCodes.contains(r["SCODE"]));
        }
        // The tables have different fields; one that a table lacks reads as empty and is passed
        // over.
        for (const char* f : {"TINCOME", "INCOME_SUM", "SQUARE", "AREST", "TSUM", "OSUM"}) {
          if (!r.value(f).isEmpty()) {
            EXPECT_TRUE(amount.match(r[f]).hasMatch()) << f << " " << r[f];
          }
        }
        for (const auto& [field, pickList] : kPickLists) {
          if (!r.value(field).isEmpty()) {
            // Each list file is named after its section, so INTYPE is looked up in section itype
            // of itype.ini.
            EXPECT_TRUE(keys(pickList + ".ini", pickList).contains(r[field])) << field << " " << r[field];
          }
        }
      }
  }

  // Campaign 1: the association's record passes its form in regional party mode.
  enterCampaign(1);
  const platform::IniFile s1 = list("settings.ini");
  // value(0) gives an empty row when the table has none, so the checks below fail without reading
  // past the end.
  const Row u = rows("union").value(0);
  EXPECT_TRUE(keys("code.ini", "code").contains(u["CODE"]));
  EXPECT_EQ(u["CODE"], QStringLiteral("ПП"));
  EXPECT_TRUE(u["CONFNAME"].startsWith('"') && u["CONFNAME"].endsWith('"'));
  EXPECT_LE(u["CONFNAME"].split(' ', Qt::SkipEmptyParts).size(), 7);
  EXPECT_LE(u["CONFTYPE"].size(), 30);
  EXPECT_EQ(u["NUMCLP"].toInt(), rows("p2list").size());
  EXPECT_LE(u["NUMCLP"].toInt(), s1.readInteger("defaults", "maxpnum", 0));
  EXPECT_EQ(u["NUMCLM"].toInt(), rows("m2list").size());
  EXPECT_LE(u["NUMCLM"].toInt(), s1.readInteger("defaults", "maxmnum", 0));
  for (const char* f : {"DSLP", "NDSLP", "NSSLP", "DSLM", "NDSLM", "NSSLM"})
    EXPECT_FALSE(u[f].isEmpty()) << f;
  const QDate vote1 = date(s1.readString("defaults", "dvote", ""));
  // The age must be reached by voting day itself: with a minimum of 18 and a vote on 10.03.2024, a
  // birth on 10.03.2006 passes and one on 11.03.2006 fails.
  for (const Row& p : rows("persons"))
    EXPECT_LE(date(p["DATE_BIRTH"]).addYears(s1.readInteger("defaults", "minage_plist", 18)), vote1);
  // Every regional group and the general part have candidates.
  QSet<int> groups;
  for (const Row& e : rows("p2list"))
    groups.insert(e["RGNUM"].toInt());
  // The general part has a group number of its own in RGNUM, hence one more than the groups
  // listed: four groups need five different numbers.
  EXPECT_EQ(groups.size(), keys("regroups.ini", "regroups").size() + 1);

  // Campaign 2: the candidate's card passes its checks.
  enterCampaign(2);
  const platform::IniFile s2 = list("settings.ini");
  const Row pres = rows("pres").value(0);
  // LNUM fixes the roles in the family list: 1 is the candidate, 2 the spouse and 3 the child.
  QMap<QString, Row> family;
  for (const Row& p : rows("jlist"))
    family.insert(p["LNUM"], p);
  const Row candidate = family["1"], spouse = family["2"], child = family["3"];
  EXPECT_TRUE(keys("code.ini", "code").contains(pres["CODE"]));
  EXPECT_NE(pres["CODE"], QStringLiteral("СМ"));
  EXPECT_TRUE(pres["CONFNAME"].startsWith('"') && pres["CONFNAME"].endsWith('"'));
  EXPECT_TRUE(pres["CONFDATE"].isEmpty());
  EXPECT_FALSE(pres["DLS"].isEmpty() || pres["NLS"].isEmpty() || pres["RLAST_NAME"].isEmpty() ||
               pres["RF_NAME"].isEmpty());
  EXPECT_EQ(pres["HW"], spouse["RELATION"]);
  EXPECT_EQ(pres["HW"], QStringLiteral("жена"));
  // The card repeats the candidate's identity from the first row of jlist, so a change to one
  // source must be made in the other as well.
  EXPECT_EQ(pres["ILAST_NAME"], candidate["LAST_NAME"]);
  EXPECT_EQ(pres["IF_NAME"], candidate["FIRST_NAME"]);
  EXPECT_EQ(pres["IMID_NAME"], candidate["MID_NAME"]);
  EXPECT_EQ(pres["DATE_BIRTH"], candidate["DATE_BIRTH"]);
  const QDate vote2 = date(s2.readString("defaults", "dvote", ""));
  EXPECT_LE(date(candidate["DATE_BIRTH"]).addYears(s2.readInteger("defaults", "minage_pres", 18)), vote2);
  // The child must still be a minor: the eighteenth birthday falls after voting day.
  EXPECT_GT(date(child["DATE_BIRTH"]).addYears(18), vote2);
  EXPECT_TRUE(child["RELATION"] == QStringLiteral("сын") || child["RELATION"] == QStringLiteral("дочь"));
  QSet<QString> signedOnes;
  for (const Row& s : rows("KandSing"))
    signedOnes.insert(s["SIGN_CHECK"]);
  // Comparing sets shows that both values occur and that no third one does, however many rows
  // there are.
  EXPECT_EQ(signedOnes, (QSet<QString>{"T", "F"}));

  // Campaign 3: the subgroup's record and its members.
  enterCampaign(3);
  const platform::IniFile s3 = list("settings.ini");
  const Row group = rows("unionref_rsg").value(0);
  EXPECT_FALSE(group["DIASG"].isEmpty());
  EXPECT_EQ(group["SNAM"], s3.readString("defaults", "ref_rsgterr", ""));
  EXPECT_EQ(group["SNUM"], list("subjects.ini").readString("subjects", group["SNAM"], ""));
  // The setting holds the question without quotation marks, the table with them.
  EXPECT_EQ(group["QREF"], '"' + s3.readString("defaults", "qref", "") + '"');
  int temporary = 0, initiative = 0;
  const platform::IniFile members = list("grmembers.ini");
  const QList<Row> rsg = rows("rsg_reflist");
  for (int i = 0; i < rsg.size(); ++i) {
    EXPECT_EQ(rsg[i]["LNUM"].toInt(), i + 1);
    EXPECT_EQ(rsg[i]["SCODE"], group["SNAM"]);
    if (rsg[i]["DTYPE"] == QStringLiteral("временное удостоверение личности гражданина РФ")) {
      ++temporary;
      // As the person form stores it: the validity in DTPER, DDATE empty.
      EXPECT_TRUE(rsg[i]["DDATE"].isEmpty());
      EXPECT_GE(date(rsg[i]["DTPER"]), QDate(2026, 12, 31));
      EXPECT_FALSE(rsg[i]["DTOVD"].isEmpty());
    }
    // The list is keyed by the person's text, not by the code, so name and birth date must match
    // to the letter. A member without an entry reads as 0 and is not counted.
    if (members.readInteger("grmembers", personText(rsg[i]), 0) == 1) ++initiative;
  }
  EXPECT_EQ(temporary, 1);
  EXPECT_EQ(initiative, 1);
}

TEST_F(DemonstrationData, FlatListsAndTheStatisticsWindowShowTheEnteredLists) {
  // The lines are compared as a whole, order included. Some figures recur below for campaign 1:
  // prop=16 is the size of plist, dover=4 that of dlist and upol=3 that of ulist.
  const struct {
    int campaign;
    QStringList stats;
  } cases[] = {
      {1, {"pres=-1", "union=yes", "regr=5", "prop=16", "mazh=5", "upol=3", "dover=4", "rupol=-1"}},
      {2, {"pres=yes", "union=-1", "regr=-1", "upol=2", "dover=2", "kdover=3", "rupol=-1"}},
      {3,
       {"urefrsgi=yes", "urefiagi=no", "rsg_reflisti=5", "iag_reflisti=no", "refer=1", "ref_iklevel=2",
        "ref_subjcod=69"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.campaign);
    enterCampaign(c.campaign);
    // The statistics are written for the campaign just entered, and the returned path is what the
    // window is then built from.
    const QString stats = WriteStatistics(engine());
    EXPECT_EQ(platform::IniFile(stats).readSectionValues("stats"), c.stats);
    TForm5 form(window.get(), stats);
    snapshot(form, QStringLiteral("demonstration_statistics_%1").arg(c.campaign));
  }

  // The flat lists carry the findings planted for the checks.
  enterCampaign(1);
  const QList<Row> plist = rows("plist");
  ASSERT_EQ(plist.size(), 16);
  // Starting at -1 lets the first row have group 0. Equal numbers may follow each other; only a
  // step back fails.
  int previous = -1;
  for (const Row& r : plist) {
    EXPECT_GE(r["RGNUM"].toInt(), previous) << "group order";
    previous = r["RGNUM"].toInt();
  }
  int unseries = 0;
  for (const Row& r : plist)
    unseries += r["DSERIAL"].isEmpty() ? 1 : 0;
  EXPECT_EQ(unseries, 1);
  QMap<QString, int> perDistrict;
  for (const Row& r : rows("mlist")) {
    EXPECT_FALSE(r["ONAME"].isEmpty());
    // The key is built like the keys of section omax, type and number joined by an underscore, so
    // that the limits can be looked up with it.
    ++perDistrict[r["OTYPE"] + '_' + r["ONUM"]];
  }
  const platform::IniFile limits = list("okrugs.ini");
  QStringList over;
  for (auto it = perDistrict.cbegin(); it != perDistrict.cend(); ++it)
    if (it.value() > limits.readInteger("omax", it.key(), 1)) over.append(it.key());
  // District 3 of type 1 is the only one above its limit. A district without an entry in omax may
  // have one candidate, so two rows there would put it on the list.
  EXPECT_EQ(over, QStringList{"1_3"});
  QStringList numbers;
  for (const Row& r : rows("dlist"))
    numbers.append(r["LNUM"]);
  // The gap at 3 belongs to the data: four rows, with the numbers kept as entered and not counted
  // anew.
  EXPECT_EQ(numbers, (QStringList{"1", "2", "4", "5"}));
  // The list is used again for ulist, and without clearing it the four numbers of dlist would
  // still stand in front.
  numbers.clear();
  for (const Row& r : rows("ulist"))
    numbers.append(r["LNUM"]);
  EXPECT_EQ(numbers, (QStringList{"1", "2", "3"}));
}

} // namespace
