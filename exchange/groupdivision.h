#pragma once
// The division of the proportional list's regional groups among the machines
// of distributed input: each carrier gets an ordered set of groups, kept in
// regroups.ini ([rgdata] and one [rgd<k>] a carrier), its own set-up medium
// with its groups' candidates, and a print of those candidates.
#include "exchange/transfer.h"
#include "printing/printframe.h"

#include <QList>
#include <QString>
#include <QStringList>

class tdbengine;

namespace exchange {

// A carrier and its group keys, in tree order.
struct Carrier {
  QString name;
  QStringList groups;
};

// Every regional group: "0" for the general part when `zbool` is 1, then the
// keys of [regroups]; numbers parallel to keys.
struct GroupList {
  QStringList keys;
  QStringList numbers;
  // The number of a key (the first key equal to it, case ignored), or
  // nothing for a key no group has.
  std::optional<QString> numberOf(const QString& key) const;
  // The carrier's numbers joined by ", "; nothing when a key is unknown.
  std::optional<QString> numberList(const Carrier& carrier) const;
};

GroupList LoadGroups(const tdbengine& engine, const QString& settingsFolder);
// The saved division, in [rgdata] order.
QList<Carrier> LoadDivision(const QString& settingsFolder);
// Replaces the saved division. A group whose key no group has: its box, and
// regroups.ini is left as it was; false then. A file that cannot be written
// throws platform::Error, its old content kept.
bool SaveDivision(const QString& settingsFolder, const GroupList& groups, const QList<Carrier>& carriers);

// The files of a carrier's medium, in the order listed.
QList<MediumFile> CarrierMediumFiles();

// "Подготовить носители": one set-up medium of the role "divide" per carrier,
// each with the carrier's link rows, persons and declaration rows. A carrier
// without groups or with an unknown group is skipped with a box naming it.
// Each carrier's folder is asked for before the carrier is built: a folder
// that no medium may be is refused and asked again (ChooseMedium), a
// cancel skips the carrier.
void PrepareCarrierMedia(tdbengine& engine, const MediumChooser& choose, const GroupList& groups,
                         const QList<Carrier>& carriers);

// "Печать кандидатов": the carrier's candidates in name order through
// persons.doc, xl.ini naming the carrier.
void PrintCarrierCandidates(const printing::PrintContext& context, const GroupList& groups,
                            const Carrier& carrier);

} // namespace exchange
