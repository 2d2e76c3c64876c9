/*
 * Turns a table's file name and a few campaign settings into what the editor shows and how the
 * table is sorted again. The functions hold no state and touch no grid; they return texts, field
 * names and flags for the caller to apply. The file name without its folder is the common input,
 * and it is compared with case kept, so it has to arrive in lower case to be recognised. The
 * caption and the sort terms come from ini files, while the remaining answers are fixed in the
 * code.
 */
#include "tableeditor/editorrules.h"

#include "engine/xdbengine.h"
#include "platform/core/ini.h"

// The extension is replaced whatever it was: a path ending in "plist.tmp" gives "plist.dbf". The
// case of the name is kept.
QString TableFileName(const QString& tablePath) {
  const QString name = tablePath.mid(tdbengine::DirOf(tablePath).size());
  return name.left(name.size() - 4) + QStringLiteral(".dbf");
}

QString EditorCaption(const QString& listDir, const QString& tableName) {
  const platform::IniFile headers(listDir + QStringLiteral("headers.ini"));
  const QString caption = headers.readString(QStringLiteral("headers"), tableName, QString());
  return caption.isEmpty() ? QStringLiteral("Редактирование таблицы") : caption;
}

QStringList EditorHintLines(int refer, ReferendumGroup group) {
  QStringList lines = {QStringLiteral("Для ввода или коррекции персональных данных"),
                       QStringLiteral("выберите строку двойным щелчком мыши или по клавише ENTER")};
  // Outside a referendum the group has no effect, and a group other than the two below also gets
  // just the common lines.
  if (refer != 1) return lines;
  if (group == ReferendumGroup::RegionalSubgroup) {
    lines << QString() << QStringLiteral("В графу \"Код полномочий\" для уполномоченного представителя")
          << QStringLiteral("региональной подгруппы вносится признак \"п\" (без кавычек!)");
  } else if (group == ReferendumGroup::AgitationGroup) {
    lines << QString() << QStringLiteral("В графу \"Код полномочий\" для уполномоченного представителя")
          << QStringLiteral("инициативной агитационной группы вносится признак \"у\", для")
          << QStringLiteral("уполномоченного представителя по финансовым вопросам")
          << QStringLiteral("вносится признак \"ф\" (без кавычек!)");
  }
  return lines;
}

// The tests are independent, so one table can collect several settings: "plist.dbf" gets a start
// field, hint lines and the person buttons.
EditorShowLayout ShowLayoutFor(const QString& tableName, int rgbool, int vtype) {
  EditorShowLayout layout;
  auto has = [&](const char* part) { return tableName.contains(QLatin1String(part)); };
  const bool groups = rgbool != 0;
  // The installed templates do not keep the positions the columns were once
  // counted by, so each start column is named by the field it is meant for.
  if (has("plist.dbf")) {
    // Without regional groups the RGNUM column is hidden, so the cursor has to start in LNUM
    // instead.
    layout.startField = groups ? QStringLiteral("RGNUM") : QStringLiteral("LNUM");
    if (!groups) layout.hiddenFields << QStringLiteral("RGNUM");
  }
  if (has("mlist.dbf")) layout.startField = QStringLiteral("ONUM");
  if (has("ulist.dbf") || has("dlist.dbf")) layout.startField = QStringLiteral("LNUM");
  if (has("obshob.dbf")) layout.startField = QStringLiteral("SUBJCOD");

  if (has("plist.dbf"))
    layout.hintLines << QString() << QStringLiteral("ВНИМАНИЕ! Корректировка ФИО и даты рождения кандидата")
                     << QStringLiteral("после ввода сведений о его доходах и имуществе допустима")
                     << QStringLiteral("только через кнопку \"Изменение данных\". В противном случае")
                     << QStringLiteral("сведения о доходах и имуществе будут утеряны.");
  // "rulist.dbf" contains "ulist.dbf" and must be ruled out by name, or it would get the PCODE
  // hint and lose its PCODE column below.
  const bool representatives = has("ulist.dbf") && !has("rulist.dbf");
  if (representatives && vtype == 1)
    layout.hintLines << QString() << QStringLiteral("Для уполномоченных по финансовым вопросам в качестве")
                     << QStringLiteral("кода полномочий указывается символ \"ф\"");
  // Any name ending in "list.dbf" fits, so "rsg_reflist.dbf" gets the buttons while "obshob.dbf"
  // does not.
  if (has("list.dbf")) layout.personButtons = true;
  // A candidate for a post has no financial representatives: no powers code.
  if (representatives && vtype == 0) layout.hiddenFields << QStringLiteral("PCODE");
  return layout;
}

// Whole names are compared here, not parts of them, so a table that is not named keeps its own
// template. The result is not looked up again.
QString ResortTemplateName(const QString& tableName) {
  if (tableName == QLatin1String("mlist.dbf")) return QStringLiteral("plist.dbf");
  for (const char* name : {"dlist.dbf", "rulist.dbf", "kdlist.dbf"})
    if (tableName == QLatin1String(name)) return QStringLiteral("ulist.dbf");
  for (const char* name : {"unionref_rsg.dbf", "unionref_iag.dbf"})
    if (tableName == QLatin1String(name)) return QStringLiteral("unionref.dbf");
  for (const char* name : {"rsg_reflist.dbf", "iag_reflist.dbf"})
    if (tableName == QLatin1String(name)) return QStringLiteral("reflist.dbf");
  return tableName;
}

// The terms are the keys of the two sections; their values are not read.
SortTerms ReadSortTerms(const QString& dictionaryPath) {
  const platform::IniFile dictionary(dictionaryPath);
  return {dictionary.readSection(QStringLiteral("order")), dictionary.readSection(QStringLiteral("rule"))};
}
