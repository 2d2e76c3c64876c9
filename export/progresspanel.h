#pragma once
// The main window's progress panel (Panel2, Label3, ProgressBar1) as the
// document operations drive it; the export and print commands share it.
#include "export/exportdocs.h"
#include "mainwindow/Main.h"
#include "platform/widgets/progressbar.h"

#include <QFrame>
#include <QLabel>

inline DocsProgress MainWindowProgress(TMainForm& w) {
  return {[&w](int maximum) {
            w.Panel2->show();
            w.ProgressBar1->setRange(0, maximum);
            w.ProgressBar1->setStep(1);
            w.ProgressBar1->setPosition(0);
            platform::repaintNow(&w);
          },
          [&w](const QString& caption) {
            w.Label3->setText(caption);
            platform::repaintNow(&w);
          },
          [&w] {
            w.ProgressBar1->stepIt();
            platform::repaintNow(&w);
          },
          [&w] {
            platform::repaintNow(&w);
            w.Panel2->hide();
          }};
}
