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
  connect(Button2, &QPushButton::clicked, this, &TNewTerr::Button2Click);
  NewTerr = this;
}

TNewTerr::~TNewTerr() {
  if (NewTerr == this) NewTerr = nullptr;
}

void TNewTerr::Button1Click() {
  TSignAddForm* form = SignAddForm;
  const QString shown = LCBSign->currentIndex() >= 0 ? LCBSign->currentText() : QString();
  const QString key = LCBSign->keyValue();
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
    const tablard::AuthorityBackFill fill =
        tablard::BackFillOfAuthority(SignMainForm ? SignMainForm->CampaignFolder : QString(), form->Vrn34,
                                     form->Vrn58, list, LCBSign->currentIndex());
    if (fill.Place.Found) {
      // The district first: writing it empties the fields below it.
      form->EditTer34->setText(fill.Place.Ter34);
      form->Vrn34 = fill.Place.Vrn34;
      form->EditTer58->setText(fill.Place.Ter58);
      form->Vrn58 = fill.Place.Vrn58;
      form->EditOrg->setText(fill.Name);
    }
  }
  setModalResult(platform::mrOk);
}

void TNewTerr::Button2Click() {
  setModalResult(platform::mrCancel);
}

// ---------------------------------------------------------------------------
// The signer form's "..." buttons

namespace {

QString campaign() {
  return SignMainForm ? SignMainForm->CampaignFolder : QString();
}

void pick(TSignAddForm* form, int mode, platform::DataSource* source, const QString& shown,
          const QString& key) {
  TNewTerr picker(form);
  picker.PickMode = mode;
  picker.LCBSign->setListSource(source);
  picker.LCBSign->setListField(shown);
  picker.LCBSign->setKeyField(key);
  picker.LCBSign->setCurrentIndex(-1);
  picker.exec();
}

} // namespace

void TSignAddForm::BTer34Click() {
  qCLSign34->close();
  qCLSign34->setSql(tablard::DistrictsText(campaign()));
  qCLSign34->open();
  pick(this, 1, dsCLSign34, QStringLiteral("Name1"), QStringLiteral("VRN"));
}

void TSignAddForm::BTer58Click() {
  qCLSign58->close();
  qCLSign58->setSql(tablard::MunicipalitiesText(campaign()));
  qCLSign58->bindValue(QStringLiteral("vrn34"), Vrn34);
  qCLSign58->open();
  pick(this, 2, dsCLSign58, QStringLiteral("Name1"), QStringLiteral("VRN"));
}

void TSignAddForm::BOrgClick() {
  if (CBType->currentText().isEmpty()) {
    tablard::SignMessage(QStringLiteral("Заполните тип Должности!"));
    return;
  }
  const QString vrn = tablard::TerritorySet(Vrn58) ? Vrn58 : Vrn34;
  qOrg->close();
  qOrg->setSql(tablard::AuthoritiesText(campaign(), tablard::TerritorySet(vrn)));
  tablard::BindAuthorities(*qOrg, EditOrg->text(), CBType->currentIndex() == tablard::Deputy ? "2" : "1",
                           vrn);
  qOrg->open();
  pick(this, 3, dsOrg, QStringLiteral("Name"), QStringLiteral("VRNTER"));
}
