#pragma once
// The boxes of this subsystem's forms, all with the caption "Списки БД".

#include <QString>

// A Yes/No question; true when answered Yes.
bool AskYes(const QString& text);
// A failure the operator is told of (an unreadable reference file or table).
void ShowFailure(const QString& text);
