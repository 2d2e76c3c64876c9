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

// A "#" in a value would cut the descriptor into other fields and values: the
// search refuses such a value with this text.
QString SearchSeparatorRefusal();
bool SplitsSearchDescriptor(const QString& value);

// Empty names and a missing date are left out; nothing given gives two empty
// texts. A name holding "#" throws platform::Error with the refusal's text.
PersonSearch BuildPersonSearch(const QString& lastName, const QString& firstName, const QString& midName,
                               const std::optional<QDate>& birthDate);
