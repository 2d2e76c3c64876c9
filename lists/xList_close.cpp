// How the list editor ends: "Выход", "Отменить", and the close that takes the
// persons removed from the box out of the working persons table.
#include "engine/xdbengine.h"
#include "lists/listkinds.h"
#include "lists/xList.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"

void TForm21::exitClick() {
  if (!platform::askYes(QStringLiteral("Сохранить перед выходом?"), platform::kAttentionCaption)) {
    setModalResult(platform::mrClosed);
    return;
  }
  SaveAndClose();
}

void TForm21::cancelClick() {
  if (platform::askYes(QStringLiteral("Выйти без сохранения? Все изменения будут утеряны!"),
                       platform::kAttentionCaption))
    setModalResult(platform::mrCancel);
}

void TForm21::FormClose() {
  if (modalResult() != platform::mrOk || RemovedCodes.isEmpty()) return;
  platform::Table persons(Engine->PathOf(QStringLiteral("t"), PersonsTableFor(ListName)));
  persons.open();
  platform::Field* code = persons.fieldByName(QStringLiteral("PERSONCODE"));
  for (const QString& removed : RemovedCodes) {
    // The person's own code, never a prefix of another one.
    if (removed.isEmpty()) continue;
    for (persons.first(); !persons.eof(); persons.next())
      if (code->asString() == removed) {
        persons.deleteRecord();
        DeletedPersonCodes << removed;
        break;
      }
  }
}
