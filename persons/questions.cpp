/*
 * Shows the forms' message boxes through the platform's dialog service under one caption; any
 * answer other than Yes counts as a refusal.
 */
#include "persons/questions.h"

#include "platform/core/dialogs.h"

namespace {
const QString kCaption = QStringLiteral("Списки БД");
}

bool AskYes(const QString& text) {
  return platform::dialogs().message(text, kCaption, platform::Buttons::YesNo, platform::Icon::Question) ==
         platform::Answer::Yes;
}

void ShowFailure(const QString& text) {
  platform::dialogs().message(text, kCaption, platform::Buttons::Ok, platform::Icon::Error);
}
