// The main window's command that enters the candidate card.
#include "mainwindow/Main.h"

#include "candidate/candidatecommand.h"

void TMainForm::N8Click() {
  EnterCandidateCard(this, *Engine);
  followSelfNomination();
}
