#pragma once
// The two checks of the personal-data form before it saves: the full check
// (mandatory fields, lengths, the identity document) and the document check
// (the document's masks and dates only). They take what the form's controls
// show and return the boxes of the failing rules in order, every rule run.
#include "persons/documentrules.h"

#include <QString>

struct PersonDataValues {
  QString listName;       // the form's ListName, tested by substring
  QString education;      // "Уровень образования" as its list shows it
  QString position;       // "Занимаемая должность:"
  QString deputyPosition; // the duties held without leaving work, lines joined by CR LF
  QString locality;       // "Регион, район, населенный пункт:"
  QString birthPlace;     // "Место рождения"
  QString issuer;         // "Кем выдан:"
  QString issuerCode;     // "Код выдавшей организации:"
  DocumentValues document;
  // The date rules and empty-date boxes run: the person's key has a value
  // and the opener did not switch the document-date rules off.
  bool dateRules = true;
};

// Every rule of the full check, in order. The document date is read first:
// one that does not convert throws (ReadTypedDate) before any finding.
DocumentFindings CheckPersonDataValues(const QString& settingsFolder, const PersonDataValues& values);
// The masks of a filled kind for a typed series and number, then the dates
// when the date and the birth date are given.
DocumentFindings CheckIdentityDocumentValues(const QString& settingsFolder, const DocumentValues& values);

// The length of a memo's text without its line breaks.
int MemoTextLength(const QString& text);
