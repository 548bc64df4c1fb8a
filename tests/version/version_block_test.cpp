/*
 * Builds version blocks in memory with the writer, from sample fixed info, two string tables and
 * two translations, and reads them back with TFileVersionInfo::Attach. Most tests change one node
 * of the written tree, or patch bytes of the written block. They check how keys, lengths, binary
 * values and the older layout without a type word are read, and that each broken block makes
 * Attach throw the no-version-info error. The static helpers that turn a language record into an
 * id or a name are checked last.
 */
#include "version/file_version_info.h"
#include "version/version_block_writer.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

VersionBlockContent sampleContent()
{
    VersionBlockContent c;
    c.fileVersion = {1, 0, 2, 3};
    c.productVersion = {4, 5, 6, 7};
    c.fileFlagsMask = 0x0B;
    c.fileFlags = 0x3F; // only debug, pre-release and private build are in the mask
    c.fileOS = 0x40004;
    c.fileType = 2;
    c.fileSubType = 7;
    // The first table holds a value with its own '=' so Items can be seen to keep it; the second
    // lacks FileVersion and has a non-ASCII comment.
    c.tables = {
        {QStringLiteral("040904B0"),
         {{QStringLiteral("CompanyName"), QStringLiteral("Acme")},
          {QStringLiteral("FileVersion"), QStringLiteral("1.0.2.3")},
          {QStringLiteral("ProductName"), QStringLiteral("Widget = Gadget")}}},
        {QStringLiteral("040704E4"),
         {{QStringLiteral("CompanyName"), QStringLiteral("Acme GmbH")},
          {QStringLiteral("Comments"), QStringLiteral("Größe")}}},
    };
    // Each record puts the table key's last four digits in its high word and its first four in its
    // low word, so table "040904B0" is 0x04B00409; the records follow the tables' order.
    c.translations = {0x04B00409, 0x04E40407};
    return c;
}

QByteArray sampleBlock()
{
    return writeVersionNode(versionInfoTree(sampleContent()));
}

VersionNode &stringTable(VersionNode &root, int index)
{
    // The root's first child holds the string tables and its second the translation entry, as the
    // tests below index them.
    return root.children[0].children[index];
}

void expectNoVersionInfo(const QByteArray &block)
{
    try {
        // Only EFileVersionInfo is caught; any other exception escapes and fails the test.
        TFileVersionInfo::Attach(block);
        ADD_FAILURE() << "the block was accepted";
    } catch (const EFileVersionInfo &e) {
        EXPECT_EQ(e.message(), QStringLiteral("RsFileUtilsNoVersionInfo"));
    }
}

} // namespace

TEST(VersionBlock, ReadsFixedInfoStringsLanguagesAndTranslations)
{
    const TFileVersionInfo info = TFileVersionInfo::Attach(sampleBlock());
    EXPECT_EQ(info.BinFileVersion(), QStringLiteral("1.0.2.3"));
    EXPECT_EQ(info.BinProductVersion(), QStringLiteral("4.5.6.7"));
    // Version {1, 0, 2, 3} puts 1 and 0 in the high and low words of the MS part, giving
    // 0x00010000, and 2 and 3 in the LS part, giving 0x00020003.
    EXPECT_EQ(info.FixedInfo().fileVersionMS, 0x00010000u);
    EXPECT_EQ(info.FixedInfo().fileVersionLS, 0x00020003u);
    EXPECT_EQ(info.FileOS(), 0x40004u);
    EXPECT_EQ(info.FileType(), 2u);
    EXPECT_EQ(info.FileSubType(), 7u);
    // 0x3F masked by 0x0B leaves 0x0B, which must equal the three named flags.
    EXPECT_EQ(info.FileFlags(), TFileFlags(ffDebug | ffPreRelease | ffPrivateBuild));

    ASSERT_EQ(info.LanguageCount(), 2);
    EXPECT_EQ(info.Languages(0), 0x04B00409u);
    EXPECT_EQ(info.LanguageIds(1), QStringLiteral("040704e4"));
    EXPECT_EQ(info.LanguageNames(0), QStringLiteral("English (United States)"));
    EXPECT_EQ(info.LanguageNames(1), QStringLiteral("German (Germany)"));
    ASSERT_EQ(info.TranslationCount(), 2);
    EXPECT_EQ(info.Translations(1), 0x04E40407u);
    EXPECT_TRUE(info.TranslationMatchesLanguages());

    // With no call to SetLanguageIndex, the first table is the one read.
    EXPECT_EQ(info.LanguageIndex(), 0);
    EXPECT_EQ(info.Items(), QStringList({QStringLiteral("CompanyName=Acme"), QStringLiteral("FileVersion=1.0.2.3"),
                                         QStringLiteral("ProductName=Widget = Gadget")}));
    EXPECT_EQ(info.ProductName(), QStringLiteral("Widget = Gadget"));
    // A key missing from the selected table reads as an empty string, not an error.
    EXPECT_EQ(info.Comments(), QString());
}

TEST(VersionBlock, LanguageIndexSelectsTheTableAndIsChecked)
{
    TFileVersionInfo info = TFileVersionInfo::Attach(sampleBlock());
    info.SetLanguageIndex(1);
    EXPECT_EQ(info.CompanyName(), QStringLiteral("Acme GmbH"));
    EXPECT_EQ(info.Comments(), QStringLiteral("Größe"));
    // FileVersion exists only in the first table, so it reads empty once the second is selected.
    EXPECT_EQ(info.FileVersion(), QString());
    EXPECT_EQ(info.Items().size(), 2);

    // Valid indexes run from 0 to LanguageCount() - 1; each call below goes outside that range at
    // one end or the other.
    const std::function<void()> outOfRange[] = {
        [&] { info.SetLanguageIndex(info.LanguageCount()); },
        [&] { info.SetLanguageIndex(-1); },
        [&] { info.Languages(2); },
        [&] { info.LanguageIds(-1); },
        [&] { info.LanguageNames(2); },
    };
    for (const auto &call : outOfRange) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EFileVersionInfo &e) {
            EXPECT_EQ(e.message(), QStringLiteral("RsFileUtilsLanguageIndex"));
        }
    }
    // The failed calls left the selection where it was.
    EXPECT_EQ(info.LanguageIndex(), 1);
    EXPECT_EQ(info.CompanyName(), QStringLiteral("Acme GmbH"));
}

TEST(VersionBlock, TableKeyIsCleanedOfPrefixesAndSeparators)
{
    const struct {
        const char *key;
        quint32 record;
    } cases[] = {
        {"0x04090x04B0", 0x04B00409},
        {"0409-04b0", 0x04B00409},
        {"0x0407 0x04E4", 0x04E40407},
    };
    // Before the record is built, "0x" prefixes, dashes and spaces are dropped from the key,
    // leaving eight hex digits in either case: "0409-04b0" gives 0x04B00409.
    for (const auto &c : cases) {
        VersionNode root = versionInfoTree(sampleContent());
        stringTable(root, 0).key = QString::fromLatin1(c.key);
        const TFileVersionInfo info = TFileVersionInfo::Attach(writeVersionNode(root));
        EXPECT_EQ(info.Languages(0), c.record) << c.key;
    }
}

TEST(VersionBlock, BinaryStringValues)
{
    const struct {
        QByteArray bytes;
        const char *text;
    } cases[] = {
        {QByteArray("\xAB", 1), "$AB"},
        {QByteArray("\x34\x12", 2), "$1234"},
        {QByteArray("\x00\x00\x01", 3), "$010000"},
        {QByteArray("\x78\x56\x34\x12", 4), "$12345678"},
        {QByteArray("\x01\x02\x03\x04\x05\x06", 6), ""},
        {QByteArray(), ""},
    };
    // Values of one to four bytes show as "$" and their little-endian number in hex, two digits
    // per byte, so bytes 00 00 01 read 0x010000 and show "$010000". Six bytes, or none, show
    // nothing after "=".
    for (const auto &c : cases) {
        VersionNode root = versionInfoTree(sampleContent());
        // The bytes after the value are not part of it and must not show.
        stringTable(root, 0).children = {VersionNode::binary(QStringLiteral("Build"), c.bytes),
                                         VersionNode::text(QStringLiteral("Next"), QStringLiteral("\xFF\xFF"))};
        const TFileVersionInfo info = TFileVersionInfo::Attach(writeVersionNode(root));
        // value(0) gives an empty string when Items is empty, so a missing entry fails the
        // comparison instead of crashing.
        EXPECT_EQ(info.Items().value(0), QStringLiteral("Build=") + QLatin1String(c.text)) << c.text;
    }
}

TEST(VersionBlock, KeysAndLengthsAsResourceCompilersWriteThem)
{
    VersionNode root = versionInfoTree(sampleContent());
    // A lowercase root key and an uppercase translation key are still found, so these keys are
    // matched without regard to case.
    root.key = QStringLiteral("vs_version_info");
    root.children[1].children[0].key = QStringLiteral("TRANSLATION");
    // A string whose length was stored in bytes, not characters, and one
    // whose text stops at an embedded zero.
    VersionNode &company = stringTable(root, 0).children[0];
    // valueLength now counts the value's bytes rather than its characters, yet the company still
    // reads as "Acme".
    company.valueLength = quint16(company.value.size());
    // The 8-character string holds a zero after "1.0", and the reader stops there.
    stringTable(root, 0).children[1] = VersionNode::text(QStringLiteral("FileVersion"), QString::fromLatin1("1.0\0junk", 8));
    const TFileVersionInfo info = TFileVersionInfo::Attach(writeVersionNode(root));
    EXPECT_EQ(info.CompanyName(), QStringLiteral("Acme"));
    EXPECT_EQ(info.FileVersion(), QStringLiteral("1.0"));
    EXPECT_EQ(info.TranslationCount(), 2);
}

TEST(VersionBlock, AnUnknownPartEndsTheReading)
{
    VersionNode root = versionInfoTree(sampleContent());
    // An unknown child is placed between the string tables and the translation entry. The tables
    // before it are read, the entry after it is not, and no error is raised.
    root.children.insert(root.children.begin() + 1, VersionNode::parent(QStringLiteral("Other"), {}));
    const TFileVersionInfo info = TFileVersionInfo::Attach(writeVersionNode(root));
    EXPECT_EQ(info.LanguageCount(), 2);
    EXPECT_EQ(info.TranslationCount(), 0);
}

TEST(VersionBlock, TranslationMatchesLanguages)
{
    const struct {
        QList<quint32> translations;
        bool exact;
        bool inexact;
    } cases[] = {
        {{0x04B00409, 0x04E40407}, true, true},
        {{0x04E40407}, false, true},
        {{}, false, false},
        {{0x04B00409, 0x04B00410}, false, false},
        {{0x04B00409, 0x04E40407, 0x04E40407}, false, true},
    };
    // exact needs the translations to list each table's record once, in table order. inexact only
    // needs every translation to name an existing table, so one record of two, or a repeated one,
    // still passes. An empty list or a record with no table fails both.
    for (const auto &c : cases) {
        VersionBlockContent content = sampleContent();
        content.translations = c.translations;
        const TFileVersionInfo info = TFileVersionInfo::Attach(writeVersionNode(versionInfoTree(content)));
        EXPECT_EQ(info.TranslationMatchesLanguages(true), c.exact) << c.translations.size();
        EXPECT_EQ(info.TranslationMatchesLanguages(false), c.inexact) << c.translations.size();
    }
}

TEST(VersionBlock, MalformedBlocksHaveNoVersionInfo)
{
    // Each lambda breaks one thing in an otherwise sound tree. The 48-byte case shows the fixed
    // info must keep its full 52 bytes. The uncommented case gives a string table a one-unit
    // value, which is enough to make the block unreadable.
    const std::function<void(VersionNode &)> treeFaults[] = {
        [](VersionNode &root) { root.value[0] = '\xBC'; },                                 // signature
        [](VersionNode &root) { root.key = QStringLiteral("VS_VERSION"); },                // root key
        [](VersionNode &root) { root.value.chop(4); root.valueLength = 48; },              // fixed info size
        [](VersionNode &root) { root.type = 1; },                                          // fixed info as text
        [](VersionNode &root) { stringTable(root, 0).key = QStringLiteral("0409B0"); },    // short table key
        [](VersionNode &root) { stringTable(root, 0).key = QStringLiteral("040904B0AA"); }, // long table key
        [](VersionNode &root) { stringTable(root, 0).valueLength = 1; stringTable(root, 0).value = "\0\0"; },
        [](VersionNode &root) { stringTable(root, 0).children[0].type = 2; },              // entry type
        [](VersionNode &root) { root.children[1].children[0].valueLength = 200; },         // binary past its node
    };
    for (const auto &fault : treeFaults) {
        VersionNode root = versionInfoTree(sampleContent());
        fault(root);
        expectNoVersionInfo(writeVersionNode(root));
    }

    const QByteArray block = sampleBlock();
    // Copies the block and overwrites the 16-bit little-endian word at pos; each node starts with
    // its length, so patching a node's start changes its length.
    const auto patched = [&](qsizetype pos, quint16 word) {
        QByteArray b = block;
        qToLittleEndian(word, b.data() + pos);
        return b;
    };
    // The fixed info is 52 bytes, the only size accepted, since the 48-byte value above is
    // rejected.
    const qsizetype firstChild = 40 + 52; // root header and key, then the fixed info
    expectNoVersionInfo(patched(0, quint16(block.size() + 4)));   // longer than the block
    expectNoVersionInfo(patched(firstChild, 0));                  // a child of no length
    expectNoVersionInfo(patched(firstChild, 4));                  // shorter than its own header
    expectNoVersionInfo(patched(firstChild, quint16(block.size()))); // past its parent
    expectNoVersionInfo(QByteArray());

    // Every shorter copy of the block states a length it does not have.
    for (qsizetype size = 0; size < block.size(); ++size)
        expectNoVersionInfo(block.left(size));
}

TEST(VersionBlock, OldSixteenBitLayout)
{
    // Nodes of length, value length, 8-bit key, value; no type word.
    std::function<QByteArray(const char *, const QByteArray &, const QList<QByteArray> &)> node;
    // Builds one node: a 4-byte header, the key ended by a zero and padded to a multiple of 4, the
    // value, then each child aligned to 4. Both lengths are written into the header last, once the
    // node's size is known.
    node = [](const char *key, const QByteArray &value, const QList<QByteArray> &children) {
        QByteArray out(4, '\0');
        out += QByteArray(key) + '\0';
        while (out.size() % 4) out += '\0';
        out += value;
        for (const QByteArray &child : children) {
            while (out.size() % 4) out += '\0';
            out += child;
        }
        qToLittleEndian(quint16(out.size()), out.data());
        qToLittleEndian(quint16(value.size()), out.data() + 2);
        return out;
    };
    VersionBlockContent content;
    content.fileVersion = {3, 1, 0, 9};
    // The tree holds one string table keyed 040904E4 and one translation record for it.
    const QByteArray block = node("VS_VERSION_INFO", fixedFileInfo(content),
        {node("StringFileInfo", {}, {node("040904E4", {}, {node("CompanyName", QByteArray("Old Co\0", 7), {})})}),
         node("VarFileInfo", {}, {node("Translation", QByteArray("\x09\x04\xE4\x04", 4), {})})});
    const TFileVersionInfo info = TFileVersionInfo::Attach(block);
    EXPECT_EQ(info.BinFileVersion(), QStringLiteral("3.1.0.9"));
    EXPECT_EQ(info.LanguageIds(0), QStringLiteral("040904e4"));
    EXPECT_EQ(info.CompanyName(), QStringLiteral("Old Co"));
    // The four translation bytes are read little-endian, so 09 04 E4 04 becomes 0x04E40409.
    EXPECT_EQ(info.Translations(0), 0x04E40409u);
}

TEST(VersionBlock, LanguageIdsAndNames)
{
    // The low word is printed first, then the high word, each as four lowercase hex digits:
    // 0x0000000C gives "000c0000".
    EXPECT_EQ(TFileVersionInfo::VersionLanguageId(0x04B00409), QStringLiteral("040904b0"));
    EXPECT_EQ(TFileVersionInfo::VersionLanguageId(0x0000000C), QStringLiteral("000c0000"));
    const struct {
        quint16 id;
        const char *name;
    } names[] = {
        {0x0409, "English (United States)"},
        {0x0809, "English (United Kingdom)"},
        {0x040C, "French (France)"},
        {0x0411, "Japanese (Japan)"},
        {0x0000, "Language Neutral"},
    };
    for (const auto &n : names)
        EXPECT_EQ(TFileVersionInfo::VersionLanguageName(n.id), QString::fromLatin1(n.name)) << n.id;
}
