/*
 * Tests the search for the program's version block in executable images, and TFileVersionInfo
 * built on that search. A committed Windows DLL fixture is read whole and also patched at known
 * offsets to break its resource tree. ELF images are built in memory with the version block as a
 * named section, in 32 and 64 bits and both byte orders. Each broken or cut-short image must give
 * an empty result, never a wrong block, and files without a block make TFileVersionInfo throw.
 */
#include "version/executable_image.h"
#include "version/file_version_info.h"
#include "version/version_block_writer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// QM_SOURCE_ROOT comes from the build; the tests that need this file skip when it is absent.
const QString kFixtureDll = QStringLiteral(QM_SOURCE_ROOT "/tests/fixtures/version/version.dll");

QByteArray findIn(const QByteArray &image)
{
    // QBuffer needs a non-const array, so the search runs over a copy opened read-only.
    QByteArray copy = image;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return findVersionBlock(buffer);
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the low width bytes of value: put(b, 0, 0x0102, 2) gives b[0]=0x02 and b[1]=0x01, and
// with bigEndian b[0]=0x01 and b[1]=0x02.
void put(QByteArray &bytes, qsizetype pos, quint64 value, int width, bool bigEndian = false)
{
    for (int i = 0; i < width; ++i)
        bytes[pos + (bigEndian ? width - 1 - i : i)] = char(value >> (8 * i));
}

// A minimal ELF file with three sections: the null one, the section names,
// and `payload` under `name`.
struct ElfImage {
    QByteArray bytes;
    qsizetype table = 0; // offset of the section headers
    int entrySize = 0;
};

// Lays out a zeroed header of 52 or 64 bytes, the payload right after it, the name table, zero
// padding to a multiple of 8, then three zeroed section headers; entry 0 stays all zeros as the
// null section.
ElfImage elfImage(bool is64, bool bigEndian, const QByteArray &payload, const QByteArray &name = ".qm_version")
{
    const int header = is64 ? 64 : 52;
    ElfImage elf;
    elf.entrySize = is64 ? 64 : 40;
    // ".shstrtab" starts at offset 1 and the given name at offset 11, the offsets passed to
    // section below.
    const QByteArray names = QByteArray("\0.shstrtab\0", 11) + name + '\0';
    elf.bytes = QByteArray(header, '\0') + payload + names;
    while (elf.bytes.size() % 8)
        elf.bytes += '\0';
    elf.table = elf.bytes.size();
    elf.bytes += QByteArray(3 * elf.entrySize, '\0');

    QByteArray &b = elf.bytes;
    // ELF identification: magic, class 1 or 2 for 32 or 64 bits, data encoding 1 or 2 for little
    // or big endian, and version 1.
    b[0] = 0x7F; b[1] = 'E'; b[2] = 'L'; b[3] = 'F';
    b[4] = is64 ? 2 : 1;
    b[5] = bigEndian ? 2 : 1;
    b[6] = 1;
    const auto field = [&](qsizetype pos, quint64 value, int width) { put(b, pos, value, width, bigEndian); };
    // Header fields at their standard offsets: section table offset, entry size, entry count 3 and
    // index 1 of the names section.
    field(is64 ? 0x28 : 0x20, quint64(elf.table), is64 ? 8 : 4);
    field(is64 ? 0x3A : 0x2E, quint64(elf.entrySize), 2);
    field(is64 ? 0x3C : 0x30, 3, 2);
    field(is64 ? 0x3E : 0x32, 1, 2);
    const auto section = [&](int index, quint64 nameOffset, quint64 offset, quint64 size) {
        const qsizetype at = elf.table + index * elf.entrySize;
        field(at, nameOffset, 4);
        field(at + 4, index == 1 ? 3 : 1, 4); // STRTAB, PROGBITS
        field(at + (is64 ? 24 : 16), offset, is64 ? 8 : 4);
        field(at + (is64 ? 32 : 20), size, is64 ? 8 : 4);
    };
    // For 64 bits and a 100-byte payload the names start at 64 + 100 = 164.
    section(1, 1, quint64(header + payload.size()), quint64(names.size()));
    section(2, 11, quint64(header), quint64(payload.size()));
    return elf;
}

// A real block made by the writer, so the ELF tests can compare the found bytes with it exactly.
QByteArray sampleBlock()
{
    VersionBlockContent content;
    content.fileVersion = {7, 8, 9, 10};
    content.tables = {{QStringLiteral("040904B0"), {{QStringLiteral("ProductName"), QStringLiteral("Elf")}}}};
    content.translations = {0x04B00409};
    return writeVersionNode(versionInfoTree(content));
}

} // namespace

TEST(ExecutableImage, ReadsTheVersionResourceOfAWindowsDll)
{
    if (!QFile::exists(kFixtureDll))
        GTEST_SKIP() << "fixture missing";
    TFileVersionInfo info(kFixtureDll);
    EXPECT_EQ(info.BinFileVersion(), QStringLiteral("2.5.17.301"));
    EXPECT_EQ(info.BinProductVersion(), QStringLiteral("2.5.0.0"));
    EXPECT_EQ(info.FileFlags(), TFileFlags(ffPreRelease | ffPatched));
    EXPECT_EQ(info.FileOS(), 0x40004u);
    EXPECT_EQ(info.FileType(), 2u);

    ASSERT_EQ(info.LanguageCount(), 2);
    EXPECT_EQ(info.LanguageIds(0), QStringLiteral("040904b0"));
    EXPECT_EQ(info.LanguageIds(1), QStringLiteral("040704e4"));
    EXPECT_EQ(info.LanguageNames(1), QStringLiteral("German (Germany)"));
    ASSERT_EQ(info.TranslationCount(), 2);
    EXPECT_EQ(info.Translations(0), 0x04B00409u);
    EXPECT_EQ(info.Translations(1), 0x04E40407u);
    EXPECT_TRUE(info.TranslationMatchesLanguages());

    // Pairs of read and expected values, checked in one loop; the fixture has no trademarks, which
    // read as an empty string.
    const QString english[][2] = {
        {info.CompanyName(), QStringLiteral("Fixture Works Ltd.")},
        {info.FileDescription(), QStringLiteral("Version fixture")},
        {info.FileVersion(), QStringLiteral("2.5.17.301")},
        {info.InternalName(), QStringLiteral("version")},
        {info.LegalCopyright(), QStringLiteral("Copyright (C) 2026 Fixture Works")},
        {info.OriginalFilename(), QStringLiteral("version.dll")},
        {info.ProductName(), QStringLiteral("Fixture")},
        {info.ProductVersion(), QStringLiteral("2.5")},
        {info.Comments(), QStringLiteral("Straße und Größe")},
        {info.LegalTradeMarks(), QString()},
    };
    for (const auto &pair : english)
        EXPECT_EQ(pair[0], pair[1]);

    // Switching to the second language makes the string getters read its table, which holds three
    // items.
    info.SetLanguageIndex(1);
    EXPECT_EQ(info.CompanyName(), QStringLiteral("Fixture Werke GmbH"));
    EXPECT_EQ(info.FileDescription(), QStringLiteral("Versionsbeispiel"));
    EXPECT_EQ(info.ProductName(), QStringLiteral("Beispiel"));
    EXPECT_EQ(info.Items().size(), 3);
}

TEST(ExecutableImage, BrokenResourceTreesHaveNoBlock)
{
    const QByteArray dll = readFile(kFixtureDll);
    if (dll.isEmpty())
        GTEST_SKIP() << "fixture missing";
    // The unpatched fixture must yield a block, or the faults below would prove nothing.
    ASSERT_FALSE(findIn(dll).isEmpty());
    // Offsets inside the committed DLL: its resource directory is at 0x800,
    // with the type entry at 0x810, the name entry at 0x828, the language
    // entry at 0x840 and the data entry at 0x848.
    const struct {
        qsizetype pos;
        quint32 value;
        const char *what;
    } faults[] = {
        {0x814, 0x80000000, "type level pointing back at the root"},
        {0x82C, 0x80000000, "name level pointing back at the root"},
        {0x82C, 0x80000018, "name level pointing at itself"},
        {0x814, 0x8000FFF0, "directory past the section"},
        {0x844, 0x80000000, "language level naming a directory"},
        {0x848, 0x00100000, "data outside every section"},
        {0x84C, 0xFFFFFFF0, "data longer than its section"},
        {0x80C, 0x00001000, "root directory with more entries than the section holds"},
        {0x3C, 0xFFFFFF00, "PE header past the file"},
    };
    for (const auto &f : faults) {
        QByteArray broken = dll;
        // Each fault replaces one little-endian 32-bit value in a fresh copy, so faults never
        // combine.
        put(broken, f.pos, f.value, 4);
        EXPECT_TRUE(findIn(broken).isEmpty()) << f.what;
    }
    // Cut short anywhere, the image either still holds the whole block or none.
    const QByteArray block = findIn(dll);
    // Every prefix is tried, from empty to one byte short of the file.
    for (qsizetype size = 0; size < dll.size(); ++size) {
        const QByteArray found = findIn(dll.left(size));
        EXPECT_TRUE(found.isEmpty() || found == block) << size;
    }
}

TEST(ExecutableImage, FindsTheSectionOfEveryElfKind)
{
    const QByteArray block = sampleBlock();
    for (bool is64 : {false, true}) {
        for (bool bigEndian : {false, true})
            EXPECT_EQ(findIn(elfImage(is64, bigEndian, block).bytes), block) << is64 << bigEndian;
    }
    // Past 0xFF00 sections the count and the names' index move to entry 0.
    ElfImage extended = elfImage(true, false, block);
    // In the 64-bit header 0x3C is the section count and 0x3E the names index; entry 0's size at
    // table+32 then holds the count 3, and its link at table+40 holds the index 1.
    put(extended.bytes, 0x3C, 0, 2);
    put(extended.bytes, 0x3E, 0xFFFF, 2);
    put(extended.bytes, extended.table + 32, 3, 8);
    put(extended.bytes, extended.table + 40, 1, 4);
    EXPECT_EQ(findIn(extended.bytes), block);

    // The section name must match exactly; a longer or a shorter name is not taken.
    EXPECT_TRUE(findIn(elfImage(true, false, block, ".qm_versions").bytes).isEmpty());
    EXPECT_TRUE(findIn(elfImage(true, false, block, ".qm_versio").bytes).isEmpty());
}

TEST(ExecutableImage, BrokenElfFilesHaveNoBlock)
{
    const ElfImage elf = elfImage(true, false, sampleBlock());
    // Offset of the payload section's header, the entry most faults below patch.
    const qsizetype second = elf.table + 2 * elf.entrySize;
    const struct {
        qsizetype pos;
        quint64 value;
        int width;
        const char *what;
    } faults[] = {
        {0x28, quint64(elf.bytes.size()) + 8, 8, "section table past the file"},
        {0x28, ~quint64(0) - 8, 8, "section table offset that wraps"},
        {0x3A, 16, 2, "section entries too small"},
        {0x3C, 0xFF00, 2, "more sections than the file holds"},
        {0x3E, 3, 2, "names section out of range"},
        {second, 0xFFFFFFF0, 4, "name past the names section"},
        {second + 4, 8, 4, "section without contents"},
        {second + 24, quint64(elf.bytes.size()), 8, "contents past the file"},
        {second + 32, ~quint64(0), 8, "contents longer than the file"},
    };
    for (const auto &f : faults) {
        QByteArray broken = elf.bytes;
        put(broken, f.pos, f.value, f.width);
        EXPECT_TRUE(findIn(broken).isEmpty()) << f.what;
    }
    // Unlike the DLL, no prefix may yield the block: the section table is the last part of the
    // image, so any cut loses part of it.
    for (qsizetype size = 0; size < elf.bytes.size(); ++size)
        EXPECT_TRUE(findIn(elf.bytes.left(size)).isEmpty()) << size;
}

TEST(ExecutableImage, FilesWithoutABlockRaiseNoVersionInfo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString elfName = dir.filePath(QStringLiteral("program"));
    const QString textName = dir.filePath(QStringLiteral("notes.txt"));
    const QString bareElfName = dir.filePath(QStringLiteral("bare"));
    const auto write = [](const QString &name, const QByteArray &bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(elfName, elfImage(true, false, sampleBlock()).bytes);
    write(textName, "MZ but not a program");
    // Holds the same block, but under a section name the search does not take.
    write(bareElfName, elfImage(true, false, sampleBlock(), ".data").bytes);

    // The ELF image yields the ProductName written into the sample block.
    EXPECT_EQ(TFileVersionInfo(elfName).ProductName(), QStringLiteral("Elf"));
    // Reaching ADD_FAILURE means the constructor did not throw; the text file, the ELF without the
    // section and the missing file must each throw EFileVersionInfo with this message key.
    for (const QString &name : {textName, bareElfName, dir.filePath(QStringLiteral("missing"))}) {
        try {
            TFileVersionInfo info(name);
            ADD_FAILURE() << qPrintable(name);
        } catch (const EFileVersionInfo &e) {
            EXPECT_EQ(e.message(), QStringLiteral("RsFileUtilsNoVersionInfo"));
        }
    }
}
