#pragma once
// Generated data for the benchmarks: a proportional list of any size, with
// complete personal data, written as the persons table and the link table
// that place its persons in regional groups (or all in the general part).
// The same seed gives the same list.
#include <QString>
#include <QStringList>

struct GeneratedListShape {
  int persons = 600;
  // 0: a flat list, every entry in the general part (RGNUM 0); otherwise the
  // persons are spread over groups 1..groups in turn, numbered in each.
  int groups = 0;
  // Persons after the first `listed` get no link row: they wait in the
  // list editor's box. Negative: every person is on the list.
  int listed = -1;
  unsigned seed = 42;
  // PERSONCODE of the first person; the others follow in turn.
  int firstCode = 7000000;
};

// The persons table (persons.dbf layout, made anew with its memo file) and the
// link table (p2list.dbf layout) at two Windows paths, replacing what is there.
// Every person has a unique PERSONCODE, a full name, a birth date, a place of
// birth and work, an address and a passport. Throws platform::Error when a
// table cannot be written.
void WriteGeneratedProportionalList(const QString& personsPath, const QString& linkPath,
                                    const GeneratedListShape& shape);

// Names of n regional groups, as regroups.ini [regroups] keys them by name.
QStringList GeneratedGroupNames(int groups);
