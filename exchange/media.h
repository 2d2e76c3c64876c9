#pragma once
// The media commands of distributed input and of autonomous machines: each
// writer checks what it needs, asks for the medium folder (a folder that no
// medium may be is refused and asked again, ChooseMedium) and writes
// the medium through WriteTransferMedium; each set-up reader reads one through
// ReadSetupMedium and applies what it carries. The main window's handlers call
// these with its folder chooser and, where a reader says so, run the settings
// command afterwards (which chooses the campaign again under its new role).
#include "exchange/transfer.h"

class tdbengine;

namespace exchange {

// "Подготовить носитель для других машин": the distributed-input set-up medium
// (the header tables, settings.ini and pubun_p.dbf; role "distributed").
void WriteDistributedSetupMedium(tdbengine& engine, const MediumChooser& choose);
// "Настроиться с носителя" of distributed input: the header tables into their
// folders, the medium's settings.ini and pubun_p.dbf over the list folder's,
// the role "divide" stored, all together. True when the settings command
// should run.
bool ReadDistributedSetupMedium(tdbengine& engine, const MediumChooser& choose);
// "Сформировать данные для переноса на основную машину": the data medium of a
// distributed-input machine (persons and declarations).
void WriteDistributedDataMedium(tdbengine& engine, const MediumChooser& choose);

// The set-up media of the main machine for an autonomous machine, by role:
// "property", "upoldover" or "plist". The own role becomes "main".
void WriteAutonomousSetupMedium(tdbengine& engine, const MediumChooser& choose, const QString& role);
// "Настроиться с носителя" of an autonomous machine: the listed files into
// their folders and the medium's role stored, together; a medium of a role
// other than the three is refused before anything is installed. True when
// the settings command should run.
bool ReadAutonomousSetupMedium(tdbengine& engine, const MediumChooser& choose);
// "Сформировать данные": the data medium of an autonomous machine by its role.
void WriteAutonomousDataMedium(tdbengine& engine, const MediumChooser& choose);

// Every file that a set-up writer of the role may list, whatever the
// campaign: the distributed-input writer's, an autonomous role's, or for
// "divide" those of both divisions. Nothing for another role.
QList<MediumFile> SetupMediumFiles(const QString& role);

// The file lists, for the tests and the import.
QList<MediumFile> DistributedSetupFiles(int vtype);
QList<MediumFile> DistributedDataFiles(int vtype, int vsys, int urovproved, bool selfNominated);
QList<MediumFile> AutonomousSetupFiles(const QString& role, int vtype);
QList<MediumFile> AutonomousDataFiles(const QString& role, int vtype, bool selfNominated);

} // namespace exchange
