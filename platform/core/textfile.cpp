#include "platform/core/textfile.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

#include <QFile>
#include <QSaveFile>

namespace platform {

namespace {

QString hostPathOrEmpty(const QString& winPath, QString* error) {
  try {
    return toHostPath(winPath);
  } catch (const Error& e) {
    if (error) *error = e.message();
    return QString();
  }
}

} // namespace

struct TextFileWriter::Impl {
  QString hostPath;
  std::unique_ptr<QSaveFile> file;
  bool finished = false;
  QByteArray bytes; // reused for every line
};

TextFileWriter::TextFileWriter(const QString& winPath) : d(std::make_unique<Impl>()), winPath_(winPath) {}

TextFileWriter::~TextFileWriter() {
  if (d->file && !d->finished) discard();
}

bool TextFileWriter::open() {
  d->hostPath = hostPathOrEmpty(winPath_, &error_);
  if (d->hostPath.isEmpty()) {
    if (error_.isEmpty()) error_ = QStringLiteral("Не удалось создать файл %1").arg(winPath_);
    return false;
  }
  d->file = std::make_unique<QSaveFile>(d->hostPath);
  d->finished = false;
  if (!d->file->open(QIODevice::WriteOnly)) {
    error_ = QStringLiteral("Не удалось создать файл %1: %2").arg(winPath_, d->file->errorString());
    d->file.reset();
    return false;
  }
  return true;
}

void TextFileWriter::writeLine(const QString& line) {
  if (!d->file || d->finished) throw Error(QStringLiteral("Файл %1 не открыт для записи").arg(winPath_));
  QChar bad;
  if (!tryToCp1251(line, d->bytes, &bad)) {
    throw Error(QStringLiteral("Файл %1: знак \"%2\" (U+%3) нельзя записать в кодировке 1251")
                    .arg(winPath_, QString(bad))
                    .arg(bad.unicode(), 4, 16, QLatin1Char('0')));
  }
  writeBytes(d->bytes);
}

void TextFileWriter::writeEncodedLine(QByteArrayView line) {
  if (!d->file || d->finished) throw Error(QStringLiteral("Файл %1 не открыт для записи").arg(winPath_));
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
  if (d->file->write(bytes.data(), bytes.size()) != bytes.size())
    throw Error(QStringLiteral("Ошибка записи файла %1: %2").arg(winPath_, d->file->errorString()));
}

bool TextFileWriter::commit() {
  if (!d->file || d->finished) return false;
  d->finished = true;
  if (d->file->commit()) return true;
  error_ = QStringLiteral("Не удалось записать файл %1: %2").arg(winPath_, d->file->errorString());
  QFile::remove(d->hostPath);
  return false;
}

void TextFileWriter::discard() {
  if (d->file && !d->finished) d->file->cancelWriting();
  if (d->file) d->file->commit(); // after cancelWriting this only drops the aside file
  d->finished = true;
  if (!d->hostPath.isEmpty()) QFile::remove(d->hostPath);
}

struct TextFileReader::Impl {
  QFile file;
};

TextFileReader::TextFileReader(const QString& winPath) : d(std::make_unique<Impl>()), winPath_(winPath) {}

TextFileReader::~TextFileReader() = default;

bool TextFileReader::open() {
  QString host = hostPathOrEmpty(winPath_, nullptr);
  if (host.isEmpty()) return false;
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
