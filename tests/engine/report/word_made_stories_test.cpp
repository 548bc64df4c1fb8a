// Word-made documents with tags put by code into their headers, footers,
// footnotes and text boxes: a .docx with first-page, odd and even headers
// and footers, and an RTF file with a first-page header and an odd-page
// footer. Every tag is listed, the main text's rows stay as they were, and a
// build fills them all.

#include "report_files.h"
#include "support/temp_settings.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/docx/docx_package.h"
#include "engine/word/document_opener.h"
#include "engine/word_report.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The sample documents sit in a shared corpus next to the source root, and each test skips itself
// when its sample is missing.
const QString kCorpus = QStringLiteral(QM_SOURCE_ROOT "/../shared/corpus/");

// A text box as Word writes it: DrawingML chosen, VML as the fallback copy.
QByteArray textBox(const char *text)
{
    // The same paragraph goes into both the DrawingML copy and the VML copy, so each box holds its
    // tag twice in the part's XML.
    const QByteArray content = QByteArray("<w:txbxContent><w:p><w:r><w:t>") + text
        + "</w:t></w:r></w:p></w:txbxContent>";
    return "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
           "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"1\""
           " behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
           "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
           "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
           "<wp:extent cx=\"1828800\" cy=\"457200\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
           "<wp:wrapNone/><wp:docPr id=\"90\" name=\"Text Box 90\"/><wp:cNvGraphicFramePr/>"
           "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
           "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
           "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
           "<a:ext cx=\"1828800\" cy=\"457200\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
           "</wps:spPr><wps:txbx>" + content + "</wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>"
           "</wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape id=\"Text Box 90\""
           " o:spid=\"_x0000_s1090\" type=\"#_x0000_t202\" style=\"width:2in;height:36pt\">"
           "<v:textbox>" + content + "</v:textbox></v:shape></w:pict></mc:Fallback>"
           "</mc:AlternateContent></w:r></w:p>";
}

// `xml` with `what` replaced by `by`, failing the test when `what` is absent.
QByteArray edited(QByteArray xml, const QByteArray &what, const QByteArray &by)
{
    // A missing anchor only records a failure, and the test goes on with the XML unchanged.
    EXPECT_TRUE(xml.contains(what)) << what.toStdString();
    // QByteArray::replace changes every occurrence, so an anchor that appears more than once is
    // edited in each place.
    return xml.replace(what, by);
}

// listAndBuild writes into m_dir and keeps the result's path in m_result, so a test can reopen the
// written file afterwards.
class WordMadeStories : public ::testing::Test {
protected:
    // Lists the tags of `path` as "story tag", then fills each distinct tag
    // with its name in brackets (merged) and returns the result's stories.
    QStringList listAndBuild(const QString &path, QStringList &rows)
    {
        // Tags are listed by a report that is opened, searched and closed in its own scope, so the
        // build below starts from a fresh report on the same template.
        TLabelsList labels;
        {
            TWordReport report;
            report.Open(path, false);
            report.FindLabels(labels);
            report.Close();
        }
        // Each row is the story's display text followed by the label, for example "Text box 1
        // {{Box}}".
        for (const TWordLabel *tag : labels)
            rows << tag->Story().DisplayText() + u' ' + tag->LabelName();
        TWordReport report;
        report.Open(path, false);
        for (const TWordLabel *tag : labels)
            report.FindAndReplace(*tag, u'[' + tag->DisplayLabelName() + u']', true);
        report.BuildResult();
        const QString out = m_dir.filePath(QStringLiteral("result.") + report.ResultSuffix());
        report.SaveResultAs(out);
        m_result = out;
        QStringList stories;
        // The result is reopened, and each story is listed as its kind's display text, a colon and
        // the story's text.
        auto doc = openStoryDocument(out);
        for (int i = 0; i < doc->storyCount(); ++i)
            stories << doc->storyKind(i).DisplayText() + u": "_qs + doc->story(i).text();
        return stories;
    }

    TempSettings m_settings;
    QTemporaryDir m_dir;
    QString m_result;
};

TEST_F(WordMadeStories, DocxHeadersFootersFootnoteAndTextBoxes)
{
    const QString source = kCorpus + QStringLiteral("docx/doc-odd-even-hdrs.docx");
    if (!QFile::exists(source))
        GTEST_SKIP() << "no sample documents at " << kCorpus.toStdString();
    // part yields an empty array for a missing part, which then fails edited's check.
    const auto package = DocxPackage::load(source);
    const auto part = [&](const char *name) {
        return package->read(QString::fromLatin1(name)).value_or(QByteArray());
    };
    const QByteArray emptyParagraph = "</w:pPr></w:p>";
    // The second edit of document.xml closes the paragraph after "Second Page." with a reference
    // to footnote 1, adds the text-box paragraph, and opens a new w:p that takes the rest of the
    // original paragraph; footnote 1 itself is appended to footnotes.xml.
    std::map<QString, QByteArray> parts{
        {u"word/document.xml"_qs,
         edited(edited(part("word/document.xml"), "<w:t>First Page.</w:t>",
                       "<w:t>First {{Name}}.</w:t>"),
                "<w:t>Second Page.</w:t></w:r>",
                "<w:t>Second Page.</w:t></w:r><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/>"
                "</w:rPr><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
                + textBox("Box {{Box}}") + "<w:p>")},
        {u"word/header1.xml"_qs, edited(part("word/header1.xml"), "Even page header.", "Even {{Even}}")},
        {u"word/header2.xml"_qs, edited(part("word/header2.xml"), "<w:t>Odd</w:t>", "<w:t>Odd {{Odd}}</w:t>")},
        {u"word/header3.xml"_qs,
         edited(part("word/header3.xml"), emptyParagraph,
                "</w:pPr><w:r><w:t>{{First}}</w:t></w:r></w:p>" + textBox("Logo {{Logo}}"))},
        {u"word/footer2.xml"_qs,
         edited(part("word/footer2.xml"), emptyParagraph, "</w:pPr><w:r><w:t>{{Footer}}</w:t></w:r></w:p>")},
        {u"word/footnotes.xml"_qs,
         edited(part("word/footnotes.xml"), "</w:footnotes>",
                "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r>"
                "<w:t xml:space=\"preserve\"> See {{Note}}</w:t></w:r></w:p></w:footnote></w:footnotes>")},
    };
    const QString path = m_dir.filePath(QStringLiteral("template.docx"));
    package->write(path, parts);

    QStringList rows;
    const QStringList stories = listAndBuild(path, rows);
    // Rows follow story order. Text boxes are numbered across the document, so the box in the main
    // text comes before the one in header3.
    EXPECT_EQ(rows, QStringList({
                        "Main text {{Name}}",
                        "Header 1 (first page) {{First}}",
                        "Header 1 (odd pages) {{Odd}}",
                        "Header 1 (even pages) {{Even}}",
                        "Footer 1 (odd pages) {{Footer}}",
                        "Footnotes {{Note}}",
                        "Text box 1 {{Box}}",
                        "Text box 2 {{Logo}}",
                    }));
    const QString all = stories.join(u'|');
    // No "{{" may be left in any story, including headers, footers, footnotes and boxes.
    EXPECT_FALSE(all.contains(u"{{"_qs)) << all.toStdString();
    for (const char *value : {"First [Name].", "[First]", "Odd [Odd]", "Even [Even]", "[Footer]",
                              "See [Note]", "Box [Box]", "Logo [Logo]"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(value))) << value;
    // The VML copies of both text boxes say the same as the boxes.
    const auto result = DocxPackage::load(m_result);
    // A count of 2 shows that both the DrawingML copy and the VML copy were filled.
    EXPECT_EQ(result->read(u"word/document.xml"_qs)->count("[Box]"), 2);
    EXPECT_EQ(result->read(u"word/header3.xml"_qs)->count("[Logo]"), 2);
}

TEST_F(WordMadeStories, RtfFirstPageHeaderOddFooterFootnoteAndTextBox)
{
    const QString source = kCorpus + QStringLiteral("rtf/word2003-ru-cp1251-grant-application-guide.rtf");
    if (!QFile::exists(source))
        GTEST_SKIP() << "no sample documents at " << kCorpus.toStdString();
    QByteArray rtf = readBytes(source);
    // Each tag goes into the last run of its group, before the closing mark.
    for (const auto &[group, tag] : {std::pair{"{\\footerr", "\\{\\{Footer\\}\\}"},
                                     std::pair{"{\\headerf", "\\{\\{First\\}\\}"}}) {
        const qsizetype start = rtf.indexOf(group);
        ASSERT_GE(start, 0) << group;
        // Searching from the group's start puts each tag before the first "\par }}" after that
        // group, not in an earlier one.
        rtf.insert(rtf.indexOf("\\par }}", start), tag);
    }
    // Adds a main-text tag with a footnote holding {{Note}}, then a shape whose text is in \shptxt
    // and again in the \shprslt drawing-object copy.
    const QByteArray added =
        "\\pard\\plain Last \\{\\{Main\\}\\}{\\super\\chftn}{\\footnote \\pard\\plain {\\super\\chftn}"
        " See \\{\\{Note\\}\\}\\par}\\par {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2880\\shpbottom720"
        "\\shpwr3{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}"
        "{\\shptxt \\pard\\plain Box \\{\\{Box\\}\\}\\par}}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara"
        "\\dodhgt1\\dptxbx\\dptxlrtb{\\dptxbxtext \\pard\\plain Box \\{\\{Box\\}\\}\\par}"
        "\\dpx0\\dpy0\\dpxsize2880\\dpysize720}}}\\par\n";
    // Inserting before the last closing brace keeps the added paragraphs inside the document's
    // outermost group.
    rtf.insert(rtf.lastIndexOf('}'), added);
    const QString path = m_dir.filePath(QStringLiteral("template.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size());
    file.close();

    QStringList rows;
    const QStringList stories = listAndBuild(path, rows);
    // The sample's footer is listed as plain "Footer 1", while its header carries the first-page
    // kind.
    EXPECT_EQ(rows, QStringList({
                        "Main text {{Main}}",
                        "Header 1 (first page) {{First}}",
                        "Footer 1 {{Footer}}",
                        "Footnotes {{Note}}",
                        "Text box 1 {{Box}}",
                    }));
    const QString all = stories.join(u'|');
    EXPECT_FALSE(all.contains(u"{{"_qs)) << all.toStdString();
    for (const char *value : {"Last [Main]", "[First]", "[Footer]", "See [Note]", "Box [Box]"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(value))) << value;
    EXPECT_EQ(readBytes(m_result).count("[Box]"), 2) << "the drawing object's copy says the same";
}

} // namespace
