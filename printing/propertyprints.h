#pragma once
// The property prints: the declarations of candidates of the proportional
// list chosen by the operator, one document each (and a closing document
// after several), and the declarations of a candidate for an elected post
// with his family. Outside commission mode the texts are exported from the
// campaign's tables for the person; in commission mode the person's lines are
// cut from kept copies of the medium's texts, which every later cut starts
// from.
#include "export/exportdocs.h"
#include "printing/printframe.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace printing {

// Shows the chooser over a table (or over the kept list text only) and gives
// the keys of the chosen rows in row order; none after a cancel.
using PersonChooser = std::function<QStringList(const QString& tablePath, bool textsOnly)>;

// One candidate's document (lux_gd07.doc) for the key: a PERSONCODE, or in
// commission mode a person's line key. Journal 303, the person's texts, journal
// 58 ("lux.doc"), the header check, then the template with show and release.
// A code that no row of persons.dbf has exactly is said in a box and nothing
// is printed for it.
void PrintCandidateProperty(const PrintContext& context, const QString& key, int show, int release);

// "Печать сведений об имуществе" of a proportional list: the chooser is shown
// again after each print until nobody is chosen. Several persons: the out
// folder's documents deleted first, each person's document made hidden under
// the progress panel ("Подготовка документа: i из N"), then prop_mp.doc.
void PrintChosenCandidatesProperty(const PrintContext& context, const PersonChooser& choose,
                                   const DocsProgress& progress);

// The candidate for an elected post and the second person of his card, each
// in texts of his own ("2" before the extension for the second): plux.doc.
// A card of fewer than two rows, or a first row without code outside
// commission mode, stops with a box before anything is cut or exported.
void PrintCandidateAndSpouseProperty(const PrintContext& context);

// Every person of the candidate's card in one set of texts: gjlux.doc.
void PrintCandidateFamilyProperty(const PrintContext& context);

// The second person's file of a text: the name up to its first "." and
// "2.txt" (a name without "." gives "2.txt").
QString SecondPersonName(const QString& name);

} // namespace printing
