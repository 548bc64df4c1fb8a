// Stretches that a replacement could only carry out by tearing the document's
// structure apart (a paragraph before a table joined with its first cell, an
// outer cell with a nested table's, two sections) are no tags, in .docx and
// .rtf alike, and the build of everything else goes through.

#include "fixtures/docx_builder.h"
#include "report_files.h"
#include "support/temp_settings.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "engine/word_report.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString table(const QString &cellContent)
{
    return QStringLiteral("<w:tbl><w:tr><w:tc>") + cellContent
        + QStringLiteral("</w:tc></w:tr></w:tbl>");
}

struct StructureCase {
    const char *what;
    QString docxBody;
    QString rtfBody;
    QStringList labels;
    QString filled;   // the main story after every tag is filled with "V", when
                      // both formats read it alike
};

class StructureTest : public ::testing::Test {
protected:
    // Lists the tags of `path`, fills each with "V" and returns the result's
    // main story, read back from the file the build wrote.
    QString fill(const QString &path, const QString &suffix, QStringList &labels)
    {
        TLabelsList found;
        {
            TWordReport load;
            load.Open(path, false);
            load.FindLabels(found);
            load.Close();
        }
        for (const TWordLabel *tag : found)
            labels << tag->LabelName();
        TWordReport build;
        build.Open(path, false);
        for (const TWordLabel *tag : found)
            build.FindAndReplace(*tag, QStringLiteral("V"), false);
        build.BuildResult();
        const QString out = m_dir.filePath(QStringLiteral("out.") + suffix);
        build.SaveResultAs(out);
        WordApplication app;
        return app.Documents().Open(out).Range().Text();
    }

    TempSettings m_settings;
    QTemporaryDir m_dir;
};

TEST_F(StructureTest, StretchesAcrossTablesAndSectionsAreNoTags)
{
    using fixtures::para;
    const QString sectionEnd = QStringLiteral(
        R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:pPr>)"
        R"(<w:r><w:t>{{A</w:t></w:r></w:p>)");
    const StructureCase cases[] = {
        {"a paragraph before a table and its first cell",
         para("Dear {{Company") + table(para("{{Name}} x")) + para("{{Date}}"),
         "Dear \\{\\{Company\\par\\trowd\\cellx2000\\pard\\intbl \\{\\{Name\\}\\} x\\cell\\row"
         "\\pard \\{\\{Date\\}\\}\\par",
         {}, QStringLiteral("Dear {{Company\r{{Name}} x\r\a\a{{Date}}\r")},
        {"an outer cell and the first cell of a table nested in it",
         table(para("{{Outer") + table(para("{{Inner}}")) + para("o")),
         "\\trowd\\cellx4000\\pard\\intbl \\{\\{Outer\\par"
         "\\itap2 \\{\\{Inner\\}\\}\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}"
         "\\pard\\intbl o\\cell\\row\\pard\\par",
         {}, QString()},
        {"the last paragraph of a section and the next one",
         sectionEnd + para("B}} {{C}}"),
         "\\{\\{A\\sect B\\}\\} \\{\\{C\\}\\}\\par",
         {QStringLiteral("{{C}}")}, QString()},
        {"two paragraphs of one story, which are joined",
         para("{{A") + para("B}} {{C}}"), "\\{\\{A\\par B\\}\\} \\{\\{C\\}\\}\\par",
         {QStringLiteral("{{A\rB}}"), QStringLiteral("{{C}}")}, QStringLiteral("V V\r")},
    };
    for (const StructureCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString docx = m_dir.filePath(QStringLiteral("t.docx"));
        ASSERT_TRUE(fixtures::writeDocx(docx, c.docxBody));
        const QString rtf = writeRawRtf(m_dir.filePath(QStringLiteral("t.rtf")),
                                        QStringLiteral("\\pard\\plain\\f0 ") + c.rtfBody);
        for (const auto &[path, suffix] : {std::pair{docx, QStringLiteral("docx")},
                                           std::pair{rtf, QStringLiteral("rtf")}}) {
            SCOPED_TRACE(suffix.toStdString());
            QStringList labels;
            const QString filled = fill(path, suffix, labels);
            EXPECT_EQ(labels, c.labels);
            if (!c.filled.isEmpty())
                EXPECT_EQ(filled, c.filled);
        }
    }
}

} // namespace
