#pragma once
// "Выберите операцию": the district reference book obase.dbf of the list
// folder, edited in the table editor on a working copy, imported from a
// districts text or deleted. After a saved edit the table goes back first and
// the files derived from it (okrugs.ini, obase.txt, sub_okr.txt) are written
// from it then, so a failed copy back leaves both as they were.
#include "platform/widgets/form.h"

#include <QString>

class QPushButton;
class tdbengine;

class TForm8 : public platform::Form {
  Q_OBJECT
public:
  TForm8(QWidget* owner, tdbengine* engine);

  tdbengine* Engine;

  QPushButton* Button2; // "Редактировать справочник"
  QPushButton* Button3; // "Импортировать справочник из файла"
  QPushButton* Button1; // "Удалить справочник"
  QPushButton* Button4; // "Отмена"

  void FormCreate();
  void Button1Click(); // delete
  void Button2Click(); // edit
  void Button3Click(); // import
  void Button4Click(); // close
  // Edits the table in the table editor; 1 when the editor saved (the table
  // then re-sorted by its dictionary), 0 otherwise or for a missing file.
  int EditTableCopy(const QString& path);
};
