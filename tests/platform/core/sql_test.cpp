// The local-SQL parser, evaluator and executor on tables held in memory.
#include "platform/core/error.h"
#include "platform/core/sql/engine.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace platform;
using namespace platform::sql;

namespace {

// The texts are Cyrillic in places, so the literals are read as UTF-8. The short helpers keep the
// tables of rows below readable.
Value T(const char* s) {
  return Value::text(QString::fromUtf8(s));
}
Value N(double d) {
  return Value::number(d);
}
Value D(int y, int m, int d) {
  return Value::date(QDate(y, m, d));
}
Value B(bool b) {
  return Value::boolean(b);
}
// A default-made Value is SQL's null, used for blank fields.
const Value null;

// Tables by upper-cased name; apply() writes into them, or throws when told to.
class MemoryCatalog : public Catalog {
public:
  QMap<QString, std::shared_ptr<MemorySource>> tables;
  // Counts the calls of apply() that ran to the end; a statement that fails must leave it at 0.
  int applied = 0;

  std::shared_ptr<MemorySource> add(const QString& name, std::vector<Column> cols) {
    auto t = std::make_shared<MemorySource>(std::move(cols));
    tables.insert(name.toUpper(), t);
    return t;
  }
  std::shared_ptr<const RowSource> read(const TableRef& ref) override {
    const auto it = tables.constFind(ref.name.toUpper());
    // The message is built with the position of the table's name, so that it can point into the
    // statement.
    if (it == tables.constEnd())
      throw Error(sqlErrorMessage(QString(), ref.pos, QStringLiteral("таблица не найдена: ") + ref.name));
    // A copy: the statement works on a snapshot, as on files.
    auto copy = std::make_shared<MemorySource>((*it)->columns());
    for (const auto& row : (*it)->rows())
      copy->addRow(row);
    return copy;
  }
  // The row numbers in the change set are those of the copy handed out by read(), which has the
  // same order as the stored rows. So updates go first, while the numbers still hold, then
  // deletions, and new rows are appended last.
  void apply(const TableRef& ref, const RowSource&, const ChangeSet& changes) override {
    auto& rows = tables[ref.name.toUpper()]->rows();
    for (const auto& [r, values] : changes.updated)
      rows[r] = values;
    std::vector<int> del = changes.deleted;
    // Highest number first, because erasing a row shifts those after it. With rows 1 and 3 to
    // delete, erasing 1 first would move row 3 to 2 and the second erase would hit the wrong one.
    std::sort(del.rbegin(), del.rend());
    for (int r : del)
      rows.erase(rows.begin() + r);
    for (const auto& row : changes.inserted)
      rows.push_back(row);
    ++applied;
  }
};

Column C(const char* name, FieldType t = FieldType::Character, int size = 20, int dec = 0) {
  return Column{QString::fromLatin1(name), t, size, dec};
}

class Sql : public ::testing::Test {
protected:
  MemoryCatalog db;
  Params params;

  // The rows are picked for their edge cases: person 3 has no birth date, person 4 has no number,
  // persons 1 and 5 share a birth date, and Ёлкин and Елкин differ in one letter. Tests refer to
  // persons by these codes.
  void SetUp() override {
    auto persons = db.add("persons", {C("PERSONCODE"), C("LAST_NAME"), C("FIRST_NAME"),
                                      C("DATE_BIRTH", FieldType::Date, 8), C("RGNUM", FieldType::Numeric, 4),
                                      C("NOTE", FieldType::Memo, 10)});
    persons->addRow({T("1"), T("Яковлев"), T("Иван"), D(1980, 1, 1), N(1), T("a=b\nc")});
    persons->addRow({T("2"), T("Ёлкин"), T("Пётр"), D(1975, 5, 2), N(2), T("")});
    persons->addRow({T("3"), T("Елкин"), T("Анна"), null, N(1), T("O'Neil")});
    persons->addRow({T("4"), T("Абрамов"), T("Олег"), D(1990, 12, 31), null, T("")});
    persons->addRow({T("5"), T("abc"), T("Zed"), D(1980, 1, 1), N(3), T("")});
    auto list = db.add(
        "plist", {C("PERSONCODE"), C("RGNUM", FieldType::Numeric, 4), C("LNUM", FieldType::Numeric, 4)});
    list->addRow({T("3"), N(1), N(2)});
    list->addRow({T("1"), N(1), N(1)});
    list->addRow({T("2"), N(2), N(1)});
    list->addRow({T("9"), N(2), N(2)}); // no person
    list->addRow({T("1"), N(3), N(1)}); // a person twice
    auto obase =
        db.add("obase", {C("ONUM", FieldType::Numeric, 4), C("ONAME"), C("ACTIVE", FieldType::Logical, 1)});
    obase->addRow({N(1), T("Первый"), B(true)});
    obase->addRow({N(2), T("Второй"), B(false)});
    obase->addRow({N(3), T("Третий"), null});
    db.add("empty", {C("A"), C("B", FieldType::Numeric, 5)});
  }

  std::shared_ptr<const RowSource> select(const QString& sql) {
    Statement st = parseStatement(sql);
    return runSelect(st, db, params);
  }
  // Gives the number of rows the statement changed, deleted or inserted.
  int exec(const QString& sql) {
    Statement st = parseStatement(sql);
    return runModify(st, db, params);
  }
  // Rows as "v1|v2|..." texts.
  QStringList rows(const QString& sql) {
    const auto r = select(sql);
    QStringList out;
    for (int i = 0; i < r->rowCount(); ++i) {
      QStringList cells;
      for (int c = 0; c < int(r->columns().size()); ++c)
        cells << toText(r->value(i, c));
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
  // One column of the result as texts, the first unless told otherwise, in the order of the rows.
  QStringList column(const QString& sql, int c = 0) {
    const auto r = select(sql);
    QStringList out;
    for (int i = 0; i < r->rowCount(); ++i)
      out << toText(r->value(i, c));
    return out;
  }
  // Parsing stands inside the try as well, so faults of syntax and faults met while running come
  // back the same way. A statement that succeeds gives a null text.
  QString error(const QString& sql) {
    try {
      Statement st = parseStatement(sql);
      if (st.kind == Statement::Kind::Select)
        runSelect(st, db, params);
      else
        runModify(st, db, params);
    } catch (const Error& e) {
      return e.message();
    }
    return QString();
  }
};

QStringList L(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* s : items)
    out << QString::fromUtf8(s);
  return out;
}

TEST_F(Sql, WhereFormsSelectTheRightRows) {
  // A comparison with null is neither true nor false, and NOT leaves it so. The numbers are 1, 2,
  // 1, null and 3: rgnum=1 takes persons 1 and 3, not (rgnum=1) takes 2 and 5, and person 4 is in
  // neither. LIKE keeps Е and Ё apart, so 'Е%' finds Елкин only, while '_лкин' finds both.
  const struct {
    const char* where;
    const char* codes;
  } cases[] = {
      {"rgnum=1", "1,3"},
      {"RGNUM = '1'", "1,3"}, // text literal converted for a numeric field
      {"rgnum<>1", "2,5"},    // a blank number matches neither
      {"rgnum>1 and rgnum<=3", "2,5"},
      {"rgnum>=2 or last_name='abc'", "2,5"},
      {"not (rgnum=1)", "2,5"},
      {"date_birth='01.01.1980'", "1,5"},
      {"date_birth>'31.12.1979' and date_birth<'01.01.1981'", "1,5"},
      {"date_birth is null", "3"},
      {"rgnum is not null", "1,2,3,5"},
      {"personcode in ('1', '4', '7')", "1,4"},
      {"personcode not in ('1', '4')", "2,3,5"},
      {"rgnum in (2, 3)", "2,5"},
      {"personcode=3", "3"}, // a text field compared with a number
      {"last_name like 'Е%'", "3"},
      {"last_name like '%кин'", "2,3"},
      {"last_name like '_лкин'", "2,3"},
      {"last_name like 'е%'", ""}, // case-sensitive
      {"last_name not like '%кин'", "1,4,5"},
      {"lower(last_name) like 'ё%'", "2"},
      {"upper(first_name)='ПЁТР'", "2"},
      {"rgnum-1=0", "1,3"},
      {"rgnum+1=2", "1,3"},
      {"note='O''Neil'", "3"},
      {"note like '%=%'", "1"},
      {"(last_name='Ёлкин') or (last_name='Абрамов')", "2,4"},
      {"personcode=:code", "4"},
  };
  // The key is in upper case though the statement writes :code; parameter names are matched
  // without regard to case.
  params.insert(QStringLiteral("CODE"), T("4"));
  for (const auto& c : cases) {
    const QString sql = QStringLiteral("SELECT personcode FROM persons WHERE ") + QString::fromUtf8(c.where);
    EXPECT_EQ(column(sql).join(QLatin1Char(',')), QString::fromUtf8(c.codes)) << c.where;
  }
}

TEST_F(Sql, LogicalFieldsCompareWithTrueFalseAndText) {
  // The third row's field is null, so it shows up neither for =true nor for <>true, only for IS
  // NULL. The text 'F' is converted to false before it is compared.
  EXPECT_EQ(column("select oname from obase where active=true"), L({"Первый"}));
  EXPECT_EQ(column("select oname from obase where active<>true"), L({"Второй"}));
  EXPECT_EQ(column("select oname from obase where active='F'"), L({"Второй"}));
  EXPECT_EQ(column("select oname from obase where active is null"), L({"Третий"}));
}

TEST_F(Sql, OrderByCollatesTextsAndTakesAliasesAndDirections) {
  // Sorting by character code would put Latin abc first and Ё before А. The collation places Ё
  // right after Е and Latin letters after Cyrillic ones.
  EXPECT_EQ(column("select last_name from persons order by last_name"),
            L({"Абрамов", "Елкин", "Ёлкин", "Яковлев", "abc"}));
  EXPECT_EQ(column("select last_name from persons order by last_name desc"),
            L({"abc", "Яковлев", "Ёлкин", "Елкин", "Абрамов"}));
  // Nulls first; ties keep table order; several keys, an alias and a number.
  EXPECT_EQ(column("select personcode, rgnum r from persons order by r, date_birth desc"),
            L({"4", "1", "3", "2", "5"}));
  // The 2 is a column's position in the select list, not a constant. The numbers fall 3, 2, 1, 1,
  // null, so person 4 comes last here, and the second key puts person 1 before 3.
  EXPECT_EQ(column("select personcode, rgnum from persons order by 2 desc, 1"), L({"5", "2", "1", "3", "4"}));
  // A sort key need not be among the selected columns. Persons 1 and 5 share a birth date, and the
  // descending second key puts 5 first.
  EXPECT_EQ(column("SELECT p.personcode FROM persons p ORDER BY p.date_birth ASC, p.personcode DESC"),
            L({"3", "2", "5", "1", "4"}));
}

TEST_F(Sql, JoinsMatchOnEqualityAndKeepTheFirstTablesOrder) {
  // Five list rows give four results: code 9 has no person and drops out, while person 1, listed
  // twice, appears twice.
  EXPECT_EQ(rows("SELECT a.rgnum rgnum1, a.lnum lnum2, b.last_name FROM plist a, persons b "
                 "WHERE b.personcode=a.personcode order by a.rgnum, a.lnum"),
            L({"1|1|Яковлев", "1|2|Елкин", "2|1|Ёлкин", "3|1|Яковлев"}));
  // Without ORDER BY the rows follow persons, the first table named, although plist holds them in
  // another order. Persons 4 and 5 have no match and are left out.
  EXPECT_EQ(rows("SELECT a.personcode, b.lnum FROM persons a, plist b WHERE a.PERSONCODE=b.PERSONCODE"),
            L({"1|1", "1|1", "2|1", "3|2"}));
  // Three tables, a filter on one of them, an unqualified field of one table.
  EXPECT_EQ(
      rows("SELECT a.lnum, c.oname oname1, b.first_name FROM plist a, persons b, obase c "
           "WHERE b.personcode=a.personcode AND c.onum=a.rgnum and first_name <> 'Анна' order by a.rgnum, "
           "a.lnum "),
      L({"1|Первый|Иван", "1|Второй|Пётр", "1|Третий|Иван"}));
  // Join with the condition written the other way round and a non-equality.
  EXPECT_EQ(
      rows("select b.personcode from plist a, persons b where a.personcode = b.personcode and a.lnum > 1"),
      L({"3"}));
  // No join condition: every combination.
  EXPECT_EQ(select("select * from obase, empty")->rowCount(), 0);
  // One table under two aliases counts as two sources: 3 * 3 = 9 rows.
  EXPECT_EQ(select("select * from obase a, obase b")->rowCount(), 9);
}

TEST_F(Sql, StarsAliasesAndDuplicateNames) {
  // One named column and the six of persons make seven. An alias keeps the case it was written in,
  // while a star takes the names from the table.
  const auto r = select("SELECT a.rgnum rgnum1, b.* FROM plist a, persons b WHERE b.personcode=a.personcode");
  ASSERT_EQ(r->columns().size(), 7u);
  EXPECT_EQ(r->columns()[0].name, QStringLiteral("rgnum1"));
  EXPECT_EQ(r->columns()[0].type, FieldType::Numeric);
  EXPECT_EQ(r->columns()[1].name, QStringLiteral("PERSONCODE"));
  // The three columns of plist come first, so index 3 is the second PERSONCODE and index 7 the
  // second RGNUM. A repeated name gets a suffix so that each column can still be told apart.
  const auto s = select("SELECT * FROM plist a, persons b where a.personcode=b.personcode");
  EXPECT_EQ(s->columns()[3].name, QStringLiteral("PERSONCODE_1"));
  EXPECT_EQ(s->columns()[7].name, QStringLiteral("RGNUM_1"));
  // The result's type and value follow the expression: 2 + 10 gives 12. A column with neither an
  // alias nor a field's name is called by its position, here the third.
  const auto e = select("select last_name as ln, rgnum + 10 plus, 'x' from persons where personcode='2'");
  EXPECT_EQ(e->columns()[0].name, QStringLiteral("ln"));
  EXPECT_EQ(toText(e->value(0, 1)), QStringLiteral("12"));
  EXPECT_EQ(e->columns()[2].name, QStringLiteral("COLUMN3"));
}

TEST_F(Sql, KeywordsAnyCaseBlanksLineBreaksAndSemicolon) {
  EXPECT_EQ(column("  sElEcT  Last_Name\n  FrOm Persons\r\n wHeRe PERSONCODE = '1' ;  "), L({"Яковлев"}));
  // A table's name may stand in double quotes. A condition without any field is allowed and is
  // applied to the rows like another.
  EXPECT_EQ(column("select last_name from \"persons\" where 1=0;"), L({}));
}

// The statements build on one another, so their order matters: each count follows from the rows
// the previous ones left.
TEST_F(Sql, UpdateDeleteInsert) {
  // The numbers 1, 1, 2, 2, 3 become 1, 1, 1, 1, 2. Each row is changed once from its old value,
  // so the 3 ends at 2 and is not lowered again.
  EXPECT_EQ(exec("UPDATE plist SET RGNUM=RGNUM-1 WHERE RGNUM > 1"), 3);
  EXPECT_EQ(column("select rgnum from plist"), L({"1", "1", "1", "1", "2"}));
  EXPECT_EQ(exec("DELETE FROM plist WHERE RGNUM = 1"), 4);
  EXPECT_EQ(column("select personcode from plist"), L({"1"}));
  EXPECT_EQ(exec("update obase set oname='Д''Артаньян', active=false where onum=3"), 1);
  EXPECT_EQ(column("select oname from obase where active='F'"), L({"Второй", "Д'Артаньян"}));
  // The column list is in another order than the table's fields, and the values go by the list: 12
  // to B and the text to A.
  EXPECT_EQ(exec("Insert INTO empty (B, A) VALUES (12, 'x''y');"), 1);
  // Without a list the values go to the fields in table order, and the text '7' is converted for
  // the numeric field B.
  EXPECT_EQ(exec("insert into empty values ('z', '7')"), 1);
  EXPECT_EQ(rows("select * from empty"), L({"x'y|12", "z|7"}));
  EXPECT_EQ(exec("DELETE FROM obase"), 3);
  EXPECT_EQ(select("select * from obase")->rowCount(), 0);
  // Finding no row to delete is a result of 0, not an error.
  EXPECT_EQ(exec("DELETE FROM obase where onum=1"), 0);
}

TEST_F(Sql, ErrorsNameThePlaceAndWriteNothing) {
  const struct {
    const char* sql;
    const char* part;
  } cases[] = {
      {"DELETE FROM plist WHERE ", "после WHERE нет условия"},
      {"DELETE FROM plist WHERE ;", "после WHERE нет условия"},
      {"select * from persons where last_name='O'Neil''", "строка 1, позиция 42): лишний текст"},
      {"select * from persons where last_name='abc", "не закрыта кавычка"},
      {"select lastname from persons", "неизвестное поле lastname"},
      {"select x.last_name from persons a", "неизвестная таблица x"},
      {"select a.lastname from persons a", "в таблице a нет поля lastname"},
      {"select * from nosuch", "таблица не найдена: nosuch"},
      {"select * from persons\nwhere rgnum='abc'", "строка 2, позиция 13"},
      {"select * from persons where date_birth='31.02.2000'", "нельзя сравнить с полем DATE_BIRTH"},
      {"select * from persons where personcode=:missing", "не задан параметр :missing"},
      {"select * from persons order by 9", "нет столбца с номером 9"},
      {"select * from persons order by 99999999999999999999", "нет столбца с номером"},
      {"select date_birth-99999999999999999999 from persons", "дата вне допустимого диапазона"},
      {"update plist set rgnum='x'", "не подходит для поля RGNUM"},
      {"update plist set nosuch=1", "нет поля nosuch"},
      {"insert into empty (a) values ('1', '2')", "число значений"},
      {"select * from persons where", "нет условия"},
      {"select", "ожидается выражение"},
      {"drop table persons", "ожидается SELECT"},
      {"select * from persons # x", "недопустимый символ"},
      {"select * from persons where last_name - 1 = 0", "не число"},
  };
  for (const auto& c : cases) {
    const QString message = error(QString::fromUtf8(c.sql));
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.part))) << c.sql << "\n" << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Оператор:")) || message.contains(QStringLiteral("таблица")))
        << c.sql;
  }
  // The update fails on its third row: no row is changed.
  db.tables[QStringLiteral("PLIST")]->rows()[2][0] = T("z");
  // The first two rows would take '3' and '1', and the third has "z", which is no number. The new
  // values are worked out for all rows before apply() is called, so the two good ones are not
  // written either.
  EXPECT_FALSE(error("update plist set rgnum = personcode where lnum > 0").isEmpty());
  EXPECT_EQ(db.applied, 0);
  EXPECT_EQ(column("select rgnum from plist"), L({"1", "1", "2", "2", "3"}));
}

// Compares whole messages. The position is that of the literal, not of the field: 28 characters up
// to the condition and 8 for "rgnum = " put it at 37. The field is named as the table defines it,
// and the statement follows on a line of its own.
TEST_F(Sql, ALiteralThatCannotBeComparedNamesTheFieldsTypeInRussian) {
  const struct {
    const char* sql;
    const char* message;
  } cases[] = {
      {"SELECT * FROM persons WHERE rgnum = 'abc'",
       "Ошибка SQL (строка 1, позиция 37): значение 'abc' нельзя сравнить с полем RGNUM (число)\n"
       "Оператор: SELECT * FROM persons WHERE rgnum = 'abc'"},
      {"SELECT * FROM persons WHERE date_birth = 'вчера'",
       "Ошибка SQL (строка 1, позиция 42): значение 'вчера' нельзя сравнить с полем DATE_BIRTH (дата)\n"
       "Оператор: SELECT * FROM persons WHERE date_birth = 'вчера'"},
      {"SELECT * FROM obase WHERE active = 'да'",
       "Ошибка SQL (строка 1, позиция 36): значение 'да' нельзя сравнить с полем ACTIVE (логическое)\n"
       "Оператор: SELECT * FROM obase WHERE active = 'да'"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error(QString::fromUtf8(c.sql)), QString::fromUtf8(c.message)) << c.sql;
}

TEST(SqlQuote, DoublesApostrophesAndSurvivesTheParser) {
  const QString value = QStringLiteral("O'Neil ''x'");
  // The four apostrophes of the value become eight, and the enclosing pair makes ten.
  EXPECT_EQ(sqlQuote(value), QStringLiteral("'O''Neil ''''x'''"));
  const ExprPtr e = parseExpression(QStringLiteral("F = ") + sqlQuote(value));
  // The right-hand side of the comparison is the literal, and parsing it has to give back the
  // value as it was before quoting.
  EXPECT_EQ(e->args[1]->literal.str, value);
}

TEST(SqlLike, Patterns) {
  EXPECT_TRUE(likeMatch("abc", "a%"));
  EXPECT_TRUE(likeMatch("abc", "%"));
  EXPECT_TRUE(likeMatch("", "%"));
  // The first "bc" is followed by more text, so the match has to go back and let % take "abc"
  // before the second one fits.
  EXPECT_TRUE(likeMatch("abcbc", "%bc"));
  EXPECT_TRUE(likeMatch("a%c", "a%c"));
  EXPECT_TRUE(likeMatch("abc", "a_c"));
  // A pattern has to cover the whole text: a_ stands for exactly two characters and leaves the c
  // over.
  EXPECT_FALSE(likeMatch("abc", "a_"));
  EXPECT_FALSE(likeMatch("abc", "A%"));
  // Each % has to be able to take more or less: the first may stop at any a, as long as the second
  // reaches the closing b.
  EXPECT_TRUE(likeMatch("xaaab", "%a%b"));
  EXPECT_FALSE(likeMatch("xaaac", "%a%b"));
}

} // namespace
