#pragma once
// dBase III and IV tables with their .dbt memo files, on host paths.
//
// A DbfTable keeps its file open. Reads go through a buffer of whole records;
// every write goes to the file at once (an appended record is followed by the
// end-of-file mark and the header's record count is rewritten right after it),
// so a second DbfTable on the same file sees the change after refresh(); only
// a bulk append (a table being built) collects its records first.
// An append is not one step: a crash between the record and the header's
// count leaves the record unseen, and the next append writes over it; a power
// cut can also leave the count on the disk without the record, which the open
// refuses and trimToWholeRecords() puts right. Appends and updates reach the
// disk when the system writes them back, or at flush().
// Opening a table first settles a replacement of it that a crash interrupted
// (platform/core/tablereplace.h).
// Text is code page 1251 on disk and QString here. Every failure (a file that
// cannot be opened, a damaged header, a value the field cannot hold) throws
// platform::Error naming the file and, where there is one, the field.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class TableReplacement;

// File format of a table. DBase3 writes 0x03 (0x83 with memo fields and a
// dBase III memo file); DBase4 writes 0x03 (0x8B with memo fields and a
// dBase IV memo file).
enum class DbfFormat { DBase3, DBase4 };

struct DbfField {
  QString name;     // at most 10 characters
  char type = 'C';  // 'C', 'N', 'F', 'D', 'L' or 'M'
  int length = 0;   // width in the record; D is 8, L 1, M 10
  int decimals = 0; // N and F only
  int offset = 0;   // position in the record (byte 0 is the deletion mark); set by the table

  DbfField() = default;
  DbfField(const QString& name, char type, int length = 0, int decimals = 0);
};

// The bytes of one record laid out as its table's records, plus memo values
// set on it that go to the memo file when the record is appended or updated.
// Made by DbfTable::blankRecord() or DbfTable::record().
class DbfRecord {
public:
  DbfRecord() = default;
  bool isDeleted() const { return !bytes_.isEmpty() && bytes_[0] == '*'; }
  void setDeleted(bool deleted) {
    if (!bytes_.isEmpty()) bytes_[0] = deleted ? '*' : ' ';
  }
  const QByteArray& bytes() const { return bytes_; }

private:
  friend class DbfTable;
  QByteArray bytes_;
  QString origin_;                              // path of the table whose memo file the pointers address
  int row_ = -1;                                // the row it was read from, for errors
  std::vector<std::optional<QByteArray>> memo_; // per field: new memo text (code page 1251)
};

class DbfTable {
public:
  enum Mode { ReadOnly, ReadWrite };

  // Opens an existing table (and its memo file when it has memo fields).
  explicit DbfTable(const QString& path, Mode mode = ReadOnly);
  ~DbfTable();
  DbfTable(DbfTable&&) noexcept;
  DbfTable& operator=(DbfTable&&) noexcept;

  // What a power cut between an append's record and its count can leave: a
  // header that counts more records than the file holds whole (the last one
  // short or missing). Trims the count to the whole records, writes the end
  // mark after them, cuts off the bytes of a partial record and flushes the
  // file, each step safe to repeat after a cut; returns whether the table was trimmed. A table damaged in any
  // other way (or missing) is left as it is, for its open to refuse. Throws platform::Error naming the file
  // when the trimmed file cannot be written.
  static bool trimToWholeRecords(const QString& path);

  // Creates an empty table (and an empty memo file when there are memo
  // fields), replacing an existing table as one step (TableReplacement).
  // Field names are upper-cased. The language driver byte marks code page 1251.
  static void create(const QString& path, const QList<DbfField>& fields,
                     DbfFormat format = DbfFormat::DBase3);

  const QString& path() const;
  DbfFormat format() const;
  bool readOnly() const;
  bool hasMemo() const;
  const QList<DbfField>& fields() const;
  int fieldCount() const;
  // Case-insensitive; -1 when the table has no such field.
  int fieldIndex(const QString& name) const;
  int recordLength() const;
  int recordCount() const;

  // Re-reads the record count from the header and drops the read buffer, so
  // that rows written through another DbfTable on the same file are seen.
  void refresh();

  // ---- Reading (rows count from 0, deleted rows included) ----
  // The record's bytes (recordLength(), byte 0 the deletion mark). Valid until
  // the next call on this table.
  const char* rawRecord(int row);
  bool isDeleted(int row);
  QByteArrayView rawField(int row, int field);
  // The field as text: C right-trimmed; N and F without padding or
  // insignificant zeros ("12", "-3.5"); D "dd.mm.yyyy" or empty; L "T", "F" or
  // empty; M the memo text.
  QString text(int row, int field);
  // As text(), reusing out's storage (no allocation once it is large enough).
  void text(int row, int field, QString& out);
  // text() in code page 1251, appended to out. Character and memo fields give
  // their bytes as stored, without decoding them: every byte of the code page
  // stands for one character and back, so the bytes are those of the text.
  void appendCp1251(int row, int field, QByteArray& out);
  // A character field's bytes as stored, without its trailing blanks: its
  // text in code page 1251, valid until the next call on this table. Null for
  // a field of another type.
  QByteArrayView storedText(int row, int field);

  DbfRecord record(int row);
  // As record(), with every memo value read into the record, so that it can
  // be appended to another table.
  DbfRecord recordWithMemos(int row);
  DbfRecord blankRecord() const;
  QString text(const DbfRecord& record, int field);
  // Converts and validates: C is truncated to its width; N and F take "12",
  // "-3.5" or "3,5" rounded to the field's decimals and must fit the width; D
  // takes "dd.mm.yyyy"; L takes T/F/Y/N (either case) or "1"/"0"; empty text
  // blanks the field. Throws naming the file and the field.
  void setText(DbfRecord& record, int field, const QString& value) const;
  // As setText(record, field, text) with the text of a character field's
  // stored bytes (code page 1251; the blanks and zeros that end them are no
  // part of it, as text() reads them): a character field takes the bytes as
  // they are, cut or padded to its width.
  void setStoredText(DbfRecord& record, int field, QByteArrayView stored) const;
  // A field of another table's records and the field of this table it goes to.
  struct StoredTextCopy {
    DbfField from;
    int field;
  };
  // As setStoredText for each copy, from a record of another table (its
  // bytes as rawRecord gives them). Character fields that follow one another
  // in both records with the same widths, none of their bytes a zero, go
  // across as one run of bytes: many records copied field by field cost a
  // call each.
  void setStoredTexts(DbfRecord& record, const char* from, const std::vector<StoredTextCopy>& copies) const;

  // ---- Writing (ReadWrite only) ----
  // Appends and returns the new row.
  int append(const DbfRecord& record);
  void update(int row, const DbfRecord& record);
  void setDeleted(int row, bool deleted = true);
  // Sets one field of one row in place.
  void setText(int row, int field, const QString& value);

  // For a table being built, which nobody else reads meanwhile: between
  // beginBulkAppend() and endBulkAppend() appended records (their memo values
  // go to the memo file at once) are collected in memory and written in one
  // go, the header's count and date with them, at endBulkAppend() or as soon
  // as anything else on this table needs them on disk. endBulkAppend() throws
  // platform::Error when the write fails.
  void beginBulkAppend();
  void endBulkAppend();

  // Puts what was written so far on the disk, the memo file first; each file
  // is seen by the file-sync hook (flushgroup.h) once flushed. Throws
  // platform::Error naming the file when the disk refuses.
  void flush();

  struct Impl;

private:
  std::unique_ptr<Impl> d;
};

// A whole table rebuilt beside the old one: fill table(), then commit() puts
// the new table and its memo file in place as one step (TableReplacement), so
// that after a crash the table has all its old rows or all the new ones.
// Without commit() (an exception on the way) the new files are removed and the
// old table stays as it was.
class DbfRewrite {
public:
  DbfRewrite(const QString& path, const QList<DbfField>& fields, DbfFormat format = DbfFormat::DBase3);
  ~DbfRewrite();
  DbfRewrite(const DbfRewrite&) = delete;
  DbfRewrite& operator=(const DbfRewrite&) = delete;

  DbfTable& table();
  void commit();

private:
  std::unique_ptr<TableReplacement> replacement_;
  std::unique_ptr<DbfTable> table_;
};

} // namespace platform

namespace platform {

// A table's structure as written in a text schema (data/schemas/<table>.txt):
// lines starting with '#' are comments, an optional line "@version 3" or
// "@version 4" gives the format (3 by default), then one field per line:
// "NAME TYPE [LENGTH [DECIMALS]]", where D, L and M need no length.
struct DbfSchema {
  QList<DbfField> fields;
  DbfFormat format = DbfFormat::DBase3;
};

// Throws platform::Error naming the schema and the line.
DbfSchema parseDbfSchema(const QString& text, const QString& schemaName);
DbfSchema readDbfSchema(const QString& schemaPath);

} // namespace platform
