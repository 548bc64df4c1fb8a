// Packages as other writers make them: zip headers that disagree in harmless
// fields, main parts under other names, other namespace prefixes, and
// templates or macro-enabled files saved as plain .docx documents.

#include "docx_test_support.h"

#include <QFile>
#include <pugixml.hpp>
#include <zip.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Overwrites the 16-bit or 32-bit field at `offset` of the local header
// (and, when `centralOffset` >= 0, the central header) of entry `name`.
QByteArray patchHeaders(QByteArray zipBytes, const QByteArray &name, int localOffset, int centralOffset,
                        quint32 value, int width)
{
    auto put = [&](qsizetype at) {
        for (int k = 0; k < width; ++k)
            zipBytes[at + k] = char((value >> (8 * k)) & 0xFF);
    };
    for (qsizetype at = zipBytes.indexOf("PK\x03\x04"); at >= 0; at = zipBytes.indexOf("PK\x03\x04", at + 4)) {
        if (zipBytes.mid(at + 30, name.size()) == name)
            put(at + localOffset);
    }
    for (qsizetype at = zipBytes.indexOf("PK\x01\x02"); centralOffset >= 0 && at >= 0;
         at = zipBytes.indexOf("PK\x01\x02", at + 4)) {
        if (zipBytes.mid(at + 46, name.size()) == name)
            put(at + centralOffset);
    }
    return zipBytes;
}

QStringList entryNames(const QString &path)
{
    QStringList names;
    zip_t *za = zip_open(path.toUtf8().constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_close(za);
    return names;
}

QByteArray entry(const QString &path, const char *name)
{
    QByteArray out;
    zip_t *za = zip_open(path.toUtf8().constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return out;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0) {
        out.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen(za, name, 0);
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_close(za);
    return out;
}

class DocxPackagePartsTest : public DocxTest {
protected:
    // Fills {{Name}} with "Ann" in bold, saves, and reads the result back.
    std::unique_ptr<DocxDocument> fillAndReopen(DocxDocument &doc)
    {
        const int at = doc.find(QStringLiteral("{{Name}}"), 0, doc.length());
        EXPECT_GE(at, 0);
        FormatChange bold;
        bold.bold = true;
        doc.setFormat(at, at + 8, bold);
        doc.replace(at, at + 8, QStringLiteral("Ann"));
        const QString out = file(QStringLiteral("out.docx"));
        doc.save(out);
        return DocxDocument::open(out);
    }
};

TEST_F(DocxPackagePartsTest, ZipHeadersThatDifferInHarmlessFieldsOpenButABadCrcIsRefused)
{
    fixtures::DocxFixture fixture;
    fixture.body = fixtures::para(QStringLiteral("Dear {{Name}}"));
    const QString path = file(QStringLiteral("t.docx"));
    ASSERT_TRUE(fixture.write(path));
    const QByteArray good = readAll(path);

    // The local header's time and date differ from the central directory's.
    writeAll(path, patchHeaders(good, "word/document.xml", 10, -1, 0x12345678, 4));
    EXPECT_EQ(fillAndReopen(*DocxDocument::open(path))->text(), QStringLiteral("Dear Ann\r"));

    // A CRC that does not match the content, in both headers.
    writeAll(path, patchHeaders(good, "word/document.xml", 14, 16, 0xDEADBEEF, 4));
    try {
        DocxDocument::open(path);
        ADD_FAILURE() << "opened";
    } catch (const QmError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("word/document.xml of the zip package is damaged")))
            << e.message().toStdString();
    }
}

TEST_F(DocxPackagePartsTest, MainPartAndItsPartsAreFoundThroughRelationships)
{
    fixtures::DocxFixture fixture;
    fixture.mainPart = QStringLiteral("word/document2.xml");
    fixture.body = fixtures::para(QStringLiteral("Dear {{Name}}"));
    fixture.styles = fixtures::stylesXml(QStringLiteral(R"(<w:rFonts w:ascii="Georgia" w:hAnsi="Georgia"/><w:sz w:val="30"/>)"));
    const auto doc = openFixture(fixture);
    EXPECT_EQ(doc->text(), QStringLiteral("Dear {{Name}}\r"));
    EXPECT_EQ(doc->formatAt(0).name, QStringLiteral("Georgia"));
    EXPECT_EQ(doc->formatAt(0).halfPoints, 30);

    const auto back = fillAndReopen(*doc);
    EXPECT_EQ(back->text(), QStringLiteral("Dear Ann\r"));
    EXPECT_TRUE(back->formatAt(5).bold);
    const QStringList names = entryNames(file(QStringLiteral("out.docx")));
    EXPECT_TRUE(names.contains(QStringLiteral("word/document2.xml")));
    EXPECT_FALSE(names.contains(QStringLiteral("word/document.xml")));
}

TEST_F(DocxPackagePartsTest, WordprocessingNamespaceUnderAnyPrefix)
{
    for (const QString prefix : {QStringLiteral("ns0"), QString(), QStringLiteral("wx")}) {
        SCOPED_TRACE(prefix.toStdString());
        const QString p = prefix.isEmpty() ? QString() : prefix + u':';
        const QString a = prefix.isEmpty() ? QStringLiteral("w:") : p;
        fixtures::DocxFixture fixture;
        fixture.wordPrefix = prefix;
        fixture.body = QStringLiteral(R"(<%1p><%1r><%1rPr><%1i/><%1sz %2val="28"/></%1rPr><%1t xml:space="preserve">Dear {{Na</%1t></%1r>)"
                                      R"(<%1r><%1t>me}}</%1t></%1r></%1p>)"
                                      R"(<%1tbl><%1tr><%1tc><%1p><%1r><%1t>cell</%1t></%1r></%1p></%1tc></%1tr></%1tbl>)")
                           .arg(p, a);
        const auto doc = openFixture(fixture);
        EXPECT_EQ(doc->text(), QStringLiteral("Dear {{Name}}\rcell\r\a\a\r"));
        EXPECT_TRUE(doc->formatAt(0).italic);
        EXPECT_EQ(doc->formatAt(0).halfPoints, 28);
        const auto back = fillAndReopen(*doc);
        EXPECT_EQ(back->text(), QStringLiteral("Dear Ann\rcell\r\a\a\r"));
        EXPECT_TRUE(back->formatAt(5).bold);
        EXPECT_TRUE(back->formatAt(5).italic);

        // The saved part declares the namespace it uses for every prefix.
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_string(entry(file(QStringLiteral("out.docx")), "word/document.xml").constData()));
        const pugi::xml_node root = xml.document_element();
        EXPECT_STREQ(root.name(), "w:document");
        EXPECT_STREQ(root.attribute("xmlns:w").value(), "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
        EXPECT_FALSE(root.attribute("xmlns"));
    }
}

TEST_F(DocxPackagePartsTest, PrefixOfAnotherNamespaceNamedWIsKeptApart)
{
    fixtures::DocxFixture fixture;
    fixture.wordPrefix = QStringLiteral("ns0");
    fixture.body = QStringLiteral(R"(<ns0:p><ns0:r><ns0:t>{{Name}}</ns0:t></ns0:r>)"
                                  R"(<w:note xmlns:w="urn:example:notes">not text</w:note></ns0:p>)");
    const auto doc = openFixture(fixture);
    EXPECT_EQ(doc->text(), QStringLiteral("{{Name}}\r"));
    const QByteArray xml = doc->documentXml();
    EXPECT_TRUE(xml.contains(R"(<ns_w:note xmlns:ns_w="urn:example:notes">not text</ns_w:note>)")) << xml.constData();
}

TEST_F(DocxPackagePartsTest, TemplatesAndMacroFilesBuildIntoPlainDocuments)
{
    const char kVbaRel[] = "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
    const struct {
        const char *what;
        const char *mainType;
        bool macros;
    } cases[] = {
        {".docm", "application/vnd.ms-word.document.macroEnabled.main+xml", true},
        {".dotx", "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml", false},
        {".dotm", "application/vnd.ms-word.template.macroEnabledTemplate.main+xml", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::DocxFixture fixture;
        fixture.body = fixtures::para(QStringLiteral("Dear {{Name}}"));
        fixture.mainContentType = QString::fromLatin1(c.mainType);
        if (c.macros) {
            fixture.overrides = QStringLiteral(
                R"(<Override PartName="/word/vbaProject.bin" ContentType="application/vnd.ms-office.vbaProject"/>)"
                R"(<Override PartName="/word/vbaData.xml" ContentType="application/vnd.ms-word.vbaData+xml"/>)");
            fixture.relationships = QStringLiteral(R"(<Relationship Id="rIdVba" Type="%1" Target="vbaProject.bin"/>)")
                                        .arg(QLatin1String(kVbaRel));
            fixture.parts = {
                {QStringLiteral("word/vbaProject.bin"), QByteArray("macros")},
                {QStringLiteral("word/_rels/vbaProject.bin.rels"),
                 QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                            R"(<Relationship Id="rId1" Type="http://schemas.microsoft.com/office/2006/relationships/wordVbaData" Target="vbaData.xml"/></Relationships>)")},
                {QStringLiteral("word/vbaData.xml"), QByteArray("<wne:vbaSuppData xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\"/>")},
            };
        }
        const auto doc = openFixture(fixture, QStringLiteral("template") + QLatin1String(c.what));
        EXPECT_EQ(fillAndReopen(*doc)->text(), QStringLiteral("Dear Ann\r"));

        const QString out = file(QStringLiteral("out.docx"));
        const QByteArray types = entry(out, "[Content_Types].xml");
        EXPECT_TRUE(types.contains(R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"))
            << types.constData();
        EXPECT_FALSE(types.contains("vbaProject")) << types.constData();
        EXPECT_FALSE(types.contains("vbaData")) << types.constData();
        const QStringList names = entryNames(out);
        for (const char *gone : {"word/vbaProject.bin", "word/_rels/vbaProject.bin.rels", "word/vbaData.xml"})
            EXPECT_FALSE(names.contains(QLatin1String(gone))) << gone;
        EXPECT_FALSE(entry(out, "word/_rels/document.xml.rels").contains(kVbaRel));
        EXPECT_TRUE(names.contains(QStringLiteral("word/_rels/document.xml.rels")));
    }
}

} // namespace
