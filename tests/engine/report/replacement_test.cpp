// Tag replacement (TWordReport::FindAndReplace and Insert) and the result
// document BuildResult makes.

#include "report_files.h"
#include "support/temp_settings.h"

#include "common/color_table.h"
#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "engine/word_report.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Row {
    QString label;
    QString value;
};

class Replacement : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Fills `templateFile` with `rows` top to bottom, builds the result and
    // writes it to `out`, as the build job does.
    void build(const QString &templateFile, const QList<Row> &rows, bool merged,
               const QString &out)
    {
        TWordReport report;
        report.Open(templateFile, false);
        for (const Row &row : rows) {
            TWordLabel tag;
            tag.SetLabelName(row.label);
            report.FindAndReplace(tag, row.value, merged);
        }
        report.BuildResult();
        report.SaveResultAs(out);
    }

    // The main story of the file at `file`.
    QString textOf(const QString &file)
    {
        WordApplication app;
        return app.Documents().Open(file).Range().Text();
    }

    TempSettings m_settings;
    QTemporaryDir m_dir;
};

TEST_F(Replacement, ReplacesOccurrencesInRowOrder)
{
    struct Case {
        const char *text;
        QList<Row> rows;
        bool merged;
        const char *result;
    };
    const QList<Case> cases = {
        {"{{A}} and {{A}}", {{"{{A}}", "one"}, {"{{A}}", "two"}}, false, "one and two\r"},
        {"{{A}} {{A}} {{A}}", {{"{{A}}", "v"}}, true, "v v v\r"},
        {"x{{A}}y", {{"{{A}}", ""}}, false, "xy\r"},
        {"{{A}}", {{"{{B}}", "b"}}, true, "{{A}}\r"},
        {"a {{A}} b", {{"{{A}}", "l1\r\nl2\tend"}}, false, "a l1\vl2\tend b\r"},
        // Text a replacement put in is never found again: a merged value
        // holding its own tag ends, and a value holding a later tag's text
        // stays as typed while the real tag further on is replaced.
        {"{{A}}-{{A}}", {{"{{A}}", "<{{A}}>"}}, true, "<{{A}}>-<{{A}}>\r"},
        {"{{A}} {{B}}", {{"{{A}}", "{{B}}"}, {"{{B}}", "b"}}, false, "{{B}} b\r"},
        {"{{A}} {{B}}", {{"{{A}}", "{{B}}"}, {"{{B}}", "b"}}, true, "{{B}} b\r"},
    };
    for (const Case &c : cases) {
        const QString t = writeRtfTemplate(path(QStringLiteral("t.rtf")), QString::fromUtf8(c.text));
        const QByteArray before = readBytes(t);
        build(t, c.rows, c.merged, path(QStringLiteral("out.rtf")));
        EXPECT_EQ(textOf(path(QStringLiteral("out.rtf"))), QString::fromUtf8(c.result)) << c.text;
        EXPECT_EQ(readBytes(t), before) << "template changed: " << c.text;
    }
}

TEST_F(Replacement, GivesTheValueTheTagsFormat)
{
    struct Case {
        quint32 background;
        int highlight;
    };
    // White and the no-colour value mean no highlight, the table's yellow is
    // index 7, a colour outside the table gives none.
    const QList<Case> cases = {{0xFFFFFF, 0}, {kNoColor, 0}, {0x00FFFF, 7}, {0x123456, 0}};
    const QString t = writeRtfTemplate(path(QStringLiteral("t.rtf")), QStringLiteral("x {{A}} y"),
                                       QStringLiteral("\\b"));
    for (const Case &c : cases) {
        TWordLabel tag;
        tag.SetLabelName(QStringLiteral("{{A}}"));
        tag.Font().SetName(QStringLiteral("Courier New"));
        tag.Font().SetSize(10.5);
        tag.Font().SetStyle(TFontStyles(TFontStyle::Italic) | TFontStyle::Underline
                            | TFontStyle::StrikeOut);
        tag.Font().SetColor(0xFF0000);
        tag.SetBackgroundColor(c.background);

        TWordReport report;
        report.Open(t, false);
        report.FindAndReplace(tag, QStringLiteral("val"), false);
        report.BuildResult();
        const QString out = path(QStringLiteral("out.rtf"));
        report.SaveResultAs(out);

        WordApplication app;
        WordDocument &doc = app.Documents().Open(out);
        ASSERT_EQ(doc.Range().Text(), "x val y\r");
        WordRange value = doc.Range(2, 5);
        EXPECT_EQ(value.Font().Name(), "Courier New");
        EXPECT_EQ(value.Font().Size(), 10.5);
        EXPECT_EQ(value.Font().Bold(), 0);   // although the text around it is bold
        EXPECT_EQ(value.Font().Italic(), 1);
        EXPECT_EQ(value.Font().Underline(), 1);
        EXPECT_EQ(value.Font().StrikeThrough(), 1);
        EXPECT_EQ(value.Font().Color(), 0xFF0000u);
        EXPECT_EQ(value.HighlightColorIndex(), c.highlight) << Qt::hex << c.background;
        EXPECT_EQ(doc.Range(7).Font().Bold(), 1);
    }
}

TEST_F(Replacement, DiscoveredTagsRebuildTheTemplatesOwnFormat)
{
    // A tag left as discovery found it keeps its format, 10.5 pt included.
    const QString t = writeRawRtf(path(QStringLiteral("t.rtf")),
                                  QStringLiteral("\\pard\\plain\\f1\\fs21 {\\i \\{\\{A\\}\\}} end\\par"));
    TWordReport report;
    report.Open(t, false);
    TLabelsList labels;
    ASSERT_TRUE(report.FindLabels(labels));
    report.FindAndReplace(*labels[0], QStringLiteral("value"), false);
    report.BuildResult();
    report.SaveResultAs(path(QStringLiteral("out.rtf")));

    WordApplication app;
    WordRange value = app.Documents().Open(path(QStringLiteral("out.rtf"))).Range(0, 5);
    EXPECT_EQ(value.Text(), "value");
    EXPECT_EQ(value.Font().Size(), 10.5);
    EXPECT_EQ(value.Font().Name(), "Courier New");
    EXPECT_EQ(value.Font().Italic(), 1);
}

TEST_F(Replacement, ADiscoveredSizeOutsideTheSettableRangeDoesNotStopTheBuild)
{
    // Half a point, as some generated documents carry; merged, the second
    // occurrence keeps its own size.
    const QString t = writeRawRtf(path(QStringLiteral("t.rtf")),
                                  QStringLiteral("\\pard\\plain\\fs1 \\{\\{A\\}\\}\\fs24  \\{\\{A\\}\\}\\par"));
    TWordReport report;
    report.Open(t, false);
    TLabelsList labels;
    ASSERT_TRUE(report.FindLabels(labels));
    EXPECT_EQ(labels[0]->Font().HalfPoints(), 1);
    report.FindAndReplace(*labels[0], QStringLiteral("v"), true);
    report.BuildResult();
    report.SaveResultAs(path(QStringLiteral("out.rtf")));

    WordApplication app;
    WordDocument &out = app.Documents().Open(path(QStringLiteral("out.rtf")));
    EXPECT_EQ(out.Range().Text(), "v v\r");
    EXPECT_EQ(out.Range(0, 1).Font().Size(), 0.5);
    EXPECT_EQ(out.Range(2, 3).Font().Size(), 12);
}

TEST_F(Replacement, InsertAppendsFormattedText)
{
    const QString t = writeRtfTemplate(path(QStringLiteral("t.rtf")), QStringLiteral("body"));
    TWordReport report;
    report.Open(t, false);
    report.Insert(QStringLiteral("tail"), TFontStyles(TFontStyle::Bold) | TFontStyle::Underline, 14);
    report.SaveAsRTF(path(QStringLiteral("out.rtf")));

    WordApplication app;
    WordDocument &doc = app.Documents().Open(path(QStringLiteral("out.rtf")));
    EXPECT_EQ(doc.Range().Text(), "bodytail\r");
    WordRange tail = doc.Range(4, 8);
    EXPECT_EQ(tail.Font().Bold(), 1);
    EXPECT_EQ(tail.Font().Underline(), 1);
    EXPECT_EQ(tail.Font().Italic(), 0);
    EXPECT_EQ(tail.Font().Size(), 14.0);
    EXPECT_EQ(doc.Range(0, 4).Font().Bold(), 0);
}

} // namespace
