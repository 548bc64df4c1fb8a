// Tags beyond the main story of a .docx, laid out as a word processor saves
// them: first-page, odd and even headers over two sections, a footer, a
// footnote and a text box with its VML fallback copy. Each is listed after
// the main story's tags, numbered within its story, and filled.

#include "fixtures/docx_builder.h"
#include "report_files.h"
#include "support/temp_settings.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/docx/docx_document.h"
#include "engine/word/docx/docx_package.h"
#include "engine/word_report.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fixtures::para;

QString part(const char *root, const QString &content)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:%1 )")
               .arg(QLatin1String(root))
        + QLatin1String(fixtures::kWordNamespaces) + u'>' + content
        + QStringLiteral("</w:%1>").arg(QLatin1String(root));
}

QString relationship(const char *id, const char *type, const char *target)
{
    return QStringLiteral(R"(<Relationship Id="%1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/%2" Target="%3"/>)")
        .arg(QLatin1String(id), QLatin1String(type), QLatin1String(target));
}

QString reference(const char *kind, const char *type, const char *id)
{
    return QStringLiteral(R"(<w:%1Reference w:type="%2" r:id="%3"/>)")
        .arg(QLatin1String(kind), QLatin1String(type), QLatin1String(id));
}

// A text box as Word writes it: DrawingML chosen, VML as the fallback.
QString textBox(const QString &text)
{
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
// second with the same odd header, an even header and a footer; a footnote
// and a text box.
fixtures::DocxFixture wordLikeTemplate(const QString &mainText)
{
    fixtures::DocxFixture f;
    f.body = para(mainText)
        + QStringLiteral(R"(<w:p><w:pPr><w:sectPr>)") + reference("header", "first", "rIdH1")
        + reference("header", "default", "rIdH2")
        + QStringLiteral(R"(<w:titlePg/></w:sectPr></w:pPr><w:r><w:t>end of one</w:t></w:r>)")
        + QStringLiteral(R"(<w:r><w:footnoteReference w:id="1"/></w:r></w:p>)")
        + textBox(QStringLiteral("Box {{Company}}"));
    f.sectionExtra = reference("header", "default", "rIdH2") + reference("header", "even", "rIdH3")
        + reference("footer", "default", "rIdF1");
    f.relationships = relationship("rIdH1", "header", "header1.xml")
        + relationship("rIdH2", "header", "header2.xml")
        + relationship("rIdH3", "header", "header3.xml")
        + relationship("rIdF1", "footer", "footer1.xml")
        + relationship("rIdN", "footnotes", "footnotes.xml");
    f.parts = {
        {QStringLiteral("word/header1.xml"), part("hdr", para("{{Company}} letterhead")).toUtf8()},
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

class Stories : public ::testing::Test {
protected:
    QString write(const fixtures::DocxFixture &f, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(f.write(path));
        return path;
    }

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

    // Fills every row with the value `values` gives its tag and returns the
    // saved result, opened again.
    std::unique_ptr<DocxDocument> build(const QString &path, const TLabelsList &labels, bool merged,
                                        const std::function<QString(const TWordLabel &)> &value)
    {
        TWordReport report;
        report.Open(path, false);
        for (const TWordLabel *tag : labels)
            report.FindAndReplace(*tag, value(*tag), merged);
        report.BuildResult();
        const QString out = m_dir.filePath(QStringLiteral("out.docx"));
        report.SaveResultAs(out);
        return DocxDocument::open(out);
    }

    static QStringList storyTexts(DocxDocument &doc)
    {
        QStringList texts;
        for (int i = 0; i < doc.storyCount(); ++i)
            texts << doc.storyKind(i).DisplayText() + QStringLiteral(": ") + doc.story(i).text();
        return texts;
    }

    TempSettings m_settings;
    QTemporaryDir m_dir;
};

TEST_F(Stories, EveryStoryIsListedAfterTheMainOneAndFilled)
{
    const QString mainText = QStringLiteral("Dear {{Name}} of {{Company}}, {{Name}}");
    TLabelsList labels;
    const QStringList rows = listed(write(wordLikeTemplate(mainText), QStringLiteral("t.docx")), labels);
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
                    }));

    // The main story's rows are those of the same text without other stories.
    TLabelsList alone;
    fixtures::DocxFixture plain;
    plain.body = para(mainText);
    EXPECT_EQ(listed(write(plain, QStringLiteral("plain.docx")), alone), rows.mid(0, 3));

    // Unmerged: each row fills its own occurrence in its own story.
    int n = 0;
    auto result = build(m_dir.filePath(QStringLiteral("t.docx")), labels, false,
                        [&](const TWordLabel &) { return QString::number(++n); });
    EXPECT_EQ(storyTexts(*result), QStringList({
                                       "Main text: Dear 1 of 2, 3\rend of one\u0002\r\u0001\r",
                                       "Header 1 (first page): 4 letterhead\r",
                                       "Header 1: 5 6\r",
                                       "Header 2 (even pages): 7\r",
                                       "Footer 2: Page 8\r",
                                       "Footnotes:  See 9\r",
                                       "Text box 1: Box 10\r",
                                   }));
    // The fallback copy of the text box says the same; separators stay.
    const QString xml = QString::fromUtf8(result->documentXml());
    EXPECT_EQ(xml.count(QStringLiteral("<w:t>10</w:t>")), 2) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("{{")));
}

TEST_F(Stories, MergedRowsFillEveryStory)
{
    TLabelsList labels;
    const QString path = write(wordLikeTemplate(QStringLiteral("{{Company}}")), QStringLiteral("t.docx"));
    listed(path, labels);
    auto result = build(path, labels, true, [](const TWordLabel &tag) {
        return tag.DisplayLabelName().toLower();
    });
    const QStringList texts = storyTexts(*result);
    EXPECT_EQ(texts.join(u'|').count(QStringLiteral("company")), 5) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("{{")));
}

} // namespace
