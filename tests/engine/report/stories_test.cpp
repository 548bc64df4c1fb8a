// Tags beyond the main story, laid out as a word processor saves them:
// first-page, odd and even headers over two sections, a footer, a footnote,
// an endnote and a text box with its copy for older readers, in a .docx and
// in an RTF file. Each is listed after the main story's tags, numbered within
// its story, and filled.

#include "fixtures/docx_builder.h"
#include "report_files.h"
#include "support/temp_settings.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/docx/docx_document.h"
#include "engine/word/docx/docx_package.h"
#include "engine/word/rtf/rtf_document.h"
#include "engine/word_report.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fixtures::para;

// Wraps content in a complete XML part whose root is w:<root>, with the shared namespace
// declarations on that root so every prefix the content uses resolves.
QString part(const char *root, const QString &content)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:%1 )")
               .arg(QLatin1String(root))
        + QLatin1String(fixtures::kWordNamespaces) + u'>' + content
        + QStringLiteral("</w:%1>").arg(QLatin1String(root));
}

// One package relationship of the given type; its id is what reference() writes as r:id, and its
// target names a part that the fixture's parts supply under word/.
QString relationship(const char *id, const char *type, const char *target)
{
    return QStringLiteral(R"(<Relationship Id="%1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/%2" Target="%3"/>)")
        .arg(QLatin1String(id), QLatin1String(type), QLatin1String(target));
}

// A header or footer reference for a sectPr: `kind` is header or footer, `type` first, default or
// even, and `id` a relationship id.
QString reference(const char *kind, const char *type, const char *id)
{
    return QStringLiteral(R"(<w:%1Reference w:type="%2" r:id="%3"/>)")
        .arg(QLatin1String(kind), QLatin1String(type), QLatin1String(id));
}

// A text box as Word writes it: DrawingML chosen, VML as the fallback.
QString textBox(const QString &text)
{
    // The same txbxContent goes into the DrawingML choice and the VML fallback, which is why the
    // tests below expect each box's value twice in the saved XML.
    const QString content = QStringLiteral("<w:txbxContent>") + para(text)
        + QStringLiteral("</w:txbxContent>");
    return QStringLiteral(
               R"(<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor>)"
               R"(<a:graphic><a:graphicData><wps:wsp><wps:txbx>%1</wps:txbx></wps:wsp></a:graphicData>)"
               R"(</a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape>)"
               R"(<v:textbox>%1</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>)")
        .arg(content);
}

// Main text, a first section with its own first-page and odd headers, and a
// second with the same odd header, an even header and a footer; a footnote,
// a text box in the main text and one in the first-page header.
fixtures::DocxFixture wordLikeTemplate(const QString &mainText)
{
    fixtures::DocxFixture f;
    // The sectPr in this paragraph's properties ends section 1, so the first-page and default
    // headers belong to it and titlePg makes the first-page one count; the run after it anchors
    // footnote 1, and the box paragraph follows in section 2.
    f.body = para(mainText)
        + QStringLiteral(R"(<w:p><w:pPr><w:sectPr>)") + reference("header", "first", "rIdH1")
        + reference("header", "default", "rIdH2")
        + QStringLiteral(R"(<w:titlePg/></w:sectPr></w:pPr><w:r><w:t>end of one</w:t></w:r>)")
        + QStringLiteral(R"(<w:r><w:footnoteReference w:id="1"/></w:r></w:p>)")
        + textBox(QStringLiteral("Box {{Company}}"));
    // Section 2's references, listed as Header 2 and Footer 2 in the expected rows; it reuses
    // rIdH2, yet header2.xml is listed only once, under section 1.
    f.sectionExtra = reference("header", "default", "rIdH2") + reference("header", "even", "rIdH3")
        + reference("footer", "default", "rIdF1");
    f.relationships = relationship("rIdH1", "header", "header1.xml")
        + relationship("rIdH2", "header", "header2.xml")
        + relationship("rIdH3", "header", "header3.xml")
        + relationship("rIdF1", "footer", "footer1.xml")
        + relationship("rIdN", "footnotes", "footnotes.xml");
    // Footnotes -1 and 0 are the separator and continuation separator; the expected rows hold only
    // footnote 1's {{Note}}, so {{No}} in the continuation separator is never listed or filled.
    f.parts = {
        {QStringLiteral("word/header1.xml"), part("hdr", para("{{Company}} letterhead") + textBox(u"Logo {{Date}}"_qs)).toUtf8()},
        {QStringLiteral("word/header2.xml"), part("hdr", para("{{Company}} {{Company}}")).toUtf8()},
        {QStringLiteral("word/header3.xml"), part("hdr", para("{{Date}}")).toUtf8()},
        {QStringLiteral("word/footer1.xml"), part("ftr", para("Page {{Date}}")).toUtf8()},
        {QStringLiteral("word/footnotes.xml"),
         part("footnotes",
              QStringLiteral(R"(<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>)"
                             R"(<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:t>{{No}}</w:t></w:r></w:p></w:footnote>)"
                             R"(<w:footnote w:id="1"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> See {{Note}}</w:t></w:r></w:p></w:footnote>)"))
             .toUtf8()},
    };
    return f;
}

// Each test gets its own temporary directory and settings; write() records a failed fixture write
// as a test failure but still returns the path, so later checks run against whatever was written.
class Stories : public ::testing::Test {
protected:
    QString write(const fixtures::DocxFixture &f, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(f.write(path));
        return path;
    }

    // Runs discovery on a fresh report that is closed before returning, and formats each tag as
    // its story's display name, the tag name and its number within that story; the tags stay in
    // `labels` for the caller to pass to build().
    static QStringList listed(const QString &path, TLabelsList &labels)
    {
        TWordReport report;
        report.Open(path, false);
        report.FindLabels(labels);
        report.Close();
        QStringList rows;
        for (const TWordLabel *tag : labels)
            rows << QStringLiteral("%1 %2 #%3").arg(tag->Story().DisplayText(), tag->LabelName())
                        .arg(tag->InTextPosition());
        return rows;
    }

    // Fills every row with the value `value` gives its tag and returns the
    // saved result's path.
    QString build(const QString &path, const TLabelsList &labels, bool merged,
                  const std::function<QString(const TWordLabel &)> &value)
    {
        TWordReport report;
        report.Open(path, false);
        for (const TWordLabel *tag : labels)
            report.FindAndReplace(*tag, value(*tag), merged);
        report.BuildResult();
        // The output keeps the template's suffix, so a .docx builds to out.docx and an RTF file to
        // out.rtf, overwriting any earlier result in the directory.
        const QString out = m_dir.filePath(QStringLiteral("out.") + QFileInfo(path).suffix());
        report.SaveResultAs(out);
        return out;
    }

    // One line per story, its display name and its whole text, in the document's story order, so
    // one comparison covers every story.
    static QStringList storyTexts(StoryDocument &doc)
    {
        QStringList texts;
        for (int i = 0; i < doc.storyCount(); ++i)
            texts << doc.storyKind(i).DisplayText() + QStringLiteral(": ") + doc.story(i).text();
        return texts;
    }

    TempSettings m_settings;
    QTemporaryDir m_dir;
};

TEST_F(Stories, AHeaderNamedForTheFirstPageAndTheOthersIsCalledByThePagesItShowsOn)
{
    // A first-page reference counts only in a section with a title page.
    struct Case {
        QString titlePage;
        QString references;
        QString listed;
    };
    // One part referenced both as first-page and as default header: without a title page it is
    // plain Header 1, with titlePg it is named for the first page.
    const QString same = reference("header", "first", "rIdH") + reference("header", "default", "rIdH");
    // The second case shows that an explicit false titlePg counts as none. With no title page, a
    // first-page reference alone still names the header for the first page, while a first and an
    // even reference give it the even pages' name.
    const QList<Case> cases = {
        {QString(), same, QStringLiteral("Header 1 {{Company}} #1")},
        {QStringLiteral(R"(<w:titlePg w:val="0"/>)"), same, QStringLiteral("Header 1 {{Company}} #1")},
        {QStringLiteral("<w:titlePg/>"), same, QStringLiteral("Header 1 (first page) {{Company}} #1")},
        {QString(), reference("header", "first", "rIdH"), QStringLiteral("Header 1 (first page) {{Company}} #1")},
        {QString(), reference("header", "first", "rIdH") + reference("header", "even", "rIdH"),
         QStringLiteral("Header 1 (even pages) {{Company}} #1")},
    };
    for (const Case &c : cases) {
        // A fresh fixture for each case, and each case rewrites t.docx, so one case's references
        // never reach another's file.
        fixtures::DocxFixture f;
        f.body = para(QStringLiteral("Body"));
        f.sectionExtra = c.references + c.titlePage;
        f.relationships = relationship("rIdH", "header", "header1.xml");
        f.parts = {{QStringLiteral("word/header1.xml"), part("hdr", para("{{Company}}")).toUtf8()}};
        TLabelsList labels;
        EXPECT_EQ(listed(write(f, QStringLiteral("t.docx")), labels), QStringList({c.listed}))
            << c.references.toStdString() << c.titlePage.toStdString();
    }
}

TEST_F(Stories, EveryStoryIsListedAfterTheMainOneAndFilled)
{
    const QString mainText = QStringLiteral("Dear {{Name}} of {{Company}}, {{Name}}");
    TLabelsList labels;
    const QStringList rows = listed(write(wordLikeTemplate(mainText), QStringLiteral("t.docx")), labels);
    // Main text first in reading order, then headers and the footer by section, the footnotes, and
    // last the text boxes; the VML copies add no rows, and the box in the first-page header is
    // numbered 2, after the body's box.
    EXPECT_EQ(rows, QStringList({
                        "Main text {{Name}} #1",
                        "Main text {{Company}} #1",
                        "Main text {{Name}} #2",
                        "Header 1 (first page) {{Company}} #1",
                        "Header 1 {{Company}} #1",
                        "Header 1 {{Company}} #2",
                        "Header 2 (even pages) {{Date}} #1",
                        "Footer 2 {{Date}} #1",
                        "Footnotes {{Note}} #1",
                        "Text box 1 {{Company}} #1",
                        "Text box 2 {{Date}} #1",
                    }));

    // The main story's rows are those of the same text without other stories.
    TLabelsList alone;
    fixtures::DocxFixture plain;
    plain.body = para(mainText);
    // Only the first three rows are compared, showing that the other stories shift neither the
    // order nor the numbers of the main text's tags.
    EXPECT_EQ(listed(write(plain, QStringLiteral("plain.docx")), alone), rows.mid(0, 3));

    // Unmerged: each row fills its own occurrence in its own story.
    int n = 0;
    // The counter gives each row a distinct value in row order, so value k in the result shows
    // which row filled which occurrence; for example the first-page header's {{Company}} is row 4.
    const QString out = build(m_dir.filePath(QStringLiteral("t.docx")), labels, false,
                              [&](const TWordLabel &) { return QString::number(++n); });
    auto result = DocxDocument::open(out);
    EXPECT_EQ(storyTexts(*result), QStringList({
                                       "Main text: Dear 1 of 2, 3\rend of one\u0002\r\u0001\r",
                                       "Header 1 (first page): 4 letterhead\r\u0001\r",
                                       "Header 1: 5 6\r",
                                       "Header 2 (even pages): 7\r",
                                       "Footer 2: Page 8\r",
                                       "Footnotes:  See 9\r",
                                       "Text box 1: Box 10\r",
                                       "Text box 2: Logo 11\r",
                                   }));
    // The fallback copies of the text boxes say the same; separators stay.
    const QString xml = QString::fromUtf8(result->documentXml());
    // Two, because the DrawingML and VML copies of the body's box are both rewritten; no {{ is
    // left anywhere in document.xml.
    EXPECT_EQ(xml.count(QStringLiteral("<w:t>10</w:t>")), 2) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("{{")));
    // header1.xml is read straight from the package, so that the fallback copy of the first-page
    // header's box can be checked as well.
    const QString header = QString::fromUtf8(
        DocxPackage::load(out)->read(QStringLiteral("word/header1.xml")).value_or(QByteArray()));
    EXPECT_EQ(header.count(QStringLiteral("<w:t>11</w:t>")), 2) << header.toStdString();
    EXPECT_FALSE(header.contains(QStringLiteral("{{")));
}

TEST_F(Stories, MergedRowsFillEveryStory)
{
    TLabelsList labels;
    const QString path = write(wordLikeTemplate(QStringLiteral("{{Company}}")), QStringLiteral("t.docx"));
    listed(path, labels);
    // Merged, each row fills every occurrence of its tag, here with the lowercased display name.
    // {{Company}} occurs once in the main text, once in the first-page header, twice in Header 1
    // and once in the body's box, hence the count of 5.
    auto result = DocxDocument::open(build(path, labels, true, [](const TWordLabel &tag) {
        return tag.DisplayLabelName().toLower();
    }));
    const QStringList texts = storyTexts(*result);
    EXPECT_EQ(texts.join(u'|').count(QStringLiteral("company")), 5) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("{{")));
}

// RTF with tags written as «Name»: their braces escaped.
QString rtfTags(QString rtf)
{
    // « and » become \{\{ and \}\}, the RTF escapes for literal braces, so the file's text reads
    // {{ and }}.
    return rtf.replace(u"«"_qs, u"\\{\\{"_qs).replace(u"»"_qs, u"\\}\\}"_qs);
}

// The same in RTF: headers for the first, odd and even pages (\headerf,
// \headerr, \headerl) over two sections, a footer, a footnote, an endnote
// (\ftnalt) and text boxes (\shptxt) whose copies for older readers are a
// drawing object with the same text, a picture, and a drawing object with
// other text.
QString rtfLikeTemplate(const QString &mainText)
{
    // \facingp separates odd (\headerr) and even (\headerl) headers, and \headerf is the
    // first-page one. The second footnote's \ftnalt makes it an endnote. The three \shp groups
    // give a \shprslt drawing object with the same text, one whose copy is a picture, and one with
    // other text. \sect ends section 1, and \sectd starts section 2 from the default section
    // properties.
    const QString body = QStringLiteral(
        "\\facingp\\titlepg\\sectd{\\headerf \\pard\\plain «Company» letterhead\\par}"
        "{\\headerr \\pard\\plain «Company» «Company»\\par}\n\\pard\\plain %1\\par\n"
        "end of one{\\super\\chftn}{\\footnote \\pard\\plain {\\super\\chftn} See «Note»\\par}"
        " and{\\super\\chftn}{\\footnote\\ftnalt \\pard\\plain {\\super\\chftn} Also «Note»}\\par\n"
        "{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 202}}"
        "{\\shptxt \\pard\\plain Box «Company»\\par}}"
        "{\\shprslt{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext \\pard\\plain Box «Company»\\par}}}}"
        "{\\shp{\\*\\shpinst{\\shptxt \\pard\\plain Pictured «Name»\\par}}"
        "{\\shprslt{\\pict\\wmetafile8 0102}}}"
        "{\\shp{\\*\\shpinst{\\shptxt \\pard\\plain New «Name»\\par}}"
        "{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext \\pard\\plain Old «Name»\\par}}}}\\par\n"
        "\\sect\\sectd{\\headerr \\pard\\plain «Company»\\par}{\\headerl \\pard\\plain «Date»\\par}"
        "{\\footerr \\pard\\plain Page «Date»}\\pard\\plain two\\par\n")
                       .arg(mainText);
    return rtfTags(body);
}

TEST_F(Stories, RtfStoriesAreListedAfterTheMainOneAndFilledWithTheirCopies)
{
    const QString mainText = QStringLiteral("Dear «Name» of «Company», «Name»");
    const QString path = writeRawRtf(m_dir.filePath(QStringLiteral("t.rtf")), rtfLikeTemplate(mainText));
    TLabelsList labels;
    const QStringList rows = listed(path, labels);
    // Unlike the .docx, section 2 has its own odd header group, so it gets a row as Header 2 (odd
    // pages). The endnote forms an Endnotes story, every \shptxt box is a text box, and the
    // \shprslt copies add no rows.
    EXPECT_EQ(rows, QStringList({
                        "Main text {{Name}} #1",
                        "Main text {{Company}} #1",
                        "Main text {{Name}} #2",
                        "Header 1 (first page) {{Company}} #1",
                        "Header 1 {{Company}} #1",
                        "Header 1 {{Company}} #2",
                        "Header 2 (odd pages) {{Company}} #1",
                        "Header 2 (even pages) {{Date}} #1",
                        "Footer 2 {{Date}} #1",
                        "Footnotes {{Note}} #1",
                        "Endnotes {{Note}} #1",
                        "Text box 1 {{Company}} #1",
                        "Text box 2 {{Name}} #1",
                        "Text box 3 {{Name}} #1",
                    }));

    // The main story's rows are those of the same text without other stories.
    TLabelsList alone;
    // This file has no closing \par after the main text, and its rows must still equal the first
    // three.
    const QString plain = writeRawRtf(m_dir.filePath(QStringLiteral("plain.rtf")),
                                      QStringLiteral("\\pard ") + rtfTags(mainText));
    EXPECT_EQ(listed(plain, alone), rows.mid(0, 3));

    int n = 0;
    // Values v1, v2, and so on in row order, so each value in the result names the row that filled
    // it.
    const QString out = build(path, labels, false,
                              [&](const TWordLabel &) { return QStringLiteral("v%1").arg(++n); });
    RtfDocument result(out);
    // Here the \chftn marks and the shapes add no character: "end of one and" ends at its \par,
    // the shapes' paragraph is an empty \r, \sect gives \f, and section 2 reads "two". The endnote
    // has no \par yet ends in \r.
    EXPECT_EQ(storyTexts(result), QStringList({
                                      "Main text: Dear v1 of v2, v3\rend of one and\r\r\ftwo\r",
                                      "Header 1 (first page): v4 letterhead\r",
                                      "Header 1: v5 v6\r",
                                      "Header 2 (odd pages): v7\r",
                                      "Header 2 (even pages): v8\r",
                                      "Footer 2: Page v9\r",
                                      "Footnotes:  See v10\r",
                                      "Endnotes:  Also v11\r",
                                      "Text box 1: Box v12\r",
                                      "Text box 2: Pictured v13\r",
                                      "Text box 3: New v14\r",
                                  }));
    // The drawing object's copy of the first box says the same; the picture
    // and the copy with other text are left as they were.
    const QByteArray bytes = readBytes(out);
    // v12 appears twice, in the \shptxt box and in its \dptxbxtext copy with the same text; the
    // picture result is unchanged byte for byte, and the copy reading "Old" keeps its tag escaped.
    EXPECT_EQ(bytes.count("v12"), 2) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("{\\pict\\wmetafile8 0102}"));
    EXPECT_TRUE(bytes.contains("Old \\{\\{Name\\}\\}"));
}

TEST_F(Stories, RtfMergedRowsFillEveryStory)
{
    const QString path = writeRawRtf(m_dir.filePath(QStringLiteral("t.rtf")),
                                     rtfLikeTemplate(QStringLiteral("«Company»")));
    TLabelsList labels;
    listed(path, labels);
    // Merged rows fill all occurrences of their tag with the display name in brackets.
    const QString out = build(path, labels, true, [](const TWordLabel &tag) {
        return u'[' + tag.DisplayLabelName() + u']';
    });
    RtfDocument result(out);
    const QString texts = storyTexts(result).join(u'|');
    // Six: one each in the main text, the first-page header, section 2's odd header and the first
    // box, and two in Header 1. The \shprslt copy is not a story, so it is not counted; [Note]
    // comes from the footnote and the endnote.
    EXPECT_EQ(texts.count(QStringLiteral("[Company]")), 6) << texts.toStdString();
    EXPECT_EQ(texts.count(QStringLiteral("[Note]")), 2);
    EXPECT_FALSE(texts.contains(QStringLiteral("{{"))) << texts.toStdString();
}

} // namespace
