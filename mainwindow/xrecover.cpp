// The restore form.
#include "mainwindow/xrecover.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TForm23::TForm23(QWidget* owner, tdbengine* engine) : platform::Form(owner), Engine(engine) {
  setWindowTitle(QStringLiteral("Восстановление БД"));
  Label1 = new QLabel(QStringLiteral("Выберите резервную копию"), this);
  ListView1 = new QListWidget(this);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows must keep the order of the keys: Button1Click uses the row number as an index into
  // copyKeys(), so a sorted list would restore another copy than the one chosen.
  ListView1->setSortingEnabled(false);
  Label1->setBuddy(ListView1);
  Button1 = new QPushButton(QStringLiteral("Восстановить"), this);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  for (QPushButton* button : {Button1, Button2}) {
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // Neither button becomes the default by taking the focus, so a stray Enter does not start a
    // restore.
    button->setAutoDefault(false);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ListView1, 1);
  layout->addLayout(buttons);
  resize(520, 300);

  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm23::FormShow));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm23::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm23::Button2Click));
}

int TForm23::currentCampaign() const {
  return MainSettings(MainSettingsPath).cnum(CnumReader::RestoreForm);
}

QStringList TForm23::copyKeys(int campaign) const {
  return MainSettings(MainSettingsPath).copies(campaign);
}

// Only exit and manual copies show the recorded value; a daily copy's date comes from its key
// alone. "exit" is tested first, so a key holding both words reads as an exit copy.
QString TForm23::CopyText(const QString& key, const QString& value) {
  const QString prefix = QStringLiteral("Копия от ");
  if (key.contains(QLatin1String("exit")))
    return prefix + value + QStringLiteral(" (последние сохраненные данные)");
  if (key.contains(QLatin1String("manual")))
    return prefix + value + QStringLiteral(" (данные, сохраненные оператором)");
  // A daily key, year_month_day: the numbers after the first and second "_".
  static const QRegularExpression number(QStringLiteral("^\\d*"));
  const QStringList parts = key.split(QLatin1Char('_'));
  // Only the leading digits of a part are kept, and a missing part gives an empty text instead of
  // an index out of range.
  auto part = [&](int i) { return i < parts.size() ? number.match(parts[i]).captured() : QString(); };
  // "2024_03_15" gives 15.03.2024, and "2024_03" gives .03.2024.
  return prefix + part(2) + QLatin1Char('.') + part(1) + QLatin1Char('.') + key.left(4);
}

void TForm23::FormShow() {
  ListView1->clear();
  const int campaign = currentCampaign();
  MainSettings settings(MainSettingsPath);
  const QString section = MainSettings::copiesSection(campaign);
  // Each key gets a row, even one without a readable value, since a skipped key would shift the
  // rows against the keys.
  for (const QString& key : settings.copies(campaign))
    ListView1->addItem(CopyText(key, settings.ini().readString(section, key, QStringLiteral("неизвестно"))));
}

void TForm23::Button1Click() {
  const int row = ListView1->currentRow();
  // The row is tested first because currentItem() is null without a current row; a current row
  // need not be selected.
  if (row < 0 || !ListView1->currentItem()->isSelected()) return;
  const int campaign = currentCampaign();
  // The keys are read again, not kept from FormShow, so rows and keys match only while the section
  // is unchanged; a row beyond a shortened section does nothing.
  const QStringList keys = copyKeys(campaign);
  if (row >= keys.size()) return;
  // A copy that cannot be restored has been reported; the form stays open.
  if (!Engine->RestoreDatabase(campaign, keys[row])) return;
  setModalResult(platform::mrOk);
}

void TForm23::Button2Click() {
  setModalResult(platform::mrClosed);
}
