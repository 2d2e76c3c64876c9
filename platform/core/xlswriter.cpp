// The 97-2003 workbook file: a BIFF8 workbook stream (one sheet, text cells,
// a normal and a bold font, column widths, page orientation) inside an OLE2
// compound file with 512-byte sectors.
#include "platform/core/error.h"
#include "platform/core/workbook.h"

#include <QtEndian>
#include <cstring>

namespace platform {

namespace {

// ---- Little-endian record building ----------------------------------------

class Bytes {
public:
  // Keeps only the low 8 bits, so a larger value wraps silently. Each appender returns the object
  // itself, which lets a record be written as one chain in field order.
  Bytes& u8(int v) {
    data_.append(char(v & 0xFF));
    return *this;
  }
  Bytes& u16(int v) {
    char b[2];
    qToLittleEndian<quint16>(quint16(v), b);
    data_.append(b, 2);
    return *this;
  }
  Bytes& u32(quint32 v) {
    char b[4];
    qToLittleEndian<quint32>(v, b);
    data_.append(b, 4);
    return *this;
  }
  Bytes& f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian<quint64>(bits, b);
    data_.append(b, 8);
    return *this;
  }
  Bytes& raw(const QByteArray& bytes) {
    data_.append(bytes);
    return *this;
  }
  Bytes& zeros(int count) {
    data_.append(QByteArray(count, '\0'));
    return *this;
  }
  // UTF-16LE characters without a length.
  Bytes& utf16(const QString& text) {
    // A character outside the basic plane goes out as two units. QString::size() counts units the
    // same way, so the length prefixes written by the callers agree with this loop.
    for (QChar c : text)
      u16(c.unicode());
    return *this;
  }
  const QByteArray& data() const { return data_; }
  int size() const { return int(data_.size()); }

private:
  QByteArray data_;
};

// BIFF8 strings are kept as UTF-16 (the "high byte" flag set) throughout.
QByteArray shortString(const QString& text) { // 8-bit length
  // The length byte wraps above 255, so callers keep the text short: globals() cuts the sheet name
  // to 31 characters first.
  Bytes b;
  b.u8(int(text.size())).u8(1).utf16(text);
  return b.data();
}

QByteArray longString(const QString& text) { // 16-bit length
  Bytes b;
  b.u16(int(text.size())).u8(1).utf16(text);
  return b.data();
}

// Appends one record: type, body length, body. The size is checked before anything is written, so
// a refused body leaves the stream as it was.
void record(Bytes& stream, int type, const QByteArray& body) {
  if (body.size() > 8224)
    throw Error(QStringLiteral("Слишком длинная запись листа (%1 байт)").arg(body.size()));
  stream.u16(type).u16(int(body.size())).raw(body);
}

// ---- BIFF8 records -----------------------------------------------------------

enum : int {
  kBof = 0x0809,
  kEof = 0x000A,
  kCodepage = 0x0042,
  kWindow1 = 0x003D,
  kFont = 0x0031,
  kXf = 0x00E0,
  kStyle = 0x0293,
  kBoundSheet = 0x0085,
  kDimensions = 0x0200,
  kColInfo = 0x007D,
  kSetup = 0x00A1,
  kWindow2 = 0x023E,
  kLabel = 0x0204,
};

// XF records are numbered by their order in globals(): the fifteen style XFs take 0 to 14, so the
// two cell XFs that follow are 15 and 16. Adding or moving an XF there shifts these.
const int kNormalCellXf = 15;
const int kBoldCellXf = 16;
// The four normal fonts are 0 to 3, and the fifth one written is therefore addressed as 5.
const int kBoldFont = 5; // font index 4 does not exist in the format

QByteArray bof(int kind) {
  Bytes b;
  b.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(6);
  return b.data();
}

QByteArray font(bool bold) {
  Bytes b;
  // The old bold flag is set beside the weight: some readers look only at it.
  b.u16(200).u16(bold ? 0x0001 : 0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(204).u8(0);
  b.raw(shortString(QStringLiteral("Arial")));
  return b.data();
}

QByteArray xf(int fontIndex, bool style) {
  Bytes b;
  b.u16(fontIndex).u16(0);
  b.u16(style ? 0xFFF5 : 0x0001); // style XF: locked, style, no parent; cell XF: locked, parent 0
  b.u8(0x20).u8(0).u8(0);         // bottom aligned
  b.u8(style ? 0x00 : 0xF8);      // attributes that a cell XF sets itself
  b.u32(0).u32(0).u16(0x20C0);    // no borders; pattern colours 64 and 65
  return b.data();
}

// Builds the workbook-wide part of the stream. The offset is stored in a fixed four bytes, so the
// length of the result does not depend on its value; workbookStream() relies on that.
QByteArray globals(const Workbook& book, quint32 sheetOffset) {
  Bytes s;
  record(s, kBof, bof(0x0005));
  record(s, kCodepage, Bytes().u16(1200).data());
  record(s, kWindow1,
         Bytes().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).data());
  for (int i = 0; i < 4; ++i)
    record(s, kFont, font(false));
  record(s, kFont, font(true));
  for (int i = 0; i < 15; ++i)
    record(s, kXf, xf(0, true));
  record(s, kXf, xf(0, false));
  record(s, kXf, xf(kBoldFont, false));
  record(s, kStyle, Bytes().u16(0x8000).u8(0).u8(0xFF).data());
  Bytes sheet;
  sheet.u32(sheetOffset).u16(0).raw(shortString(book.sheetName.left(31)));
  record(s, kBoundSheet, sheet.data());
  record(s, kEof, QByteArray());
  return s.data();
}

QByteArray worksheet(const Workbook& book) {
  Bytes s;
  record(s, kBof, bof(0x0010));
  const int rows = book.rowCount();
  const int columns = book.columnCount();
  // The bounds are zero-based with the end exclusive: first row 0, one past the last row, then the
  // same for columns.
  record(s, kDimensions, Bytes().u32(0).u32(quint32(rows)).u16(0).u16(columns).u16(0).data());
  for (auto it = book.columnWidths().cbegin(); it != book.columnWidths().cend(); ++it) {
    // Widths are stored in 1/256 of a character, rounded to nearest and capped at what 16 bits
    // hold: 12.3 gives 3148.8, stored as 3149.
    const int width = std::min(0xFFFF, int(it.value() * 256 + 0.5));
    // Workbook columns count from 1 and the file's from 0. First and last column are the same, so
    // each record sets a single column.
    record(s, kColInfo,
           Bytes().u16(it.key() - 1).u16(it.key() - 1).u16(width).u16(kNormalCellXf).u16(0).u16(0).data());
  }
  // A4; fPortrait (bit 1) clear for landscape; the printer values are valid.
  record(s, kSetup,
         Bytes()
             .u16(9)
             .u16(100)
             .u16(1)
             .u16(1)
             .u16(1)
             .u16(book.landscape ? 0x0000 : 0x0002)
             .u16(600)
             .u16(600)
             .f64(0.5)
             .f64(0.5)
             .u16(1)
             .data());
  record(s, kWindow2, Bytes().u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0).data());
  for (auto it = book.cells().cbegin(); it != book.cells().cend(); ++it) {
    const int row = it.key().first - 1;
    const int column = it.key().second - 1;
    const int style = book.bold(it.key().first, it.key().second) ? kBoldCellXf : kNormalCellXf;
    // A cell holds at most 32767 characters.
    record(s, kLabel, Bytes().u16(row).u16(column).u16(style).raw(longString(it.value().left(32767))).data());
  }
  record(s, kEof, QByteArray());
  return s.data();
}

QByteArray workbookStream(const Workbook& book) {
  // The sheet's offset equals the size of the globals, which contain that offset. A first pass
  // with 0 measures them, and the second writes the real value.
  const int globalsSize = int(globals(book, 0).size());
  QByteArray stream = globals(book, quint32(globalsSize)) + worksheet(book);
  // Streams below 4096 bytes would go to the mini stream; padding keeps the
  // container to plain sectors, which every reader accepts.
  if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
  return stream;
}

// ---- OLE2 compound file ---------------------------------------------------------

const quint32 kFree = 0xFFFFFFFF;
const quint32 kEndOfChain = 0xFFFFFFFE;
const quint32 kFatSector = 0xFFFFFFFD;
const quint32 kNoStream = 0xFFFFFFFF;
const int kSector = 512;

// Each entry comes to exactly 128 bytes, four to a sector. An empty name yields an unused entry,
// whatever the other arguments are.
QByteArray directoryEntry(const QString& name, int type, quint32 child, quint32 start, quint32 size) {
  Bytes b;
  if (name.isEmpty()) {
    b.zeros(64).u16(0).u8(0).u8(0).u32(kNoStream).u32(kNoStream).u32(kNoStream).zeros(16).u32(0).zeros(16);
    b.u32(0).u32(0).u32(0);
    return b.data();
  }
  Bytes title;
  title.utf16(name).u16(0);
  // The stored size counts the terminating zero: "Workbook" takes 18 bytes, followed by 46 of
  // padding. A name may have at most 31 characters to fit the 64-byte field.
  b.raw(title.data()).zeros(64 - title.size());
  b.u16(title.size()).u8(type).u8(1); // black
  b.u32(kNoStream).u32(kNoStream).u32(child);
  b.zeros(16).u32(0).zeros(16);
  b.u32(start).u32(size).u32(0);
  return b.data();
}

// Lays the file out as header, stream sectors, one directory sector, then the FAT. Sector numbers
// start after the header, so the stream begins at sector 0.
QByteArray compoundFile(QByteArray stream) {
  const int streamSize = int(stream.size());
  // The outer remainder adds nothing when the stream already ends on a sector boundary. 5000 bytes
  // get 120 more, making 10 sectors, with the directory in sector 10 and the FAT in 11.
  stream.append(QByteArray((kSector - streamSize % kSector) % kSector, '\0'));
  const int streamSectors = int(stream.size()) / kSector;
  const int dirSector = streamSectors;
  // A FAT sector maps 128 sectors and must map itself too, so the count is raised until it fits.
  // With 127 stream sectors, one is too few (129 to map) and two suffice (130 of 256).
  int fatSectors = 1;
  while (fatSectors * (kSector / 4) < streamSectors + 1 + fatSectors)
    ++fatSectors;
  // The header has room for 109 FAT sector numbers, and no further list of them is written.
  if (fatSectors > 109) throw Error(QStringLiteral("Слишком большая книга для файла .xls"));

  Bytes header;
  header.raw(QByteArray::fromHex("D0CF11E0A1B11AE1")).zeros(16);
  header.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6).zeros(6);
  header.u32(0).u32(quint32(fatSectors)).u32(quint32(dirSector)).u32(0).u32(4096);
  header.u32(kEndOfChain).u32(0).u32(kEndOfChain).u32(0);
  for (int i = 0; i < 109; ++i)
    header.u32(i < fatSectors ? quint32(dirSector + 1 + i) : kFree);

  Bytes directory;
  // The root's child is entry 1, the stream's entry right below, so the order of these entries
  // matters.
  directory.raw(directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0));
  directory.raw(directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(streamSize)));
  directory.raw(directoryEntry(QString(), 0, 0, 0, 0));
  directory.raw(directoryEntry(QString(), 0, 0, 0, 0));

  // Entry n names the sector that follows sector n. For 10 stream sectors, entries 0 to 8 hold 1
  // to 9, entry 9 ends the chain, and the directory and FAT entries follow in file order.
  Bytes fat;
  for (int i = 0; i < streamSectors; ++i)
    fat.u32(i + 1 < streamSectors ? quint32(i + 1) : kEndOfChain);
  fat.u32(kEndOfChain); // the directory's one sector
  for (int i = 0; i < fatSectors; ++i)
    fat.u32(kFatSector);
  while (fat.size() < fatSectors * kSector)
    fat.u32(kFree);

  return header.data() + stream + directory.data() + fat.data();
}

} // namespace

// Returns the whole file in memory; an oversized record or book throws Error, so no partial result
// comes back.
QByteArray xlsBytes(const Workbook& book) {
  return compoundFile(workbookStream(book));
}

} // namespace platform
