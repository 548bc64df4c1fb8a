// The preview viewer's page: the document's width, margins and table formats
// reach the laid-out text.

#include "workpage/rtf_preview_reader.h"
#include "workpage/ui/preview_viewer.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

TEST(PreviewViewer, LaysTheDocumentOutLikeItsPage)
{
    TPreviewViewer viewer;
    EXPECT_EQ(viewer.accessibleName(), QStringLiteral("Preview"));
    viewer.LoadDocument(readPreviewRtf(
        "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\paperw11900\\margl1500\\margr900 "
        "\\trowd\\clcbpat1\\clbrdrt\\brdrs\\brdrw30\\cellx3000\\cellx6000"
        "\\pard\\intbl\\b shaded\\cell\\pard\\intbl plain\\cell\\row\\pard after\\par}"));
    QTextDocument &doc = *viewer.textDocument();
    EXPECT_EQ(viewer.pageWidth(), 11900 / 15);
    const QTextFrameFormat page = doc.rootFrame()->frameFormat();
    EXPECT_DOUBLE_EQ(page.leftMargin(), 100.0);
    EXPECT_DOUBLE_EQ(page.rightMargin(), 60.0);

    QTextTable *table = nullptr;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(f);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columns(), 2);
    // The cell keeps its shading and border under the bold text it holds.
    const QTextTableCellFormat shaded = table->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_EQ(shaded.background().color(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(shaded.topBorder(), 2.0);
    EXPECT_EQ(table->cellAt(0, 1).format().background().style(), Qt::NoBrush);
    EXPECT_EQ(table->format().columnWidthConstraints().value(1).rawValue(), 200.0);
}

} // namespace
