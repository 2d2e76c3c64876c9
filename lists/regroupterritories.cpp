#include "lists/regroupterritories.h"

namespace {

const QString kSubjects = QStringLiteral("subjects");

// The check-list index a key of regroups.ini names; -1 for none.
int territoryIndex(const QString& key, int count) {
  bool number = false;
  const int i = key.toInt(&number);
  return number && i >= 0 && i < count ? i : -1;
}

// Each territory's code and whether it is a whole subject, looked up once
// per command rather than once per pair of territories.
struct Territories {
  const QStringList& names;
  QStringList codes;
  std::vector<bool> whole;
  Territories(const SubjectCoupling& subjects, const QStringList& territories) : names(territories) {
    whole.reserve(size_t(names.size()));
    for (const QString& name : names) {
      codes << subjects.SubjectCode(name);
      whole.push_back(subjects.IsSubjectEntry(name));
    }
  }
  int count() const { return int(names.size()); }
  // The parts of the whole subject at i (territories of its code that are
  // not whole subjects themselves), i excluded.
  template <typename F> void forEachPart(int i, F f) const {
    for (int j = 0; j < count(); ++j)
      if (j != i && !whole[size_t(j)] && codes[j] == codes[i]) f(j);
  }
  // The territories named as the whole subject (none for an empty name).
  template <typename F> void forEachNamed(const QString& subject, F f) const {
    if (subject.isEmpty()) return;
    for (int j = 0; j < count(); ++j)
      if (names[j] == subject) f(j);
  }
};

} // namespace

SubjectCoupling::SubjectCoupling(const QString& settingsFolder)
    : SubjectCoupling(platform::IniFile(settingsFolder + QStringLiteral("regroups.ini")),
                      platform::IniFile(settingsFolder + QStringLiteral("subjects.ini"))) {}

SubjectCoupling::SubjectCoupling(const platform::IniFile& regroups, const platform::IniFile& subjects)
    : codes_(regroups, kSubjects), wholes_(subjects, kSubjects) {
  // Later keys of subjects.ini win, as a search that keeps the last match.
  for (const QString& key : subjects.readSection(kSubjects))
    subjects_.insert(codes_.readString(key, QString()), key);
}

bool SubjectCoupling::IsSubjectEntry(const QString& territory) const {
  return !wholes_.readString(territory, QString()).isEmpty();
}

QString SubjectCoupling::SubjectCode(const QString& territory) const {
  return codes_.readString(territory, QString());
}

bool SubjectCoupling::SameSubject(const QString& first, const QString& second) const {
  return SubjectCode(first) == SubjectCode(second);
}

QString SubjectCoupling::SubjectOfTerritory(const QString& territory) const {
  return subjects_.value(codes_.readString(territory, QString()));
}

void LockGroupTerritories(const SubjectCoupling& subjects, const QStringList& territories,
                          const QStringList& available, std::vector<TerritoryMark>& marks) {
  const Territories list(subjects, territories);
  for (const QString& key : available) {
    const int i = territoryIndex(key, list.count());
    if (i < 0) continue;
    marks[size_t(i)].enabled = false;
    const auto lock = [&](int j) { marks[size_t(j)].enabled = false; };
    if (list.whole[size_t(i)])
      list.forEachPart(i, lock);
    else
      list.forEachNamed(subjects.SubjectOfTerritory(territories[i]), lock);
  }
}

void CoupleTickedTerritory(const SubjectCoupling& subjects, const QStringList& territories, int index,
                           std::vector<TerritoryMark>& marks) {
  if (index < 0 || index >= territories.size()) return;
  const Territories list(subjects, territories);
  const bool ticked = marks[size_t(index)].checked;
  if (list.whole[size_t(index)]) {
    list.forEachPart(index, [&](int j) { marks[size_t(j)] = {!ticked, false}; });
    return;
  }
  const QString subject = subjects.SubjectOfTerritory(territories[index]);
  if (ticked) {
    list.forEachNamed(subject, [&](int j) { marks[size_t(j)] = {false, false}; });
    return;
  }
  bool partHeld = false;
  list.forEachPart(
      index, [&](int j) { partHeld = partHeld || marks[size_t(j)].checked || !marks[size_t(j)].enabled; });
  if (!partHeld) list.forEachNamed(subject, [&](int j) { marks[size_t(j)] = {true, false}; });
}
