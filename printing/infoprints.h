#pragma once
// The prints of additional information on the candidates of a list and of the
// information on a candidate for an elected post. Their menu items are hidden
// as shipped; reached, they follow the print frame (printframe.h) like the
// list prints, reading the flat lists as they lie in the actual folder.
#include "printing/printframe.h"

namespace printing {

// "Пропорциональная система" of "Печать дополнительных сведений" (N30).
void PrintProportionalListInformation(const PrintContext& context);
// "Мажоритарная система" of "Печать дополнительных сведений" (N43).
void PrintDistrictListInformation(const PrintContext& context);
// "Печать сведений о кандидате на должность" (N31).
void PrintCandidateInformation(const PrintContext& context);
// "Печать дополнительных сведений о кандидате на должность" (N32).
void PrintCandidateAdditionalInformation(const PrintContext& context);

} // namespace printing
