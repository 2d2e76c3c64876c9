// Pictures of the main window with a campaign chosen, of its input menu and of
// the settings window; taken only when the tests run for pictures
// (tools/screenshot/screenshot.sh).
#include "mainwindow_fixture.h"

#include "mainwindow/xsettings.h"
#include "support/snapshot.h"

#include <QComboBox>
#include <QMenu>
#include <QTest>

namespace {

// Goes to campaign 1 alone, the one the tests choose or open settings for. In [vtypes] and [vsys]
// the names are the keys and the values stay empty.
const QString kSettings = QStringLiteral("[defaults]\r\n"
                                         "name=Законодательного Собрания Энской области седьмого созыва\r\n"
                                         "vote=Выборы депутатов Законодательного Собрания Энской области\r\n"
                                         "dvote=14.09.2025\r\n"
                                         "vtype=1\r\nvsys=2\r\npvz=1\r\nurovproved=2\r\n"
                                         "maxpnum=50\r\nmaxmnum=25\r\nmaxznum=10\r\nrgminnum=7\r\n"
                                         "zbool=1\r\nrgbool=1\r\ncobool=1\r\n"
                                         "[vtypes]\r\nВыборы должностного лица=\r\nВыборы по спискам=\r\n"
                                         "[vsys]\r\nМажоритарная=\r\nПропорциональная=\r\nСмешанная=\r\n");

class Pictures : public MainWindowFixture {
protected:
  void SetUp() override {
    // Stands first so that a run without pictures prepares no files.
    SKIP_UNLESS_SNAPSHOTS_WANTED();
    writeStartup(false);
    // dbcopy holds the day of the last daily copy, written without leading zeros. 2025_6_2 is the
    // day the clock below shows, so showing the window makes no new copy.
    writeMainIni({QStringLiteral("Выборы депутатов Законодательного Собрания Энской области=1"),
                  QStringLiteral("Выборы Губернатора Энской области=2"),
                  QStringLiteral("Референдум: инициативная подгруппа=3")},
                 QStringLiteral("[settings]\r\ncnum=1\r\ndbcopy=2025_6_2\r\n"));
    makeCampaign(1, kSettings);
    makeCampaign(2);
    makeCampaign(3);
  }
  // Built before SetUp runs and kept until the test ends. Its date and dbcopy must be changed
  // together.
  FixedClock clock{QDateTime(QDate(2025, 6, 2), QTime(10, 0))};
};

TEST_F(Pictures, MainWindowWithACampaignChosen) {
  open();
  window->resize(1100, 700);
  // Index 0 is the entry ending in "=1", so campaign 1 opens and its menus become enabled.
  choose(0);
  snapshot(*window, QStringLiteral("main_window"));
  QMenu* input = window->N6->menu();
  // popup() returns at once, where exec() would wait for the menu to close before the picture
  // could be taken.
  input->popup(window->mapToGlobal(QPoint(10, 30)));
  snapshot(*input, QStringLiteral("main_window_input_menu"));
  input->close();
  QMenu* print = window->N2->menu();
  print->popup(window->mapToGlobal(QPoint(60, 30)));
  snapshot(*print, QStringLiteral("main_window_print_menu"));
  print->close();
}

// No campaign is chosen here, so the picture shows the menus disabled.
TEST_F(Pictures, MainWindowAtStart) {
  open();
  window->resize(1100, 700);
  snapshot(*window, QStringLiteral("main_window_start"));
}

TEST_F(Pictures, SettingsWindow) {
  TForm1 form(nullptr, pelvorn("base1\\list\\"), pelvorn("Main.ini"));
  // Clears a maximised state first, so that the size set next is the one pictured.
  form.setWindowState(Qt::WindowNoState);
  form.resize(1100, 640);
  snapshot(form, QStringLiteral("settings_window"));
}

} // namespace
