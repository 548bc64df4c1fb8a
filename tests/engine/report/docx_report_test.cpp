// TWordReport on .docx templates written by code: tags split over runs, in
// tables, with inherited and half-point formats, and the result package.

#include "fixtures/docx_builder.h"
#include "report_files.h"
#include "support/temp_settings.h"

#include "common/file_opener.h"
#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/docx/docx_package.h"
#include "engine/word/doc/libreoffice_converter.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "engine/word_report.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture, so its temporary directory holds only that test's files; within
// one test, every docx() call rewrites t.docx and every build() rewrites out.docx.
class DocxReport : public ::testing::Test {
protected:
    // Uses EXPECT_TRUE because gtest's ASSERT macros only compile in functions returning void; a
    // failed write is recorded and the path is still returned.
    QString docx(const QString &body, const QString &styles = QString())
    {
        const QString path = m_dir.filePath(QStringLiteral("t.docx"));
        EXPECT_TRUE(fixtures::writeDocx(path, body, styles));
        return path;
    }

    void discover(const QString &file, TLabelsList &labels)
    {
        // Tags are appended to `labels` in document order, which the tests rely on when they pair
        // labels with values by index; the report is closed before returning.
        TWordReport load;
        load.Open(file, false);
        load.FindLabels(labels);
        load.Close();
    }

    // Fills every row of `labels` in `file` with its value (merged or not)
    // and writes the result; returns its path.
    QString build(const QString &file, const TLabelsList &labels, const QStringList &values, bool merged)
    {
        TWordReport build;
        build.Open(file, false);
        // Pairs labels and values by index and stops at the shorter list: with four labels and the
        // values {"v", "b"}, only labels 0 and 1 are used.
        for (qsizetype i = 0; i < labels.Count() && i < values.size(); ++i)
            build.FindAndReplace(*labels[i], values[i], merged);
        // BuildResult is called once, after all the replacements; SaveResultAs then writes
        // out.docx.
        build.BuildResult();
        const QString out = m_dir.filePath(QStringLiteral("out.docx"));
        build.SaveResultAs(out);
        return out;
    }

    static QString mainPartXml(const QString &path)
    {
        // Reads the main part as raw UTF-8 XML, so tests can check run properties exactly rather
        // than through the object model.
        const auto package = DocxPackage::load(path);
        return QString::fromUtf8(*package->read(package->mainPart()));
    }

    // Discovers the tags of `file`, fills every row with its value (merged
    // or not) and writes the result to out.docx; returns its main story.
    QString fill(const QString &file, const QStringList &values, bool merged,
                 TLabelsList *found = nullptr)
    {
        TLabelsList own;
        // Without `found`, the labels go into a local list that is discarded; passing one lets the
        // test inspect them after the build.
        TLabelsList &labels = found ? *found : own;
        discover(file, labels);
        const QString out = build(file, labels, values, merged);
        WordApplication app;
        // The filled file is reopened through the object model, where paragraph marks read as \r
        // and cell and row ends read as \a.
        return app.Documents().Open(out).Range().Text();
    }

    TempSettings m_settings;
    QTemporaryDir m_dir;
};

TEST_F(DocxReport, FindsTagsSplitOverRunsAndInTables)
{
    const QString body =
        R"(<w:p><w:r><w:t xml:space="preserve">Dear {{Na</w:t></w:r><w:proofErr w:type="spellStart"/>)"
        R"(<w:r><w:rPr><w:b/></w:rPr><w:t>me}},</w:t></w:r><w:proofErr w:type="spellEnd"/></w:p>)"
        R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>{{Cell</w:t></w:r></w:p></w:tc>)"
        R"(<w:tc><w:p><w:r><w:t>}} {{In}}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)"
        R"(<w:p><w:hyperlink r:id="rIdNone"><w:r><w:t>{{Link}}</w:t></w:r></w:hyperlink></w:p>)";
    TLabelsList labels;
    const QString result = fill(docx(body), {"Jo", "x", "link"}, false, &labels);
    QStringList names;
    for (const TWordLabel *tag : labels)
        names << tag->LabelName();
    // "{{Cell" and "}}" stand in two cells: that stretch is not a tag.
    EXPECT_EQ(names, QStringList({"{{Name}}", "{{In}}", "{{Link}}"}));
    // The tag's font is taken from its first character, "{" in the plain run, even though "me}},"
    // is bold.
    EXPECT_FALSE(labels[0]->Font().HasStyle(TFontStyle::Bold));   // its first character
    // Worked through: "Dear Jo," and its mark; then "{{Cell", kept as text, with its mark and cell
    // end; then "}} x" with its mark, cell end and row end; then "link" from the hyperlink and the
    // final mark.
    EXPECT_EQ(result, QStringLiteral("Dear Jo,\r{{Cell\r\a}} x\r\a\alink\r"));
}

TEST_F(DocxReport, ReadsInheritedFormatsAndKeepsHalfPoints)
{
    // The document defaults are Cambria at w:sz 21, that is 21 half-points or 10.5 pt; a Strong
    // character style adds bold and red.
    const QString styles = fixtures::stylesXml(
        R"(<w:rFonts w:ascii="Cambria" w:hAnsi="Cambria"/><w:sz w:val="21"/>)",
        R"(<w:style w:type="character" w:styleId="Strong"><w:name w:val="Strong"/>)"
        R"(<w:rPr><w:b/><w:color w:val="FF0000"/></w:rPr></w:style>)");
    const QString body =
        R"(<w:p><w:r><w:t xml:space="preserve">a {{Plain}} </w:t></w:r>)"
        R"(<w:r><w:rPr><w:rStyle w:val="Strong"/><w:highlight w:val="yellow"/></w:rPr><w:t>{{Styled}}</w:t></w:r></w:p>)";
    TLabelsList labels;
    fill(docx(body, styles), {"one", "two"}, false, &labels);
    ASSERT_EQ(labels.Count(), 2);
    EXPECT_EQ(labels[0]->Font().Name(), "Cambria");
    EXPECT_EQ(labels[0]->Font().Size(), 10.5);
    EXPECT_EQ(labels[0]->Font().Color(), 0u);
    EXPECT_TRUE(labels[1]->Font().HasStyle(TFontStyle::Bold));
    // The style writes red as FF0000, red-green-blue; Color() keeps red in the low byte, hence
    // 0x0000FF, and the yellow highlight reads as 0x00FFFF the same way.
    EXPECT_EQ(labels[1]->Font().Color(), 0x0000FFu);
    EXPECT_EQ(labels[1]->BackgroundColor(), 0x00FFFFu);

    // The values come out as the tags were: 10.5 pt, bold red on yellow.
    WordApplication app;
    // Reopens the out.docx left by fill(); in "a one two\r", offsets 2 to 5 hold "one" and 6 to 9
    // hold "two".
    WordDocument &out = app.Documents().Open(m_dir.filePath(QStringLiteral("out.docx")));
    ASSERT_EQ(out.Range().Text(), "a one two\r");
    EXPECT_EQ(out.Range(2, 5).Font().Size(), 10.5);
    WordRange two = out.Range(6, 9);
    EXPECT_EQ(two.Font().Bold(), 1);
    EXPECT_EQ(two.Font().Color(), 0x0000FFu);
    EXPECT_EQ(two.HighlightColorIndex(), 7);
}

TEST_F(DocxReport, AValueWritesOnlyTheFormatItsTagChanges)
{
    // Theme font, automatic colour, a style's bold and a half-point size:
    // an unchanged tag's value keeps that run's properties byte for byte; a
    // tag made italic gains the italic and nothing else.
    const QString rPr = QStringLiteral(
        R"(<w:rPr><w:rStyle w:val="Strong"/><w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi"/>)"
        R"(<w:color w:val="auto"/><w:sz w:val="21"/></w:rPr>)");
    const QString body = QStringLiteral("<w:p><w:r>%1<w:t>{{A}}</w:t></w:r><w:r><w:t xml:space=\"preserve\"> </w:t></w:r>"
                                        "<w:r>%1<w:t>{{B}}</w:t></w:r></w:p>").arg(rPr);
    const QString styles = fixtures::stylesXml(QString(),
        R"(<w:style w:type="character" w:styleId="Strong"><w:name w:val="Strong"/><w:rPr><w:b/></w:rPr></w:style>)");
    const QString file = docx(body, styles);
    TLabelsList labels;
    discover(file, labels);
    ASSERT_EQ(labels.Count(), 2);
    // Only the second tag's format is changed, and only to add italic; the first tag keeps the
    // font it was discovered with.
    labels[1]->Font().SetStyle(TFontStyle::Italic, true);
    const QString xml = mainPartXml(build(file, labels, {QStringLiteral("one"), QStringLiteral("two")}, false));
    // For "two", the test expects <w:i/><w:iCs/> just before <w:color, that is between rFonts and
    // color, with every other element as in the template.
    const QString italic = QString(rPr).replace(QStringLiteral("<w:color"), QStringLiteral("<w:i/><w:iCs/><w:color"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:r>%1<w:t>one</w:t></w:r>").arg(rPr))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:r>%1<w:t>two</w:t></w:r>").arg(italic))) << xml.toStdString();
    // The space run has no rPr, so exactly two means no property block appears anywhere except on
    // the two value runs.
    EXPECT_EQ(xml.count(QStringLiteral("<w:rPr>")), 2);
}

TEST_F(DocxReport, AFontTheUserSetReachesTheScriptSlotsItsValueNeeds)
{
    // Theme fonts in every slot. A tag given another font passes it to the
    // East Asian slot only for a Japanese value; a tag whose font is left
    // alone keeps every theme font, whatever its value.
    const QString fonts = QStringLiteral(
        R"(<w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi" w:eastAsiaTheme="minorEastAsia" w:cstheme="minorBidi"/>)");
    const QString body = QStringLiteral("<w:p><w:r><w:rPr>%1</w:rPr><w:t xml:space=\"preserve\">{{A}} {{B}} {{C}}</w:t></w:r></w:p>")
                             .arg(fonts);
    const QString file = docx(body);
    TLabelsList labels;
    discover(file, labels);
    ASSERT_EQ(labels.Count(), 3);
    labels[0]->Font().SetName(QStringLiteral("MS Gothic"));
    labels[1]->Font().SetName(QStringLiteral("MS Gothic"));
    const QString xml = mainPartXml(
        build(file, labels, {QStringLiteral("株式会社"), QStringLiteral("Ann"), QStringLiteral("日本")}, false));
    const QString gothic = QStringLiteral(R"(w:ascii="MS Gothic" w:hAnsi="MS Gothic")");
    // For the Japanese value, the ascii, hAnsi and eastAsia theme attributes give way to explicit
    // MS Gothic names while cstheme stays; for "Ann", eastAsiaTheme is kept as well.
    EXPECT_TRUE(xml.contains(QStringLiteral(R"(<w:rFonts w:cstheme="minorBidi" %1 w:eastAsia="MS Gothic"/></w:rPr><w:t>株式会社</w:t>)")
                                 .arg(gothic))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral(R"(<w:rFonts w:eastAsiaTheme="minorEastAsia" w:cstheme="minorBidi" %1/></w:rPr><w:t>Ann</w:t>)")
                                 .arg(gothic))) << xml.toStdString();
    // {{C}} shares the template's single run with the other two tags, yet its value keeps the
    // original rPr unchanged.
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:rPr>%1</w:rPr><w:t>日本</w:t>").arg(fonts))) << xml.toStdString();
}

TEST_F(DocxReport, MergedAndUnmergedBuildsReplaceEveryOccurrence)
{
    const QString body = fixtures::para(QStringLiteral("{{A}} {{B}} {{A}}"))
        + fixtures::para(QStringLiteral("{{A}}"));
    // Unmerged, each occurrence is its own label in document order, so the four tags A, B, A, A
    // take 1, b, 2, 3.
    EXPECT_EQ(fill(docx(body), {"1", "b", "2", "3"}, false), "1 b 2\r3\r");
    // Merged, replacing {{A}} once fills all three of its occurrences; with two values the loop
    // stops after {{A}} and {{B}}, whether or not the list repeats {{A}}.
    EXPECT_EQ(fill(docx(body), {"v", "b"}, true), "v b v\rv\r");
    // A value holding tag text is not replaced again: the {{B}} inserted by {{A}}'s value stays,
    // and only the template's own {{B}} becomes b.
    EXPECT_EQ(fill(docx(body), {"{{A}}{{B}}", "b"}, true), "{{A}}{{B}} b {{A}}{{B}}\r{{A}}{{B}}\r");
}

TEST_F(DocxReport, ResultIsADocxInTheResultsFolder)
{
    QTemporaryDir results;
    // Points the results folder at a temporary directory, and installs an opener that records each
    // path instead of opening it.
    qputenv("QM_RESULTS_DIR", results.path().toUtf8());
    QStringList opened;
    const FileOpener previous = installFileOpener([&](const QString &p) { opened << p; });

    const QString t = docx(fixtures::para(QStringLiteral("{{A}}")));
    const QByteArray before = readBytes(t);
    TWordReport report;
    report.Open(t, false);
    TWordLabel tag;
    tag.SetLabelName(QStringLiteral("{{A}}"));
    report.FindAndReplace(tag, QStringLiteral("filled"), false);
    report.BuildResult();
    // No SaveResultAs is called; the test expects exactly one path, a docx in the results folder,
    // to reach the opener through BuildResult and SetVisible.
    report.SetVisible(true);

    // The opener and the variable are restored before any ASSERT, because a failing ASSERT returns
    // from the test and would skip this.
    installFileOpener(previous);
    qunsetenv("QM_RESULTS_DIR");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(results.path() + QStringLiteral("/t ")));
    EXPECT_EQ(QFileInfo(opened[0]).suffix(), "docx");
    WordApplication app;
    EXPECT_EQ(app.Documents().Open(opened[0]).Range().Text(), "filled\r");
    EXPECT_EQ(readBytes(t), before);
}

TEST_F(DocxReport, DocMadeFromTheDocxListsAndFillsLikeIt)
{
    // Without soffice on the PATH the .doc cannot be made, so the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString body = QStringLiteral(
        "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Dear {{Name}}, </w:t></w:r>"
        "<w:r><w:rPr><w:color w:val=\"FF0000\"/><w:sz w:val=\"21\"/></w:rPr><w:t>{{Город}}</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>{{Name}}</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t>end</w:t></w:r></w:p>");
    // Explicit defaults: without a styles part each program assumes its own.
    const QString source = docx(body, fixtures::stylesXml(QStringLiteral(
        "<w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\"/><w:sz w:val=\"24\"/>")));
    const QString doc = convertWithLibreOffice(source, QStringLiteral("doc"), m_dir.path());

    TLabelsList fromDocx;
    TLabelsList fromDoc;
    const QStringList values = {QStringLiteral("Ann"), QStringLiteral("Москва"),
                                QStringLiteral("Bob")};
    const QString filledDocx = fill(source, values, false, &fromDocx);
    const QString filledDoc = fill(doc, values, false, &fromDoc);

    ASSERT_EQ(fromDoc.Count(), fromDocx.Count());
    // Labels are paired by index, so both formats must list the tags in the same order;
    // SCOPED_TRACE names the tag in any failure.
    for (qsizetype i = 0; i < fromDocx.Count(); ++i) {
        SCOPED_TRACE(fromDocx[i]->LabelName().toStdString());
        EXPECT_EQ(fromDoc[i]->LabelName(), fromDocx[i]->LabelName());
        EXPECT_EQ(fromDoc[i]->InTextPosition(), fromDocx[i]->InTextPosition());
        EXPECT_EQ(fromDoc[i]->Font().Style(), fromDocx[i]->Font().Style());
        EXPECT_EQ(fromDoc[i]->Font().HalfPoints(), fromDocx[i]->Font().HalfPoints());
        EXPECT_EQ(fromDoc[i]->Font().Color(), fromDocx[i]->Font().Color());
        EXPECT_EQ(fromDoc[i]->Font().Name(), fromDocx[i]->Font().Name());
    }
    EXPECT_EQ(filledDoc, filledDocx);
    // Bold {{Name}} and the red 10.5-point {{Город}} fill to "Dear Ann, Москва"; "Bob" goes to the
    // table's {{Name}}.
    EXPECT_TRUE(filledDoc.startsWith(QStringLiteral("Dear Ann, Москва\r")));
}

} // namespace
