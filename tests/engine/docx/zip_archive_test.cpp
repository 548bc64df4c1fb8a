// The zip layer under .docx packages: damaged archives and entries refused
// with their reason, zip64 archives read and written, names of archivers that
// do not mark UTF-8, and every archive written checked by libzip as well.

#include "engine/word/docx/zip_reader.h"
#include "engine/word/docx/zip_writer.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QFile>
#include <zip.h>

namespace {

// Little-endian write of v into the four bytes at `at`: 0x12345678 becomes 78 56 34 12.
void put32(QByteArray &bytes, qsizetype at, quint32 v)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = char(v >> (8 * k));
}

// Little-endian read, the inverse of put32.
quint32 get32(const QByteArray &bytes, qsizetype at)
{
    quint32 v = 0;
    for (int k = 0; k < 4; ++k)
        v |= quint32(uchar(bytes[at + k])) << (8 * k);
    return v;
}

// Offsets in an archive of a single entry.
qsizetype endRecord(const QByteArray &zip) { return zip.lastIndexOf("PK\x05\x06"); }
// The end record holds the central directory's offset at +16. With a single entry, that offset is
// also the entry's central header.
qsizetype centralHeader(const QByteArray &zip) { return get32(zip, endRecord(zip) + 16); }

// The default content is repetitive, so it compresses.
QByteArray oneEntry(const QByteArray &content = "hello hello hello hello")
{
    ZipWriter writer;
    writer.add("word/document.xml", content);
    return writer.finish();
}

// The entries libzip sees in `zip`, with the content of the one named `name`.
std::pair<zip_int64_t, QByteArray> libzipView(const QByteArray &zip, const char *name)
{
    zip_error_t error;
    zip_error_init(&error);
    // Reads from the buffer in place without freeing it. ZIP_CHECKCONS makes libzip check the
    // archive's consistency when it opens.
    zip_source_t *source = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    // On success the archive owns the source, so the source is freed here only when opening fails.
    if (!archive) {
        zip_source_free(source);
        return {-1, {}};
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QByteArray content;
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) == 0) {
        content.resize(qsizetype(st.size));
        zip_file_t *file = zip_fopen(archive, name, 0);
        // A failed open or a short read gives a marker that will not match the expected content.
        if (!file || zip_fread(file, content.data(), st.size) != zip_int64_t(st.size))
            content = "unreadable";
        if (file)
            zip_fclose(file);
    }
    // Closes without writing anything back, and frees the source with the archive.
    zip_discard(archive);
    return {count, content};
}

// Opens with a cap of 100 entries and reads every entry. Returns the message of the first
// EZipFormatError, or "read" when all entries decode.
QString failure(const QByteArray &zip)
{
    try {
        const ZipReader reader(zip, 100);
        for (const ZipEntry &e : reader.entries())
            reader.read(e);
    } catch (const EZipFormatError &e) {
        return e.message();
    }
    return QStringLiteral("read");
}

} // namespace

TEST(ZipArchive, DamagedArchivesAndEntriesAreRefusedWithTheirReason)
{
    const QByteArray good = oneEntry();
    const qsizetype cd = centralHeader(good);
    const qsizetype end = endRecord(good);
    // A copy of the good archive with one 32-bit field overwritten.
    const auto with = [&](qsizetype at, quint32 value) {
        QByteArray bytes = good;
        put32(bytes, at, value);
        return bytes;
    };
    const QString entry = QStringLiteral("the entry word/document.xml of the zip package is damaged");
    const QString archive = QStringLiteral("the zip package is damaged");
    // Central header fields: +8 flags, +10 method, +16 CRC, +20 compressed size, +24 uncompressed
    // size, +42 local header offset. End record fields: +4 disk number, +8 entry counts, +16
    // directory offset. Damage found in one entry's data names that entry. Damage to the layout
    // gives the general reason.
    const struct {
        const char *what;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"a CRC that does not match", with(cd + 16, get32(good, cd + 16) ^ 1), entry},
        {"declared one byte longer than the stream", with(cd + 24, get32(good, cd + 24) + 1), entry},
        {"declared one byte shorter than the stream", with(cd + 24, get32(good, cd + 24) - 1), entry},
        {"a stream cut short", with(cd + 20, get32(good, cd + 20) - 1), entry},
        {"a huge size over a few bytes", with(cd + 24, 0xFFFFFFFE), entry},
        {"compressed data past the end", with(cd + 20, 0x7FFFFFFF), archive},
        {"a local header past the end", with(cd + 42, 0x7FFFFFFF), archive},
        {"a local header that is not one", with(0, 0x12345678), archive},
        {"an encrypted entry", with(cd + 8, get32(good, cd + 8) | 1), QStringLiteral("the document is password-protected")},
        {"a method other than stored or deflated", with(cd + 10, (get32(good, cd + 10) & 0xFFFF0000) | 12),
         QStringLiteral("the entry word/document.xml is compressed in a way Word never uses (method 12)")},
        {"a directory past its end record", with(end + 16, quint32(end)), archive},
        {"more entries counted than there are", with(end + 8, 0x00020002), archive},
        {"a directory entry that is not one", with(cd, 0x12345678), archive},
        {"no end record", good.left(end), archive},
        {"a second volume", with(end + 4, 1), archive},
    };
    // The undamaged archive must read, so each refusal below comes from its single changed field.
    EXPECT_EQ(failure(good), QStringLiteral("read"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failure(c.bytes), c.reason);
    }
}

TEST(ZipArchive, Zip64RecordsAndExtraFieldsAreReadAndWritten)
{
    // More than 65,534 entries need the zip64 end records.
    ZipWriter writer;
    // 65537 entries is past the 65534 limit, so the writer must use the zip64 end records.
    const int count = 65537;
    for (int i = 0; i < count; ++i)
        writer.add(QByteArray("p") + QByteArray::number(i), QByteArray::number(i * 7));
    const QByteArray many = writer.finish();
    const auto [libzipCount, libzipContent] = libzipView(many, "p65536");
    EXPECT_EQ(libzipCount, count);
    EXPECT_EQ(libzipContent, QByteArray::number(65536 * 7));
    const ZipReader reader(many, count);
    ASSERT_EQ(reader.entries().size(), std::size_t(count));
    // The second argument caps the number of entries. An archive with one entry more than the cap
    // is refused.
    EXPECT_THROW(ZipReader(many, count - 1), EZipFormatError);
    EXPECT_EQ(reader.read(reader.entries()[reader.find(QStringLiteral("p65536"))]), QByteArray::number(65536 * 7));

    // An entry whose sizes and offset stand in a zip64 extra field, as
    // archivers write them past 4 GB or when told to.
    const QByteArray plain = oneEntry("zip64 content");
    const qsizetype cd = centralHeader(plain);
    // The length of "word/document.xml".
    const qsizetype nameLength = 17;
    // The 46-byte fixed part of the central header plus the name. The archive has no extra field
    // yet.
    QByteArray header = plain.mid(cd, 46 + nameLength);
    // Header id 1 with a size of 24 bytes: three 8-byte values.
    QByteArray extra("\x01\x00\x18\x00", 4);
    // The values go in the order uncompressed size, compressed size, local header offset. Each
    // 32-bit field is set to 0xFFFFFFFF, so the reader must take the value from the extra field.
    for (const qsizetype field : {24, 20, 42}) {
        QByteArray wide(8, '\0');
        put32(wide, 0, get32(header, field));
        extra += wide;
        put32(header, field, 0xFFFFFFFF);
    }
    // Extra field length: the low byte is enough for 28 bytes, and the high byte is already zero.
    header[30] = char(extra.size());
    QByteArray end = plain.mid(endRecord(plain));
    // The directory grew, so the end record's directory size at +12 is updated. Its offset stays
    // the same.
    put32(end, 12, quint32(header.size() + extra.size()));
    const QByteArray wide = plain.left(cd) + header + extra + end;
    const ZipReader wideReader(wide, 1);
    ASSERT_EQ(wideReader.entries().size(), 1u);
    EXPECT_EQ(wideReader.read(wideReader.entries()[0]), QByteArray("zip64 content"));
    EXPECT_EQ(libzipView(wide, "word/document.xml").second, QByteArray("zip64 content"));
    // The field cut short: the archive is damaged, never read past the field.
    QByteArray cut = wide;
    // Declares 16 bytes where three values need 24.
    cut[cd + 46 + nameLength + 2] = char(16);
    EXPECT_EQ(failure(cut), QStringLiteral("the zip package is damaged"));
}

TEST(ZipArchive, CopiedEntriesKeepTheirBytesAndNamesTheirMeaning)
{
    // "Ü.xml" in code page 437, as archivers without the UTF-8 mark wrote it,
    // next to a name marked UTF-8.
    ZipWriter source;
    // \x9A is one byte and not valid UTF-8. The second name is marked UTF-8 by the writer.
    source.add("\x9A.xml", "old names");
    source.add("\xC3\xA9t\xC3\xA9.xml", "marked");
    QByteArray bytes = source.finish();
    const qsizetype firstCentral = centralHeader(bytes);
    // The flags sit at +8 and +9 of the central header, and the UTF-8 flag is in the high byte.
    bytes[firstCentral + 9] = 0;   // the UTF-8 mark of "\x9A.xml", which is not UTF-8
    const ZipReader reader(bytes, 2);
    ASSERT_EQ(reader.entries().size(), 2u);
    // Without the mark, the name is decoded as code page 437. With the mark, it is read as UTF-8.
    EXPECT_EQ(reader.entries()[0].name, QStringLiteral(u"Ü.xml"));
    EXPECT_EQ(reader.entries()[1].name, QStringLiteral(u"été.xml"));
    EXPECT_EQ(reader.find(QStringLiteral(u"ÉTÉ.xml")), -1);   // only ASCII letters fold
    EXPECT_EQ(reader.find(QStringLiteral(u"été.XML")), 1);

    // Copies each entry's stored, still compressed bytes, so the stored data and CRC must come out
    // unchanged.
    ZipWriter copy;
    for (const ZipEntry &e : reader.entries())
        copy.copy(e, reader.storedData(e));
    const QByteArray copied = copy.finish();
    const ZipReader again(copied, 2);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(again.storedData(again.entries()[i]), reader.storedData(reader.entries()[i]));
        EXPECT_EQ(again.entries()[i].crc, reader.entries()[i].crc);
    }
    // libzip finds the copied entry under the UTF-8 form of "Ü.xml", so the copy writes the
    // decoded name rather than the original byte.
    EXPECT_EQ(libzipView(copied, "\xC3\x9C.xml").second, QByteArray("old names"));
}
