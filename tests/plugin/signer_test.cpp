// The signer's rules against a pinned voting date and today, the voting date
// read from the campaign settings, the name fields' key rules.
#include "plugin/signer.h"
#include "sign_fixture.h"

#include "platform/core/error.h"

#include <gtest/gtest.h>

using tablard::SignerInput;

namespace {

// Checks the rules a signer must meet, the filtering of keys typed into name fields and the
// reading of the voting date. The rule tests start from a deputy who passes, change something and
// compare the whole list of messages, so a missing message, an extra one or another order fails.
// The voting date and today are passed in as fixed dates, which keeps the results independent of
// the clock. Only the voting date test needs files, and it takes them from SignFixture.
const QDate kVote(2026, 9, 13);
// Lies 74 days before the vote, so a signature can be later than today and still within the days
// allowed before voting.
const QDate kToday(2026, 7, 1);

// A deputy who passes every rule.
SignerInput deputy() {
  SignerInput s;
  s.LastName = "Орлов";
  s.FirstName = "Иван";
  s.Ter34 = "Калининский муниципальный округ";
  s.Org = "Дума";
  s.Type = tablard::Deputy;
  s.TypeText = "Депутат";
  s.Birth = QDate(1970, 2, 1);
  // This is 90 days before the vote and earlier than kToday, so it breaks none of the date rules.
  s.Sign = QDate(2026, 6, 15);
  return s;
}

QStringList failures(const SignerInput& s, const QDate& today = kToday) {
  // The messages come as one string parted by character 13. Skipping empty parts makes "no
  // messages" an empty list instead of a list with one empty string.
  return tablard::SignerRuleMessages(s, kVote, today).split(QChar(13), Qt::SkipEmptyParts);
}

} // namespace

TEST(SignerRules, EachRuleAndItsMessage) {
  // Signing is allowed up to 100 days before the vote: for 13 September that is 5 June, and 4 June
  // is refused. Signing on voting day breaks two rules at once, because that day is also later
  // than kToday.
  const struct {
    const char* what;
    std::function<void(SignerInput&)> change;
    QStringList expected;
  } cases[] = {
      {"all pass", [](SignerInput&) {}, {}},
      {"form as it opens",
       [](SignerInput& s) {
         // Clears everything, the type included. Without a type neither the authority nor the post
         // is asked for, so the only complaint there is about the type itself.
         s = SignerInput();
         s.Birth = QDate(2007, 1, 1);
         s.Sign = QDate(2000, 1, 1);
       },
       {"Фамилия не заполнена", "Имя не заполнено", "Муниципальный район (городской округ) не заполнен",
        "Тип должности не заполнен",
        "Дата подписания не может быть столь ранней относительно даты голосования",
        "Возраст должен быть не менее 18 лет на дату подписания"}},
      {"blank is filled", [](SignerInput& s) { s.LastName = " "; }, {}},
      {"deputy without body", [](SignerInput& s) { s.Org.clear(); }, {"Наименование органа не заполнено"}},
      {"deputy needs no post", [](SignerInput& s) { s.Dolg.clear(); }, {}},
      {"head without post",
       [](SignerInput& s) {
         // A head must have a post, which deputy() leaves empty, and needs no authority, so
         // clearing Org adds no message.
         s.Type = tablard::Head;
         s.TypeText = "Глава";
         s.Org.clear();
       },
       {"Должность не заполнена"}},
      {"signed on voting day",
       [](SignerInput& s) { s.Sign = kVote; },
       {"Дата подписания должна быть меньше даты голосования",
        "Дата подписания не может быть больше текущей даты"}},
      {"signed 1 day before",
       [](SignerInput& s) { s.Sign = kVote.addDays(-1); },
       {"Дата подписания не может быть больше текущей даты"}},
      {"signed 100 days before", [](SignerInput& s) { s.Sign = kVote.addDays(-100); }, {}},
      {"signed 101 days before",
       [](SignerInput& s) { s.Sign = kVote.addDays(-101); },
       {"Дата подписания не может быть столь ранней относительно даты голосования"}},
      {"signed today", [](SignerInput& s) { s.Sign = kToday; }, {}},
      {"signed tomorrow",
       [](SignerInput& s) { s.Sign = kToday.addDays(1); },
       {"Дата подписания не может быть больше текущей даты"}},
      {"born on voting day",
       [](SignerInput& s) { s.Birth = kVote; },
       {"Дата рождения должна быть меньше даты голосования"}},
      {"18 on signing day",
       [](SignerInput& s) {
         // From 15 June 2008 to 15 June 2026 is 18 × 365 + 4 leap days = 6574 days, just enough.
         s.Birth = QDate(2008, 6, 15);
         s.Sign = QDate(2026, 6, 15);
       },
       {}},
      {"18 tomorrow",
       [](SignerInput& s) {
         // Born one day later, the signer is 6573 days old on signing and is refused.
         s.Birth = QDate(2008, 6, 16);
         s.Sign = QDate(2026, 6, 15);
       },
       {"Возраст должен быть не менее 18 лет на дату подписания"}},
  };
  for (const auto& c : cases) {
    // A fresh deputy for each case keeps one change from reaching the next.
    SignerInput s = deputy();
    c.change(s);
    EXPECT_EQ(failures(s), c.expected) << c.what;
  }
}

TEST(SignerRules, AgeBoundaryIs6574Days) {
  // Age is counted in days, not birthdays. From 10 March 2000 to 10 March 2018 there are 4 leap
  // days, which makes 6574, and a day less fails. From 10 March 2002 to 9 March 2020 there are 5,
  // so 6574 is reached a day before the eighteenth birthday.
  const struct {
    QDate birth, sign;
    bool passes;
  } cases[] = {
      {QDate(2000, 3, 10), QDate(2018, 3, 10), true},
      {QDate(2000, 3, 10), QDate(2018, 3, 9), false},
      {QDate(2002, 3, 10), QDate(2020, 3, 9), true},
  };
  for (const auto& c : cases) {
    SignerInput s = deputy();
    s.Birth = c.birth;
    s.Sign = c.sign;
    // Voting ten days after signing, with today on the signing day, keeps the other date rules
    // quiet, so only age decides.
    EXPECT_EQ(tablard::SignerRuleMessages(s, c.sign.addDays(10), c.sign).isEmpty(), c.passes)
        << c.birth.toString().toStdString() << " " << c.sign.toString().toStdString();
  }
}

TEST(SignerKeys, LatinRefusedCyrillicCapitalisedYoKept) {
  const struct {
    QChar typed;
    bool capitalise;
    bool accepted;
    QChar result;
  } cases[] = {
      {u'q', true, false, u'q'}, {u'Z', false, false, u'Z'}, {u'и', true, true, u'И'},
      {u'и', false, true, u'и'}, {u'я', true, true, u'Я'},   {u'а', true, true, u'А'},
      {u'ё', true, true, u'ё'},  {u'-', true, true, u'-'},   {u'1', true, true, u'1'},
  };
  for (const auto& c : cases) {
    // The filter changes the key it is given, so it works on a copy and the typed character stays
    // for the failure text.
    QChar key = c.typed;
    EXPECT_EQ(tablard::FilterNameKey(key, c.capitalise), c.accepted) << QString(c.typed).toStdString();
    if (c.accepted) {
      EXPECT_EQ(key, c.result) << QString(c.typed).toStdString();
    }
  }
  EXPECT_EQ(tablard::CapitalFirst("иванов"), "Иванов");
  // As with typed keys, a leading "ё" is left small.
  EXPECT_EQ(tablard::CapitalFirst("ёлкин"), "ёлкин");
  EXPECT_EQ(tablard::CapitalFirst(""), "");
}

class VotingDateOf : public SignFixture {};

TEST_F(VotingDateOf, ReadFromSettingsOrAnErrorNamingFileAndKey) {
  writeText("base2\\list\\settings.ini", "[defaults]\r\ndvote=13.09.2026\r\n");
  EXPECT_EQ(tablard::VotingDate(folder), kVote);
  // The first text has no dvote at all; the second has one, but 31 February is not a date. Both
  // must end in an error.
  for (const char* text : {"[defaults]\r\nname=x\r\n", "[defaults]\r\ndvote=31.02.2026\r\n"}) {
    writeText("base2\\list\\settings.ini", text);
    try {
      tablard::VotingDate(folder);
      // Reached only when no error was thrown, which is itself a failure.
      ADD_FAILURE() << text;
    } catch (const platform::Error& e) {
      EXPECT_TRUE(e.message().contains("list\\settings.ini")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains("dvote")) << e.message().toStdString();
    }
  }
}
