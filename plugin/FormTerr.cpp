/*
 * Builds a small modal picker with one drop-down and two buttons, and writes the chosen entry
 * straight into the open signer form. PickMode decides which text field and code receive it. When
 * an authority is picked, the signer's still empty territories may be filled from that authority
 * as well. The drop-down's list source and PickMode are not set here, so they must be in place
 * before the choice is confirmed.
 */
#include "plugin/FormTerr.h"

#include "platform/core/dataset.h"
#include "platform/core/guard.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "plugin/FormAdd.h"
#include "plugin/FormMain.h"
#include "plugin/signpicker.h"
#include "plugin/signreport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewTerr* NewTerr = nullptr;

TNewTerr::TNewTerr(QWidget* owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("NewTerr"));
  setWindowTitle(QStringLiteral("Выбор из справочника"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(12, 12, 12, 12);
  page->setSpacing(10);
  LCBSign = new platform::DBLookupComboBox(this);
  LCBSign->setMaxVisibleItems(20);
  LCBSign->setMinimumContentsLength(40);
  page->addWidget(LCBSign);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button1 = new QPushButton(QStringLiteral("Выбрать"), this);
  Button2 = new QPushButton(QStringLiteral("Отменить"), this);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  page->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this,
          [this] { platform::runGuarded(tablard::SignCaption(), [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this,
          platform::guarded(this, &TNewTerr::Button2Click, tablard::SignCaption()));
  NewTerr = this;
}

TNewTerr::~TNewTerr() {
  // A picker created later has already taken over the pointer, so only the one it still names may
  // clear it.
  if (NewTerr == this) NewTerr = nullptr;
}

void TNewTerr::Button1Click() {
  TSignAddForm* form = SignAddForm;
  const QString shown = LCBSign->currentIndex() >= 0 ? LCBSign->currentText() : QString();
  const QString key = LCBSign->keyValue();
  // With no signer form open there is nowhere to write, yet the dialog still closes with mrOk.
  if (!form) {
    setModalResult(platform::mrOk);
    return;
  }
  if (PickMode == 1) {
    form->EditTer34->setText(shown);
    form->Vrn34 = key;
  } else if (PickMode == 2) {
    form->EditTer58->setText(shown);
    form->Vrn58 = key;
  } else if (PickMode == 3) {
    form->EditOrg->setText(shown);
    platform::DataSet* list = LCBSign->listSource() ? LCBSign->listSource()->dataSet() : nullptr;
    // Vrn34 and Vrn58 still hold the signer's own codes here; if either is set, Found stays false
    // and only EditOrg changes.
    const tablard::AuthorityBackFill fill =
        tablard::BackFillOfAuthority(SignMainForm ? SignMainForm->CampaignFolder : QString(), form->Vrn34,
                                     form->Vrn58, list, LCBSign->currentIndex());
    if (fill.Place.Found) {
      // The district first: writing it empties the fields below it.
      form->EditTer34->setText(fill.Place.Ter34);
      form->Vrn34 = fill.Place.Vrn34;
      form->EditTer58->setText(fill.Place.Ter58);
      form->Vrn58 = fill.Place.Vrn58;
      // Written again, because filling in the district above has emptied the name set before the
      // lookup.
      form->EditOrg->setText(fill.Name);
    }
  }
  setModalResult(platform::mrOk);
}

void TNewTerr::Button2Click() {
  setModalResult(platform::mrCancel);
}
