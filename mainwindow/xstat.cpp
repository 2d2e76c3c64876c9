/*
 * Builds the statistics window from the [stats] section of a settings file that is read once,
 * while the window is being laid out. A fixed table of row specifications drives the loop: each
 * key is looked up, its value turned into text, and a caption and value label placed side by side.
 * Rows are then hidden, never removed, first by the file's own marker and afterwards by the kind
 * of referendum group. ShowStatistics has to write the file before it creates the form, because
 * the constructor already reads it.
 */
#include "mainwindow/xstat.h"

#include "engine/settings.h"
#include "mainwindow/statistics.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("stats");
const QString kEntered = QStringLiteral("введены");
const QString kNotEntered = QStringLiteral("не введены");

// How a row shows its value.
enum class Shown {
  CandidateRecord, // "yes" / "no"
  Record,          // "no", anything else is entered
  Count,           // "no", else the value itself
};

// The key is both the name looked up in the statistics file and the suffix of the labels' object
// names. It is decoded as Latin-1, so it must stay plain ASCII, while the Cyrillic caption is
// decoded as UTF-8.
struct RowSpec {
  const char* key;
  const char* caption;
  Shown shown;
};

// The rows from the top. The referendum rows belong in the places of the
// association's row and the proportional row, which a referendum campaign
// never shows; each is a line of its own, so the subgroup's and the
// agitation group's rows never overlap when both are shown.
const RowSpec kRows[] = {
    {"pres", "Сведения о кандидате на должность:", Shown::CandidateRecord},
    {"union", "Сведения об избирательном коллективе:", Shown::Record},
    {"urefrsgi", "Сведения о региональной подгруппе:", Shown::Record},
    {"urefiagi", "Сведения об инициативной агитационной группе:", Shown::Record},
    {"regr", "Сведения о региональных группах:", Shown::Count},
    {"prop", "Сведения о кандидатах по пропорциональной системе:", Shown::Count},
    {"rsg_reflisti", "Сведения о членах региональной подгруппы:", Shown::Count},
    {"iag_reflisti", "Сведения о членах инициативной агитационной группы:", Shown::Count},
    {"mazh", "Сведения о кандидатах по мажоритарной системе:", Shown::Count},
    {"upol", "Сведения об уполномоченных представителях:", Shown::Count},
    {"dover", "Сведения о доверенных лицах коллектива:", Shown::Count},
    {"kdover", "Сведения о доверенных лицах кандидата:", Shown::Count},
    {"obshob", "Сведения о региональных отделениях:", Shown::Count},
    {"rupol", "Сведения об уполномоченных от рег. отделений:", Shown::Count},
};

// The "no" test comes first because it reads the same for every kind of row. After it a Count of
// "12" stays "12", while a Record holding "12" becomes "введены".
QString valueText(Shown shown, const QString& value) {
  if (value == stats::kNo) return kNotEntered;
  switch (shown) {
  case Shown::CandidateRecord:
    // Only the exact "yes" is translated; a value that is neither "yes" nor "no" is shown as it
    // stands in the file.
    return value == stats::kYes ? kEntered : value;
  case Shown::Record:
    return kEntered;
  case Shown::Count:
    break;
  }
  return value;
}

} // namespace

// Asks for the label's own hidden state, not whether it is on screen, so the answer is already
// right before the window is shown. The caption can speak for the whole row because hideRow hides
// both labels together.
bool TForm5::Row::visible() const {
  return !caption->isHidden();
}

TForm5::TForm5(QWidget* owner, const QString& statsPath) : platform::Form(owner) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Статистика заполнения сведений"));
  build(statsPath);
}

void TForm5::build(const QString& statsPath) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* page = new QVBoxLayout;
  page->setContentsMargins(16, 16, 16, 12);
  page->setSpacing(14);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(14, 12, 14, 12);
  grid->setHorizontalSpacing(18);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(0, 1);

  const platform::IniFile file(statsPath);
  int line = 0;
  for (const RowSpec& spec : kRows) {
    const QString key = QString::fromLatin1(spec.key);
    // The hidden marker is also the default, so a key absent from the file hides its row just as
    // an explicit marker does.
    const QString value = file.readString(kSection, key, stats::kHidden);
    auto* caption = new QLabel(QString::fromUtf8(spec.caption), panel);
    auto* shown = new QLabel(valueText(spec.shown, value), panel);
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    // Measured after the bold font is set, since bold text is wider. The column thus has room for
    // "не введены" even when the rows hold only short numbers.
    shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(kNotEntered));
    caption->setObjectName(QStringLiteral("caption_") + key);
    shown->setObjectName(QStringLiteral("value_") + key);
    grid->addWidget(caption, line, 0);
    grid->addWidget(shown, line, 1);
    ++line;
    // The row must be in rows_ before hideRow is called, because hideRow finds its labels by
    // searching that list.
    rows_.append(Row{key, caption, shown});
    if (value == stats::kHidden) hideRow(key);
  }

  // Runs after the loop so that it overrides the file: a row of the other group is hidden even
  // when it has a value. A group that is neither of the two hides nothing more.
  if (file.readInteger(kSection, QStringLiteral("refer"), 0) == 1) {
    const ReferendumGroup group =
        CampaignSettings::referendumGroupOf(file.readInteger(kSection, QStringLiteral("ref_iklevel"), 0),
                                            file.readInteger(kSection, QStringLiteral("ref_subjcod"), 0));
    // A regional subgroup's campaign has no agitation group, and the reverse.
    if (group == ReferendumGroup::RegionalSubgroup) {
      hideRow(QStringLiteral("urefiagi"));
      hideRow(QStringLiteral("iag_reflisti"));
    } else if (group == ReferendumGroup::AgitationGroup) {
      hideRow(QStringLiteral("urefrsgi"));
      hideRow(QStringLiteral("rsg_reflisti"));
    }
  }
  page->addWidget(panel);

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  QFont bold = Button1->font();
  bold.setBold(true);
  Button1->setFont(bold);
  Button1->setMinimumWidth(110);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm5::Button1Click));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  page->addLayout(buttons);
  page->addStretch(1);
  outer->addLayout(page, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  outer->addWidget(StatusBar1);
  // Only the width gets a floor; the height is left to the layout, as the number of shown rows
  // varies.
  setMinimumSize(480, 0);
}

// A hidden row stays in rows_, so row() still finds it and its visible() gives false. An unknown
// key changes nothing.
void TForm5::hideRow(const QString& key) {
  for (Row& row : rows_)
    if (row.key == key) {
      row.caption->hide();
      row.value->hide();
    }
}

// The pointer leads into rows_ and holds as long as the list is not changed; build() is the only
// place that adds to it. Keys are compared case-sensitively.
const TForm5::Row* TForm5::row(const QString& key) const {
  for (const Row& row : rows_)
    if (row.key == key) return &row;
  return nullptr;
}

void TForm5::Button1Click() {
  setModalResult(platform::mrOk);
}

void ShowStatistics(tdbengine& engine, QWidget* owner) {
  const QString path = WriteStatistics(engine);
  TForm5 form(owner, path);
  form.exec();
}
