/*
 * Ties each list's file name to its persons table, template, journal code and captions. ListKindOf
 * finds a whole record by exact name, while the other name rules look for a part of the name and
 * so also accept a full path. Both ways must agree on the persons table and its template: a new
 * list needs its row in ListKinds and its place in the rules. The two Ensure functions use these
 * names to supply working tables that are missing.
 */
#include "lists/listkinds.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/files.h"

const QList<ListKind>& ListKinds() {
  // Built on the first call and kept until the program ends, so the pointers ListKindOf gives out
  // stay valid. Both candidate lists name persons.dbf: an edit to a person in one of them shows in
  // the other.
  static const QList<ListKind> kinds{
      {"p2list.dbf", "persons.dbf", "plist.dbf", ActionCode::ProportionalListOpened,
       "Лица, не включенные в пропорциональный список", "Список кандидатов по пропорциональной системе",
       "Ввод списка кандидатов по пропорциональной системе"},
      {"m2list.dbf", "persons.dbf", "plist.dbf", ActionCode::DistrictListOpened,
       "Лица, не включенные в мажоритарный список", "Список кандидатов по мажоритарной системе",
       "Ввод списка кандидатов по мажоритарной системе"},
      {"u2list.dbf", "upersons.dbf", "ulist.dbf", ActionCode::RepresentativesOpened,
       "Лица, не включенные в список уполномоченных представителей", "Список уполномоченных представителей",
       "Ввод списка уполномоченных представителей"},
      {"ru2list.dbf", "rupersons.dbf", "ulist.dbf", ActionCode::BranchRepresentativesOpened,
       "Лица, не включенные в список уполномоченных представителей региональных отделений",
       "Список уполномоченных представителей региональных отделений",
       "Ввод списка уполномоченных представителей региональных отделений"},
      {"d2list.dbf", "dpersons.dbf", "ulist.dbf", ActionCode::AssociationTrustedOpened,
       "Лица, не включенные в список доверенных лиц", "Список доверенных лиц", "Ввод списка доверенных лиц"},
      {"kd2list.dbf", "kdpersons.dbf", "ulist.dbf", ActionCode::CandidateTrustedOpened,
       "Лица, не включенные в список доверенных лиц кандидата", "Список доверенных лиц кандидата",
       "Ввод списка доверенных лиц кандидата"},
  };
  return kinds;
}

// The comparison is exact, letter case included, and an unknown name gives null, on which
// EnterList returns without opening anything.
const ListKind* ListKindOf(const QString& listName) {
  for (const ListKind& kind : ListKinds())
    if (kind.listName == listName) return &kind;
  return nullptr;
}

ListFamily ListFamilyOf(const QString& listName) {
  if (!listName.contains(QLatin1String("list.dbf"))) return ListFamily::None;
  if (listName.contains(QLatin1String("p2list"))) return ListFamily::Proportional;
  if (listName.contains(QLatin1String("m2list"))) return ListFamily::Majoritarian;
  // Covers four lists with two tests, since "ru2list" contains "u2list" and "kd2list" contains
  // "d2list".
  if (listName.contains(QLatin1String("u2list")) || listName.contains(QLatin1String("d2list")))
    return ListFamily::Representatives;
  return ListFamily::None;
}

bool IsAuthorisedRepresentativesList(const QString& listName) {
  // The second test is needed because "ru2list" also contains "u2list".
  return listName.contains(QLatin1String("u2list")) && !listName.contains(QLatin1String("ru2list"));
}

QString PersonsTableFor(const QString& listName) {
  QString table = QStringLiteral("persons.dbf");
  // Later matches overwrite earlier ones, so the longer name must be tested after the shorter one
  // inside it. "ru2list.dbf" first gets upersons.dbf and then rupersons.dbf; in the reverse order
  // it would end with the wrong table. A name that matches nothing keeps persons.dbf.
  if (listName.contains(QLatin1String("u2list"))) table = QStringLiteral("upersons.dbf");
  if (listName.contains(QLatin1String("ru2list"))) table = QStringLiteral("rupersons.dbf");
  if (listName.contains(QLatin1String("d2list"))) table = QStringLiteral("dpersons.dbf");
  if (listName.contains(QLatin1String("kd2list"))) table = QStringLiteral("kdpersons.dbf");
  return table;
}

QString PersonsTemplateFor(const QString& personsTable) {
  return personsTable == QLatin1String("persons.dbf") ? QStringLiteral("plist.dbf")
                                                      : QStringLiteral("ulist.dbf");
}

void EnsureWorkingPersonsTable(tdbengine& engine, const QString& personsTable) {
  const QString working = engine.PathOf(QStringLiteral("t"), personsTable);
  // An existing working table is left alone, as it may hold edits not yet saved; starting afresh
  // from the actual table is the work of PrepareWorkingCopies.
  if (platform::files::fileExists(working)) return;
  tablefiles::copyTemplateFiles(engine.PathOf(QStringLiteral("c"), PersonsTemplateFor(personsTable)),
                                working);
}

void EnsureWorkingLinkTable(tdbengine& engine, const QString& linkTable) {
  const QString working = engine.PathOf(QStringLiteral("t"), linkTable);
  if (platform::files::fileExists(working)) return;
  tablefiles::copyTemplateFiles(engine.PathOf(QStringLiteral("c"), QStringLiteral("p2list.dbf")), working);
}

QStringList RemovedPersonDeclarationTables() {
  QStringList tables = tdbengine::DeclarationTables();
  // Only this local list is shortened. The name must match exactly, letter case included, or the
  // table would stay among those whose rows are deleted.
  tables.removeAll(QStringLiteral("tincome.dbf"));
  return tables;
}
