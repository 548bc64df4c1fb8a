// Tag discovery (TWordReport::FindLabels) on templates written by code.

#include "report_files.h"
#include "support/temp_settings.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word_report.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Found {
    QStringList labels, names;
    QList<int> positions;
};

// Opens the template, reads its tags and closes it. It also checks that FindLabels returns true
// exactly when some tag was found.
Found discover(const QString &path)
{
    TWordReport report;
    report.Open(path, false);
    TLabelsList labels;
    const bool any = report.FindLabels(labels);
    report.Close();
    Found found;
    for (const TWordLabel *tag : labels) {
        found.labels << tag->LabelName();
        found.names << tag->DisplayLabelName();
        found.positions << tag->InTextPosition();
    }
    EXPECT_EQ(any, !found.labels.isEmpty());
    return found;
}

class Discovery : public ::testing::Test {
protected:
    QString file(const QString &text, const QString &format = QString())
    {
        // Each call overwrites the same t.rtf, so one case's file never remains for the next.
        return writeRtfTemplate(m_dir.filePath(QStringLiteral("t.rtf")), text, format);
    }

    TempSettings m_settings;
    QTemporaryDir m_dir;
};

// A right bracket before any left one ends discovery ("}} {{A}}" finds nothing), and so does a
// stray one after a tag ("{{A}} x }} {{B}}" keeps only {{A}}). A left bracket inside a tag stays
// part of its name. "{{{A}}}" gives two overlapping tags, and positions count repeats of the same
// name.
TEST_F(Discovery, PairsBracketsInOrderAndStopsAtTheFirstMisfit)
{
    struct Case {
        const char *text;
        QStringList labels;
        QStringList names;
        QList<int> positions;
    };
    const QList<Case> cases = {
        {"no tags here", {}, {}, {}},
        {"only a {{ left bracket", {}, {}, {}},
        {"}} {{A}}", {}, {}, {}},
        {"{{A}} x }} {{B}}", {"{{A}}"}, {"A"}, {1}},
        {"{{A {{B}}", {"{{A {{B}}"}, {"A {{B"}, {1}},
        {"{{{A}}}", {"{{{A}}", "{{A}}}"}, {"{A", "A"}, {1, 1}},
        {"{{A}} and {{B}} and {{A}}", {"{{A}}", "{{B}}", "{{A}}"}, {"A", "B", "A"}, {1, 1, 2}},
        {"{{}}", {"{{}}"}, {""}, {1}},
        {"{{Date<%long%>}}", {"{{Date<%long%>}}"}, {"Date"}, {1}},
        {"{{Na\rme}} {{x}}", {"{{Na\rme}}", "{{x}}"}, {"Na\rme", "x"}, {1, 1}},
    };
    for (const Case &c : cases) {
        const Found found = discover(file(QString::fromUtf8(c.text)));
        EXPECT_EQ(found.labels, c.labels) << c.text;
        EXPECT_EQ(found.names, c.names) << c.text;
        EXPECT_EQ(found.positions, c.positions) << c.text;
    }
}

TEST_F(Discovery, FindsTagsInNonLatinText)
{
    const Found found = discover(file(QStringLiteral(u"Привет {{Имя}}, Γειά {{Όνομα}} 日本 {{名前}}")));
    EXPECT_EQ(found.names, QStringList({u"Имя"_qs, u"Όνομα"_qs, u"名前"_qs}));
}

TEST_F(Discovery, UsesTheBracketsOfTheOptions)
{
    m_settings.options().SetLeftBracket(QStringLiteral("["));
    m_settings.options().SetRightBracket(QStringLiteral("]"));
    EXPECT_EQ(discover(file(QStringLiteral("a [A] b"))).names, QStringList({"A"}));

    // The same string on both sides: the first left and right bracket are one
    // occurrence, so no pair ever forms.
    m_settings.options().SetLeftBracket(QStringLiteral("#"));
    m_settings.options().SetRightBracket(QStringLiteral("#"));
    EXPECT_TRUE(discover(file(QStringLiteral("#A# and #B#"))).labels.isEmpty());
}

TEST_F(Discovery, ReadsTheTagsFormatKeepingHalfPoints)
{
    TWordReport report;
    report.Open(writeRawRtf(m_dir.filePath(QStringLiteral("f.rtf")),
                            QStringLiteral("\\pard\\plain\\f0\\fs21 {\\b\\i \\{\\{A\\}\\}} "
                                           "{\\f1\\fs28\\uldb\\strike\\cf1 \\{\\{B\\}\\}} "
                                           "\\{\\{C\\}\\}\\par")),
                false);
    TLabelsList labels;
    ASSERT_TRUE(report.FindLabels(labels));
    ASSERT_EQ(labels.Count(), 3);

    const TLabelFont &a = labels[0]->Font();
    EXPECT_EQ(a.Name(), "Arial");
    EXPECT_EQ(a.Size(), 10.5);
    EXPECT_EQ(a.Style(), TFontStyles(TFontStyle::Bold) | TFontStyle::Italic);

    const TLabelFont &b = labels[1]->Font();
    EXPECT_EQ(b.Name(), "Courier New");
    EXPECT_EQ(b.Size(), 14.0);
    EXPECT_EQ(b.Style(), TFontStyles(TFontStyle::Underline) | TFontStyle::StrikeOut);
    EXPECT_EQ(b.Color(), 0x0000FFu);   // red, in the red-low layout

    // Automatic colour reads as black; no highlight as white.
    EXPECT_EQ(labels[2]->Font().Color(), 0u);
    EXPECT_EQ(labels[2]->BackgroundColor(), 0xFFFFFFu);
}

} // namespace
