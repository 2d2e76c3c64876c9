#include "platform/core/archive.h"

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

#include <QStringDecoder>

#include <array>

namespace platform {

namespace {

// Every header begins with these two bytes, then the length of its basic part
// (0 in the header that ends the archive).
constexpr unsigned char kMark0 = 0x60;
constexpr unsigned char kMark1 = 0xEA;
constexpr int kLongestBasicPart = 2600;
// Fixed fields of a basic part: the length of the fixed part, the type of
// the entry (2 in the archive's own header), the packed size and, of a
// member, the size and check sum of the file it was packed from.
constexpr int kFixedLength = 0;
constexpr int kEntryType = 6;
constexpr int kPackedSize = 12;
constexpr int kOriginalSize = 16;
constexpr int kOriginalCrc = 20;
constexpr int kShortestFixedPart = 30;
constexpr int kArchiveHeaderType = 2;
// The types of a member the archiver writes out as a file.
constexpr int kBinaryFile = 0;
constexpr int kTextFile = 1;

quint32 crc32(const char* data, qsizetype size) {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k)
        c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  quint32 crc = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < size; ++i)
    crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// A name as stored: UTF-8 from this system's archives, code page 1251
// otherwise.
QString nameText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  return utf8.hasError() ? fromCp1251(bytes) : text;
}

class Reader {
public:
  Reader(const QString& winPath, QByteArray bytes) : path_(winPath), bytes_(std::move(bytes)) {}

  QList<ArchiveMember> members() {
    const QByteArray archiveHeader = basicPart();
    if (archiveHeader.isEmpty() || byte(archiveHeader, kEntryType) != kArchiveHeaderType)
      throw damaged(QStringLiteral("это не архив"));
    QList<ArchiveMember> members;
    for (;;) {
      const QByteArray entry = basicPart();
      if (entry.isEmpty()) return members;
      const int fixed = byte(entry, kFixedLength);
      if (fixed < kShortestFixedPart || fixed >= entry.size())
        throw damaged(QStringLiteral("заголовок файла %1 повреждён").arg(members.size() + 1));
      const qsizetype end = entry.indexOf('\0', fixed);
      const int type = byte(entry, kEntryType);
      members << ArchiveMember{nameText(entry.mid(fixed, end < 0 ? -1 : end - fixed)),
                               type == kBinaryFile || type == kTextFile, word32(entry, kOriginalSize),
                               word32(entry, kOriginalCrc)};
      skip(word32(entry, kPackedSize), int(members.size()));
    }
  }

private:
  static int byte(const QByteArray& part, qsizetype at) { return static_cast<unsigned char>(part[at]); }
  static quint32 word32(const QByteArray& part, qsizetype at) {
    return quint32(byte(part, at)) | quint32(byte(part, at + 1)) << 8 | quint32(byte(part, at + 2)) << 16 |
           quint32(byte(part, at + 3)) << 24;
  }
  int word16() {
    need(2);
    const int value = static_cast<unsigned char>(bytes_[pos_]) | static_cast<unsigned char>(bytes_[pos_ + 1])
                                                                     << 8;
    pos_ += 2;
    return value;
  }
  void need(qsizetype n) const {
    if (bytes_.size() - pos_ < n) throw damaged(QStringLiteral("архив обрезан"));
  }
  Error damaged(const QString& what) const {
    return Error(QStringLiteral("Архив %1 повреждён: %2").arg(path_, what));
  }

  // The next header's basic part, checked, with its extended headers passed
  // over; empty for the header that ends the archive.
  QByteArray basicPart() {
    need(2);
    if (static_cast<unsigned char>(bytes_[pos_]) != kMark0 ||
        static_cast<unsigned char>(bytes_[pos_ + 1]) != kMark1)
      throw damaged(QStringLiteral("нет заголовка на месте %1").arg(pos_));
    pos_ += 2;
    const int length = word16();
    if (length == 0) return {};
    if (length < kShortestFixedPart || length > kLongestBasicPart)
      throw damaged(QStringLiteral("неверная длина заголовка на месте %1").arg(pos_ - 4));
    need(length + 4);
    const QByteArray part = bytes_.mid(pos_, length);
    pos_ += length;
    if (crc32(part.constData(), part.size()) != word32(bytes_, pos_))
      throw damaged(
          QStringLiteral("не сходится контрольная сумма заголовка на месте %1").arg(pos_ - length - 4));
    pos_ += 4;
    for (int extended = word16(); extended != 0; extended = word16()) {
      need(extended + 4);
      pos_ += extended + 4;
    }
    return part;
  }

  void skip(quint32 size, int member) {
    if (quint64(bytes_.size() - pos_) < size)
      throw damaged(QStringLiteral("данные файла %1 обрезаны").arg(member));
    pos_ += qsizetype(size);
  }

  QString path_;
  QByteArray bytes_;
  qsizetype pos_ = 0;
};

} // namespace

QList<ArchiveMember> archiveMembers(const QString& winPath) {
  return Reader(winPath, files::readFile(winPath)).members();
}

bool packedFrom(const ArchiveMember& member, const QByteArray& bytes) {
  return quint64(bytes.size()) == member.originalSize &&
         crc32(bytes.constData(), bytes.size()) == member.originalCrc;
}

} // namespace platform
