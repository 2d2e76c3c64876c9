/*
 * Checks the header of a referendum group before a save, with rules and captions chosen by the
 * kind of group that the campaign settings give. The decision date is converted first, then each
 * rule appends its message in form order, and the search for '#' comes last. A failing rule does
 * not stop the later ones, so one save can report several fields. The date comparison also serves
 * the moment the field is left, and the format that the question check demands is the one in which
 * new headers are prefilled.
 */
#include "persons/groupheader.h"

#include "engine/settings.h"
#include "persons/association.h"
#include "persons/typedvalues.h"

namespace {

const QString kAgitation = QStringLiteral("о создании инициативной агитационной группы");
const QString kSubgroup = QStringLiteral("о создании региональной подгруппы");

// The field texts are passed in whole; those ending in a blank have kAgitation or kSubgroup
// appended to finish the caption.
QString missing(const QString& field) {
  return QStringLiteral("Не заполнено поле %1!").arg(field);
}

QDate decisionDate(const QString& diasg) {
  return ReadTypedDate(QStringLiteral("Дата принятия решения"), diasg);
}

} // namespace

GroupKind ReadGroupKind(const QString& settingsFolder) {
  const CampaignSettings settings(settingsFolder + QStringLiteral("settings.ini"));
  return {settings.refIklevel(), settings.refSubjcod()};
}

QString GroupHintFile(const GroupKind& kind) {
  if (kind.regionalSubgroup()) return QStringLiteral("unionref_rsg.ini");
  if (kind.agitationGroup()) return QStringLiteral("unionref_iag.ini");
  return QString();
}

// Walks from one opening quote to the next. In "А";"Б" the first question closes at 2, the ";"
// stands at 3, the next opens at 4 and closes at 6, the last position, which ends the walk with
// true. An empty text and a lone quote mark are both refused.
bool QuestionsWellFormed(const QString& questions) {
  if (!questions.startsWith(u'"') || !questions.endsWith(u'"')) return false;
  qsizetype pos = 0;
  for (;;) {
    if (pos >= questions.size() || questions.at(pos) != u'"') return false; // a question opens
    const qsizetype close = questions.indexOf(u'"', pos + 1);
    if (close < 0) return false;                       // the text ends inside a question
    if (close == questions.size() - 1) return true;    // used up
    // close + 1 is within the text here, because a close at the last position has already
    // returned.
    if (questions.at(close + 1) != u';') return false; // questions are joined by ";" alone
    pos = close + 2;
  }
}

GroupHeaderFindings CheckGroupHeader(const GroupHeaderValues& v, const GroupKind& kind, const QDate& today) {
  // Evaluated before the findings are created, so a date that does not convert throws with nothing
  // collected. An empty date skips the conversion and is reported below as missing.
  const bool inFuture = !v.diasg.isEmpty() && decisionDate(v.diasg) > today;
  const QString firstPosition =
      missing(QStringLiteral("Наименование должности лица (лиц), подписавшего решение ") + kAgitation);
  const QString firstSigner =
      missing(QStringLiteral("Инициалы и фамилия лица (лиц), подписавшего решение ") + kAgitation);

  GroupHeaderFindings f;
  QStringList& m = f.messages;
  if (kind.regionalSubgroup() && v.subject.isEmpty())
    m << missing(QStringLiteral("Наименование субъекта РФ"));
  if (kind.agitationGroup() && v.conftype.isEmpty())
    m << missing(QStringLiteral("Вид органа, принявшего решение ") + kAgitation);
  // A kind that is neither subgroup nor agitation group also takes the second wording, though the
  // rules guarded by agitationGroup() skip it.
  if (v.diasg.isEmpty())
    m << (kind.regionalSubgroup() ? missing(QStringLiteral("Дата собрания региональной подгруппы"))
                                  : missing(QStringLiteral("Дата принятия решения ") + kAgitation));
  if (inFuture) {
    m << kDecisionDateInFuture;
    f.dateInFuture = true;
  }
  if (kind.agitationGroup() && v.ndp1.isEmpty()) m << firstPosition;
  if (v.nlp1.isEmpty())
    m << (kind.regionalSubgroup()
              ? missing(QStringLiteral("Инициалы и фамилия председателя собрания, подписавшего решение ") +
                        kSubgroup)
              : firstSigner);
  // The further signer is optional for an agitation group, but not by halves: once the position or
  // the name is filled, the other is required too.
  if (kind.agitationGroup() && (!v.ndp2.isEmpty() || !v.nlp2.isEmpty())) {
    if (v.ndp2.isEmpty()) m << firstPosition;
    if (v.nlp2.isEmpty()) m << firstSigner;
  }
  if (kind.regionalSubgroup() && v.nlp2.isEmpty())
    m << missing(QStringLiteral("Инициалы и фамилия секретаря собрания, подписавшего решение ") + kSubgroup);
  if (v.questions.isEmpty()) m << missing(QStringLiteral("Вопрос (вопросы) референдума"));
  // An empty text is not well formed either, so missing questions give this box as well as the one
  // above.
  if (!QuestionsWellFormed(v.questions))
    m << QStringLiteral(
        "Вопросы должны быть заключены в кавычки и разделены между собой символом ; (точка с запятой)!");
  // The texts the form shows for the kind of group, by their captions (the
  // date has been read as a date).
  QList<CaptionedValue> shown;
  // Only texts belonging to the chosen layout are searched, so a '#' left in a field of the other
  // kind does not block the save.
  if (kind.regionalSubgroup()) {
    shown = {
        {QStringLiteral("Наименование субъекта РФ"), v.subject},
        {QStringLiteral("Инициалы и фамилия председателя собрания, подписавшего решение ") + kSubgroup,
         v.nlp1},
        {QStringLiteral("Инициалы и фамилия секретаря собрания, подписавшего решение ") + kSubgroup, v.nlp2}};
  } else {
    shown = {
        {QStringLiteral("Вид органа, принявшего решение ") + kAgitation, v.conftype},
        {QStringLiteral("Наименование должности лица (лиц), подписавшего решение ") + kAgitation, v.ndp1},
        {QStringLiteral("Инициалы и фамилия лица (лиц), подписавшего решение ") + kAgitation, v.nlp1},
        {QStringLiteral("Наименование должности лица, пописавшего решение ") + kAgitation, v.ndp2},
        {QStringLiteral("Инициалы и фамилия лица, подписавшего решение ") + kAgitation, v.nlp2}};
  }
  shown << CaptionedValue{QStringLiteral("Вопрос (вопросы) референдума"), v.questions};
  m << HashMarkRefusals(shown);
  return f;
}

// Strictly later: a decision dated today passes, as it does in CheckGroupHeader.
bool DecisionDateInFuture(const QString& diasg, const QDate& today) {
  return !diasg.isEmpty() && decisionDate(diasg) > today;
}

// A qref with no quote mark inside becomes exactly one question that QuestionsWellFormed accepts.
QString PrefilledQuestions(const QString& settingsFolder) {
  const CampaignSettings settings(settingsFolder + QStringLiteral("settings.ini"));
  return QStringLiteral("\"") + settings.qref() + QStringLiteral("\"");
}
