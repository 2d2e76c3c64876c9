// A referendum group's header without the form: its kind, the question
// format and the checks of a save.
#include "persons/groupheader.h"
#include "platform/core/error.h"
#include "support/engine_tables_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Feeds plain values to the header rules and compares their answers with tables of expected
// results. A level and a subject make a GroupKind, and CheckGroupHeader takes that kind, a set of
// field values and kToday, so no result hangs on the real date. Its messages are compared as an
// ordered list with the constants below, which means that a changed wording or order of checks
// fails here. The last test reads its values from a settings file instead.
const QDate kToday(2026, 5, 10);
const QString FORMAT =
    "Вопросы должны быть заключены в кавычки и разделены между собой символом ; (точка с запятой)!";
const QString SUBJECT = "Не заполнено поле Наименование субъекта РФ!";
const QString BODY =
    "Не заполнено поле Вид органа, принявшего решение о создании инициативной агитационной группы!";
const QString DATE_RSG = "Не заполнено поле Дата собрания региональной подгруппы!";
const QString DATE_IAG =
    "Не заполнено поле Дата принятия решения о создании инициативной агитационной группы!";
const QString FUTURE = "Дата принятия решения не может превышать текущую!";
const QString POS1 = "Не заполнено поле Наименование должности лица (лиц), подписавшего решение о создании "
                     "инициативной агитационной группы!";
const QString NAME1 = "Не заполнено поле Инициалы и фамилия лица (лиц), подписавшего решение о создании "
                      "инициативной агитационной группы!";
const QString CHAIR =
    "Не заполнено поле Инициалы и фамилия председателя собрания, подписавшего решение о создании "
    "региональной подгруппы!";
const QString SECRETARY = "Не заполнено поле Инициалы и фамилия секретаря собрания, подписавшего решение о "
                          "создании региональной подгруппы!";
const QString QUESTIONS = "Не заполнено поле Вопрос (вопросы) референдума!";

TEST(GroupHeaderQuestions, Format) {
  // Quoted pieces must be joined by a bare ";": "Один";"Два" passes, but a blank after the
  // semicolon, a trailing or doubled semicolon, or a quote in the middle of a piece is refused. A
  // piece may be empty, so two quotes alone pass, while a single quote cannot both open and close.
  const std::pair<const char*, bool> cases[] = {
      {"\"Один\"", true},
      {"\"Один\";\"Два\"", true},
      {"\"\"", true},
      {"\"Один\"; \"Два\"", false},
      {"\"Один \"и\" два\"", false},
      {"\"Один\";", false},
      {"\"", false},
      {"Один", false},
      {"\"Один\"\"Два\"", false},
      {"\"Один\";;\"Два\"", false},
      {"", false},
  };
  for (const auto& [text, ok] : cases)
    EXPECT_EQ(QuestionsWellFormed(QString::fromUtf8(text)), ok) << text;
}

TEST(GroupHeaderKind, BySettings) {
  struct Case {
    int level, subject;
    bool subgroup, agitation;
    const char* hints;
  };
  // At level 1 the subject decides: 99 gives a subgroup, 69 an agitation group. At level 3 the
  // same 99 gives neither, and the hint file name is then empty.
  const Case cases[] = {
      {2, 0, true, false, "unionref_rsg.ini"},
      {1, 99, true, false, "unionref_rsg.ini"},
      {1, 69, false, true, "unionref_iag.ini"},
      {0, 0, false, false, ""},
      {3, 99, false, false, ""},
  };
  for (const Case& c : cases) {
    const GroupKind kind{c.level, c.subject};
    EXPECT_EQ(kind.regionalSubgroup(), c.subgroup) << c.level << " " << c.subject;
    EXPECT_EQ(kind.agitationGroup(), c.agitation) << c.level << " " << c.subject;
    EXPECT_EQ(GroupHintFile(kind), QString::fromLatin1(c.hints)) << c.level << " " << c.subject;
  }
}

GroupHeaderValues subgroup() {
  GroupHeaderValues v;
  v.subject = "Тверская область";
  v.diasg = "01.04.2026";
  v.nlp1 = "А.А. Петров";
  v.nlp2 = "Б.Б. Сидорова";
  v.questions = "\"Вопрос\"";
  return v;
}

GroupHeaderValues agitationGroup() {
  GroupHeaderValues v = subgroup();
  // Passes although empty: the subject is asked of subgroups and not of an agitation group.
  v.subject.clear();
  v.conftype = "собрания избирателей";
  v.ndp1 = "председатель собрания";
  // The second signer has to go too: with nlp2 filled and ndp2 empty the check would answer POS1.
  v.nlp2.clear();
  return v;
}

// Works on its own copy, so the base set stays as it was. Callers name T explicitly because it
// cannot be deduced from a lambda passed for a std::function.
template <class T> T with(T value, const std::function<void(T&)>& change) {
  change(value);
  return value;
}

TEST(GroupHeaderChecks, EveryRuleRefuses) {
  using V = GroupHeaderValues;
  const GroupKind rsg{2, 0}, abroad{1, 99}, iag{1, 69}, other{0, 0};
  struct Case {
    const char* what;
    GroupHeaderValues values;
    GroupKind kind;
    QStringList messages;
  };
  // Empty questions yield two messages, QUESTIONS and then FORMAT, since an empty text is not well
  // formed either. The row with other settings shows which rules reach beyond the agitation group:
  // the date and the first signer's name are still asked, the body and the position are not.
  const Case cases[] = {
      {"a subgroup", subgroup(), rsg, {}},
      {"a subgroup abroad wants its subject and secretary",
       with<V>(subgroup(),
               [](V& v) {
                 v.subject.clear();
                 v.nlp2.clear();
               }),
       abroad,
       {SUBJECT, SECRETARY}},
      {"an empty subgroup",
       GroupHeaderValues(),
       rsg,
       {SUBJECT, DATE_RSG, CHAIR, SECRETARY, QUESTIONS, FORMAT}},
      {"an agitation group", agitationGroup(), iag, {}},
      {"an empty agitation group",
       GroupHeaderValues(),
       iag,
       {BODY, DATE_IAG, POS1, NAME1, QUESTIONS, FORMAT}},
      {"a further signer without his position",
       with<V>(agitationGroup(), [](V& v) { v.nlp2 = "В.В. Козлов"; }),
       iag,
       {POS1}},
      {"a further position without the signer",
       with<V>(agitationGroup(), [](V& v) { v.ndp2 = "секретарь"; }),
       iag,
       {NAME1}},
      {"other settings: no rules of the agitation group",
       GroupHeaderValues(),
       other,
       {DATE_IAG, NAME1, QUESTIONS, FORMAT}},
      {"decided tomorrow", with<V>(subgroup(), [](V& v) { v.diasg = "11.05.2026"; }), rsg, {FUTURE}},
      {"decided today", with<V>(subgroup(), [](V& v) { v.diasg = "10.05.2026"; }), rsg, {}},
      {"a questions text of two quotes", with<V>(subgroup(), [](V& v) { v.questions = "\"\""; }), rsg, {}},
      {"a blank after the ;", with<V>(subgroup(), [](V& v) { v.questions = "\"А\"; \"Б\""; }), rsg, {FORMAT}},
  };
  for (const Case& c : cases) {
    const GroupHeaderFindings f = CheckGroupHeader(c.values, c.kind, kToday);
    EXPECT_EQ(f.messages, c.messages) << c.what;
    // The flag must agree with the message list in both directions, also for the rows that expect
    // no FUTURE.
    EXPECT_EQ(f.dateInFuture, c.messages.contains(FUTURE)) << c.what;
  }
}

TEST(GroupHeaderChecks, ADateThatDoesNotConvertThrows) {
  // A date that cannot be read is an exception and not one more message in the findings.
  EXPECT_THROW(CheckGroupHeader(with<GroupHeaderValues>(subgroup(), [](auto& v) { v.diasg = "32.01.2026"; }),
                                {2, 0}, kToday),
               platform::Error);
  EXPECT_THROW(DecisionDateInFuture("завтра", kToday), platform::Error);
  EXPECT_TRUE(DecisionDateInFuture("11.05.2026", kToday));
  EXPECT_FALSE(DecisionDateInFuture("10.05.2026", kToday));
  // An empty date is neither an error nor in the future, which leaves it to the message about the
  // unfilled field.
  EXPECT_FALSE(DecisionDateInFuture("", kToday));
}

class GroupHeaderSettings : public EngineTablesFixture {};

TEST_F(GroupHeaderSettings, QuestionsPrefilledFromTheSettings) {
  // With no question configured the text is a bare pair of quotes, which the format check accepts
  // as well formed.
  EXPECT_EQ(PrefilledQuestions(engine->ListDir()), "\"\"");
  writeText("base1\\list\\settings.ini", "[defaults]\r\nqref=Согласны ли Вы?\r\nref_iklevel=2\r\n");
  // The setting holds the question without quotes; they are added around it.
  EXPECT_EQ(PrefilledQuestions(engine->ListDir()), "\"Согласны ли Вы?\"");
  EXPECT_TRUE(ReadGroupKind(engine->ListDir()).regionalSubgroup());
}

} // namespace
