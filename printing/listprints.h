#pragma once
// The list prints of the menu "Печать": the proportional list with its report
// options, the single-member-district list, the representatives and trusted
// persons of an association or a candidate, the representatives of the
// regional branches and the regional groups. Each follows the print frame
// (printframe.h); what differs between them is data in listprints.cpp.
#include "printing/printframe.h"

#include <functional>

namespace printing {

// The report option files that the proportional list's template reads: one
// byte each, "1" or "0", no line end.
QString PassportOptionPath(); // c:\Pelvorn\rptpropdoc.txt
QString AddressOptionPath();  // c:\Pelvorn\rptpropadr.txt
// Writes both files anew. Throws platform::Error naming a file that cannot be
// written: a stale "1" would print what the operator switched off.
void WriteReportOptions(bool passport, bool address);

// Step (1) of the proportional list print: shows the report options, which
// write their files however the form is closed. Throws when they could not be
// written.
using ReportOptionsStep = std::function<void()>;

// "Пропорциональная система" (N3).
void PrintProportionalList(const PrintContext& context, const ReportOptionsStep& options);
// "Мажоритарная система" (N4).
void PrintDistrictList(const PrintContext& context);
// "Печать списка уполномоченных представителей" (N18).
void PrintRepresentatives(const PrintContext& context);
// "Печать списка доверенных лиц избирательного объединения" (N19).
void PrintAssociationTrustedPersons(const PrintContext& context);
// "Печать списка доверенных лиц кандидата" (N26).
void PrintCandidateTrustedPersons(const PrintContext& context);
// "Печать списка уполномоченных представителей региональных отделений" (N39).
void PrintBranchRepresentatives(const PrintContext& context);
// "Печать региональных групп" (N41).
void PrintRegionalGroups(const PrintContext& context);

} // namespace printing
