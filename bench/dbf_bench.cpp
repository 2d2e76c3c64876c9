// dbf_bench [records] [folder]: our dBase tables against shapelib's DBF code on
// the same file of 500,000 records (C, N and D fields): full scan of the raw
// records, full scan of every field as text, and append. Prints records per
// second for each and the ratio ours/shapelib.
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/text.h"
#include "support/bench_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace platform;

namespace {

// Times two dBase implementations on the same generated rows and checks sample rows of both files
// against each other before a figure is printed. The value pool is built outside the timed
// stretches; main then appends to one file per library, scans shapelib's file with both, and
// compares the two files. The appends must come first, since the scans and the comparison read
// what they wrote. This list fixes the column order: the pool's texts and raw bytes, shapelib's
// field definitions and the field indexes follow it, so a change here has to be made there too.
const QList<DbfField> kFields = {{"LAST_NAME", 'C', 30}, {"FIRST_NAME", 'C', 20}, {"CODE", 'C', 16},
                                 {"TOWN", 'C', 40},      {"SUM", 'N', 12, 2},     {"LNUM", 'N', 6},
                                 {"BORN", 'D'},          {"DDATE", 'D'}};

// A small pool of values, cycled through: the same values for both libraries.
struct Values {
  // Row i takes entry i % 1024 on both sides, so row 1500 gets entry 476.
  static constexpr int kPool = 1024;
  std::vector<QStringList> texts;           // as our setText takes them
  std::vector<std::vector<QByteArray>> raw; // code page 1251 and "yyyymmdd", for shapelib
  std::vector<double> sums;
  std::vector<int> numbers;

  Values() {
    const QStringList names = {"Иванов", "Петрова", "Сидоренко", "Кузнецов-Ёлкин", "Smith"};
    const QStringList towns = {"Москва", "Санкт-Петербург", "Нижний Новгород", "Ростов-на-Дону"};
    // Reorders "dd.mm.yyyy" by position, so day and month must have two digits: "04.12.1999" gives
    // "19991204".
    auto ymd = [](const QString& d) { return (d.mid(6, 4) + d.mid(3, 2) + d.mid(0, 2)).toLatin1(); };
    for (int i = 0; i < kPool; ++i) {
      // For i = 127, 1005713 % 1000000 leaves 5713, a sum of 57.13. Sums stay below 10000 and so
      // fit the SUM field's 12 places.
      const double sum = (i * 7919 % 1000000) / 100.0;
      const int number = i * 13 % 100000;
      // The day stops at 28, so the date exists in every month; i = 59 gives 04.12.1999.
      const QString born = QStringLiteral("%1.%2.%3")
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1940 + i % 60);
      const QString issued = QStringLiteral("%1.03.2010").arg(1 + i % 27, 2, 10, QLatin1Char('0'));
      // In the order of kFields. The product for CODE is unsigned and wraps at 32 bits; i = 1
      // gives "000000009e3779b1".
      const QStringList t = {names[i % names.size()] + QString::number(i),
                             QStringLiteral("Имя%1").arg(i % 97),
                             QStringLiteral("%1").arg(quint32(i * 2654435761u), 16, 16, QLatin1Char('0')),
                             towns[i % towns.size()],
                             QString::number(sum, 'f', 2),
                             QString::number(number),
                             born,
                             issued};
      texts.push_back(t);
      sums.push_back(sum);
      numbers.push_back(number);
      // The two empty entries hold the places of SUM and LNUM, which shapelib takes as numbers, so
      // that the dates keep indexes 6 and 7.
      raw.push_back({toCp1251(t[0]), toCp1251(t[1]), toCp1251(t[2]), toCp1251(t[3]), QByteArray(),
                     QByteArray(), ymd(born), ymd(issued)});
    }
  }
};

// Whatever f opens and closes within itself is part of the time.
double seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The ratio divides the times the other way round to compare speeds: 500000 records in 0.5 s
// against 1 s print as 2.00x.
void report(const char* what, int records, double ours, double theirs) {
  std::printf("%-22s ours %12.0f rec/s   shapelib %12.0f rec/s   ours/shapelib %.2fx\n", what, records / ours,
              records / theirs, theirs / ours);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int records = argc > 1 ? std::atoi(argv[1]) : 500000;
  // Declared outside the bench's closure, so the folder is removed only after the tables opened
  // inside have been closed.
  QTemporaryDir tmp(argc > 2 ? QDir(argv[2]).filePath("dbf_bench-XXXXXX") : QString());
  return runBench("dbf_bench", [&] {
    require(tmp.isValid(), QStringLiteral("cannot make a temporary folder: ") + tmp.errorString());
    const Values values;

    // --- Append: ours, then shapelib, each into a new file.
    const QString ourPath = tmp.filePath("ours.dbf");
    const QString theirPath = tmp.filePath("shapelib.dbf");
    const double ourAppend = seconds([&] {
      DbfTable::create(ourPath, kFields);
      DbfTable t(ourPath, DbfTable::ReadWrite);
      // One record serves all rows; each pass sets every field, so nothing stays from the row
      // before.
      DbfRecord r = t.blankRecord();
      for (int i = 0; i < records; ++i) {
        const QStringList& v = values.texts[size_t(i % Values::kPool)];
        for (int f = 0; f < kFields.size(); ++f)
          t.setText(r, f, v[f]);
        t.append(r);
      }
    });
    const double theirAppend = seconds([&] {
      DBFHandle h = DBFCreateEx(QFile::encodeName(theirPath).constData(), "CP1251");
      DBFAddField(h, "LAST_NAME", FTString, 30, 0);
      DBFAddField(h, "FIRST_NAME", FTString, 20, 0);
      DBFAddField(h, "CODE", FTString, 16, 0);
      DBFAddField(h, "TOWN", FTString, 40, 0);
      DBFAddField(h, "SUM", FTDouble, 12, 2);
      DBFAddField(h, "LNUM", FTInteger, 6, 0);
      // Added by native type to make a real D column, whose eight digits are then written as they
      // stand.
      DBFAddNativeFieldType(h, "BORN", 'D', 8, 0);
      DBFAddNativeFieldType(h, "DDATE", 'D', 8, 0);
      for (int i = 0; i < records; ++i) {
        const size_t k = size_t(i % Values::kPool);
        const auto& raw = values.raw[k];
        for (int f = 0; f < 4; ++f)
          DBFWriteStringAttribute(h, i, f, raw[size_t(f)].constData());
        DBFWriteDoubleAttribute(h, i, 4, values.sums[k]);
        DBFWriteIntegerAttribute(h, i, 5, values.numbers[k]);
        DBFWriteAttributeDirectly(h, i, 6, const_cast<char*>(raw[6].constData()));
        DBFWriteAttributeDirectly(h, i, 7, const_cast<char*>(raw[7].constData()));
      }
      // Closing writes out the last record and the header's record count, so it belongs in the
      // time and must precede the scans.
      DBFClose(h);
    });

    // --- Scans, both on the file that shapelib wrote.
    long long sink = 0;
    const double ourRaw = seconds([&] {
      DbfTable t(theirPath);
      const int n = t.recordCount();
      for (int row = 0; row < n; ++row) {
        // The deletion flag and the first byte of each field are touched, the same bytes as in
        // shapelib's raw scan below.
        sink += t.rawRecord(row)[0];
        for (int f = 0; f < kFields.size(); ++f)
          sink += t.rawField(row, f).front();
      }
    });
    const double theirRaw = seconds([&] {
      DBFHandle h = DBFOpen(QFile::encodeName(theirPath).constData(), "rb");
      const int n = DBFGetRecordCount(h);
      std::vector<int> offsets;
      // Byte 0 is the deletion flag, so fields start at 1; each step adds the width just read,
      // giving 1, 31, 51, 67 and so on.
      for (int f = 0, at = 1, width = 0; f < DBFGetFieldCount(h); ++f, at += width) {
        DBFGetFieldInfo(h, f, nullptr, &width, nullptr);
        offsets.push_back(at);
      }
      for (int row = 0; row < n; ++row) {
        const char* rec = DBFReadTuple(h, row);
        sink += rec[0];
        for (int at : offsets)
          sink += rec[at];
      }
      DBFClose(h);
    });
    const double ourText = seconds([&] {
      DbfTable t(theirPath);
      const int n = t.recordCount();
      // Kept outside the loops so that one string is handed to every call.
      QString text;
      for (int row = 0; row < n; ++row)
        for (int f = 0; f < kFields.size(); ++f) {
          t.text(row, f, text);
          sink += text.size();
        }
    });
    const double theirText = seconds([&] {
      DBFHandle h = DBFOpen(QFile::encodeName(theirPath).constData(), "rb");
      const int n = DBFGetRecordCount(h);
      const int fields = DBFGetFieldCount(h);
      // The result is shapelib's own buffer, reused by later reads, so it is measured at once. It
      // holds code page bytes, while our scan yields QString text.
      for (int row = 0; row < n; ++row)
        for (int f = 0; f < fields; ++f)
          sink += std::strlen(DBFReadStringAttribute(h, row, f));
      DBFClose(h);
    });

    // Both files hold the same values.
    DbfTable ours(ourPath), theirs(theirPath);
    require(ours.recordCount() == records && theirs.recordCount() == records,
            QStringLiteral("record counts differ"));
    // First, middle and last row, read by our code from both files: for 500000 records, rows 0,
    // 250000 and 499999.
    for (int row : {0, records / 2, records - 1})
      for (int f = 0; f < kFields.size(); ++f)
        require(ours.text(row, f) == theirs.text(row, f), QStringLiteral("row %1 field %2 differs: %3 / %4")
                                                              .arg(row)
                                                              .arg(f)
                                                              .arg(ours.text(row, f), theirs.text(row, f)));

    // Printing the sum keeps the scans' reads from being optimised away.
    std::printf("%d records of %d bytes (%d fields); checksum %lld\n", records, ours.recordLength(),
                int(kFields.size()), sink);
    report("scan, raw", records, ourRaw, theirRaw);
    report("scan, every field text", records, ourText, theirText);
    report("append", records, ourAppend, theirAppend);
  });
}
