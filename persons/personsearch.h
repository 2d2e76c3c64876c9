#pragma once
// What the person search hands its caller: a descriptor of the fields and
// values typed ("LAST_NAME#Иванов#DATE_BIRTH#01.02.1970") and the condition of
// a statement over the list (names as case-insensitive prefixes, the birth
// date exactly; values quoted).
#include <QDate>
#include <QString>
#include <optional>

struct PersonSearch {
  QString descriptor;
  QString condition;
};

// Empty names and a missing date are left out; nothing given gives two empty
// texts.
PersonSearch BuildPersonSearch(const QString& lastName, const QString& firstName, const QString& midName,
                               const std::optional<QDate>& birthDate);
