/*
 * Finds the version-information block of an ELF or PE executable read through a QIODevice. Image
 * provides bounds-checked reads at absolute offsets, and Fields decodes integers from the bytes
 * those reads return. Each format function walks its own headers with these two, returning an
 * empty array at the first read or value that does not fit. ELF images are searched by section
 * name. PE images are searched by descending the resource tree with PeResources, which maps RVAs
 * to file offsets through the section table.
 */
#include "version/executable_image.h"

#include "version/file_version_info.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <optional>

namespace {

// The largest block returned: 64 KiB.
constexpr qint64 kMaxBlockSize = 0x10000;
// The cap on any table read: 16 MiB.
constexpr qint64 kMaxTableSize = 16 * 1024 * 1024;

// Bounds-checked reads of the image at absolute offsets.
class Image {
public:
    explicit Image(QIODevice &device) : device(device), size(device.size()) {}

    // Exactly `length` bytes at `offset`, or nothing when they are not all there.
    std::optional<QByteArray> read(quint64 offset, quint64 length) const
    {
        // length is compared with size minus offset only after offset is known to be at most size,
        // so no sum can overflow. For example, offset 10 and length 8 on a 16-byte image fail,
        // because 8 is more than the 6 bytes left.
        if (offset > quint64(size) || length > quint64(size) - offset || !device.seek(qint64(offset)))
            return std::nullopt;
        QByteArray bytes = device.read(qint64(length));
        if (bytes.size() != qint64(length))
            return std::nullopt;
        return bytes;
    }

    QIODevice &device;
    qint64 size;
};

// Little- or big-endian integers at offsets checked by the caller.
struct Fields {
    const QByteArray &bytes;
    bool bigEndian = false;

    // A position out of range gives 0 rather than an error, and callers reject zero where it
    // matters, such as tableOffset. Any width other than 2 or 4 reads 8 bytes.
    quint64 get(qsizetype pos, int width) const
    {
        if (pos < 0 || pos + width > bytes.size())
            return 0;
        const char *p = bytes.constData() + pos;
        switch (width) {
        case 2: return bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
        case 4: return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        default: return bigEndian ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
        }
    }
};

QByteArray elfVersionBlock(const Image &image, const QByteArray &ident)
{
    // Byte 4 gives the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order (1 little, 2
    // big); any other value ends the search.
    const bool is64 = ident[4] == 2;
    if ((ident[4] != 1 && !is64) || (ident[5] != 1 && ident[5] != 2))
        return {};
    const auto header = image.read(0, is64 ? 64 : 52);
    if (!header)
        return {};
    const Fields h{*header, ident[5] == 2};
    const quint64 tableOffset = is64 ? h.get(0x28, 8) : h.get(0x20, 4);
    const quint64 entrySize = h.get(is64 ? 0x3A : 0x2E, 2);
    quint64 count = h.get(is64 ? 0x3C : 0x30, 2);
    quint64 namesIndex = h.get(is64 ? 0x3E : 0x32, 2);
    // The minimum entrySize keeps every field that section() reads inside each entry.
    if (tableOffset == 0 || entrySize < quint64(is64 ? 64 : 40))
        return {};

    // Past 0xFF00 sections the real count and the names' index sit in entry 0.
    const auto first = image.read(tableOffset, entrySize);
    if (!first)
        return {};
    const Fields zero{*first, h.bigEndian};
    if (count == 0)
        count = is64 ? zero.get(32, 8) : zero.get(20, 4);
    if (namesIndex == 0xFFFF)
        namesIndex = zero.get(is64 ? 40 : 24, 4);
    // Capping count times entrySize at 16 MiB also keeps the product from overflowing; for
    // example, an entrySize of 64 allows at most 262144 entries. namesIndex must name an entry
    // within the table.
    if (count == 0 || count > quint64(kMaxTableSize) / entrySize || namesIndex >= count)
        return {};
    const auto table = image.read(tableOffset, count * entrySize);
    if (!table)
        return {};
    const Fields t{*table, h.bigEndian};
    struct Section {
        quint64 name, type, offset, size;
    };
    // Reads an entry's name, type, offset and size from positions 0 and 4, then 24 and 32 in
    // 64-bit images or 16 and 20 in 32-bit ones.
    const auto section = [&](quint64 i) {
        const qsizetype at = qsizetype(i * entrySize);
        return Section{t.get(at, 4), t.get(at + 4, 4), is64 ? t.get(at + 24, 8) : t.get(at + 16, 4),
                       is64 ? t.get(at + 32, 8) : t.get(at + 20, 4)};
    };

    const Section namesSection = section(namesIndex);
    // The names section is read whole, up to the table cap, and a failed read rejects the whole
    // image.
    const auto names = image.read(namesSection.offset, qMin(namesSection.size, quint64(kMaxTableSize)));
    if (!names)
        return {};
    // The length counts the terminating NUL, so a longer name that only starts with the wanted one
    // does not match.
    const qsizetype wantedLength = qsizetype(std::strlen(kVersionSectionName)) + 1;
    constexpr quint32 noBits = 8;
    for (quint64 i = 0; i < count; ++i) {
        const Section s = section(i);
        // Sections of type noBits are skipped, as are names whose offset leaves no room for the
        // whole name and its NUL.
        if (s.type == noBits || names->size() < wantedLength || s.name > quint64(names->size() - wantedLength)
            || std::memcmp(names->constData() + s.name, kVersionSectionName, wantedLength) != 0)
            continue;
        // The first matching section wins, and only its first 64 KiB are taken. A failed read
        // returns empty rather than moving on to later sections.
        return image.read(s.offset, qMin(s.size, quint64(kMaxBlockSize))).value_or(QByteArray());
    }
    return {};
}

// The PE resource tree: type, name, language; offsets relative to its root.
class PeResources {
public:
    // sections holds the raw section table at 40 bytes per entry, and rootRva is the RVA of the
    // resource tree's root.
    PeResources(const Image &image, QByteArray sections, quint32 rootRva)
        : image(image), sections(std::move(sections)), rootRva(rootRva) {}

    std::optional<QByteArray> readRva(quint64 rva, quint64 length) const
    {
        const Fields s{sections};
        // Reads each section header's address, raw size and raw offset from positions 12, 16 and
        // 20. A range is mapped only if it lies wholly in the section's raw data; for example,
        // address 0x2000 with raw offset 0x400 maps rva 0x2010 to file offset 0x410.
        for (qsizetype at = 0; at + 40 <= sections.size(); at += 40) {
            const quint64 address = s.get(at + 12, 4);
            const quint64 rawSize = s.get(at + 16, 4);
            const quint64 rawOffset = s.get(at + 20, 4);
            if (rva >= address && rva - address <= rawSize && length <= rawSize - (rva - address))
                return image.read(rawOffset + (rva - address), length);
        }
        return std::nullopt;
    }

    // The entry of the directory at `offset` whose id is `id` (or the first
    // entry when `id` is negative or absent and `fallBack` holds).
    std::optional<quint32> entry(quint32 offset, int id, bool fallBack) const
    {
        const auto header = readRva(quint64(rootRva) + offset, 16);
        if (!header)
            return std::nullopt;
        const Fields h{*header};
        // The number of entries is the sum of the two counts at positions 12 and 14. Each entry is
        // 8 bytes: an id, then an offset.
        const quint64 count = h.get(12, 2) + h.get(14, 2);
        const auto entries = readRva(quint64(rootRva) + offset + 16, count * 8);
        if (!entries || count == 0)
            return std::nullopt;
        const Fields e{*entries};
        for (quint64 i = 0; i < count; ++i) {
            if (id >= 0 && e.get(qsizetype(i * 8), 4) == quint64(id))
                return quint32(e.get(qsizetype(i * 8 + 4), 4));
        }
        if (id >= 0 && !fallBack)
            return std::nullopt;
        // Falls back to the offset of the first entry.
        return quint32(e.get(4, 4));
    }

    const Image &image;
    QByteArray sections;
    quint32 rootRva;
};

QByteArray peVersionBlock(const Image &image)
{
    // The high bit marks an entry that points to a further directory; it is cleared before the
    // value is used as an offset.
    constexpr quint32 subdirectory = 0x80000000;
    constexpr int rtVersion = 16;
    const auto dos = image.read(0, 64);
    if (!dos)
        return {};
    // peOffset is read from position 0x3C of the 64-byte DOS header.
    const quint64 peOffset = Fields{*dos}.get(0x3C, 4);
    const auto coff = image.read(peOffset, 24);
    // The COFF header must begin with "PE\0\0". The section count is at position 6 and the
    // optional header's size at position 20.
    if (!coff || !coff->startsWith(QByteArrayView("PE\0\0", 4)))
        return {};
    const Fields c{*coff};
    const quint64 sectionCount = c.get(6, 2);
    const quint64 optionalSize = c.get(20, 2);
    const auto optional = image.read(peOffset + 24, optionalSize);
    if (!optional)
        return {};
    const Fields o{*optional};
    const quint64 magic = o.get(0, 2);
    // Each of the two accepted magic values selects where the data directories start: 96 or 112.
    if (magic != 0x10B && magic != 0x20B)
        return {};
    const qsizetype directories = magic == 0x10B ? 96 : 112;
    const qsizetype resource = directories + 2 * 8;
    // The directory count just before the directories must be more than 2, so that the resource
    // entry (the third 8-byte directory) exists. That entry must also lie inside the optional
    // header.
    if (o.get(directories - 4, 4) <= 2 || resource + 8 > optional->size())
        return {};
    const auto sections = image.read(peOffset + 24 + optionalSize, sectionCount * 40);
    if (!sections)
        return {};

    const PeResources tree(image, *sections, quint32(o.get(resource, 4)));
    // The type level must match rtVersion exactly. The name level prefers id 1 but falls back to
    // the first entry, and the language level takes the first entry.
    const auto type = tree.entry(0, rtVersion, false);
    if (!type || !(*type & subdirectory))
        return {};
    const auto name = tree.entry(*type & ~subdirectory, 1, true);
    if (!name || !(*name & subdirectory))
        return {};
    const auto language = tree.entry(*name & ~subdirectory, -1, true);
    // The language entry must be a leaf that points at a 16-byte data entry.
    if (!language || (*language & subdirectory))
        return {};
    // The data entry holds an absolute RVA at position 0 and a size at position 4; the size is
    // capped at 64 KiB.
    const auto data = tree.readRva(quint64(tree.rootRva) + *language, 16);
    if (!data)
        return {};
    const Fields d{*data};
    return tree.readRva(d.get(0, 4), qMin(d.get(4, 4), quint64(kMaxBlockSize))).value_or(QByteArray());
}

} // namespace

// A device shorter than 16 bytes, or one with neither magic, gives an empty array.
QByteArray findVersionBlock(QIODevice &device)
{
    const Image image(device);
    const auto ident = image.read(0, 16);
    if (!ident)
        return {};
    if (ident->startsWith("\x7F" "ELF"))
        return elfVersionBlock(image, *ident);
    if (ident->startsWith("MZ"))
        return peVersionBlock(image);
    return {};
}

QByteArray readExecutableVersionBlock(const QString &fileName)
{
    QFile file(fileName);
    // Failing to open the file raises the same text as a file with no block.
    if (!file.open(QIODevice::ReadOnly))
        throw EFileVersionInfo(QStringLiteral("RsFileUtilsNoVersionInfo"));
    const QByteArray block = findVersionBlock(file);
    // The device error is checked after the search, so a read failure is reported apart from an
    // absent block.
    if (file.error() != QFileDevice::NoError)
        throw EFileVersionInfo(QStringLiteral("Cannot read \"%1\": %2.").arg(fileName, file.errorString()));
    if (block.isEmpty())
        throw EFileVersionInfo(QStringLiteral("RsFileUtilsNoVersionInfo"));
    return block;
}
