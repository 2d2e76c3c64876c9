#pragma once
// Line-by-line text files in code page 1251 on Windows-form paths: the
// '#'-separated texts that the Word templates and the commission's database
// read. Both classes stream, so memory does not grow with the file.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// Writes a text file whose every line ends in CR LF. The lines go to a file
// beside the target and replace the target only at commit(), once they are on
// the disk, so a writer that does not finish never leaves a partial text
// behind: without a commit the target is removed (the old content is no
// longer valid for the data).
class TextFileWriter {
public:
  explicit TextFileWriter(const QString& winPath);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Starts the file; false when it cannot be created (missing folder, no
  // rights, a bad path). errorString() then says why.
  bool open();
  // Writes the line and CR LF; a lone LF inside the line becomes CR LF as
  // well, so every line of the file ends the same way. Throws platform::Error naming the file when a
  // character does not fit code page 1251 or the write fails.
  void writeLine(const QString& line);
  // The same for a line already in code page 1251 (a writer that takes its
  // values as a table stores them).
  void writeEncodedLine(QByteArrayView line);
  // Puts the written file in place of the target and flushes the folder (put
  // off while a DeferredFolderSyncs lives, tablereplace.h), so that a text told
  // as written survives a power cut; false (target removed) when that fails.
  bool commit();
  // Gives up: removes the partial file and the target.
  void discard();

  const QString& path() const { return winPath_; }
  QString errorString() const { return error_; }

private:
  void writeBytes(QByteArrayView line);
  void writeRaw(QByteArrayView bytes);
  void flushPending();

  struct Impl;
  std::unique_ptr<Impl> d;
  QString winPath_;
  QString error_;
};

struct FinishedText;

// Texts written one after another that nothing reads before the last is
// done: while one lives on the thread that writes them, a writer's commit()
// hands its finished file over to it (and returns true) instead of waiting
// for the disk: the text's flush starts there, beside the writing of the
// next, so that the disk takes them together. finish() waits for all of them,
// puts each in place of its target in the order they came and then flushes
// each folder once. As with a
// commit of its own, a text is put in place only once all of it is on the
// disk, so a crash never leaves part of one under its name.
class TextFileBatch {
public:
  TextFileBatch();
  // Finishes the texts still held.
  ~TextFileBatch();
  TextFileBatch(const TextFileBatch&) = delete;
  TextFileBatch& operator=(const TextFileBatch&) = delete;

  // Puts the texts handed over in place; returns the Windows paths of those
  // that could not be written (their targets removed).
  QStringList finish();

private:
  friend class TextFileWriter;
  void take(FinishedText&& text);
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The system's reason why the latest write of the text at winPath on this
// thread failed (its start, a write, or its putting in place, alone or in a
// TextFileBatch), for the callers whose writers only say whether they
// succeeded; empty when that write succeeded or none failed.
QString textWriteFailure(const QString& winPath);

// Reads a text file line by line. A line is taken whole, whatever its length;
// only a real line end (LF, or CR LF) is stripped, so a last line without a
// line end keeps every character. The empty read at the end is not a line.
class TextFileReader {
public:
  explicit TextFileReader(const QString& winPath);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // False when the file does not exist or cannot be read. Throws
  // platform::Error naming the file when a new version of it that a
  // replacement left waiting cannot be put in place first.
  bool open();
  // Next line into line; false at the end of the file. Throws platform::Error
  // naming the file when a read fails.
  bool readLine(QString& line);

private:
  struct Impl;
  std::unique_ptr<Impl> d;
  QString winPath_;
};

} // namespace platform
