// The engine's RTF rendering of a .docx as the preview reads it: layout,
// labels and table formats arrive, and the text stays the document's text.

#include "engine/word/docx/docx_document.h"
#include "engine/word/rtf/rtf_content.h"
#include "fixtures/docx_builder.h"
#include "workpage/rtf_preview_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Normal has 200 after and a line spacing of 276 with the auto rule. Quote inherits that through
// basedOn and adds a 720 left indent, a 360 hanging indent and centring. Grid sets a black top
// border and red inside rules, and gives its first row bold white text on a shaded fill.
const char kStyles[] =
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:pPr><w:spacing w:after="200" w:line="276" w:lineRule="auto"/></w:pPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Quote"><w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="720" w:hanging="360"/><w:jc w:val="center"/></w:pPr></w:style>)"
    R"(<w:style w:type="table" w:styleId="Grid"><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="8" w:color="000000"/>)"
    R"(<w:insideH w:val="single" w:sz="4" w:color="FF0000"/></w:tblBorders></w:tblPr>)"
    R"(<w:tblStylePr w:type="firstRow"><w:rPr><w:b/><w:color w:val="FFFFFF"/></w:rPr><w:tcPr><w:shd w:val="clear" w:fill="1F4E79"/></w:tcPr></w:tblStylePr></w:style>)";

// Number 5 points to abstract list 0, whose level 0 counts from 3 in lowercase Roman numerals
// inside parentheses and indents by 1080.
const char kNumbering[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"x(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="3"/><w:numFmt w:val="lowerRoman"/><w:lvlText w:val="(%1)"/>)x"
    R"(<w:pPr><w:ind w:left="1080" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>)"
    R"(<w:num w:numId="5"><w:abstractNumId w:val="0"/></w:num></w:numbering>)";

QString numbered(const char *text)
{
    // A paragraph on level 0 of list 5, so each call adds the next number.
    return QStringLiteral(R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="5"/></w:numPr></w:pPr><w:r><w:t>%1</w:t></w:r></w:p>)")
        .arg(QLatin1String(text));
}

QString cell(const QString &content, const QString &props = {})
{
    // The tcPr element is written even when props is empty.
    return QStringLiteral("<w:tc><w:tcPr>%1</w:tcPr>%2</w:tc>").arg(props, content);
}

const PreviewParagraph &paragraphOf(const PreviewBody &body, size_t i)
{
    return body.blocks.at(i).paragraph;
}

QString textOf(const PreviewParagraph &p, PreviewInline::Kind kind = PreviewInline::Text)
{
    QString s;
    // Only inlines of the given kind are joined, so the default leaves out list labels.
    for (const PreviewInline &in : p.inlines)
        if (in.kind == kind)
            s += in.text;
    return s;
}

class DocxPreview : public ::testing::Test {
protected:
    // Renders `body` with the styles and numbering above; returns the RTF.
    QByteArray render(const QString &body)
    {
        // Writes a .docx into the fixture's temporary folder and has the engine save it there as
        // RTF. The engine's own text is kept in text_ so tests can compare it with what reads back
        // from the RTF.
        fixtures::DocxFixture fixture;
        fixture.body = body;
        fixture.styles = fixtures::stylesXml({}, QString::fromLatin1(kStyles));
        fixture.numbering = QString::fromLatin1(kNumbering);
        const QString docx = dir_.filePath(QStringLiteral("t.docx"));
        const QString rtf = dir_.filePath(QStringLiteral("t.rtf"));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(fixture.write(docx));
        const auto doc = DocxDocument::open(docx);
        doc->saveAsRtf(rtf);
        text_ = doc->text();
        QFile f(rtf);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // A fresh folder for each test, removed along with the fixture; the files inside it use fixed
    // names.
    QTemporaryDir dir_;
    QString text_;
};

TEST_F(DocxPreview, ParagraphLayoutAndListLabelsLeaveTheTextAsItIs)
{
    const QByteArray rtf = render(
        R"(<w:p><w:r><w:t>Plain {{Name}}</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:pStyle w:val="Quote"/><w:spacing w:before="120"/></w:pPr><w:r><w:rPr><w:caps/><w:vanish/></w:rPr><w:t>quiet</w:t></w:r></w:p>)"
        + numbered("one") + numbered("two"));
    // The engine reads back the document's own text: labels are not part of it.
    EXPECT_EQ(readRtf(rtf).text, text_);

    const PreviewDocument d = readPreviewRtf(rtf);
    ASSERT_EQ(d.body.blocks.size(), 4u);
    const PreviewParagraphFormat &plain = paragraphOf(d.body, 0).format;
    // Spacing arrives in twips as written in the style: 200 after, and 276 with the auto rule kept
    // as a multiple.
    EXPECT_EQ(std::tuple(plain.spaceAfter, plain.lineSpacing, plain.lineMultiple), std::tuple(200, 276, true));
    const PreviewParagraph &quote = paragraphOf(d.body, 1);
    EXPECT_EQ(quote.format.alignment, PreviewParagraphFormat::Center);
    // The 360 hanging indent becomes a first-line indent of -360. The 200 after comes from Normal
    // through basedOn, and the 120 before comes from the paragraph itself.
    EXPECT_EQ(std::tuple(quote.format.leftIndent, quote.format.firstLineIndent, quote.format.spaceBefore,
                         quote.format.spaceAfter), std::tuple(720, -360, 120, 200));
    ASSERT_FALSE(quote.inlines.empty());
    // caps and vanish arrive as caps and hidden on the run's format.
    EXPECT_TRUE(quote.inlines[0].format.caps);
    EXPECT_TRUE(quote.inlines[0].format.hidden);
    // Numbering counts from its start in its own format, indented by its level.
    EXPECT_EQ(textOf(paragraphOf(d.body, 2), PreviewInline::Label), QStringLiteral("(iii)\t"));
    EXPECT_EQ(textOf(paragraphOf(d.body, 3), PreviewInline::Label), QStringLiteral("(iv)\t"));
    EXPECT_EQ(textOf(paragraphOf(d.body, 3)), QStringLiteral("two"));
    EXPECT_EQ(paragraphOf(d.body, 3).format.leftIndent, 1080);
}

TEST_F(DocxPreview, TablesKeepStyleFormatsMergesAndNesting)
{
    // A one-column table inside a cell, followed by an empty paragraph so the cell ends with a
    // paragraph.
    const QString nested = QStringLiteral(R"(<w:tbl><w:tblGrid><w:gridCol w:w="1000"/></w:tblGrid><w:tr>)")
        + cell(fixtures::para(QStringLiteral("inner"))) + QStringLiteral("</w:tr></w:tbl>") + fixtures::para(QString());
    const QByteArray rtf = render(
        QStringLiteral(R"(<w:tbl><w:tblPr><w:tblStyle w:val="Grid"/><w:tblLook w:val="04A0"/></w:tblPr>)"
                       R"(<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="3000"/></w:tblGrid>)")
        + "<w:tr>" + cell(fixtures::para(QStringLiteral("Head")), R"(<w:vMerge w:val="restart"/>)")
        + cell(fixtures::para(QStringLiteral("{{Tag}}"))) + "</w:tr>"
        + "<w:tr>" + cell(fixtures::para(QString()), "<w:vMerge/>") + cell(nested) + "</w:tr></w:tbl>"
        + fixtures::para(QStringLiteral("after")));

    const PreviewDocument d = readPreviewRtf(rtf);
    // The two blocks are the outer table and the "after" paragraph; the nested table lives inside
    // a cell body, not at the top.
    ASSERT_EQ(d.body.blocks.size(), 2u);
    ASSERT_TRUE(d.body.blocks[0].table);
    const PreviewTable &t = *d.body.blocks[0].table;
    ASSERT_EQ(t.rows.size(), 2u);
    const PreviewCell &head = t.rows[0].cells.at(0);
    // The style's header row: white bold text on dark blue, black rule above.
    EXPECT_EQ(head.shading, 0x794E1Fu);
    const PreviewInline &headText = head.body.blocks.at(0).paragraph.inlines.at(0);
    EXPECT_TRUE(headText.format.bold);
    EXPECT_EQ(headText.format.color, 0xFFFFFFu);
    // A border size of 8 eighths of a point is one point, or 20 twips.
    EXPECT_EQ(head.top.width, 20);
    // The style's inside rule lies between the rows, so it becomes the head cell's bottom border.
    EXPECT_EQ(head.bottom.color, 0x0000FFu);
    // The shading comes only from the first-row format, so a cell in the second row has none.
    EXPECT_EQ(t.rows[1].cells.at(1).shading, kAutoColor);
    // The empty cell with a bare vMerge continues the cell above it.
    EXPECT_TRUE(t.rows[1].cells.at(0).mergedUp);
    // Cell edges add up the grid widths, so the second edge lies 3000 past the first, the width of
    // the second column.
    EXPECT_EQ(t.rows[0].cells.at(1).edge - t.rows[0].cells.at(0).edge, 3000);
    const PreviewBody &withTable = t.rows[1].cells.at(1).body;
    ASSERT_FALSE(withTable.blocks.empty());
    ASSERT_TRUE(withTable.blocks.front().table);
    EXPECT_EQ(textOf(withTable.blocks.front().table->rows.at(0).cells.at(0).body.blocks.at(0).paragraph),
              QStringLiteral("inner"));
    EXPECT_EQ(textOf(paragraphOf(d.body, 1)), QStringLiteral("after"));
}

TEST_F(DocxPreview, HeaderAndSectionBreakShowOnThePageButStayOutOfTheText)
{
    fixtures::DocxFixture fixture;
    // The first section ends after the first paragraph; the next starts a page.
    fixture.body = QStringLiteral(R"(<w:p><w:pPr><w:sectPr><w:headerReference w:type="default" r:id="rIdH"/></w:sectPr></w:pPr>)"
                                  R"(<w:r><w:t>Body {{Name}}</w:t></w:r></w:p>)")
        + fixtures::para(QStringLiteral("Next"));
    // The header is reached through relationship rIdH, and parts writes its target as
    // word/header1.xml.
    fixture.relationships = QStringLiteral(
        R"(<Relationship Id="rIdH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)");
    fixture.parts = {{QStringLiteral("word/header1.xml"),
                      QByteArray("<w:hdr ") + fixtures::kWordNamespaces + "><w:p><w:r><w:t>Letterhead {{Name}}</w:t></w:r></w:p></w:hdr>"}};
    const QString docx = dir_.filePath(QStringLiteral("h.docx"));
    const QString rtfPath = dir_.filePath(QStringLiteral("h.rtf"));
    ASSERT_TRUE(fixture.write(docx));
    const auto doc = DocxDocument::open(docx);
    doc->saveAsRtf(rtfPath);
    QFile f(rtfPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    // The header goes into an RTF header group together with its text.
    EXPECT_TRUE(rtf.contains("{\\header ")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("Letterhead")) << rtf.constData();
    // The engine's text leaves out the header and the section break, though the RTF carries both.
    EXPECT_EQ(readRtf(rtf).text, doc->text());
    const PreviewDocument d = readPreviewRtf(rtf);
    ASSERT_EQ(d.body.blocks.size(), 2u);
    EXPECT_EQ(textOf(paragraphOf(d.body, 0)), QStringLiteral("Body {{Name}}"));
    EXPECT_FALSE(paragraphOf(d.body, 0).format.pageBreakBefore);
    // The section break shows in the preview as a page break before the next paragraph.
    EXPECT_TRUE(paragraphOf(d.body, 1).format.pageBreakBefore);
    ASSERT_EQ(d.header.blocks.size(), 1u);
    EXPECT_EQ(textOf(paragraphOf(d.header, 0)), QStringLiteral("Letterhead {{Name}}"));
    // Without titlePg there is no separate first-page header.
    EXPECT_FALSE(d.distinctFirstPage);
}

TEST_F(DocxPreview, ADistinctFirstPageShowsItsOwnHeaderAtItsDistance)
{
    fixtures::DocxFixture fixture;
    fixture.body = fixtures::para(QStringLiteral("Body"));
    const auto reference = [](const char *kind, const char *type, const char *id) {
        return QStringLiteral(R"(<w:%1Reference w:type="%2" r:id="%3"/>)").arg(kind, type, id);
    };
    const auto relationship = [](const char *id, const char *kind, const char *target) {
        return QStringLiteral(R"(<Relationship Id="%1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/%2" Target="%3"/>)")
            .arg(id, kind, target);
    };
    const auto part = [](const char *root, const char *text) {
        return QByteArray("<w:") + root + ' ' + fixtures::kWordNamespaces + "><w:p><w:r><w:t>" + text
            + "</w:t></w:r></w:p></w:" + root + '>';
    };
    // The header and footer distances are given in twips; titlePg turns on the separate first-page
    // header.
    fixture.sectionExtra = reference("header", "default", "rIdH1") + reference("header", "first", "rIdH2")
        + reference("footer", "default", "rIdF1")
        + QStringLiteral(R"(<w:pgMar w:top="1440" w:bottom="1440" w:left="1800" w:right="1800" w:header="600" w:footer="500"/><w:titlePg/>)");
    fixture.relationships = relationship("rIdH1", "header", "header1.xml") + relationship("rIdH2", "header", "header2.xml")
        + relationship("rIdF1", "footer", "footer1.xml");
    fixture.parts = {{QStringLiteral("word/header1.xml"), part("hdr", "Every page {{Name}}")},
                     {QStringLiteral("word/header2.xml"), part("hdr", "First page {{Name}}")},
                     {QStringLiteral("word/footer1.xml"), part("ftr", "Footer of other pages")}};
    const QString docx = dir_.filePath(QStringLiteral("f.docx"));
    const QString rtfPath = dir_.filePath(QStringLiteral("f.rtf"));
    ASSERT_TRUE(fixture.write(docx));
    DocxDocument::open(docx)->saveAsRtf(rtfPath);
    // Reads the RTF straight from its path rather than from bytes already loaded.
    const PreviewDocument d = readPreviewRtfFile(rtfPath);
    EXPECT_TRUE(d.distinctFirstPage);
    ASSERT_EQ(d.header.blocks.size(), 1u);
    // With a distinct first page, the header taken is the first-page one, not the default.
    EXPECT_EQ(textOf(paragraphOf(d.header, 0)), QStringLiteral("First page {{Name}}"));
    // The first page has no footer of its own: it shows none.
    EXPECT_TRUE(d.footer.blocks.empty());
    // pgMar's header 600 and footer 500 pass through as the page's distances.
    EXPECT_EQ(std::pair(d.page.headerDistance, d.page.footerDistance), std::pair(600, 500));
}

} // namespace
