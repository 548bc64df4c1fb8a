/*
 * Reads a zip archive held in memory. The constructor scans backwards for an
 * end-of-central-directory record, follows a zip64 locator when one sits just before it, and
 * checks that the directory lies within the file on a single volume. readCentralDirectory then
 * parses every entry into entries_ and indexes the names exactly and ASCII case-folded. find maps
 * a name to an index. read locates an entry's data through its local header and returns it either
 * stored or inflated, checked against the declared size and CRC. Any inconsistency throws
 * EZipFormatError.
 */
#include "engine/word/docx/zip_reader.h"

#include <QStringDecoder>
#include <climits>
#define ZLIB_CONST   // zlib takes its input as const
#include <zlib.h>

namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kZip64EndOfDirectory = 0x06064b50;
constexpr quint32 kZip64Locator = 0x07064b50;
// Sizes of the fixed parts of each record, before any variable name, extra field or comment.
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kLocatorSize = 20;
constexpr qsizetype kZip64EndSize = 56;
constexpr qsizetype kCentralSize = 46;
constexpr qsizetype kLocalSize = 30;
constexpr quint16 kZip64Extra = 0x0001;
constexpr quint16 kUtf8NameFlag = 0x0800;
// Deflate cannot expand data more than about 1032 times; a declared size
// beyond that is a lie, and no buffer is made for it.
constexpr quint64 kMaxDeflateRatio = 1032;

[[noreturn]] void damaged()
{
    // The general message is used where no single entry is to blame.
    throw EZipFormatError(QStringLiteral("the zip package is damaged"));
}

// Little-endian fields of a byte range whose bounds the caller checked.
quint16 u16(const char *p)
{
    // Each byte is widened before shifting, so sign extension cannot spill into the result.
    // Example: bytes 50 4B 03 04 read as 0x04034B50.
    return quint16(uchar(p[0]) | uchar(p[1]) << 8);
}

quint32 u32(const char *p)
{
    return quint32(u16(p)) | quint32(u16(p + 2)) << 16;
}

quint64 u64(const char *p)
{
    return quint64(u32(p)) | quint64(u32(p + 4)) << 32;
}

// The characters 0x80-0xFF of code page 437, in which archivers that do not
// mark their names as UTF-8 wrote them.
constexpr char16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// A name marked as UTF-8, or plain ASCII, or valid UTF-8 anyway, is read
// as UTF-8; anything else as code page 437.
QString decodeName(QByteArrayView raw, bool markedUtf8)
{
    if (markedUtf8)
        return QString::fromUtf8(raw);
    // The stateless decoder reports any invalid sequence through hasError after a single decode
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(raw);
    if (!utf8.hasError())
        return name;
    // In code page 437 every byte becomes exactly one character, so the name has as many
    // characters as raw has bytes.
    name.resize(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const uchar c = uchar(raw[i]);
        name[i] = c < 0x80 ? QChar(c) : QChar(kCodePage437[c - 0x80]);
    }
    return name;
}

// Only A-Z are folded; other letters, such as 'É', are left as they are.
QString asciiFolded(QString name)
{
    for (QChar &c : name) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return name;
}

} // namespace

ZipReader::ZipReader(const QByteArray &bytes, quint64 maxEntries) : bytes_(bytes)
{
    const qsizetype size = bytes_.size();
    const char *data = bytes_.constData();
    const auto within = [size](quint64 offset, quint64 length) {
        // offset is checked first, so size - offset cannot wrap around.
        return offset <= quint64(size) && length <= quint64(size) - offset;
    };
    // The end record is the last one whose directory lies inside the file: a
    // comment of up to 64 KB may follow it and may hold the signature too.
    const qsizetype lowest = std::max<qsizetype>(0, size - kEndSize - 0xFFFF);
    // Files shorter than 22 bytes start the loop below lowest and fall through to damaged.
    for (qsizetype at = size - kEndSize; at >= lowest; --at) {
        const char *end = data + at;
        if (u32(end) != kEndOfDirectory)
            continue;
        quint64 count = u16(end + 10);
        quint64 directorySize = u32(end + 12);
        quint64 directoryOffset = u32(end + 16);
        // Offsets 4 and 6 are disk numbers and 8 is the entry count on this disk, which must equal
        // the total at 10.
        bool singleVolume = u16(end + 4) == 0 && u16(end + 6) == 0 && u16(end + 8) == count;
        quint64 directoryEnd = quint64(at);
        // The zip64 locator has to sit directly before the end record; when its record is out of
        // bounds or unsigned, this candidate is dropped and the scan moves to earlier bytes.
        if (at >= kLocatorSize && u32(end - kLocatorSize) == kZip64Locator) {
            const char *locator = end - kLocatorSize;
            const quint64 recordAt = u64(locator + 8);
            if (!within(recordAt, kZip64EndSize) || u32(data + recordAt) != kZip64EndOfDirectory)
                continue;
            const char *record = data + recordAt;
            count = u64(record + 32);
            directorySize = u64(record + 40);
            directoryOffset = u64(record + 48);
            singleVolume = u32(locator + 4) == 0 && u32(locator + 16) <= 1 && u32(record + 16) == 0
                && u32(record + 20) == 0 && u64(record + 24) == count;
            directoryEnd = recordAt;
        }
        // The directory must end at or before the record that describes it. A candidate that
        // fails, such as a signature inside a comment, is skipped, and the scan goes on.
        if (!singleVolume || directoryOffset > directoryEnd || directorySize > directoryEnd - directoryOffset)
            continue;
        readCentralDirectory(directoryOffset, directorySize, count, maxEntries);
        return;
    }
    damaged();
}

void ZipReader::readCentralDirectory(quint64 offset, quint64 size, quint64 count, quint64 maxEntries)
{
    // Each header takes at least 46 bytes, so a 460-byte directory can hold at most 10 entries;
    // checked before reserve so no oversized allocation is made.
    if (count > size / kCentralSize)
        damaged();
    if (count > maxEntries)
        throw EZipFormatError(QStringLiteral("the package has too many entries to open safely"));
    entries_.reserve(count);
    const char *at = bytes_.constData() + offset;
    const char *const end = at + size;
    for (quint64 i = 0; i < count; ++i) {
        // Each header is checked against the end of the directory before any of its fields are
        // read.
        if (end - at < kCentralSize || u32(at) != kCentralHeader)
            damaged();
        ZipEntry e;
        e.versionMadeBy = u16(at + 4);
        e.flags = u16(at + 8);
        e.method = u16(at + 10);
        e.dosTime = u16(at + 12);
        e.dosDate = u16(at + 14);
        e.crc = u32(at + 16);
        e.compressedSize = u32(at + 20);
        e.size = u32(at + 24);
        const qsizetype nameLength = u16(at + 28);
        const qsizetype extraLength = u16(at + 30);
        const qsizetype commentLength = u16(at + 32);
        e.externalAttributes = u32(at + 38);
        e.localHeaderOffset = u32(at + 42);
        // The name, extra field and comment must fit in what is left of the directory.
        if (end - at - kCentralSize < nameLength + extraLength + commentLength)
            damaged();
        const char *name = at + kCentralSize;
        e.name = decodeName(QByteArrayView(name, nameLength), e.flags & kUtf8NameFlag);
        e.utf8Name = e.name.toUtf8();

        // A zip64 extra field holds those of the three values that did not fit.
        quint64 *const wide[] = {&e.size, &e.compressedSize, &e.localHeaderOffset};
        bool needsZip64 = false;
        for (quint64 *value : wide)
            needsZip64 |= *value == 0xFFFFFFFF;
        // Extra blocks are walked only while a value still needs its 64-bit form; a block whose
        // length runs past the field ends the walk.
        for (const char *x = name + nameLength, *xEnd = x + extraLength; needsZip64 && xEnd - x >= 4;) {
            const quint16 id = u16(x);
            const qsizetype length = u16(x + 2);
            x += 4;
            if (xEnd - x < length)
                break;
            if (id == kZip64Extra) {
                const char *field = x;
                // Only the values marked 0xFFFFFFFF are read, in the fixed order size, compressed
                // size, offset, 8 bytes each. Example: when only the offset is marked, the block
                // holds a single 8-byte value.
                for (quint64 *value : wide) {
                    if (*value != 0xFFFFFFFF)
                        continue;
                    // The remaining bytes of this block must hold the next 8-byte value.
                    if (x + length - field < 8)
                        damaged();
                    *value = u64(field);
                    field += 8;
                }
                needsZip64 = false;
            }
            x += length;
        }
        // A value still marked 0xFFFFFFFF without a zip64 block to give it is treated as damage.
        if (needsZip64)
            damaged();

        const qsizetype index = qsizetype(entries_.size());
        // With duplicate names the first entry wins, in both the exact and the folded index.
        if (!byName_.contains(e.name))
            byName_.insert(e.name, index);
        const QString folded = asciiFolded(e.name);
        if (!byFoldedName_.contains(folded))
            byFoldedName_.insert(folded, index);
        entries_.push_back(std::move(e));
        // The next header follows this entry's name, extra field and comment.
        at = name + nameLength + extraLength + commentLength;
    }
}

qsizetype ZipReader::find(const QString &name) const
{
    const auto exact = byName_.constFind(name);
    if (exact != byName_.cend())
        return *exact;
    // The case-folded index is consulted only when the exact name is absent; -1 means neither
    // matched.
    return byFoldedName_.value(asciiFolded(name), -1);
}

QByteArrayView ZipReader::storedData(const ZipEntry &entry) const
{
    const quint64 size = quint64(bytes_.size());
    const quint64 at = entry.localHeaderOffset;
    if (at > size || size - at < quint64(kLocalSize) || u32(bytes_.constData() + at) != kLocalHeader)
        damaged();
    const char *local = bytes_.constData() + at;
    // The data starts after the local header's own name and extra lengths, at offsets 26 and 28,
    // which may differ from the directory's; the size comes from the directory.
    const quint64 dataAt = at + kLocalSize + u16(local + 26) + u16(local + 28);
    if (dataAt > size || entry.compressedSize > size - dataAt)
        damaged();
    return QByteArrayView(bytes_.constData() + dataAt, qsizetype(entry.compressedSize));
}

QByteArray ZipReader::read(const ZipEntry &entry) const
{
    const auto entryDamaged = [&] {
        return EZipFormatError(QStringLiteral("the entry %1 of the zip package is damaged").arg(entry.name));
    };
    // Encryption is refused before any data is located.
    if (entry.encrypted())
        throw EZipFormatError(QStringLiteral("the document is password-protected"));
    const QByteArrayView stored = storedData(entry);
    QByteArray content;
    if (entry.method == ZipReader::kStored) {
        if (entry.size != entry.compressedSize)
            throw entryDamaged();
        content = stored.toByteArray();
    } else if (entry.method == ZipReader::kDeflated) {
        // zlib counts input and output in uInt, so both sizes must stay below UINT_MAX.
        if (entry.size > quint64(stored.size()) * kMaxDeflateRatio + 1024 || entry.size >= UINT_MAX
            || quint64(stored.size()) >= UINT_MAX)
            throw entryDamaged();
        // One byte more than declared, to see a stream that runs on past it.
        content.resize(qsizetype(entry.size) + 1);
        z_stream z{};
        // Negative window bits select raw deflate without a zlib header, the form zip stores; an
        // initialisation failure is reported as bad_alloc.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
        z.next_in = reinterpret_cast<const Bytef *>(stored.data());
        z.avail_in = uInt(stored.size());
        z.next_out = reinterpret_cast<Bytef *>(content.data());
        z.avail_out = uInt(content.size());
        // All input and the whole output buffer are given at once, so a single call with Z_FINISH
        // has to complete the stream.
        const int result = inflate(&z, Z_FINISH);
        const quint64 produced = z.total_out;
        inflateEnd(&z);
        if (result != Z_STREAM_END || produced != entry.size)
            throw entryDamaged();
        content.resize(qsizetype(entry.size));
    } else {
        throw EZipFormatError(QStringLiteral("the entry %1 is compressed in a way Word never uses (method %2)")
                                  .arg(entry.name)
                                  .arg(entry.method));
    }
    // The CRC is checked for both methods, over the final content.
    if (crc32_z(0, reinterpret_cast<const Bytef *>(content.constData()), size_t(content.size())) != entry.crc)
        throw entryDamaged();
    return content;
}
