#pragma once
// The member-list prints of a referendum's groups and the party-member prints
// of the proportional list. Each follows the print frame (printframe.h).
#include "printing/printframe.h"

namespace printing {

// "Печать списка членов региональной подгруппы" (N57).
void PrintSubgroupMembers(const PrintContext& context);
// "Печать списка членов агитационной группы" (N58).
void PrintAgitationMembers(const PrintContext& context);
// "Печать списка членов политической партии, включенных в федеральный
// список" (N60, federal true) and "... в пропорциональный список" (N81).
void PrintPartyMembers(const PrintContext& context, bool federal);

} // namespace printing
