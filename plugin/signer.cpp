/*
 * Checks a signer's data, builds the statements that read, add and correct a signer in the working
 * copy, and finds an unused code for a new one. SignerRuleMessages works on plain values and needs
 * a valid voting date, which VotingDate either delivers or throws. The statement texts and
 * BindSigner share parameter names, so a renamed parameter must change in both.
 */
#include "plugin/signer.h"

#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/ini.h"
#include "plugin/signsheet.h"

#include <QRandomGenerator>
#include <chrono>

namespace tablard {

namespace {

const QChar kCr(13);
constexpr int kMostDaysBeforeVote = 100;
// The smallest count that reaches 18: (6574 + 1) / 365.25 is 18.001, while 6573 days give 17.999.
constexpr int kDaysOf18Years = 6574; // whole years in (days + 1) / 365.25

// These 32 letters lie exactly 0x20 above their capitals, so subtracting 0x20 capitalises them;
// "ё" (U+0451) lies outside the run and its capital is not 0x20 below.
bool isSmallCyrillic(QChar c) {
  return c.unicode() >= 0x0430 && c.unicode() <= 0x044F; // "а" to "я", not "ё"
}

} // namespace

QString SignerRuleMessages(const SignerInput& s, const QDate& vote, const QDate& today) {
  QString text;
  const auto fail = [&](const char* message) { text += QString::fromUtf8(message) + kCr; };
  if (s.LastName.isEmpty()) fail("Фамилия не заполнена");
  if (s.FirstName.isEmpty()) fail("Имя не заполнено");
  if (s.Ter34.isEmpty()) fail("Муниципальный район (городской округ) не заполнен");
  if (s.Org.isEmpty() && s.Type == Deputy) fail("Наименование органа не заполнено");
  if (s.TypeText.isEmpty()) fail("Тип должности не заполнен");
  if (s.Dolg.isEmpty() && s.Type == Head) fail("Должность не заполнена");
  // Signing 1 to 100 days before the vote passes; the voting day itself gets the first message and
  // 101 days the second.
  if (s.Sign >= vote)
    fail("Дата подписания должна быть меньше даты голосования");
  else if (s.Sign.daysTo(vote) > kMostDaysBeforeVote)
    fail("Дата подписания не может быть столь ранней относительно даты голосования");
  if (s.Sign > today) fail("Дата подписания не может быть больше текущей даты");
  // An invalid birth or signing date makes daysTo return 0, so it ends in the age message.
  if (s.Birth >= vote)
    fail("Дата рождения должна быть меньше даты голосования");
  else if (s.Birth.daysTo(s.Sign) < kDaysOf18Years)
    fail("Возраст должен быть не менее 18 лет на дату подписания");
  return text;
}

QDate VotingDate(const QString& folder) {
  const QString path = folder + QStringLiteral("list\\settings.ini");
  const platform::IniFile ini(path);
  const QDate vote = QDate::fromString(
      ini.readString(QStringLiteral("defaults"), QStringLiteral("dvote"), QString()).trimmed(),
      QStringLiteral("dd.MM.yyyy"));
  // A missing key reads as an empty string, which does not parse either, so both cases end in this
  // error.
  if (!vote.isValid())
    throw platform::Error(
        QStringLiteral("В файле %1 нет верной даты голосования (ключ dvote раздела [defaults]).").arg(path));
  return vote;
}

QString AddSignerText(const QString& folder) {
  return QStringLiteral(
             "Insert INTO %1 "
             "(PersonCode, LAST_NAME, FIRST_NAME, MID_NAME, DATE_BIRTH, DEP_CHECK, SIGN_CHECK, VRN34, "
             "NAM34, VRN58, NAM58, NAM_3, DOLGSHORT, DOLGLONG, DATE_SIGN) "
             "VALUES (:code, :lname, :fname, :mname, :birth, false, false, :vrn34, :nam34, :vrn58, "
             ":nam58, :org, :dolgshort, :dolglong, :sign);")
      .arg(WorkingTableText(folder));
}

// Unlike the insert, which starts both flags at false, a correction resets DEP_CHECK but leaves
// SIGN_CHECK as it was.
QString UpdateSignerText(const QString& folder) {
  return QStringLiteral(
             "UPDATE %1 SET LAST_NAME=:lname, FIRST_NAME=:fname, MID_NAME=:mname, DATE_BIRTH=:birth, "
             "VRN34=:vrn34, VRN58=:vrn58, NAM34=:nam34, NAM58=:nam58, NAM_3=:org, DEP_CHECK=false, "
             "DOLGSHORT=:dolgshort, DOLGLONG=:dolglong, DATE_SIGN=:sign WHERE personcode=:code")
      .arg(WorkingTableText(folder));
}

QString SignerByCodeText(const QString& folder) {
  return QStringLiteral("SELECT * FROM %1 WHERE personcode=:code").arg(WorkingTableText(folder));
}

// The code is not part of SignerInput, so the caller must bind :code itself.
void BindSigner(platform::Query& q, const SignerInput& s) {
  const auto bind = [&q](const char* name, const QVariant& value) {
    q.bindValue(QLatin1String(name), value);
  };
  bind("lname", s.LastName);
  bind("fname", s.FirstName);
  bind("mname", s.MidName);
  bind("birth", s.Birth.toString(QStringLiteral("dd.MM.yyyy")));
  bind("vrn34", s.Vrn34);
  bind("nam34", s.Ter34);
  bind("vrn58", s.Vrn58);
  bind("nam58", s.Ter58);
  bind("org", s.Org);
  bind("dolgshort", s.TypeText);
  bind("dolglong", s.Dolg);
  bind("sign", s.Sign.toString(QStringLiteral("dd.MM.yyyy")));
}

// Looks each drawn code up in the working copy and returns the first without a row. Nothing is
// reserved: the code stays free until the signer is inserted. The draw must be able to yield an
// unused code, since the loop has no other end.
qint64 DrawSignerCode(const QString& folder, const CodeDraw& draw) {
  platform::Query q;
  q.setSql(SignerByCodeText(folder));
  for (;;) {
    const qint64 code = draw();
    q.close();
    q.bindValue(QStringLiteral("code"), code);
    q.open();
    if (q.isEmpty()) return code;
  }
}

int RandomSignerCode() {
  QRandomGenerator generator(quint64(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return int(generator.bounded(999999));
}

// Changes the key in place only when capitalising: "ж" (U+0436) becomes "Ж" (U+0416), while
// digits, hyphens and spaces pass unchanged.
bool FilterNameKey(QChar& key, bool capitalise) {
  const ushort c = key.unicode();
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
  if (capitalise && isSmallCyrillic(key)) key = QChar(c - 0x20);
  return true;
}

QString LatinMessage() {
  return QStringLiteral("Запрещено использование английских букв! Переключите раскладку!");
}

QString CapitalFirst(const QString& text) {
  if (text.isEmpty() || !isSmallCyrillic(text.at(0))) return text;
  return QChar(text.at(0).unicode() - 0x20) + text.mid(1);
}

} // namespace tablard
