// Opening and saving .docx packages: refused inputs, entries copied as they
// were, safe writes, blank documents, the Word-made corpus and other readers.

#include "docx_test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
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

struct Entry {
    QString name;
    int method = 0;
    quint32 crc = 0;
    QByteArray stored;  // the compressed bytes
};

// The entries of a zip as stored, in order.
std::vector<Entry> entries(const QString &path)
{
    std::vector<Entry> out;
    zip_t *za = zip_open(path.toUtf8().constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        Entry e{QString::fromUtf8(st.name), st.comp_method, st.crc, {}};
        e.stored.resize(qsizetype(st.comp_size));
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), ZIP_FL_COMPRESSED);
        if (f) {
            zip_fread(f, e.stored.data(), st.comp_size);
            zip_fclose(f);
        }
        out.push_back(e);
    }
    zip_close(za);
    return out;
}

// Every entry but word/document.xml is stored exactly as in `original`.
void expectOtherEntriesUnchanged(const QString &original, const QString &saved)
{
    const auto a = entries(original);
    const auto b = entries(saved);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        if (a[i].name == QLatin1String("word/document.xml"))
            continue;
        EXPECT_EQ(a[i].method, b[i].method) << a[i].name.toStdString();
        EXPECT_EQ(a[i].crc, b[i].crc) << a[i].name.toStdString();
        EXPECT_TRUE(a[i].stored == b[i].stored) << a[i].name.toStdString();
    }
}

// Sets the uncompressed size the zip declares for `name`, in its local
// header and in the central directory.
QByteArray withDeclaredSize(QByteArray zipBytes, const QByteArray &name, quint32 size)
{
    auto put = [&](qsizetype at) {
        for (int k = 0; k < 4; ++k)
            zipBytes[at + k] = char((size >> (8 * k)) & 0xFF);
    };
    for (qsizetype at = zipBytes.indexOf("PK\x03\x04"); at >= 0; at = zipBytes.indexOf("PK\x03\x04", at + 4)) {
        if (zipBytes.mid(at + 30, name.size()) == name)
            put(at + 22);
    }
    for (qsizetype at = zipBytes.indexOf("PK\x01\x02"); at >= 0; at = zipBytes.indexOf("PK\x01\x02", at + 4)) {
        if (zipBytes.mid(at + 46, name.size()) == name)
            put(at + 24);
    }
    return zipBytes;
}

// The package at `path` with the entry `name` holding `content` instead.
QByteArray withEntry(const QString &path, const char *name, const QByteArray &content)
{
    zip_t *za = zip_open(path.toUtf8().constData(), 0, nullptr);
    if (!za)
        return {};
    zip_file_add(za, name, zip_source_buffer(za, content.constData(), zip_uint64_t(content.size()), 0),
                 ZIP_FL_OVERWRITE);
    zip_close(za);
    return readAll(path);
}

// `levels` elements named `name`, each inside the one before.
QString nested(int levels, const QString &name)
{
    return QStringLiteral("<%1>").arg(name).repeated(levels) + QStringLiteral("</%1>").arg(name).repeated(levels);
}

QByteArray oleFile(const QStringList &streams)
{
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes += QByteArray(504, '\0');
    for (const QString &name : streams) {
        for (const QChar c : name) {
            bytes += char(c.unicode());
            bytes += '\0';
        }
        bytes += QByteArray(64, '\0');
    }
    return bytes;
}

class DocxPackageTest : public DocxTest {
protected:
    QString validDocx(const QString &name, const std::vector<std::pair<QString, QByteArray>> &parts = {})
    {
        fixtures::DocxFixture fixture;
        fixture.body = fixtures::para(QStringLiteral("Hello {{Name}}"));
        fixture.styles = fixtures::stylesXml(QStringLiteral(R"(<w:sz w:val="24"/>)"));
        fixture.parts = parts;
        const QString path = file(name);
        EXPECT_TRUE(fixture.write(path));
        return path;
    }
};

TEST_F(DocxPackageTest, RefusesBadInputNamingTheFileAndReason)
{
    const QByteArray good = readAll(validDocx(QStringLiteral("good.docx")));
    const QByteArray bomb = readAll(validDocx(QStringLiteral("bomb.docx"),
                                              {{QStringLiteral("word/media/zeros.bin"), QByteArray(6 << 20, '\0')}}));
    QByteArray manyLarge = good;
    fixtures::DocxFixture many;
    many.body = fixtures::para(QStringLiteral("x"));
    for (int i = 0; i < 300; ++i)
        many.parts.push_back({QStringLiteral("word/media/p%1.bin").arg(i), QByteArray("abc")});
    ASSERT_TRUE(many.write(file(QStringLiteral("many.docx"))));
    manyLarge = readAll(file(QStringLiteral("many.docx")));
    for (int i = 0; i < 300; ++i)
        manyLarge = withDeclaredSize(manyLarge, QStringLiteral("word/media/p%1.bin").arg(i).toUtf8(), 4u << 20);

    fixtures::DocxFixture noDocument;
    noDocument.body = QStringLiteral("<w:p/>");
    ASSERT_TRUE(noDocument.write(file(QStringLiteral("nodoc.docx"))));
    QByteArray withoutDocument = readAll(file(QStringLiteral("nodoc.docx")));
    withoutDocument.replace("word/document.xml", "word/documenX.xml");

    fixtures::DocxFixture malformed;
    malformed.body = QStringLiteral("<w:p><w:r><w:t>unclosed</w:r></w:p>");
    ASSERT_TRUE(malformed.write(file(QStringLiteral("malformed.docx"))));

    const auto written = [&](const fixtures::DocxFixture &fixture) {
        EXPECT_TRUE(fixture.write(file(QStringLiteral("crafted.docx"))));
        return readAll(file(QStringLiteral("crafted.docx")));
    };
    fixtures::DocxFixture deepRun;
    deepRun.body = QStringLiteral("<w:p><w:r><w:rPr>%1</w:rPr><w:t>{{Name}}</w:t></w:r></w:p>")
                       .arg(nested(200000, QStringLiteral("w:b")));
    fixtures::DocxFixture deepStyles;
    deepStyles.body = fixtures::para(QStringLiteral("{{Name}}"));
    deepStyles.styles = fixtures::stylesXml(nested(2000, QStringLiteral("w:i")));
    fixtures::DocxFixture deepRelationships = deepStyles;
    deepRelationships.styles.clear();
    deepRelationships.relationships = nested(2000, QStringLiteral("x"));
    fixtures::DocxFixture surrogate;
    surrogate.body = QStringLiteral("<w:p><w:r><w:t>&#xD800;{{Name}}</w:t></w:r></w:p>");
    const auto entryNamed = [&](const char *name) {
        fixtures::DocxFixture fixture;
        fixture.body = fixtures::para(QStringLiteral("{{Name}}"));
        fixture.parts = {{QString::fromUtf8(name), QByteArray("x")}};
        return written(fixture);
    };
    const QByteArray notUtf8 = QByteArray("<w:document ") + fixtures::kWordNamespaces
        + "><w:body><w:p><w:r><w:t>caf\xE9 {{Name}}</w:t></w:r></w:p></w:body></w:document>";

    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty file", QByteArray(), "it is not a Word document"},
        {"text file", QByteArray("Dear {{Name}},\n"), "it is not a Word document"},
        {"truncated zip", good.left(good.size() / 2), "the zip package is damaged"},
        {"zip header and garbage", QByteArray("PK\x03\x04") + QByteArray(200, 'x'), "the zip package is damaged"},
        {"no word/document.xml", withoutDocument, "the package holds no word/document.xml"},
        {"malformed XML", readAll(file(QStringLiteral("malformed.docx"))), "word/document.xml is not well-formed XML"},
        {"encrypted package", oleFile({QStringLiteral("EncryptionInfo"), QStringLiteral("EncryptedPackage")}), "the document is password-protected"},
        {"binary .doc", oleFile({QStringLiteral("WordDocument")}), "it is a Word 97-2003 document"},
        {"entry past the size limit", withDeclaredSize(good, "word/document.xml", 300u << 20),
         "the entry word/document.xml is too large to open safely"},
        {"compression ratio of a bomb", bomb, "the entry word/media/zeros.bin is compressed too strongly"},
        {"whole package past the limit", manyLarge, "the package is too large to open safely"},
        {"run properties nested 200,000 deep", written(deepRun),
         "word/document.xml nests its elements more than 1000 levels deep"},
        {"styles nested too deep", written(deepStyles), "word/styles.xml nests its elements more than"},
        {"relationships nested too deep", written(deepRelationships),
         "word/_rels/document.xml.rels nests its elements more than"},
        {"a byte that is not UTF-8", withEntry(validDocx(QStringLiteral("latin.docx")), "word/document.xml", notUtf8),
         "word/document.xml holds text that is not valid UTF-8"},
        {"a character reference to a surrogate", written(surrogate),
         "word/document.xml holds text that is not valid UTF-8"},
        {"entry name with ..", entryNamed("word/../../evil.sh"), "the zip package is damaged (the entry \"word/../../evil.sh\""},
        {"absolute entry name", entryNamed("/etc/evil"), "the zip package is damaged"},
        {"entry name with a drive", entryNamed("C:/evil"), "the zip package is damaged"},
        {"entry name with backslashes", entryNamed("word\\..\\..\\evil"), "the zip package is damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("bad.docx"));
        writeAll(path, c.bytes);
        try {
            DocxDocument::open(path);
            ADD_FAILURE() << "opened";
        } catch (const QmError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open \"%1\": ").arg(path))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
    }
    // A converted copy's errors name the original.
    try {
        DocxDocument::open(file(QStringLiteral("malformed.docx")), QStringLiteral("/home/u/letter.doc"));
        ADD_FAILURE() << "opened";
    } catch (const QmError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open \"/home/u/letter.doc\": word/document.xml")));
    }
    for (const QString &path : {file(QStringLiteral("missing.docx")), dir_.path()}) {
        try {
            DocxDocument::open(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const QmError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open \"%1\": ").arg(path)));
        }
    }
}

TEST_F(DocxPackageTest, SaveRewritesOnlyTheDocumentPartAndLeavesTheTemplateAlone)
{
    const QString templ = validDocx(QStringLiteral("template.docx"),
                                    {{QStringLiteral("word/media/image1.png"), fixtures::tinyPng()},
                                     {QStringLiteral("word/header1.xml"), QByteArray("<w:hdr/>")}});
    const QByteArray templateBytes = readAll(templ);
    const auto doc = DocxDocument::open(templ);
    const int at = doc->find(QStringLiteral("{{Name}}"), 0, doc->length());
    doc->replace(at, at + 8, QStringLiteral("Ann"));
    const QString out = file(QStringLiteral("out.docx"));
    doc->save(out);
    EXPECT_EQ(readAll(templ), templateBytes);
    expectOtherEntriesUnchanged(templ, out);
    EXPECT_EQ(DocxDocument::open(out)->text(), QStringLiteral("Hello Ann\r"));

    // A clone is independent of its source.
    const auto copy = doc->clone();
    copy->replace(0, 5, QStringLiteral("Bye"));
    EXPECT_EQ(doc->text(), QStringLiteral("Hello Ann\r"));
    EXPECT_EQ(copy->text(), QStringLiteral("Bye Ann\r"));
}

TEST_F(DocxPackageTest, DocumentPartInUtf16IsWrittenBackAsUtf8)
{
    const QString path = validDocx(QStringLiteral("utf16.docx"));
    zip_t *za = zip_open(path.toUtf8().constData(), 0, nullptr);
    ASSERT_TRUE(za);
    const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16" standalone="yes"?>)"
                                       R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                                       R"(<w:body><w:p><w:r><w:t>Grüße {{X}}</w:t></w:r></w:p></w:body></w:document>)");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(xml.utf16()), xml.size() * 2);
    zip_source_t *src = zip_source_buffer(za, utf16.constData(), zip_uint64_t(utf16.size()), 0);
    ASSERT_GE(zip_file_add(za, "word/document.xml", src, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(za), 0);
    const auto doc = DocxDocument::open(path);
    EXPECT_EQ(doc->text(), QString::fromUtf8("Grüße {{X}}\r"));
    const QString out = file(QStringLiteral("utf8.docx"));
    doc->save(out);
    EXPECT_TRUE(doc->documentXml().startsWith(R"(<?xml version="1.0" encoding="UTF-8")"));
    EXPECT_EQ(DocxDocument::open(out)->text(), doc->text());
}

TEST_F(DocxPackageTest, FailedWriteLeavesNoFile)
{
    const auto doc = DocxDocument::open(validDocx(QStringLiteral("t.docx")));
    const QString blocker = file(QStringLiteral("plainfile"));
    writeAll(blocker, "x");
    for (const QString &target : {file(QStringLiteral("no/such/folder/out.docx")), blocker + QStringLiteral("/out.docx"),
                                  dir_.path()}) {
        SCOPED_TRACE(target.toStdString());
        const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_THROW(doc->save(target), QmError);
        EXPECT_THROW(doc->saveAsRtf(target), QmError);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}

TEST_F(DocxPackageTest, BlankDocumentIsAValidPackage)
{
    const auto doc = DocxDocument::createBlank();
    EXPECT_EQ(doc->text(), QStringLiteral("\r"));
    doc->replace(0, 0, QStringLiteral("Pasted\ttext"));
    const QString out = file(QStringLiteral("blank.docx"));
    doc->save(out);
    EXPECT_EQ(DocxDocument::open(out)->text(), QStringLiteral("Pasted\ttext\r"));
    EXPECT_EQ(doc->formatAt(0).name, QStringLiteral("Calibri"));
}

// RTF rendering: structure and formats, and LibreOffice reads it back.
TEST_F(DocxPackageTest, SavesAnRtfRenderingOfTheStory)
{
    fixtures::DocxFixture fixture;
    fixture.body = QString::fromUtf8(
        R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:rPr><w:b/><w:color w:val="FF0000"/><w:highlight w:val="yellow"/></w:rPr><w:t>Bold {red}</w:t></w:r>)"
        R"(<w:r><w:tab/><w:t>Привет</w:t><w:br/><w:t>next</w:t></w:r></w:p>)"
        R"(<w:tbl><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>c1</w:t></w:r></w:p></w:tc>)"
        R"(<w:tc><w:p><w:r><w:t>c2</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)"
        R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="635000" cy="635000"/><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed="rIdImg"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)"
        R"(<w:r><w:br w:type="page"/><w:t>end</w:t></w:r></w:p>)");
    fixture.relationships = QStringLiteral(
        R"(<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.png"/>)");
    fixture.parts = {{QStringLiteral("word/media/image1.png"), fixtures::tinyPng()}};
    const auto doc = openFixture(fixture);
    const QString rtfPath = file(QStringLiteral("out.rtf"));
    doc->saveAsRtf(rtfPath);
    const QByteArray rtf = readAll(rtfPath);
    for (const char *piece : {"{\\rtf1", "\\qc", "\\b", "\\cf1", "\\highlight2", "Bold \\{red\\}", "\\tab",
                              "\\u1055?", "\\line", "\\trowd", "\\trleft-108", "\\cellx2892\\cellx4892", "c1}\\cell", "\\row",
                              "\\pngblip\\picw1\\pich1\\picwgoal1000\\pichgoal1000", "\\page"}) {
        EXPECT_TRUE(rtf.contains(piece)) << piece;
    }

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QProcess soffice;
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("lo-profile")),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                   QStringLiteral("--outdir"), dir_.path(), rtfPath});
    ASSERT_TRUE(soffice.waitForFinished(120000));
    const QString txt = QString::fromUtf8(readAll(file(QStringLiteral("out.txt"))));
    EXPECT_TRUE(txt.contains(QStringLiteral("Bold {red}\tПривет"))) << txt.toStdString();
    EXPECT_TRUE(txt.contains(QStringLiteral("c1"))) << txt.toStdString();
    EXPECT_TRUE(txt.contains(QStringLiteral("end"))) << txt.toStdString();
}

// RTF has no way to share a picture: a picture repeated many times is written
// in full until a budget is spent, and as an empty frame of its size after.
TEST_F(DocxPackageTest, RtfRenderingOfARepeatedLargePictureStaysBounded)
{
    QByteArray large = fixtures::tinyPng();
    const QByteArray side("\x00\x00\x10\x00", 4);   // 4096 pixels
    large.replace(16, 4, side);
    large.replace(20, 4, side);
    fixtures::DocxFixture fixture;
    const QString picture = QStringLiteral(
        R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="635000" cy="317500"/><a:graphic><a:graphicData><pic:pic>)"
        R"(<pic:blipFill><a:blip r:embed="rIdImg"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)");
    fixture.body = picture.repeated(100);
    fixture.relationships = QStringLiteral(
        R"(<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.png"/>)");
    fixture.parts = {{QStringLiteral("word/media/image1.png"), large}};
    const QString rtfPath = file(QStringLiteral("out.rtf"));
    openFixture(fixture)->saveAsRtf(rtfPath);
    const QByteArray rtf = readAll(rtfPath);
    EXPECT_EQ(rtf.count("{\\pict\\pngblip\\picw4096\\pich4096\\picwgoal1000\\pichgoal500\n"), 100);
    const qsizetype whole = rtf.count(large.toHex().left(64));
    EXPECT_GE(whole, 1);
    EXPECT_LE(whole, 4);
}

TEST_F(DocxPackageTest, PythonDocxOpensASavedResult)
{
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import docx")}) != 0)
        GTEST_SKIP() << "python3-docx is not installed";
    const auto doc = openBody(fixtures::para(QStringLiteral("Dear {{Name}},"))
                              + QStringLiteral(R"(<w:tbl><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>{{Cell}}</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>)"));
    for (const auto &[tag, value] : {std::pair{QStringLiteral("{{Name}}"), QStringLiteral("Anna\nSmith")},
                                     std::pair{QStringLiteral("{{Cell}}"), QStringLiteral("Zürich")}}) {
        const int at = doc->find(tag, 0, doc->length());
        doc->replace(at, at + int(tag.size()), value);
    }
    const QString out = file(QStringLiteral("py.docx"));
    doc->save(out);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, docx\n"
                                 "d = docx.Document(sys.argv[1])\n"
                                 "print(d.paragraphs[0].text)\n"
                                 "print(d.tables[0].cell(0, 0).text)\n"),
                  out});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), QStringLiteral("Dear Anna\nSmith,\nZürich\n"));
}

TEST_F(DocxPackageTest, CorpusDocumentsOpenAndSaveUnchanged)
{
    const QDir corpus(QStringLiteral(QM_SOURCE_ROOT "/../shared/corpus/docx"));
    const QStringList files = corpus.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus at " << corpus.path().toStdString();
    QStringList saved;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString source = corpus.filePath(name);
        try {
            const auto doc = DocxDocument::open(source);
            const QString text = doc->text();
            EXPECT_TRUE(text.endsWith(u'\r'));
            for (int pos = 0; pos < doc->length(); pos += 97)
                doc->formatAt(pos);
            const QString out = file(QStringLiteral("unchanged-") + name);
            doc->save(out);
            saved << out;
            expectOtherEntriesUnchanged(source, out);
            EXPECT_EQ(DocxDocument::open(out)->text(), text);
            doc->saveAsRtf(file(QStringLiteral("corpus.rtf")));

            // Edits on real structure keep text and XML in step.
            FormatChange format;
            format.bold = true;
            format.halfPoints = 19;
            for (int i = 0, at = doc->find(QStringLiteral("e"), 0, doc->length()); i < 40 && at >= 0;
                 ++i, at = doc->find(QStringLiteral("e"), 0, doc->length())) {
                doc->setFormat(at, at + 1, format);
                doc->replace(at, at + 1, QStringLiteral("E\n"));
            }
            expectConsistent(*doc);
            const QString edited = file(QStringLiteral("edited-") + name);
            doc->save(edited);
            saved << edited;
            EXPECT_EQ(DocxDocument::open(edited)->text(), doc->text());
        } catch (const QmError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import docx")}) != 0)
        return;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import sys, docx\n"
                                            "for path in sys.argv[1:]:\n"
                                            "    d = docx.Document(path)\n"
                                            "    [p.text for p in d.paragraphs]\n")}
                     + saved);
    ASSERT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

// Documents whose elements are moved, copied and dropped at random open,
// take edits and keep text and XML in step.
TEST_F(DocxPackageTest, MangledStructureIsHandledSafely)
{
    const QDir corpus(QStringLiteral(QM_SOURCE_ROOT "/../shared/corpus/docx"));
    const QStringList names = corpus.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        GTEST_SKIP() << "no corpus";
    QRandomGenerator random(5);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const QString source = corpus.filePath(names[round % names.size()]);
        pugi::xml_document xml;
        const QByteArray original = DocxDocument::open(source)->documentXml();
        ASSERT_TRUE(xml.load_buffer(original.constData(), size_t(original.size())));
        std::vector<pugi::xml_node> elements;
        xml.document_element().find_node([&](pugi::xml_node n) {
            if (n.type() == pugi::node_element)
                elements.push_back(n);
            return false;
        });
        for (int k = 0; k < 4; ++k) {
            pugi::xml_node a = elements[random.bounded(int(elements.size()))];
            pugi::xml_node b = elements[random.bounded(int(elements.size()))];
            bool inside = false;
            for (pugi::xml_node x = b; x; x = x.parent())
                inside = inside || x == a;
            const int op = random.bounded(3);
            if (op == 0) {
                a.parent().remove_child(a);
                break;
            }
            if (!inside && op == 1)
                b.append_move(a);
            else if (!inside)
                b.prepend_copy(a);
        }
        struct Writer : pugi::xml_writer {
            QByteArray out;
            void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
        } writer;
        xml.save(writer, "", pugi::format_raw);

        const QString path = file(QStringLiteral("mangled.docx"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(source, path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        zip_t *za = zip_open(path.toUtf8().constData(), 0, nullptr);
        ASSERT_TRUE(za);
        zip_file_add(za, "word/document.xml",
                     zip_source_buffer(za, writer.out.constData(), zip_uint64_t(writer.out.size()), 0), ZIP_FL_OVERWRITE);
        ASSERT_EQ(zip_close(za), 0);

        const auto doc = DocxDocument::open(path);
        FormatChange bold;
        bold.bold = true;
        bold.name = QStringLiteral("Arial");
        for (int e = 0; e < 10; ++e) {
            const int n = doc->length();
            const int start = random.bounded(n);
            const int end = std::min(n, start + random.bounded(10));
            doc->setFormat(start, end, bold);
            doc->formatAt(start);
            try {
                doc->replace(start, end, QStringLiteral("v\nw"));
            } catch (const QmError &) {
            }
        }
        expectConsistent(*doc);
        doc->saveAsRtf(file(QStringLiteral("mangled.rtf")));
    }
}

} // namespace
