// The media commands of distributed input and of autonomous machines, over
// the exchange folder; the folder chooser asks for the medium, a set-up
// reader that applied its medium runs the settings command, and a data
// medium is imported in the import window. Also the commission's load of a
// medium, the reference reload, the associations import and the district
// reference book.
#include "mainwindow/Main.h"

#include "exchange/commission.h"
#include "exchange/divide.h"
#include "exchange/media.h"
#include "exchange/xdivide.h"
#include "exchange/ximport.h"
#include "exchange/xobway.h"
#include "mainwindow/xdrive.h"
#include "mainwindow/xhint.h"
#include "platform/core/dialogs.h"

#include <QComboBox>

namespace {

exchange::MediumChooser chooser(QWidget* owner) {
  return [owner](const QString& caption) { return ChooseMediumFolder(owner, caption); };
}

// The data medium the import reads: a folder that no medium may be is
// refused and asked again.
QString importMedium(QWidget* owner, const tdbengine& engine) {
  return exchange::ChooseMedium(engine, chooser(owner), QStringLiteral("Выбор места загрузки"));
}

} // namespace

void TMainForm::N65Click() {
  exchange::WriteDistributedSetupMedium(*Engine, chooser(this));
}

void TMainForm::N66Click() {
  if (exchange::ReadDistributedSetupMedium(*Engine, chooser(this))) Settings1Click();
}

void TMainForm::N67Click() {
  exchange::WriteDistributedDataMedium(*Engine, chooser(this));
}

void TMainForm::N61Click() {
  exchange::WriteAutonomousSetupMedium(*Engine, chooser(this), exchange::MachineRole::Plist);
}

void TMainForm::N45Click() {
  exchange::WriteAutonomousSetupMedium(*Engine, chooser(this), exchange::MachineRole::Property);
}

void TMainForm::N46Click() {
  exchange::WriteAutonomousSetupMedium(*Engine, chooser(this), exchange::MachineRole::Upoldover);
}

void TMainForm::N50Click() {
  if (exchange::ReadAutonomousSetupMedium(*Engine, chooser(this))) Settings1Click();
}

void TMainForm::N51Click() {
  exchange::WriteAutonomousDataMedium(*Engine, chooser(this));
}

void TMainForm::N68Click() {
  ImportOtherMachinesData(this, *Engine, importMedium(this, *Engine));
  activateWindow();
  raise();
}

void TMainForm::N47Click() {
  ImportOtherMachinesData(this, *Engine, importMedium(this, *Engine));
}

void TMainForm::N44Click() {
  // No medium: the window says that nothing is there to import.
  TForm10 form(this, *Engine);
  form.exec();
}

void TMainForm::divide(const QString& first, const QString& second, int n) {
  exchange::DivideCandidates(*Engine, chooser(this), first, second, n);
}

void TMainForm::udivide(const QString& first, const QString& second, int n) {
  exchange::DivideRepresentatives(*Engine, chooser(this), first, second, n);
}

void TMainForm::N72Click() {
  if (const auto n = exchange::AskMediaCount()) divide(QStringLiteral("p"), QString(), *n);
}

void TMainForm::N73Click() {
  if (const auto n = exchange::AskMediaCount()) udivide(QStringLiteral("u"), QStringLiteral("u"), *n);
}

void TMainForm::N74Click() {
  if (const auto n = exchange::AskMediaCount()) udivide(QStringLiteral("u"), QStringLiteral("d"), *n);
}

void TMainForm::N75Click() {
  if (const auto n = exchange::AskMediaCount()) udivide(QStringLiteral("u"), QStringLiteral("ru"), *n);
}

void TMainForm::N76Click() {
  if (const auto n = exchange::AskMediaCount()) udivide(QStringLiteral("u"), QStringLiteral("kd"), *n);
}

void TMainForm::N70Click() {
  TForm25 form(this, Engine.get(), Engine->ListDir());
  form.Choose = chooser(&form);
  form.PrintContext = [this] { return printing::PrintContext{*Engine, MainIniPath, N33->isChecked()}; };
  form.ShowHintOnce = [this, &form](bool& shown) {
    ShowHintOnce(&form, *Engine, QStringLiteral("divide"), shown);
  };
  form.ShowHintOnRequest = [this, &form] { ShowHintOnRequest(&form, *Engine, QStringLiteral("divide")); };
  form.exec();
}

void TMainForm::N63Click() {
  exchange::LoadCommissionMedium(*Engine, chooser(this));
  // The menus follow the medium just loaded (a self-nominated candidate).
  SelectCampaign(ComboBox1->currentText());
}

void TMainForm::N62Click() {
  if (exchange::ReloadReferenceBooks(*Engine)) close();
}

void TMainForm::N38Click() {
  exchange::ImportAssociationsBook(
      *Engine, [] { return platform::dialogs().openFile(QStringLiteral("Открыть"), QString(), QString()); });
}

void TMainForm::N36Click() {
  TForm8 form(this, Engine.get());
  form.exec();
}
