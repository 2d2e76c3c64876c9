/*
 * Defines the shared tab-edit flags and their count, cleared together.
 */
#include "candidate/tabedit.h"

std::array<int, kTabEditSlots> TabEditFlags{};
int TabEditCount = 0;

void ResetTabEditState() {
  TabEditFlags.fill(0);
  TabEditCount = 0;
}
