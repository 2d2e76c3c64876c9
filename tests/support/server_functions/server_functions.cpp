// A SQLite extension that gives a test's ODBC data source the three functions
// of the external server that the reference-table selections call:
//   DECODE(x, s1, r1, [s2, r2, ...,] [default])  the r of the first s equal to x
//                                                (NULL equals NULL), else the
//                                                default or NULL;
//   NVL(x, y)                                    y when x is NULL, else x;
//   TO_NUMBER(x)                                 x as a number; a text that is
//                                                no number is an error.
#include <sqlite3ext.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

SQLITE_EXTENSION_INIT1

namespace {

bool numeric(sqlite3_value* v) {
  const int type = sqlite3_value_type(v);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Equality as the server compares a column with a literal: numbers by value,
// a number and a text as numbers, texts by their characters.
bool same(sqlite3_value* a, sqlite3_value* b) {
  const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) return ta == tb;
  if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) return sqlite3_value_int64(a) == sqlite3_value_int64(b);
  if (numeric(a) || numeric(b)) {
    sqlite3_value* text = numeric(a) ? b : a;
    if (!numeric(text)) {
      // The text side must read whole as a number.
      const char* s = reinterpret_cast<const char*>(sqlite3_value_text(text));
      char* end = nullptr;
      std::strtod(s, &end);
      if (end == s || *end != '\0') return false;
    }
    return sqlite3_value_double(a) == sqlite3_value_double(b);
  }
  return sqlite3_value_bytes(a) == sqlite3_value_bytes(b) &&
         std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), sqlite3_value_bytes(a)) == 0;
}

void decode(sqlite3_context* context, int argc, sqlite3_value** argv) {
  int i = 1;
  for (; i + 1 < argc; i += 2)
    if (same(argv[0], argv[i])) {
      sqlite3_result_value(context, argv[i + 1]);
      return;
    }
  if (i < argc)
    sqlite3_result_value(context, argv[i]);
  else
    sqlite3_result_null(context);
}

void nvl(sqlite3_context* context, int, sqlite3_value** argv) {
  sqlite3_result_value(context, argv[sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0]);
}

void toNumber(sqlite3_context* context, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  if (sqlite3_value_type(v) == SQLITE_NULL || numeric(v)) {
    sqlite3_result_value(context, v);
    return;
  }
  const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
  while (*s == ' ')
    ++s;
  char* end = nullptr;
  errno = 0;
  const long long whole = std::strtoll(s, &end, 10);
  if (end != s && *end == '\0' && errno == 0) {
    sqlite3_result_int64(context, whole);
    return;
  }
  const double d = std::strtod(s, &end);
  if (end == s || *end != '\0') {
    sqlite3_result_error(context, "invalid number", -1);
    return;
  }
  sqlite3_result_double(context, d);
}

} // namespace

extern "C" int sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  int rc = sqlite3_create_function(db, "DECODE", -1, flags, nullptr, decode, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "NVL", 2, flags, nullptr, nvl, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "TO_NUMBER", 1, flags, nullptr, toNumber, nullptr, nullptr);
  return rc;
}
