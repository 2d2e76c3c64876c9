/*
 * Lays out on the test drive the folders, tables and settings that the plug-in tests start from.
 * SetUp makes the tables from schema templates, so a derived fixture calls it first and adds its
 * own rows afterwards. The saved signer table does not exist until saveSigners writes it, and the
 * working copy is left to the tests, which make it with PrepareWorkingCopy. Tables are opened by
 * their Windows paths, while host() gives the real path for Qt's file calls.
 */
#pragma once
// Campaign 2 of c:\Pelvorn\ as the signature-sheet plug-in sees it: the clean
// signer table, the territory and authority references, settings.ini, the
// candidate's card, the sheet template, and saved signers on request.
#include "support/db_fixture.h"
#include "support/drive_fixture.h"
#include "support/pelvorn_files.h"

#include <QDir>
#include <QFile>

class SignFixture : public DriveFixture {
protected:
  const QString folder = QStringLiteral("c:\\Pelvorn\\base2\\");

  void SetUp() override {
    // The folders come first, because the copies below are written into them.
    for (const char* sub : {"base2\\actual", "base2\\trash", "base2\\list", "out", "docs"})
      QDir().mkpath(drive.host(winPath(sub)));
    copySchemaTemplate("KandSing", host("base2\\clean\\KandSing.dbf"));
    copySchemaTemplate("CLSign", host("base2\\list\\CLSign.dbf"));
    copySchemaTemplate("DolgSign", host("base2\\list\\DolgSign.dbf"));
    copySchemaTemplate("pres", host("base2\\actual\\Pres.dbf"));
    addRows(winPath("base2\\actual\\Pres.dbf"),
            {{{"RLAST_NAME", "Смирнова"}, {"RF_NAME", "Алексея"}, {"RMID_NAME", "Петровича"}}});
    // There is no dvote key here; a test that reads the voting date writes its own settings.ini
    // over this one.
    writeText("base2\\list\\settings.ini",
              "[defaults]\r\nname=Выборы Губернатора области\r\nvtype=0\r\nurovproved=2\r\n");
    QFile source(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/Rosterra.xlt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    drive.writeFile(winPath("docs\\Rosterra.xlt"), source.readAll());
  }

  QString host(const QString& relative) const { return drive.host(winPath(relative)); }
  QString saved() const { return winPath("base2\\actual\\KandSing.dbf"); }
  QString working() const { return winPath("base2\\trash\\KandSing.dbf"); }

  // The saved table made from the template with these signers: code, surname,
  // first name, middle name, signed ("T"/"F"), municipality (NAM58).
  void saveSigners(const QList<QStringList>& signers) {
    // Starts from a fresh template on each call, so the signers replace those saved before, and an
    // empty list leaves a table without rows.
    copySchemaTemplate("KandSing", host("base2\\actual\\KandSing.dbf"));
    platform::Table t(saved());
    t.open();
    for (const QStringList& s : signers) {
      t.append();
      // value() gives an empty string for a missing entry, so a short row fills the rest with
      // blanks.
      t.fieldByName("PERSONCODE")->setAsString(s.value(0));
      t.fieldByName("LAST_NAME")->setAsString(s.value(1));
      t.fieldByName("FIRST_NAME")->setAsString(s.value(2));
      t.fieldByName("MID_NAME")->setAsString(s.value(3));
      t.fieldByName("DATE_BIRTH")->setAsString(QStringLiteral("01.02.1970"));
      t.fieldByName("DEP_CHECK")->setAsBoolean(false);
      // Exactly "T" means signed; any other text counts as not signed.
      t.fieldByName("SIGN_CHECK")->setAsBoolean(s.value(4) == QLatin1String("T"));
      t.fieldByName("NAM34")->setAsString(QStringLiteral("Калининский муниципальный округ"));
      t.fieldByName("NAM58")->setAsString(s.value(5));
      t.fieldByName("NAM_3")->setAsString(QStringLiteral("Дума Калининского муниципального округа"));
      t.fieldByName("DOLGSHORT")->setAsString(QStringLiteral("Депутат"));
      t.fieldByName("DOLGLONG")->setAsString(QStringLiteral("депутат Думы"));
      t.fieldByName("DATE_SIGN")->setAsString(QStringLiteral("15.06.2026"));
      t.post();
    }
  }
};
