// The fill job: rows per occurrence or per distinct tag, FillTag's name
// matching, and the build loop from loading to the written result.

#include "fixtures/docx_builder.h"
#include "support/temp_settings.h"

#include "app/fill/fill_job.h"
#include "common/qm_error.h"
#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "engine/word_report.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class Fill : public ::testing::Test {
protected:
    QString docx(const QString &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("t.docx"));
        EXPECT_TRUE(fixtures::writeDocx(path, fixtures::para(text)));
        return path;
    }

    QStringList rowNames(const FillJob &job)
    {
        QStringList names;
        for (int r = 0; r < job.RowCount(); ++r)
            names << job.RowName(r);
        return names;
    }

    QString build(const FillJob &job)
    {
        const QString out = m_dir.filePath(QStringLiteral("out.docx"));
        job.Generate([&](TWordReport &report) { report.SaveResultAs(out); });
        WordApplication app;
        return app.Documents().Open(out).Range().Text();
    }

    TempSettings m_settings;
    QTemporaryDir m_dir;
};

TEST_F(Fill, RowsPerOccurrenceOrPerDistinctTag)
{
    FillJob job;
    ASSERT_TRUE(job.LoadTemplate(docx(QStringLiteral("{{Name}} {{name}} {{City}} {{Name}} {{Name}}")), false));
    EXPECT_EQ(rowNames(job), QStringList({"Name", "name", "City", "Name", "Name"}));
    EXPECT_EQ(job.UniqueLabels().Count(), 3);

    job.RowLabel(0)->Font().SetStyle(TFontStyle::Bold, true);
    job.SetRowValue(0, QStringLiteral("typed"));
    job.SetMergeLabels(true);
    // {{Name}} and {{name}} stay apart; switching blanks the values and
    // keeps each tag's format.
    EXPECT_EQ(rowNames(job), QStringList({"Name", "name", "City"}));
    EXPECT_TRUE(job.RowValue(0).isEmpty());
    EXPECT_TRUE(job.RowLabel(0)->Font().HasStyle(TFontStyle::Bold));
    job.SetMergeLabels(false);
    EXPECT_EQ(job.RowCount(), 5);
}

TEST_F(Fill, FillTagComparesOnlyAToZWithoutCase)
{
    FillJob job;
    ASSERT_TRUE(job.LoadTemplate(docx(QStringLiteral(u"{{Name}} {{name}} {{Straße}} {{ä}} {{Name}}")), false));
    struct Case {
        QString tag;
        int filled;
    };
    const QList<Case> cases = {
        {QStringLiteral("NAME"), 3},
        {QStringLiteral("STRASSE"), 0},
        {QStringLiteral(u"straße"), 1},
        {QStringLiteral(u"Ä"), 0},
        {QStringLiteral("Nam"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(job.FillTag(c.tag, QStringLiteral("v")), c.filled) << c.tag.toStdString();
    EXPECT_EQ(job.UnfilledTags(), QStringList({u"ä"_qs}));
    EXPECT_TRUE(TagNamesMatch(QStringLiteral("aBc"), QStringLiteral("AbC")));
}

TEST_F(Fill, BuildReplacesRowsTopToBottom)
{
    FillJob job;
    ASSERT_TRUE(job.LoadTemplate(docx(QStringLiteral("{{A}}, {{B}} and {{A}}.")), false));
    EXPECT_EQ(build(job), ",  and .\r");   // no values: every tag gone

    job.SetRowValue(0, QStringLiteral("first"));
    job.SetRowValue(1, QStringLiteral("b"));
    job.SetRowValue(2, QStringLiteral("second"));
    EXPECT_EQ(build(job), "first, b and second.\r");

    job.SetMergeLabels(true);
    job.FillTag(QStringLiteral("a"), QStringLiteral("all"));
    EXPECT_EQ(build(job), "all,  and all.\r");
}

// Shapes that once made loading or building grow faster than the template,
// small: every row's name and the built text, with row r given "v<r+1>".
TEST_F(Fill, NestedOverlappingAndFieldBoundTagsKeepTheirRowsAndResults)
{
    const QString unfinishedFields = QStringLiteral(
        R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/><w:instrText>{{Code}}</w:instrText>)"
        R"(<w:fldChar w:fldCharType="separate"/><w:t xml:space="preserve">{{A}} </w:t></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>X</w:instrText>)"
        R"(<w:fldChar w:fldCharType="separate"/><w:t>{{B}}</w:t></w:r></w:p>)");
    struct Case {
        const char *what;
        QString body;
        bool merged;
        QStringList rows;
        QString result;
    };
    const QList<Case> cases = {
        {"brackets nested three deep: the first pair is filled, the rest overlap it",
         fixtures::para(QStringLiteral("{{{{{{}}}}}}")), false,
         {"{{{{", "{{{", "{{", "{", ""}, "v1}}}}\r"},
        {"the same merged", fixtures::para(QStringLiteral("{{{{{{}}}}}}")), true,
         {"{{{{", "{{{", "{{", "{", ""}, "v1}}}}\r"},
        // A row whose own pair was overwritten fills the first occurrence of
        // its text still there: "{{A}}}" takes the second group.
        {"overlapping pairs fill the first occurrence left",
         fixtures::para(QStringLiteral("{{{A}}} {{{A}}}")), false, {"{A", "A", "{A", "A"},
         "v1} {v2\r"},
        {"distinct tags repeated, merged", fixtures::para(QStringLiteral("{{A}}{{B}}{{A}}{{C}}{{B}}")),
         true, {"A", "B", "C"}, "v1v2v1v3v2\r"},
        {"fields that never end keep their results' tags", unfinishedFields, false, {"A", "B"},
         "v1 v2\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = m_dir.filePath(QStringLiteral("t.docx"));
        ASSERT_TRUE(fixtures::writeDocx(path, c.body));
        FillJob job;
        ASSERT_TRUE(job.LoadTemplate(path, c.merged));
        EXPECT_EQ(rowNames(job), c.rows);
        for (int r = 0; r < job.RowCount(); ++r)
            job.SetRowValue(r, QStringLiteral("v%1").arg(r + 1));
        EXPECT_EQ(build(job), c.result);
    }
}

// The template is read once, when it is loaded: builds after it changed on
// disk or went away still fill the document as it was.
TEST_F(Fill, BuildsFillTheTemplateAsLoadedWhateverBecomesOfItsFile)
{
    FillJob job;
    const QString file = docx(QStringLiteral("Dear {{Name}}."));
    ASSERT_TRUE(job.LoadTemplate(file, false));
    job.FillTag(QStringLiteral("Name"), QStringLiteral("Ann"));
    ASSERT_TRUE(fixtures::writeDocx(file, fixtures::para(QStringLiteral("Replaced {{Name}}!"))));
    EXPECT_EQ(build(job), "Dear Ann.\r");
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(build(job), "Dear Ann.\r");
}

// Values kept apart from the job build many documents from it at once,
// each with its own values, the job's own left as they were. The last one
// fills the template itself once the others have copied it; a build after
// that reads the file again.
TEST_F(Fill, DocumentsWithValuesOfTheirOwnBuildOnSeveralThreads)
{
    FillJob job;
    ASSERT_TRUE(job.LoadTemplate(docx(QStringLiteral("{{A}} and {{b}} and {{a}}.")), false));
    job.FillTag(QStringLiteral("b"), QStringLiteral("shared"));
    constexpr int kDocuments = 16;
    QStringList texts(kDocuments);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t; i < kDocuments; i += 4) {
                FillJob::RowValues values = job.BlankValues();
                EXPECT_EQ(job.FillTag(values, QStringLiteral("a"), QString::number(i)), 2);
                const QString out = m_dir.filePath(QStringLiteral("%1.docx").arg(i));
                const auto save = [&](TWordReport &report) { report.SaveResultAs(out); };
                if (i == kDocuments - 1)
                    job.GenerateLast(values, save);
                else
                    job.Generate(values, save);
                WordApplication app;
                texts[i] = app.Documents().Open(out).Range().Text();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < kDocuments; ++i)
        EXPECT_EQ(texts[i], QStringLiteral("%1 and  and %1.\r").arg(i));
    EXPECT_EQ(job.UnfilledTags(), QStringList({"A", "a"}));
    EXPECT_EQ(build(job), " and shared and .\r");
}

TEST_F(Fill, LoadingWritesThePreviewEvenWhenOpeningFails)
{
    const QString preview = m_dir.filePath(QStringLiteral("preview.rtf"));
    QList<int> steps;
    FillJob job;
    EXPECT_TRUE(job.LoadTemplate(docx(QStringLiteral("{{A}}")), false, preview,
                                 [&](int p) { steps << p; }));
    EXPECT_TRUE(QFile::exists(preview));
    EXPECT_EQ(steps, QList<int>({5, 15, 50, 100}));

    QFile::remove(preview);
    EXPECT_THROW(job.LoadTemplate(m_dir.filePath(QStringLiteral("missing.docx")), false, preview),
                 QmError);
    EXPECT_TRUE(QFile::exists(preview));   // the empty document's
    EXPECT_EQ(job.RowCount(), 0);
}

} // namespace
