#include "platform/core/textfile.h"

#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/flushgroup.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"
#include "platform/core/text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {

// A text whose lines are all in its file beside the target, to be named
// there, flushed to the disk and put in place.
struct FinishedText {
  QString winPath;
  QString hostPath;
  QString asidePath; // empty while the file has no name of its own
  int fd = -1;
  int syncError = 0;
};

namespace {

QString hostPathOrEmpty(const QString& winPath, QString* error) {
  try {
    return toHostPath(winPath);
  } catch (const Error& e) {
    if (error) *error = e.message();
    return QString();
  }
}

// Bytes are gathered up to this size before they go to the file.
constexpr qsizetype kWriteChunk = 1 << 16;

// Names a finished text beside its target and flushes it whole, so that its
// flush carries the name's count with the bytes; the errno of a failure.
int nameAndFlush(FinishedText& text) {
  if (const int error = nameBeside(text.fd, text.hostPath, text.asidePath)) return error;
  return flushBeside(text.fd, text.hostPath);
}

// Puts a named and flushed text in place; false (file and target removed, why
// set) when the naming, the flush, the close, the rename or the folder's flush
// failed. Its folder is flushed then, or at the end of the
// DeferredFolderSyncs that lives.
bool putInPlace(FinishedText& text, QString& why) {
  int error = text.syncError;
  if (const int closed = closeBeside(text.fd, text.hostPath); error == 0) error = closed;
  text.fd = -1;
  if (error == 0) error = renameBeside(text.asidePath, text.hostPath);
  if (error == 0) {
    try {
      syncFolderOnceDone(QFileInfo(text.hostPath).path());
      return true;
    } catch (const FolderFlushError& e) {
      error = e.error();
    }
  }
  why = systemErrorText(error);
  removeBeside(text.asidePath);
  QFile::remove(text.hostPath);
  return false;
}

thread_local TextFileBatch* currentBatch = nullptr;

// The reasons of the texts whose latest write failed, by their paths; a write
// that starts or succeeds takes its path's reason away.
thread_local QHash<QString, QString> failures;

void recordFailure(const QString& winPath, const QString& why) {
  failures.insert(winPath, why);
}

} // namespace

struct TextFileBatch::Impl {
  std::vector<FinishedText> texts;
  FlushGroup flushes; // the flush of each text, by its place among the texts
  TextFileBatch* outer = nullptr;
};

TextFileBatch::TextFileBatch() : d(std::make_unique<Impl>()) {
  d->outer = currentBatch;
  currentBatch = this;
}

TextFileBatch::~TextFileBatch() {
  finish();
  currentBatch = d->outer;
}

QStringList TextFileBatch::finish() {
  std::vector<FinishedText> texts;
  texts.swap(d->texts);
  FlushGroup flushes = std::move(d->flushes);
  d->flushes = FlushGroup();
  // Every text is on the disk before the first takes its name.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    try {
      flushes.wait(i);
    } catch (const std::system_error& e) {
      texts[i].syncError = e.code().value();
    }
  }
  // Each folder is flushed once, after the last of its texts took its name.
  DeferredFolderSyncs namesFlushedOnce;
  QStringList failed;
  std::vector<const FinishedText*> placed;
  for (FinishedText& text : texts) {
    QString why;
    if (putInPlace(text, why)) {
      placed.push_back(&text);
      continue;
    }
    failed << text.winPath;
    recordFailure(text.winPath, why);
  }
  try {
    namesFlushedOnce.finish();
  } catch (const FolderFlushError& e) {
    // Their names may not be on the disk: none of them counts as written.
    const QString why = systemErrorText(e.error());
    for (const FinishedText* text : placed) {
      QFile::remove(text->hostPath);
      failed << text->winPath;
      recordFailure(text->winPath, why);
    }
  }
  return failed;
}

void TextFileBatch::take(FinishedText&& text) {
  // Named here, its flush starts now, beside the writing of the texts that
  // follow.
  const int naming = nameBeside(text.fd, text.hostPath, text.asidePath);
  d->flushes.start([fd = text.fd, hostPath = text.hostPath, naming] {
    const int error = naming != 0 ? naming : flushBeside(fd, hostPath);
    if (error != 0) throw std::system_error(error, std::generic_category());
  });
  d->texts.push_back(std::move(text));
}

struct TextFileWriter::Impl {
  FinishedText file;
  bool open = false;
  bool finished = false;
  QByteArray pending; // bytes not yet in the file
  QByteArray bytes;   // reused for every line
};

TextFileWriter::TextFileWriter(const QString& winPath) : d(std::make_unique<Impl>()), winPath_(winPath) {}

TextFileWriter::~TextFileWriter() {
  if (d->open && !d->finished) discard();
}

bool TextFileWriter::open() {
  failures.remove(winPath_);
  d->file.winPath = winPath_;
  d->file.hostPath = hostPathOrEmpty(winPath_, &error_);
  if (d->file.hostPath.isEmpty()) {
    if (error_.isEmpty()) error_ = QStringLiteral("Не удалось создать файл %1").arg(winPath_);
    recordFailure(winPath_, error_);
    return false;
  }
  d->finished = false;
  // What a replacement of the target left waiting goes in place first, so
  // that it never lands over these lines later.
  try {
    settleFile(d->file.hostPath);
  } catch (const Error& e) {
    recordFailure(winPath_, e.message());
    error_ = QStringLiteral("Не удалось создать файл %1: %2").arg(winPath_, e.message());
    return false;
  }
  // The lines go to a file in the target's folder that has no name until it
  // is complete, so a crash leaves nothing behind; a target that exists
  // keeps its permissions.
  d->file.fd = openBeside(d->file.hostPath, d->file.asidePath);
  if (d->file.fd < 0) {
    const QString why = systemErrorText(errno);
    recordFailure(winPath_, why);
    error_ = QStringLiteral("Не удалось создать файл %1: %2").arg(winPath_, why);
    return false;
  }
  d->open = true;
  return true;
}

void TextFileWriter::writeLine(const QString& line) {
  if (!d->open || d->finished) throw Error(QStringLiteral("Файл %1 не открыт для записи").arg(winPath_));
  char32_t bad = 0;
  if (!tryToCp1251(line, d->bytes, &bad)) {
    throw Error(QStringLiteral("Файл %1: знак %2 нельзя записать в кодировке 1251")
                    .arg(winPath_, quotedCharacter(bad)));
  }
  writeBytes(d->bytes);
}

void TextFileWriter::writeEncodedLine(QByteArrayView line) {
  if (!d->open || d->finished) throw Error(QStringLiteral("Файл %1 не открыт для записи").arg(winPath_));
  writeBytes(line);
}

void TextFileWriter::writeBytes(QByteArrayView line) {
  // A line break inside the line (a memo written as stored) ends in CR LF too.
  if (line.contains('\n')) {
    QByteArray crlf;
    crlf.reserve(line.size() + 2);
    for (qsizetype i = 0; i < line.size(); ++i) {
      if (line.at(i) == '\n' && (i == 0 || line.at(i - 1) != '\r')) crlf.append('\r');
      crlf.append(line.at(i));
    }
    crlf.append("\r\n", 2);
    writeRaw(crlf);
    return;
  }
  writeRaw(line);
  writeRaw(QByteArrayView("\r\n", 2));
}

void TextFileWriter::writeRaw(QByteArrayView bytes) {
  d->pending.append(bytes);
  if (d->pending.size() >= kWriteChunk) flushPending();
}

void TextFileWriter::flushPending() {
  const char* at = d->pending.constData();
  qsizetype left = d->pending.size();
  while (left > 0) {
    const ssize_t n = ::write(d->file.fd, at, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const QString why = systemErrorText(n < 0 ? errno : ENOSPC);
      recordFailure(winPath_, why);
      throw Error(QStringLiteral("Ошибка записи файла %1: %2").arg(winPath_, why));
    }
    at += n;
    left -= n;
  }
  d->pending.truncate(0);
}

bool TextFileWriter::commit() {
  if (!d->open || d->finished) return false;
  try {
    flushPending();
  } catch (const Error& e) {
    error_ = e.message(); // it names the file and the reason
    discard();
    return false;
  }
  d->finished = true;
  if (currentBatch) {
    currentBatch->take(std::move(d->file));
    return true;
  }
  d->file.syncError = nameAndFlush(d->file);
  QString why;
  if (putInPlace(d->file, why)) return true;
  recordFailure(winPath_, why);
  error_ = QStringLiteral("Не удалось записать файл %1: %2").arg(winPath_, why);
  return false;
}

QString textWriteFailure(const QString& winPath) {
  return failures.value(winPath);
}

void TextFileWriter::discard() {
  if (d->open && !d->finished) {
    ::close(d->file.fd);
    removeBeside(d->file.asidePath);
  }
  d->finished = true;
  if (!d->file.hostPath.isEmpty()) QFile::remove(d->file.hostPath);
}

struct TextFileReader::Impl {
  QFile file;
};

TextFileReader::TextFileReader(const QString& winPath) : d(std::make_unique<Impl>()), winPath_(winPath) {}

TextFileReader::~TextFileReader() = default;

bool TextFileReader::open() {
  QString host = hostPathOrEmpty(winPath_, nullptr);
  if (host.isEmpty()) return false;
  settleFile(host); // not the old text while a new one waits to be put in place
  d->file.setFileName(host);
  return d->file.open(QIODevice::ReadOnly);
}

bool TextFileReader::readLine(QString& line) {
  if (!d->file.isOpen() || d->file.atEnd()) return false;
  QByteArray bytes = d->file.readLine();
  if (bytes.isEmpty() && d->file.error() != QFileDevice::NoError)
    throw Error(QStringLiteral("Ошибка чтения файла %1: %2").arg(winPath_, d->file.errorString()));
  if (bytes.endsWith('\n')) {
    bytes.chop(1);
    if (bytes.endsWith('\r')) bytes.chop(1);
  }
  line = fromCp1251(bytes);
  return true;
}

} // namespace platform
