// The check run: the referendum sections or the ten sections of an ordinary
// campaign, each under its heading, then the report and the verdict.
#include "checks/checkrun.h"

#include "checks/checkframe.h"
#include "checks/checkreport.h"
#include "checks/listchecks.h"
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "persons/association.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <optional>

namespace {

const QString kActual = QStringLiteral("a");
const QString kList = QStringLiteral("l");

// readSettings fills this by position. The fields are mostly plain ints, so a changed order here
// or there would compile and silently swap settings.
struct RunSettings {
  int vtype, maxpnum, maxmnum, rgminnum, rgq, vsys, urovproved, pvz, refer;
  ReferendumGroup group;
  int fp83, fp4, fp6;
  bool rgbool;
};

RunSettings readSettings(tdbengine& engine) {
  // The settings are read once, in the CheckRun constructor, so run() and result() branch on the
  // same values.
  const CampaignSettings s = CampaignSettings::of(engine);
  return RunSettings{s.vtype(), s.maxpnum(),    s.maxmnum(), s.rgminnum(), s.rgq(RgqReader::CheckRun),
                     s.vsys(),  s.urovproved(), s.pvz(),     s.refer(),    s.referendumGroup(),
                     s.fp83(),  s.fp4(),        s.fp6(),     s.rgbool()};
}

// The nine texts of the association's record; all empty without a record.
struct AssociationFigures {
  // Filled by position in readFigures, so the order must match there. An empty code makes
  // association() report the record as missing; numclp and numclm are also compared with the list
  // sizes later.
  QString code, dslp, numclp, ndslp, nsslp, dslm, numclm, ndslm, nsslm;
};

AssociationFigures readFigures(tdbengine& engine) {
  AssociationFigures f;
  auto table = checks::OpenListTable(engine, QStringLiteral("union.dbf"));
  // Only the first record counts. A missing or empty table gives the same empty texts, so callers
  // need no separate test.
  if (!table || table->eof()) return f;
  const auto text = [&table](const char* field) {
    return checks::FieldText(*table, QString::fromLatin1(field));
  };
  f = AssociationFigures{text("CODE"), text("DSLP"),   text("NUMCLP"), text("NDSLP"), text("NSSLP"),
                         text("DSLM"), text("NUMCLM"), text("NDSLM"),  text("NSSLM")};
  return f;
}

// Some of the texts filled and some empty.
bool partlyFilled(std::initializer_list<QString> texts) {
  // The texts must be all given or all absent: {"5", "", "", ""} gives true, while four empty or
  // four filled texts give false.
  bool filled = false, empty = false;
  for (const QString& t : texts)
    (t.isEmpty() ? empty : filled) = true;
  return filled && empty;
}

using ListCheckFn = bool (*)(tdbengine&, const QString&, QStringList&);

// Holds one run: the sections write to report and to paired flags, and result() combines the flags
// afterwards, so run() must come first. An Ok flag starts true and can only fall to false; a Ran
// flag rises when its list has records. Nothing resets them, so each run needs a new object.
class CheckRun {
public:
  explicit CheckRun(tdbengine& engine) : engine_(engine), s_(readSettings(engine)) {}

  // The sections of the campaign into the report; false when the settings
  // call for no report at all.
  bool run() {
    // A refer of 1 runs the referendum sections and 0 the ordinary ones; the sections then decide
    // by their own settings whether they apply. Any other value writes nothing.
    if (s_.refer == 1) {
      referendum();
      return true;
    }
    if (s_.refer != 0) return false;
    // Must precede the sections: association() judges these figures, and both candidate lists
    // compare their record counts with them.
    figures_ = readFigures(engine_);
    nomination();
    association();
    regionalGroups();
    proportionalList();
    majoritarianList();
    representatives();
    branchRepresentatives();
    trustees();
    candidateTrustees();
    supportSheets();
    return true;
  }

  CheckRunResult result() const {
    CheckRunResult r;
    r.checked = checked_;
    if (s_.refer == 1) {
      r.passed = groupRecordOk_ && membersOk_;
      return r;
    }
    if (s_.refer != 0) return r;
    // At least one list of persons must have held records. A faultless nomination or association
    // with all lists empty does not pass.
    const bool listRan = proportionalRan_ || majoritarianRan_ || representativesRan_ || branchRan_ ||
                         trusteesRan_ || candidateTrusteesRan_;
    // A section that was skipped keeps its true flag and does not spoil the result. Faults in the
    // regional groups count only when the proportional list had records; otherwise they are
    // reported without failing the run.
    r.passed = nominationOk_ && associationOk_ && proportionalOk_ && majoritarianOk_ && representativesOk_ &&
               branchOk_ && trusteesOk_ && candidateTrusteesOk_ && supportOk_ && listRan &&
               (!proportionalRan_ || groupsOk_);
    return r;
  }

  QStringList report;

private:
  QString actual(const QString& name) const { return engine_.PathOf(kActual, name); }
  QString inList(const QString& name) const { return engine_.PathOf(kList, name); }

  void header(const QString& title) {
    checked_ = true;
    report << QString() << QStringLiteral("<b>") + title + QStringLiteral("<b>") << QString();
  }

  // The values of an exported table that its text cannot take as they stand,
  // in their own block; they fail the section.
  void controlCharacters(const char* tableName, bool& ok) {
    // Call this before the success line is decided, since that line depends on ok. The flag is
    // only lowered here, so an earlier fault survives an empty block.
    const QStringList block = checks::ControlCharacterLines(engine_, QString::fromLatin1(tableName));
    if (block.isEmpty()) return;
    checks::AppendBlock(report, block);
    ok = false;
  }

  // ---- referendum --------------------------------------------------------

  struct GroupTexts {
    // The two table names are turned into strings as Latin-1 and the six report texts as UTF-8,
    // because those are Cyrillic literals.
    const char* record;
    const char* members;
    const char* recordTitle;
    const char* membersTitle;
    const char* noRecord;
    const char* recordOk;
    const char* noMembers;
    const char* membersOk;
  };

  void referendum() {
    static const GroupTexts subgroup{"unionref_rsg.dbf",
                                     "rsg_reflist.dbf",
                                     "Сведения о региональной подгруппе",
                                     "Сведения о членах региональной подгруппы",
                                     "Не сформирован файл сведений о региональной подгруппе",
                                     "Файл сведений о региональной подгруппе сформирован без ошибок",
                                     "Не сформирован список членов региональной подгруппы",
                                     "Список членов региональной подгруппы сформирован без ошибок"};
    static const GroupTexts agitation{
        "unionref_iag.dbf",
        "iag_reflist.dbf",
        "Сведения об инициативной агитационной группе",
        "Сведения о членах инициативной агитационной группы",
        "Не сформирован файл сведений об инициативной агитационной группе",
        "Файл сведений об инициативной агитационной группе сформирован без ошибок",
        "Не сформирован список членов инициативной агитационной группы",
        "Список членов инициативной агитационной группы сформирован без ошибок"};
    // A group that is neither of these adds no section. The flags then stay true and checked_
    // false, which RunDataCheck tells as data not checked.
    if (s_.group == ReferendumGroup::RegionalSubgroup)
      group(subgroup);
    else if (s_.group == ReferendumGroup::AgitationGroup)
      group(agitation);
  }

  void group(const GroupTexts& t) {
    const auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
    header(text(t.recordTitle));
    const QString record = actual(QString::fromLatin1(t.record));
    // An unfilled diasg in the first record marks the fault but does not end the work: the members
    // below are still looked at, so one run shows the faults of both parts.
    if (!engine_.IsFirstRecordFieldFilled(record, QStringLiteral("diasg"))) {
      report << text(t.noRecord);
      groupRecordOk_ = false;
    }
    controlCharacters(t.record, groupRecordOk_);
    if (groupRecordOk_) report << text(t.recordOk);

    header(text(t.membersTitle));
    const QString members = QString::fromLatin1(t.members);
    if (engine_.RecordCount(actual(members)) <= 0) {
      report << text(t.noMembers);
      return;
    }
    membersRan_ = true;
    // The check stands to the left of && on purpose: it also writes the report lines, and with the
    // flag first a fault already found would skip it. The other sections keep the same order.
    membersOk_ = CheckGroupMembers(engine_, members, report) && membersOk_;
    controlCharacters(t.members, membersOk_);
    if (membersOk_ && membersRan_) report << text(t.membersOk);
  }

  // ---- ordinary campaign -------------------------------------------------

  void nomination() {
    if (s_.vtype != 0) return;
    // Set by hand because header() is not used: it would put an empty line above the title, and
    // this section, when it applies, opens the report.
    checked_ = true;
    report << QStringLiteral("<b>Сведения о выдвижении<b>") << QString();
    if (!platform::files::fileExists(actual(QStringLiteral("pres.dbf")))) {
      report << QStringLiteral("Не сформирован файл сведений о выдвижении");
      nominationOk_ = false;
    }
    // Runs even when pres.dbf is missing, since the candidate's record is in another table,
    // jlist.dbf. Both faults can thus appear together.
    nominationOk_ = CheckCandidate(engine_, QStringLiteral("jlist.dbf"), report) && nominationOk_;
    controlCharacters("jlist.dbf", nominationOk_);
    if (nominationOk_) report << QStringLiteral("Файл сведений о выдвижении сформирован без ошибок");
  }

  void association() {
    if (s_.vtype != 1) return;
    header(QStringLiteral("Сведения об избирательном объединении"));
    const AssociationFigures& f = figures_;
    // Without a usable record there is nothing to judge, so the tests of single figures are left
    // to the other branch.
    if (!platform::files::fileExists(actual(QStringLiteral("union.dbf"))) || f.code.isEmpty()) {
      report << QStringLiteral("Не сформирован файл сведений об избирательном объединении");
      associationOk_ = false;
    } else {
      // Each fault is reported and the tests go on, so the operator gets all of them in one run.
      const auto fault = [this](const QString& message) {
        report << message;
        associationOk_ = false;
      };
      if (engine_.RecordCount(actual(QStringLiteral("plist.dbf"))) > 0 && f.dslp.isEmpty())
        fault(QStringLiteral("Не введены сведения о пропорциональном списке"));
      // With vsys 1 or 2 the four proportional figures stand or fall together: a filled DSLP with
      // an empty NSSLP is a fault, four empty ones are not. The earlier test covers the case where
      // plist.dbf already has records.
      if ((s_.vsys == 1 || s_.vsys == 2) && partlyFilled({f.dslp, f.numclp, f.ndslp, f.nsslp}))
        fault(QStringLiteral("Должны быть заполнены все сведения о пропорциональном списке"));
      if (const QString count = countFault(QStringLiteral("NUMCLP"), f.numclp); !count.isEmpty())
        fault(count);
      if (s_.pvz == 1 && engine_.RecordCount(actual(QStringLiteral("mlist.dbf"))) > 0 && f.dslm.isEmpty())
        fault(QStringLiteral("Не введены сведения о мажоритарном списке"));
      // The majoritarian figures follow the same rule for vsys 0 or 2, so a vsys of 2 puts both
      // sets under it.
      if ((s_.vsys == 0 || s_.vsys == 2) && partlyFilled({f.dslm, f.numclm, f.ndslm, f.nsslm}))
        fault(QStringLiteral("Должны быть заполнены все сведения о мажоритарном списке"));
      if (const QString count = countFault(QStringLiteral("NUMCLM"), f.numclm); !count.isEmpty())
        fault(count);
      controlCharacters("union.dbf", associationOk_);
    }
    if (associationOk_)
      report << QStringLiteral("Файл сведений об избирательном объединении сформирован без ошибок");
  }

  // A stated count that the record's form would refuse, kept by an older
  // base or brought on a medium: the field named by its caption in union.ini.
  // Whatever the campaign's system, as the form refuses it. Empty when the
  // count passes or is not given.
  QString countFault(const QString& field, const QString& count) const {
    // A lambda, so that union.ini is read only when a fault needs the caption.
    const auto caption = [&] {
      return checks::Captions(engine_, QStringLiteral("union.ini")).ofOrName(field);
    };
    switch (StoredCandidateCount(count)) {
    case CandidateCount::NotWholeNumber:
      return checks::NotWholeNumberText(caption(), count);
    case CandidateCount::BelowOne:
      return QStringLiteral("Значение ") + checks::Quoted(count) + QStringLiteral(" поля ") +
             checks::Quoted(caption()) + QStringLiteral(" должно быть больше 0");
    case CandidateCount::Empty:
    case CandidateCount::Valid:
      break;
    }
    return QString();
  }

  void groupsFault(const QString& message) {
    report << message;
    groupsOk_ = false;
  }

  // Too few groups, or a number other than the stated one: the figure lines,
  // or for no group at all the one line of a missing list.
  void groupCountFault(int n, const QString& title, const QString& figure, int expected) {
    // Two tests can call this for one list. With no groups, a rgminnum of 2 and a rgq of 5, the
    // first call reports the missing list and lowers groupsOk_, and the second then adds no line.
    // With 3 groups each call writes its own figures.
    if (n > 0) {
      report << title << QStringLiteral("    Сформировано %1 региональных групп").arg(n)
             << figure + QString::number(expected);
    } else if (groupsOk_) {
      report << QStringLiteral("Не сформирован список региональных групп");
    }
    groupsOk_ = false;
  }

  void regionalGroups() {
    if (s_.vtype != 1 || !s_.rgbool) return;
    header(QStringLiteral("Региональные группы"));
    // The tests below apply only while regr.txt is absent; when it exists the section goes
    // straight to its success line.
    if (!platform::files::fileExists(inList(QStringLiteral("regr.txt")))) {
      if (!platform::files::fileExists(inList(QStringLiteral("regroups.ini")))) {
        groupsFault(QStringLiteral("Не сформирован список региональных групп"));
      } else {
        const platform::IniFile groups(inList(QStringLiteral("regroups.ini")));
        // The keys of [regroups] are the group names. Each name is in turn a section of the same
        // file, whose keys make up the group.
        const QStringList names = groups.readSection(QStringLiteral("regroups"));
        const int n = int(names.size());
        if (n < s_.rgminnum)
          groupCountFault(n, QStringLiteral("Число региональных групп меньше допустимого"),
                          QStringLiteral("    Допустимое число "), s_.rgminnum);
        // The exact number is required only for urovproved 1, while the minimum above holds for
        // other values too. Both may fail at once, and each adds its lines.
        if (s_.urovproved == 1 && n != s_.rgq)
          groupCountFault(n, QStringLiteral("Число региональных групп не совпадает с указанным"),
                          QStringLiteral("    Указанное число "), s_.rgq);
        if (!everySubjectUsed(groups)) {
          // Unused subjects are a fault for urovproved 1. Otherwise the line is only a remark:
          // groupsOk_ stays as it was and the success line can still follow.
          if (s_.urovproved == 1)
            groupsFault(QStringLiteral("Использованы не все субъекты"));
          else
            report << QStringLiteral("Использованы не все территории");
        }
        for (const QString& name : names)
          if (groups.readSection(name).isEmpty())
            groupsFault(QStringLiteral("Не заполнен состав группы ") + checks::Quoted(name));
      }
    }
    if (groupsOk_) report << QStringLiteral("Список региональных групп сформирован без ошибок");
  }

  // The subjects of the territories against those of the territories given
  // to a group, through r_temp.ini: one subject may be left out, unless the
  // territory abroad (99) is among those used.
  bool everySubjectUsed(const platform::IniFile& groups) {
    const QString subjects = QStringLiteral("subjects");
    const QString all = QStringLiteral("all");
    const QString used = QStringLiteral("used");
    const QStringList territories = groups.readSection(subjects);
    platform::IniFile scratch(inList(QStringLiteral("r_temp.ini")));
    // The file outlives the run, so both sections are emptied first; codes left by an earlier run
    // would distort the counts. The changes are made between beginUpdate and endUpdate.
    scratch.beginUpdate();
    scratch.eraseSection(all);
    scratch.eraseSection(used);
    const auto mark = [&](const QString& section, const QString& territory) {
      // Several territories may belong to one subject. Writing its code as a key once makes each
      // section a set, so the number of keys is the number of different subjects.
      const QString code = QString::number(groups.readInteger(subjects, territory, 0));
      if (scratch.readInteger(section, code, 0) == 0) scratch.writeInteger(section, code, 1);
    };
    for (const QString& territory : territories)
      mark(all, territory);
    // A position that is no whole number or lies past the last territory
    // marks no subject.
    for (const QString& key : groups.readSection(QStringLiteral("avaliable"))) {
      // Keys of this section are positions counted from 0 in the territories list. WholeNumber
      // reads a blank as 0, so without the test for an empty key a blank would mark the first
      // territory.
      const std::optional<int> p = checks::WholeNumber(key);
      if (p && !key.trimmed().isEmpty() && *p >= 0 && *p < territories.size()) mark(used, territories.at(*p));
    }
    scratch.endUpdate();
    const qsizetype a = scratch.readSection(all).size();
    const QStringList usedCodes = scratch.readSection(used);
    const qsizetype u = usedCodes.size();
    // With 5 subjects in all, 5 used pass and 3 used fail, as 3 + 1 is below 5. With 4 used the
    // one left out is accepted, unless 99 is among the used codes.
    return !(u + 1 < a || (a == u + 1 && usedCodes.contains(QStringLiteral("99"))));
  }

  // The list's records against a limit: the three lines when there are more.
  bool withinLimit(int n, int limit, const QString& title, const QString& allowed, const QString& counted) {
    // A limit of 0 or less means none. The limit itself is allowed: for 10, a list of 10 passes
    // and one of 11 is reported.
    if (limit <= 0 || n <= limit) return true;
    report << title << allowed + QString::number(limit) << counted + QString::number(n);
    return false;
  }

  // The stated number of candidates against the list's: a stated text that
  // is no whole number differs from any number.
  bool asStated(int n, const QString& stated) {
    // No stated number means nothing to compare, which is no fault.
    if (stated.isEmpty()) return true;
    const std::optional<int> number = checks::WholeNumber(stated);
    // The comparison is by value, so "+12" agrees with a list of 12.
    if (number && *number == n) return true;
    report << QStringLiteral("Число кандидатов в списке не соответствует указанному")
           << QStringLiteral("в сведениях об избирательном объединении")
           << QStringLiteral("    Указанное число кандидатов ") + stated
           << QStringLiteral("    Число кандидатов в списке ") + QString::number(n);
    return false;
  }

  bool candidateLimit(int n, int limit) {
    return withinLimit(n, limit, QStringLiteral("Число кандидатов в списке не соответствует допустимому"),
                       QStringLiteral("    Допустимое число кандидатов "),
                       QStringLiteral("    Число кандидатов в списке "));
  }

  void proportionalList() {
    if (!(s_.vsys == 1 || s_.vsys == 2) || s_.vtype != 1) return;
    header(QStringLiteral("Пропорциональный список кандидатов"));
    const int n = engine_.RecordCount(actual(QStringLiteral("plist.dbf")));
    // Selects between two pairs of functions: the full check below and the entries check used when
    // the list is empty.
    const bool numbered = s_.urovproved == 1;
    if (n <= 0) {
      report << QStringLiteral("Не сформирован пропорциональный список");
      // Entries whose persons are lost are left out of the export: an error,
      // even when none is left.
      const ListCheckFn entries = numbered ? CheckPartyList1Entries : CheckPartyListEntries;
      // An empty list does not lower the flag by itself; only entries without persons do.
      // proportionalRan_ stays false, so result() neither counts this list as run nor looks at the
      // groups.
      if (!entries(engine_, QStringLiteral("plist.dbf"), report)) proportionalOk_ = false;
      return;
    }
    proportionalRan_ = true;
    // Limit, stated number and record check are separate statements, so a failure in one does not
    // keep the others from reporting.
    if (!candidateLimit(n, s_.maxpnum)) proportionalOk_ = false;
    if (!asStated(n, figures_.numclp)) proportionalOk_ = false;
    const ListCheckFn check = numbered ? CheckPartyList1 : CheckPartyList;
    proportionalOk_ = check(engine_, QStringLiteral("plist.dbf"), report) && proportionalOk_;
    controlCharacters("plist.dbf", proportionalOk_);
    if (!figures_.numclp.isEmpty() && n < s_.rgq) {
      report << QString()
             << QStringLiteral("Введенное число кандидатов (%1) меньше числа региональных групп %2")
                    .arg(n)
                    .arg(s_.rgq);
      proportionalOk_ = false;
    }
    if (proportionalOk_ && proportionalRan_)
      report << QStringLiteral("Пропорциональный список сформирован без ошибок");
  }

  void majoritarianList() {
    // Only pvz decides here; vtype is not asked, unlike in the proportional list.
    if (s_.pvz != 1) return;
    header(QStringLiteral("Мажоритарный список кандидатов"));
    const int n = engine_.RecordCount(actual(QStringLiteral("mlist.dbf")));
    if (n <= 0) {
      report << QStringLiteral("Не сформирован мажоритарный список");
      // Entries whose districts the book or whose persons the persons table
      // lost are left out of the export: an error, even when none is left.
      if (!CheckDistrictBook(engine_, report)) majoritarianOk_ = false;
      return;
    }
    majoritarianRan_ = true;
    if (!candidateLimit(n, s_.maxmnum)) majoritarianOk_ = false;
    if (!asStated(n, figures_.numclm)) majoritarianOk_ = false;
    majoritarianOk_ = CheckDistrictList(engine_, QStringLiteral("mlist.dbf"), report) && majoritarianOk_;
    controlCharacters("mlist.dbf", majoritarianOk_);
    if (majoritarianOk_ && majoritarianRan_)
      report << QStringLiteral("Мажоритарный список сформирован без ошибок");
  }

  // One numbered list of persons: its heading, a missing list, the check, an
  // optional limit (0 or less: none) and the success line.
  struct PersonSection {
    // Describes a section for personSection, so the four lists share one course. A null tooMany
    // switches the limit off, and the allowed and counted texts are then not read.
    const char* title;
    const char* table;
    ListCheckFn check;
    const char* missing;
    const char* tooMany; // the limit lines: title, allowed, counted
    const char* allowed;
    const char* counted;
    const char* success;
  };

  // The flags come by reference because each list has its own pair among the members, and result()
  // reads them there.
  void personSection(const PersonSection& p, int limit, bool& ran, bool& ok) {
    header(QString::fromUtf8(p.title));
    const QString table = QString::fromLatin1(p.table);
    const int n = engine_.RecordCount(actual(table));
    if (n <= 0) {
      report << QString::fromUtf8(p.missing);
      // An empty list is reported without lowering ok; only entries that lost their persons do
      // that. ran stays false, so the list does not help the run to pass.
      if (!CheckPersonListEntries(engine_, table, report)) ok = false;
      return;
    }
    ran = true;
    ok = p.check(engine_, table, report) && ok;
    controlCharacters(p.table, ok);
    // Tested after the records, so the limit lines follow the record faults, and an empty line
    // closes them. tooMany is tested first, which spares a section without a limit the comparison.
    if (p.tooMany && !withinLimit(n, limit, QString::fromUtf8(p.tooMany), QString::fromUtf8(p.allowed),
                                  QString::fromUtf8(p.counted))) {
      report << QString();
      ok = false;
    }
    if (ok && ran) report << QString::fromUtf8(p.success);
  }

  void representatives() {
    static const PersonSection section{
        "Сведения об уполномоченных представителях",
        "ulist.dbf",
        CheckRepresentatives,
        "Не сформирован список уполномоченных представителей",
        "Число уполномоченных представителей в списке не соответствует допустимому",
        "    Допустимое число уполномоченных представителей ",
        "    Число уполномоченных представителей в списке ",
        "Список уполномоченных представителей сформирован без ошибок"};
    personSection(section, s_.fp83, representativesRan_, representativesOk_);
  }

  void branchRepresentatives() {
    if (s_.vsys != 1 || s_.urovproved != 1) return;
    static const PersonSection section{
        "Сведения об уполномоченных представителях региональных отделений",
        "rulist.dbf",
        CheckBranchRepresentatives,
        "Не сформирован список уполномоченных представителей региональных отделений",
        nullptr,
        nullptr,
        nullptr,
        "Список уполномоченных представителей региональных отделений сформирован без ошибок"};
    // The 0 agrees with the null limit texts above; either of them alone would switch the limit
    // off.
    personSection(section, 0, branchRan_, branchOk_);
  }

  void trustees() {
    // IsSelfNominated is asked only when vtype is 0, as the conditions stop at the first that
    // decides. With vtype 0 and no self-nomination, this section and candidateTrustees() both run.
    if (!(s_.vtype == 1 || (s_.vtype == 0 && !engine_.IsSelfNominated()))) return;
    static const PersonSection section{"Сведения о доверенных лицах избирательного объединения",
                                       "dlist.dbf",
                                       CheckTrustees,
                                       "Не сформирован список доверенных лиц",
                                       "Число доверенных лиц в списке не соответствует допустимому",
                                       "    Допустимое число доверенных лиц ",
                                       "    Число доверенных лиц в списке ",
                                       "Список доверенных лиц сформирован без ошибок"};
    personSection(section, s_.fp4, trusteesRan_, trusteesOk_);
  }

  void candidateTrustees() {
    if (s_.vtype != 0) return;
    static const PersonSection section{"Сведения о доверенных лицах кандидата",
                                       "kdlist.dbf",
                                       CheckCandidateTrustees,
                                       "Не сформирован список доверенных лиц кандидата",
                                       "Число доверенных лиц кандидата в списке не соответствует допустимому",
                                       "    Допустимое число доверенных лиц кандидата ",
                                       "    Число доверенных лиц кандидата в списке ",
                                       "Список доверенных лиц кандидата сформирован без ошибок"};
    personSection(section, s_.fp6, candidateTrusteesRan_, candidateTrusteesOk_);
  }

  void supportSheets() {
    if (s_.vtype != 0 || s_.urovproved != 2) return;
    header(QStringLiteral("Сведения о листах поддержки кандидата"));
    // The presence of KandSing.dbf is the whole test; its records are not read.
    if (platform::files::fileExists(actual(QStringLiteral("KandSing.dbf")))) {
      report << QStringLiteral("Сведения о листах поддержки кандидата сформированы без ошибок");
    } else {
      report << QStringLiteral("Не сформированы сведения о листах поддержки кандидата");
      supportOk_ = false;
    }
  }

  tdbengine& engine_;
  RunSettings s_;
  AssociationFigures figures_;
  bool checked_ = false;
  // True from the start, so that a section the settings leave out cannot fail the run.
  bool nominationOk_ = true, associationOk_ = true, groupsOk_ = true, proportionalOk_ = true,
       majoritarianOk_ = true, representativesOk_ = true, branchOk_ = true, trusteesOk_ = true,
       candidateTrusteesOk_ = true, supportOk_ = true, groupRecordOk_ = true, membersOk_ = true;
  // False from the start and raised only after a record count above 0, which keeps an empty list
  // from counting as checked.
  bool proportionalRan_ = false, majoritarianRan_ = false, representativesRan_ = false, branchRan_ = false,
       trusteesRan_ = false, candidateTrusteesRan_ = false, membersRan_ = false;
};

} // namespace

CheckRunResult CheckEnteredData(tdbengine& engine) {
  CheckRun run(engine);
  // The report is shown before the result is taken, but nothing done in its window changes the
  // flags. If showing it throws, no result is returned.
  if (run.run()) ShowCheckReport(engine, run.report);
  return run.result();
}

void RunDataCheck(tdbengine& engine, bool& checkPassed) {
  const CheckRunResult result = CheckEnteredData(engine);
  // Stored before any box is shown, and for failure as well as success. If the check throws, the
  // caller's flag keeps its former value.
  checkPassed = result.passed;
  if (!result.passed) return;
  // A passed result may come from a run in which no section applied, such as a referendum whose
  // group has no section. checked tells that case apart, so the operator is not told that the data
  // are without errors.
  platform::tell(result.checked ? QStringLiteral("База данных проверена, ошибок нет")
                                : QStringLiteral("Сведения не проверены: настройки кампании не задают ни "
                                                 "одного раздела проверки"));
}
