#pragma once
// The statistics window: one row per kind of data, its caption and what has
// been entered, as the statistics command left it in stats.ini. The window
// reads nothing but that file.
#include "platform/widgets/form.h"

#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QStatusBar;
class tdbengine;

class TForm5 : public platform::Form {
  Q_OBJECT
public:
  // Reads the statistics file and sets up every row.
  TForm5(QWidget* owner, const QString& statsPath);

  // One row: the caption label and the value label beside it.
  struct Row {
    QString key;
    QLabel* caption;
    QLabel* value;
    bool visible() const;
  };
  // The rows from the top, in their order on the window.
  const QList<Row>& rows() const { return rows_; }
  // The row of a key of stats.ini, or null.
  const Row* row(const QString& key) const;

  QPushButton* Button1; // "OK"
  QStatusBar* StatusBar1;

  void Button1Click();

private:
  void build(const QString& statsPath);
  void hideRow(const QString& key);

  QList<Row> rows_;
};

// The statistics command: brings the flat lists up to date, writes stats.ini
// and shows the statistics window modally.
void ShowStatistics(tdbengine& engine, QWidget* owner);
