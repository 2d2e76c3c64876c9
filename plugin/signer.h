#pragma once
// The signer form's work without its window: the rules a signer must pass,
// the voting date of the campaign, the statements that add and correct a
// signer (every value a bound parameter), the draw of a new code, and the
// name fields' key rules.
#include <QChar>
#include <QDate>
#include <QString>
#include <functional>

namespace platform {
class Query;
} // namespace platform

namespace tablard {

// The post types of the form's drop-down, by item.
enum SignerType : int { NoType = -1, Deputy = 0, Head = 1 };

// What the form holds when it is checked or written.
struct SignerInput {
  QString LastName, FirstName, MidName;
  QString Ter34, Vrn34, Ter58, Vrn58, Org;
  int Type = NoType;
  QString TypeText; // "Депутат", "Глава" or empty
  QString Dolg;
  QDate Birth, Sign;
};

// The messages of every failed rule, each followed by a carriage return;
// empty when the signer passes. vote: the voting date; today: the clock's
// date. The age of 18 is reckoned at the signing date.
QString SignerRuleMessages(const SignerInput& signer, const QDate& vote, const QDate& today);

// The voting date, dvote of [defaults] in the campaign's list\settings.ini.
// Throws platform::Error naming the file and the key when it is missing or
// not a date dd.mm.yyyy.
QDate VotingDate(const QString& folder);

// The statements over the working copy; the values are the parameters
// :code, :lname, :fname, :mname, :birth, :vrn34, :nam34, :vrn58, :nam58,
// :org, :dolgshort, :dolglong, :sign (see BindSigner).
QString AddSignerText(const QString& folder);
QString UpdateSignerText(const QString& folder);
QString SignerByCodeText(const QString& folder);
// Binds the signer's values (dates as dd.mm.yyyy) to a statement above.
void BindSigner(platform::Query& query, const SignerInput& signer);

// Draws codes from 0 to 999998 until one is not in the working copy.
using CodeDraw = std::function<int()>;
qint64 DrawSignerCode(const QString& folder, const CodeDraw& draw);
// The generator the form uses: reseeded from the high-resolution clock.
int RandomSignerCode();

// A key typed into a name field: false when it is a Latin letter (the key is
// to be refused with LatinMessage()). With capitalise, a small Cyrillic
// letter becomes its capital ("ё" stays as it is).
bool FilterNameKey(QChar& key, bool capitalise);
QString LatinMessage();
// The text with a small Cyrillic first letter made capital.
QString CapitalFirst(const QString& text);

} // namespace tablard
