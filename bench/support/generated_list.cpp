/*
 * Generates a made-up proportional list: a table of persons and a table that links them to groups
 * and places. One random generator, seeded from the shape, supplies the personal details, so the
 * same build repeats the same list for the same shape. Codes, groups and places are counted rather
 * than drawn. An added or removed draw shifts every value drawn after it.
 */
#include "generated_list.h"

#include "bench_campaign.h"
#include "platform/core/dbf.h"
#include "platform/core/paths.h"

#include <QRandomGenerator>

namespace {

// One of the items, chosen by the generator.
QString pick(QRandomGenerator& rng, std::initializer_list<const char*> items) {
  // The bound is the length of the list, so the index stays inside it; the list must not be empty.
  // Each call costs one draw.
  const auto* item = items.begin() + rng.bounded(int(items.size()));
  return QString::fromUtf8(*item);
}

struct Name {
  QString last, first, mid;
};

// Draws sex, surname stem, father's stem and first name, four draws for either sex, so the
// sequence for the next person does not depend on this one.
Name personName(QRandomGenerator& rng) {
  const bool woman = rng.bounded(2) == 1;
  const QString stem =
      pick(rng, {"Иванов",   "Петров",  "Сидоров", "Кузнецов",   "Смирнов",  "Соколов",  "Попов",
                 "Лебедев",  "Козлов",  "Новиков", "Морозов",    "Волков",   "Алексеев", "Егоров",
                 "Павлов",   "Семенов", "Голубев", "Виноградов", "Богданов", "Воробьев", "Федоров",
                 "Михайлов", "Беляев",  "Тарасов", "Белов",      "Комаров",  "Орлов",    "Киселев",
                 "Макаров",  "Андреев", "Ковалев", "Ильин",      "Гусев",    "Титов"});
  const QString father = pick(rng, {"Иванов", "Петров", "Сергеев", "Андреев", "Николаев", "Алексеев",
                                    "Владимиров", "Михайлов", "Дмитриев", "Викторов", "Юрьев", "Олегов"});
  // The stems are chosen so that plain endings suffice: "Петров" and "Сергеев" give "Петрова" and
  // "Сергеевна" for a woman, "Петров" and "Сергеевич" for a man.
  if (woman)
    return {stem + QStringLiteral("а"),
            pick(rng, {"Анна", "Мария", "Елена", "Ольга", "Наталья", "Татьяна", "Ирина", "Светлана",
                       "Екатерина", "Юлия", "Людмила", "Галина", "Марина", "Надежда"}),
            father + QStringLiteral("на")};
  return {stem,
          pick(rng, {"Александр", "Сергей", "Дмитрий", "Андрей", "Алексей", "Михаил", "Николай", "Владимир",
                     "Иван", "Евгений", "Павел", "Олег", "Виктор", "Юрий", "Игорь", "Константин"}),
          father + QStringLiteral("ич")};
}

// Pads with a zero on the left, so 7 becomes "07", as the dates and document codes need; a number
// above 99 would keep all its digits.
QString twoDigits(int n) {
  return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString city(QRandomGenerator& rng) {
  return pick(rng, {"г. Москва", "г. Тверь", "г. Рязань", "г. Тула", "г. Калуга", "г. Владимир",
                    "г. Ярославль", "г. Кострома", "г. Смоленск", "г. Брянск"});
}

} // namespace

// Names stay distinct past the 15 regions because each further round adds its number: index 14 is
// "Речная", index 15 "Центральная 2" and index 30 "Центральная 3". A count of zero gives an empty
// list.
QStringList GeneratedGroupNames(int groups) {
  static const char* const regions[] = {"Центральная", "Северная", "Южная",      "Западная", "Восточная",
                                        "Приокская",   "Волжская", "Заречная",   "Озерная",  "Степная",
                                        "Лесная",      "Горная",   "Приморская", "Полевая",  "Речная"};
  QStringList names;
  for (int i = 0; i < groups; ++i) {
    QString name = QString::fromUtf8(regions[i % std::size(regions)]);
    if (i >= int(std::size(regions)))
      name += QLatin1Char(' ') + QString::number(i / int(std::size(regions)) + 1);
    names << name;
  }
  return names;
}

// Writes both tables in one pass, a person and then, if listed, the link with the same code. Both
// paths are campaign paths and are turned into host paths here.
void WriteGeneratedProportionalList(const QString& personsPath, const QString& linkPath,
                                    const GeneratedListShape& shape) {
  QRandomGenerator rng(shape.seed);
  const platform::DbfSchema personsSchema = BenchSchema(QStringLiteral("plist"));
  const platform::DbfSchema linkSchema = BenchSchema(QStringLiteral("p2list"));
  platform::DbfRewrite persons(platform::toHostPath(personsPath), personsSchema.fields, personsSchema.format);
  platform::DbfRewrite links(platform::toHostPath(linkPath), linkSchema.fields, linkSchema.format);
  platform::DbfTable& p = persons.table();
  platform::DbfTable& l = links.table();
  const auto set = [](platform::DbfTable& t, platform::DbfRecord& r, const char* field,
                      const QString& value) {
    t.setText(r, t.fieldIndex(QString::fromLatin1(field)), value);
  };

  // Holds the last place given in each group, indexed by group number. Groups count from 1, hence
  // the extra element; element 0 serves a list without groups.
  QList<int> places(shape.groups + 1, 0);
  for (int i = 0; i < shape.persons; ++i) {
    // Codes run on from firstCode without gaps, so no two persons share one.
    const QString code = QString::number(shape.firstCode + i);
    const Name name = personName(rng);
    // Days stop at 28, so each date exists in whichever month is drawn; years run from 1950 to
    // 1999.
    const QString born = twoDigits(1 + rng.bounded(28)) + QLatin1Char('.') + twoDigits(1 + rng.bounded(12)) +
                         QLatin1Char('.') + QString::number(1950 + rng.bounded(50));
    // Drawn once and kept, so the town of residence and the address below name the same city; the
    // place of birth is a draw of its own.
    const QString home = city(rng);
    platform::DbfRecord r = p.blankRecord();
    set(p, r, "PERSONCODE", code);
    set(p, r, "LAST_NAME", name.last);
    set(p, r, "FIRST_NAME", name.first);
    set(p, r, "MID_NAME", name.mid);
    set(p, r, "DATE_BIRTH", born);
    set(p, r, "ABIRTH", city(rng));
    set(p, r, "JPLACE",
        pick(rng, {"ООО \"Вектор\"", "АО \"Прогресс\"", "МБОУ СОШ № 3", "ГБУЗ \"Городская больница\"",
                   "временно не работает", "пенсионер", "ИП"}));
    set(p, r, "JPOS", pick(rng, {"инженер", "учитель", "врач", "экономист", "директор", "бухгалтер"}));
    set(p, r, "LPLACE", home);
    set(p, r, "LADDRESS",
        home + QStringLiteral(", ул. Садовая, д. ") + QString::number(1 + rng.bounded(120)) +
            QStringLiteral(", кв. ") + QString::number(1 + rng.bounded(200)));
    set(p, r, "SCODE", QStringLiteral("77"));
    set(p, r, "DTYPE", QStringLiteral("паспорт гражданина Российской Федерации"));
    set(p, r, "DSERIAL", QString::number(4500 + rng.bounded(400)));
    set(p, r, "DNUMBER", QString::number(100000 + rng.bounded(900000)));
    set(p, r, "DDATE",
        twoDigits(1 + rng.bounded(28)) + QLatin1Char('.') + twoDigits(1 + rng.bounded(12)) +
            QLatin1Char('.') + QString::number(2005 + rng.bounded(15)));
    set(p, r, "DPLACE",
        QStringLiteral("ОВД района ") + pick(rng, {"Арбат", "Басманный", "Тверской", "Пресненский"}));
    set(p, r, "DCODE", QStringLiteral("770-0") + twoDigits(rng.bounded(100)));
    set(p, r, "PMEMBER", QStringLiteral("1"));
    // Every person is stored, listed or not. With 660 persons and 600 listed, the last 60 stand in
    // the persons table with no link.
    p.append(r);

    // A negative count links everyone. The test comes after all of the person's draws, so changing
    // how many are listed leaves the persons themselves unchanged.
    if (shape.listed >= 0 && i >= shape.listed) continue;
    // Deals persons out in turn: with 15 groups, person 0 gets group 1 place 1, person 14 group 15
    // place 1, and person 15 group 1 place 2. Places therefore run from 1 without gaps in each
    // group. Without groups all go to group 0, which also avoids dividing by zero.
    const int group = shape.groups > 0 ? 1 + i % shape.groups : 0;
    platform::DbfRecord link = l.blankRecord();
    set(l, link, "PERSONCODE", code);
    set(l, link, "RGNUM", QString::number(group));
    set(l, link, "LNUM", QString::number(++places[group]));
    l.append(link);
  }
  // Both commits wait for the end of the loop, since each pass may add to both tables.
  persons.commit();
  links.commit();
}
