#pragma once
// The tab-edit state of the personal-data form, one for the program (one such
// form is open at a time): a flag per page of its page control, set while
// that page's declaration row is corrected in place, and the number of flags
// set. While any is set the form's "Сохранить", "Отменить" and "Выход" are
// disabled. The form clears it each time it is shown.
#include <array>

inline constexpr int kTabEditSlots = 20;

extern std::array<int, kTabEditSlots> TabEditFlags;
extern int TabEditCount;

void ResetTabEditState();
