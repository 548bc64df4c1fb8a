/*
 * Builds a zip archive in memory, one entry at a time. add deflates a part, addFolder writes an
 * empty stored entry, and copy takes over another archive's stored bytes; all three go through
 * append. append writes the local header and data to out_ and keeps the entry in written_. finish
 * then writes the central directory from written_, adds zip64 end records when counts or offsets
 * overflow, returns the archive and leaves the writer empty. Every entry written by add or
 * addFolder carries the one DOS time and date taken when the writer was made.
 */
#include "engine/word/docx/zip_writer.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <utility>
#define ZLIB_CONST   // zlib takes its input as const
#include <zlib.h>

namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kZip64EndOfDirectory = 0x06064b50;
constexpr quint32 kZip64Locator = 0x07064b50;
constexpr quint16 kZip64Extra = 0x0001;
constexpr quint16 kVersion = 20;        // deflate
constexpr quint16 kZip64Version = 45;
constexpr quint16 kUtf8NameFlag = 0x0800;
// For deflate, flag bits 1 and 2 carry the compression option. copy keeps only these, so the
// data-descriptor bit and every other bit are dropped.
constexpr quint16 kDeflateOptionFlags = 0x0006;
// A size or offset at or above this does not fit a 32-bit field. The field then holds 0xFFFFFFFF
// and the value goes in the zip64 extra field.
constexpr quint32 kNarrowMax = 0xFFFFFFFF;
constexpr quint16 kCountMax = 0xFFFF;
// Level 1 deflates document parts two to three times faster than the
// default (6), and the parts come out about a tenth larger.
constexpr int kDeflateLevel = 1;

// Zip fields are little-endian: put16(0x0102) appends the bytes 02 01.
void put16(QByteArray &out, quint16 v)
{
    const char b[2] = {char(v), char(v >> 8)};
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v));
    put16(out, quint16(v >> 16));
}

void put64(QByteArray &out, quint64 v)
{
    put32(out, quint32(v));
    put32(out, quint32(v >> 32));
}

// Saturates instead of truncating. A 5 GB offset becomes 0xFFFFFFFF, which tells a reader to look
// in the zip64 extra.
quint32 narrow(quint64 v)
{
    return v >= kNarrowMax ? kNarrowMax : quint32(v);
}

// Any byte at 0x80 or above makes append set the UTF-8 name flag.
bool isAscii(const QByteArray &name)
{
    for (const char c : name) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

class ZipWriter::Deflater {
public:
    Deflater()
    {
        // Negative window bits give raw deflate with no zlib header or trailer, the form zip
        // stores.
        if (deflateInit2(&z_, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&z_); }

    QByteArray deflated(QByteArrayView content)
    {
        // The reset clears the previous part's stream and restarts total_out at zero, which the
        // final resize relies on.
        deflateReset(&z_);
        QByteArray out;
        out.resize(qsizetype(deflateBound(&z_, uLong(content.size()))));
        z_.next_in = reinterpret_cast<const Bytef *>(content.data());
        z_.avail_in = uInt(content.size());
        z_.next_out = reinterpret_cast<Bytef *>(out.data());
        z_.avail_out = uInt(out.size());
        // The bound leaves room for the whole stream, so one call ends it.
        if (deflate(&z_, Z_FINISH) != Z_STREAM_END)
            throw std::bad_alloc();
        out.resize(qsizetype(z_.total_out));
        return out;
    }

private:
    z_stream z_{};
};

ZipWriter::~ZipWriter() = default;

ZipWriter::ZipWriter()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // tm_year counts from 1900. A clock before 1980 falls back to midnight on the first DOS date.
    if (t.tm_year < 80) {   // DOS dates start in 1980
        t = std::tm{};
        t.tm_year = 80;
        t.tm_mday = 1;
    }
    // DOS time keeps seconds halved: 14:30:45 packs as 14<<11 | 30<<5 | 22.
    dosTime_ = quint16(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    dosDate_ = quint16((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}

void ZipWriter::add(const QByteArray &utf8Name, QByteArrayView content)
{
    // One call of deflate: parts above 4 GB are far beyond a package's limits.
    if (quint64(content.size()) >= kNarrowMax)
        throw std::bad_alloc();
    ZipEntry e;
    e.utf8Name = utf8Name;
    e.versionMadeBy = kVersion;
    e.method = ZipReader::kDeflated;
    e.dosTime = dosTime_;
    e.dosDate = dosDate_;
    // The CRC covers the uncompressed content.
    e.crc = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(content.data()), size_t(content.size())));
    e.size = quint64(content.size());
    // Made on the first add, so an archive of only folders and copies never sets up zlib.
    if (!deflater_)
        deflater_ = std::make_unique<Deflater>();
    const QByteArray stored = deflater_->deflated(content);
    e.compressedSize = quint64(stored.size());
    append(std::move(e), stored);
}

void ZipWriter::addFolder(const QByteArray &utf8Name)
{
    ZipEntry e;
    e.utf8Name = utf8Name;
    e.versionMadeBy = kVersion;
    e.method = ZipReader::kStored;
    e.dosTime = dosTime_;
    e.dosDate = dosDate_;
    append(std::move(e), {});
}

void ZipWriter::copy(const ZipEntry &entry, QByteArrayView stored)
{
    ZipEntry e = entry;
    // The sizes now stand in the local header: no data descriptor follows.
    e.flags = entry.method == ZipReader::kDeflated ? entry.flags & kDeflateOptionFlags : 0;
    append(std::move(e), stored);
}

void ZipWriter::append(ZipEntry e, QByteArrayView stored)
{
    if (!isAscii(e.utf8Name))
        e.flags |= kUtf8NameFlag;
    // Taken before the header is written; the central directory entry points at this offset.
    e.localHeaderOffset = quint64(out_.size());
    // The local header has no offset field, so only the two sizes decide the zip64 form here.
    const bool wide = e.size >= kNarrowMax || e.compressedSize >= kNarrowMax;
    put32(out_, kLocalHeader);
    put16(out_, wide ? kZip64Version : kVersion);
    put16(out_, e.flags);
    put16(out_, e.method);
    put16(out_, e.dosTime);
    put16(out_, e.dosDate);
    put32(out_, e.crc);
    put32(out_, wide ? kNarrowMax : quint32(e.compressedSize));
    put32(out_, wide ? kNarrowMax : quint32(e.size));
    put16(out_, quint16(e.utf8Name.size()));
    // 20 bytes: a 4-byte extra header, then the 8-byte size and compressed size.
    put16(out_, wide ? 20 : 0);
    out_ += e.utf8Name;
    if (wide) {
        put16(out_, kZip64Extra);
        put16(out_, 16);
        put64(out_, e.size);
        put64(out_, e.compressedSize);
    }
    out_.append(stored.data(), stored.size());
    written_.push_back(std::move(e));
}

QByteArray ZipWriter::finish()
{
    const quint64 directoryOffset = quint64(out_.size());
    for (const ZipEntry &e : written_) {
        QByteArray extra;
        // Only the overflowing fields go in, in this fixed order, matching the narrowed fields
        // that read 0xFFFFFFFF. If only the offset overflows, the extra is id, 8, offset: 12
        // bytes.
        for (const quint64 value : {e.size, e.compressedSize, e.localHeaderOffset}) {
            if (value >= kNarrowMax)
                put64(extra, value);
        }
        if (!extra.isEmpty()) {
            const QByteArray values = extra;
            extra.clear();
            put16(extra, kZip64Extra);
            put16(extra, quint16(values.size()));
            extra += values;
        }
        const quint16 needed = extra.isEmpty() ? kVersion : kZip64Version;
        put32(out_, kCentralHeader);
        // The high byte (host system) of the copied entry is kept, and the low byte is raised to
        // at least the version needed.
        put16(out_, quint16((e.versionMadeBy & 0xFF00) | std::max<quint16>(e.versionMadeBy & 0xFF, needed)));
        put16(out_, needed);
        put16(out_, e.flags);
        put16(out_, e.method);
        put16(out_, e.dosTime);
        put16(out_, e.dosDate);
        put32(out_, e.crc);
        put32(out_, narrow(e.compressedSize));
        put32(out_, narrow(e.size));
        put16(out_, quint16(e.utf8Name.size()));
        put16(out_, quint16(extra.size()));
        put16(out_, 0);   // comment
        put16(out_, 0);   // disk
        put16(out_, 0);   // internal attributes
        put32(out_, e.externalAttributes);
        put32(out_, narrow(e.localHeaderOffset));
        out_ += e.utf8Name;
        out_ += extra;
    }
    const quint64 count = written_.size();
    const quint64 directorySize = quint64(out_.size()) - directoryOffset;
    // 0xFFFF itself means "see zip64", so a count of exactly 65,535 already needs the zip64
    // record.
    if (count >= kCountMax || directorySize >= kNarrowMax || directoryOffset >= kNarrowMax) {
        const quint64 recordOffset = quint64(out_.size());
        put32(out_, kZip64EndOfDirectory);
        // 44 is the record's 56 bytes minus the signature and this size field.
        put64(out_, 44);   // the record's size after this field
        put16(out_, kZip64Version);
        put16(out_, kZip64Version);
        put32(out_, 0);
        put32(out_, 0);
        put64(out_, count);
        put64(out_, count);
        put64(out_, directorySize);
        put64(out_, directoryOffset);
        // The locator gives the disk holding the record (0), the record's offset, and a total of
        // one disk.
        put32(out_, kZip64Locator);
        put32(out_, 0);
        put64(out_, recordOffset);
        put32(out_, 1);
    }
    const quint16 narrowCount = count >= kCountMax ? kCountMax : quint16(count);
    put32(out_, kEndOfDirectory);
    put16(out_, 0);
    put16(out_, 0);
    put16(out_, narrowCount);
    put16(out_, narrowCount);
    put32(out_, narrow(directorySize));
    put32(out_, narrow(directoryOffset));
    put16(out_, 0);   // comment
    // Later calls to add or copy start a fresh archive, still dated as when the writer was made.
    written_.clear();
    return std::exchange(out_, QByteArray());
}
