#pragma once
// Datasets over dBase tables and local-SQL queries, shaped like the table and
// query objects the system's algorithms are written for: a cursor over rows,
// fields read and written as text (the field's text conversion) or typed, and
// Append/Insert/Edit/Post/Cancel/Delete. Paths are Windows-form paths.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {

class DataSet;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// dBase field types.
enum class FieldType { Character, Numeric, Float, Date, Logical, Memo };

// One field of the current row of a dataset. Owned by the dataset; valid while
// the dataset is open.
class Field {
public:
  QString name() const;
  FieldType type() const;
  int size() const;     // width in the table
  int decimals() const; // decimals of N/F fields
  int index() const;

  // Text conversion: C and M as stored (C right-trimmed); N/F without padding,
  // with the decimal separator of the operator's locale ("12", "3,5" for
  // Russian; see platform::decimalSeparator); D as "dd.mm.yyyy" (empty for a
  // blank date); L as "T"/"F" (empty when unset).
  QString asString() const;
  // The same text into `into`, whose buffer is reused: a loop over many rows
  // reads a table's values without a new string for each.
  void readString(QString& into) const;
  // The text of asString() in code page 1251, appended to bytes; a table's
  // character and memo fields give their stored bytes without decoding them.
  // False, with nothing appended, when a character of the text has no byte
  // in the code page.
  bool appendCp1251(QByteArray& bytes) const;
  // For a table's character field in a row that is not being edited: its
  // text in code page 1251 as the table stores it, without a copy (valid
  // until the dataset is next used). False for any other field or state.
  bool storedCp1251(QByteArrayView& bytes) const;
  // Setting the text converts it to the field's type; a number takes "," or
  // "." as its separator; a text the type cannot hold (a bad date, a
  // non-number) throws platform::Error naming the field. Setting puts a
  // browsing dataset into Edit first.
  void setAsString(const QString& value);

  int asInteger() const; // 0 for empty
  double asFloat() const;
  QDate asDate() const; // invalid for empty
  bool asBoolean() const;
  void setAsInteger(int value);
  void setAsFloat(double value);
  void setAsDate(const QDate& value);
  void setAsBoolean(bool value);

  bool isNull() const; // empty text
  void clear();

private:
  friend class DataSet;
  Field(DataSet* owner, int index);
  DataSet* owner_;
  int index_;
};

enum LocateOption { LocateDefault = 0, LocateCaseInsensitive = 1, LocatePartialKey = 2 };

class DataSet : public QObject {
  Q_OBJECT
public:
  ~DataSet() override;

  void open();
  void close();
  bool active() const;
  void setActive(bool on) { on ? open() : close(); }

  void first();
  void next();
  void prior();
  void last();
  int moveBy(int distance); // returns the distance actually moved
  bool bof() const;
  bool eof() const;
  int recNo() const;        // 1-based position among the visible rows; 0 when empty
  void setRecNo(int recNo); // moves to that row
  // In insert state, the 1-based place the new row takes when posted (grids show
  // it there while it is typed); 0 in any other state.
  int insertRecNo() const;
  // The text of a field of the row at a 1-based place among the rows, read
  // without moving the cursor (grids paint rows this way); in edit state the
  // current row gives the text being typed. Empty for a place past the rows.
  QString textAt(int recNo, int fieldIndex) const;
  int recordCount() const; // visible rows (deleted and filtered-out rows excluded)
  bool isEmpty() const;
  // Re-reads the rows from disk, keeping the position when possible.
  void refresh();

  int fieldCount() const;
  Field* field(int index) const;
  Field* fieldByName(const QString& name) const; // case-insensitive; throws when missing
  Field* findField(const QString& name) const;   // case-insensitive; null when missing
  QStringList fieldNames() const;

  DataSetState state() const;
  void append(); // new empty row at the end, state Insert
  void insert(); // new empty row before the current one (stored at the end of the file)
  void edit();
  void post(); // writes the row to disk at once
  void cancel();
  void deleteRecord(); // marks the row deleted on disk; moves to the following row

  // Controls bound to the dataset may hold a text their field has not taken
  // yet (typed or pasted and refused, say). Each such control registers a
  // writer, which writes its text with the field's checks (throwing
  // platform::Error, after it took the focus back, when the field refuses it)
  // and does nothing when it holds no such text. post() runs them first, so a
  // refusal stops the post with nothing posted. A writer stays until its
  // owner removes it or is destroyed.
  void addPendingWriter(QObject* owner, std::function<void()> write);
  void removePendingWriter(QObject* owner);
  // What post() does first: for code that sets a field and then posts, so that
  // the value it sets is not overwritten by an older text the operator typed.
  void writePendingTexts();

  // Moves to the first row whose fields (names joined by ";") equal the values.
  bool locate(const QString& fieldNames, const QStringList& values, int options = LocateDefault);

  // Expression filter in the local-SQL expression language, e.g.
  // "(RELATION='сын') or (RELATION='дочь')". Applied when filtered is on.
  void setFilter(const QString& expression);
  QString filter() const;
  void setFiltered(bool on);
  bool filtered() const;

signals:
  void rowMoved();     // the current row changed position
  void rowChanged();   // values of the current row changed (edit, post, cancel)
  void stateChanged(); // open/close, browse/edit/insert
  void dataReloaded(); // rows re-read (open, refresh, filter, delete)

protected:
  DataSet();
  struct Impl;
  std::unique_ptr<Impl> d;
  friend class Field;
};

// A dBase table opened by its full Windows path.
class Table : public DataSet {
  Q_OBJECT
public:
  explicit Table(const QString& winPath = QString(), QObject* parent = nullptr);
  void setTableName(const QString& winPath);
  QString tableName() const;
  void setReadOnly(bool readOnly);
  bool readOnly() const;
  bool exists() const;

  // For a table being built, which nobody else reads meanwhile (an open,
  // writable table): rows posted by append() are collected and written
  // together, the header's count and the file's stamp taken once, when the
  // bulk ends: at endBulkAppend(), at close(), or as soon as anything else
  // needs them on disk. endBulkAppend() and close() throw platform::Error
  // when that write fails.
  void beginBulkAppend();
  void endBulkAppend();
  // Puts the rows posted so far on the disk (platform::DbfTable::flush): a
  // row that must outlast a power cut. Throws platform::Error naming the file
  // when the disk refuses.
  void flush();
};

// A local-SQL statement. SELECT results are read whole when the query opens.
class Query : public DataSet {
  Q_OBJECT
public:
  explicit Query(QObject* parent = nullptr);
  void setSql(const QString& statement);
  QString sql() const;
  // Folder in which bare table names are looked up.
  void setDatabaseDir(const QString& winFolder);
  // Value of a named parameter ":name" of the statement.
  void bindValue(const QString& name, const QVariant& value);
  // Runs INSERT/UPDATE/DELETE; returns the number of rows affected. All rows
  // or none are written.
  int execSql();
};

// The current row's values as texts, field by field.
QStringList rowTexts(const DataSet& data);
// Puts the current row back to texts that rowTexts gave, posting once and only
// when a value differs (a pending edit is cancelled first): a row that rules
// stored with values a form then refused is again what the form opened with.
void restoreRowTexts(DataSet& data, const QStringList& texts);

// The one quoting helper for statements built from data: 'O''Neil'.
QString sqlQuote(const QString& value);

} // namespace platform
