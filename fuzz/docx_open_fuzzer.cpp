// Fuzz target for the .docx reader and editor. The first byte chooses what
// the rest is: a whole package file, the body of word/document.xml inside a
// sound package, or the whole word/styles.xml of a package with a fixed
// body. Whatever opens is then read, edited as a fill does, and written in
// both formats. A mutator of its own nests elements thousands of levels deep,
// which byte mutations alone would take far too long to reach.

#include "common/qm_error.h"
#include "engine/word/docx/docx_document.h"
#include "engine/word/docx/docx_package.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

const char kDecl[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

const char kDocumentStart[] =
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
    R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml"><w:body>)";
const char kDocumentEnd[] = "<w:sectPr/></w:body></w:document>";

const char kStyles[] =
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri"/><w:sz w:val="22"/></w:rPr></w:rPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="H1"><w:basedOn w:val="Normal"/><w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:styleId="Em"><w:rPr><w:i/><w:color w:val="FF0000"/></w:rPr></w:style>)"
    R"(</w:styles>)";

// A body that uses the styles above, for the styles mode.
const char kStyledBody[] =
    R"(<w:p><w:pPr><w:pStyle w:val="H1"/></w:pPr><w:r><w:t>{{Title}}</w:t></w:r></w:p>)"
    R"(<w:p><w:r><w:rPr><w:rStyle w:val="Em"/></w:rPr><w:t xml:space="preserve">a {{B}} </w:t></w:r>)"
    R"(<w:r><w:rPr><w:highlight w:val="yellow"/></w:rPr><w:t>c</w:t></w:r></w:p>)"
    R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>{{C}}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)";

// A sound package (the engine's blank one) with these two parts in it.
bool writePackage(const QString &path, const QByteArray &document, const QByteArray &styles)
{
    try {
        DocxPackage::blank()->write(path, {{QStringLiteral("word/document.xml"), document},
                                           {QStringLiteral("word/styles.xml"), styles}});
        return true;
    } catch (const QmError &) {
        return false;
    }
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void check(bool ok)
{
    if (!ok)
        abort();
}

void exercise(DocxDocument &doc, const QString &folder, bool soundPackage)
{
    const QString text = doc.text();
    check(text.size() == doc.length() && text.endsWith(u'\r'));
    const int len = doc.length();
    const int step = qMax(1, len / 16);
    for (int pos = 0; pos < len; pos += step)
        doc.formatAt(pos);
    doc.formatAt(len - 1);

    // The first few tags, as a fill finds them; the first one is edited.
    int start = -1;
    int end = -1;
    for (int from = 0, found = 0; found < 4; ++found) {
        const int open = doc.find(QStringLiteral("{{"), from, len);
        if (open < 0)
            break;
        check(text.mid(open, 2) == QStringLiteral("{{"));
        const int close = text.indexOf(QStringLiteral("}}"), open + 2);
        if (start < 0) {
            start = open;
            end = close < 0 ? qMin(len, open + 2) : close + 2;
        }
        from = open + 2;
    }
    if (start < 0) {
        start = int(text.size() % 7) % len;
        end = qMin(len, start + 3);
    }

    FormatChange change;
    change.name = QStringLiteral("Fuzz Font");
    change.bold = true;
    change.italic = false;
    change.halfPoints = 31;
    change.color = 0x123456;
    change.highlightIndex = 7;
    try {
        doc.setFormat(start, end, change);
        doc.replace(start, end, QStringLiteral("v\u0416\U0001F600&<>\r\n\t"));
    } catch (const QmError &) {
        // A stretch across a cell end cannot be replaced.
    }
    check(doc.text().size() == doc.length() && doc.text().endsWith(u'\r'));
    doc.formatAt(qMin(start, doc.length() - 1));

    // A damaged entry that was never read is found when a picture is
    // rendered from it or when it is copied.
    try {
        doc.saveAsRtf(folder + QStringLiteral("/out.rtf"));
    } catch (const QmError &) {
        check(!soundPackage);
        return;
    }
    const QString saved = folder + QStringLiteral("/out.docx");
    try {
        doc.save(saved);
    } catch (const QmError &) {
        check(!soundPackage);
        return;
    }
    const auto again = DocxDocument::open(saved);
    check(again->text() == doc.text());
}

// Puts `depth` elements, each inside the one before, right before a random
// tag of the XML (or at its start); 0 when they do not fit in `maxSize`.
size_t insertNesting(uint8_t *data, size_t size, size_t maxSize, std::minstd_rand &random)
{
    static const char *const kNames[] = {"x", "w:r", "w:rPr", "w:b", "w:p", "w:tbl", "w:tc", "w:sdt",
                                         "w:sdtContent", "w:hyperlink", "mc:AlternateContent"};
    const std::string name = kNames[random() % std::size(kNames)];
    const size_t depth = size_t(1) << (random() % 19);   // up to 262,144 levels
    const std::string open = '<' + name + '>';
    const std::string close = "</" + name + '>';
    const size_t added = depth * (open.size() + close.size());
    if (size + added > maxSize)
        return 0;
    std::vector<size_t> tags{1};
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == '<')
            tags.push_back(i);
    }
    const size_t at = tags[random() % tags.size()];
    std::string nest;
    nest.reserve(added);
    for (size_t i = 0; i < depth; ++i)
        nest += open;
    for (size_t i = 0; i < depth; ++i)
        nest += close;
    std::memmove(data + at + added, data + at, size - at);
    std::memcpy(data + at, nest.data(), added);
    return size + added;
}

} // namespace

// Now and then, in the modes whose input is XML, nests elements deeply;
// otherwise mutates as libFuzzer does.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    if (size >= 1 && data[0] % 3 != 0 && random() % 16 == 0) {
        if (const size_t grown = insertNesting(data, size, maxSize, random))
            return grown;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Outside the working folder, which libFuzzer may use as the corpus.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/docx_open_fuzzer-XXXXXX"));
    if (size < 1 || !folder.isValid())
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QString input = folder.filePath(QStringLiteral("in.docx"));

    bool written = false;
    switch (data[0] % 3) {
    case 0:
        written = writeFile(input, rest);
        break;
    case 1:
        written = writePackage(input, QByteArray(kDecl) + kDocumentStart + rest + kDocumentEnd,
                               QByteArray(kDecl) + kStyles);
        break;
    default:
        written = writePackage(input, QByteArray(kDecl) + kDocumentStart + kStyledBody + kDocumentEnd, rest);
        break;
    }
    if (!written)
        return 0;

    std::unique_ptr<DocxDocument> doc;
    try {
        doc = DocxDocument::open(input);
    } catch (const QmError &) {
        return 0;
    }
    exercise(*doc, folder.path(), data[0] % 3 != 0);
    return 0;
}
