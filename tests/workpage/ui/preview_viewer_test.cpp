// The preview viewer's page: the document's width, margins and table formats
// reach the laid-out text.

#include "workpage/rtf_preview_reader.h"
#include "workpage/ui/preview_viewer.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

TEST(PreviewViewer, LaysTheDocumentOutLikeItsPage)
{
    TPreviewViewer viewer;
    // The accessible name is set before any document is loaded.
    EXPECT_EQ(viewer.accessibleName(), QStringLiteral("Preview"));
    // Colour table entry 1 is red. The first cell is shaded with it, has a 30-twip top border and
    // holds bold text; the second cell has neither. The edges are at 3000 and 6000 twips.
    viewer.LoadDocument(readPreviewRtf(
        "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\paperw11900\\margl1500\\margr900 "
        "\\trowd\\clcbpat1\\clbrdrt\\brdrs\\brdrw30\\cellx3000\\cellx6000"
        "\\pard\\intbl\\b shaded\\cell\\pard\\intbl plain\\cell\\row\\pard after\\par}"));
    QTextDocument &doc = *viewer.textDocument();
    // Twips convert at 15 per pixel (1440 per inch over 96 pixels per inch): 11900 / 15 gives 793
    // in integer division.
    EXPECT_EQ(viewer.pageWidth(), 11900 / 15);
    const QTextFrameFormat page = doc.rootFrame()->frameFormat();
    // 1500 / 15 = 100 and 900 / 15 = 60 pixels, set as the root frame's margins.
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
    // The 30-twip border gives 30 / 15 = 2 pixels.
    EXPECT_DOUBLE_EQ(shaded.topBorder(), 2.0);
    // The unshaded cell gets no brush at all, not a white one.
    EXPECT_EQ(table->cellAt(0, 1).format().background().style(), Qt::NoBrush);
    // The second column spans 6000 − 3000 = 3000 twips, which is 200 pixels.
    EXPECT_EQ(table->format().columnWidthConstraints().value(1).rawValue(), 200.0);
}

// Where the block holding `text` stands on the page (pixels from its top).
QRectF placeOf(TPreviewViewer &viewer, const QString &text)
{
    QTextDocument &doc = *viewer.textDocument();
    // Searches case-sensitively from the document's start, and a miss is reported with the text
    // searched for.
    const QTextCursor found = doc.find(text, 0, QTextDocument::FindCaseSensitively);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    // The layout's block rect is in document coordinates, so its top is measured from the first
    // page's top edge.
    return doc.documentLayout()->blockBoundingRect(found.block());
}

TEST(PreviewViewer, TheFirstPagesHeaderAndFooterStandInItsMarginsAndTheTextStaysPut)
{
    // A letter-sized page 1056 pixels high with one-inch (96 px) margins;
    // header and footer half an inch (48 px) from its edges.
    const auto rtf = [](const QByteArray &stories, const QByteArray &body) {
        // The stories go before the body, as in a section's start; with empty stories the page has
        // no header or footer.
        return readPreviewRtf("{\\rtf1\\ansi\\paperh15840\\margt1440\\margb1440\\headery720\\footery720 " + stories
                              + body + "}");
    };
    const QByteArray stories = "{\\header Head line\\par}{\\footer Foot line\\par}";
    QByteArray longText;
    // Eighty more paragraphs push the text past one page.
    for (int i = 1; i <= 80; ++i)
        longText += "\\pard Line " + QByteArray::number(i) + "\\par";
    struct Case {
        const char *name;
        QByteArray body;
        const char *before;   // the last text above the footer
        const char *after;    // the first text below it, if any
    };
    const Case cases[] = {
        {"short", "\\pard Body one\\par\\pard Body two\\par", "Body two", nullptr},
        {"page break", "\\pard Body one\\page Body two\\par", "Body one", "Body two"},
        {"longer than a page", "\\pard Body one\\par" + longText, nullptr, "Line 80"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPreviewViewer viewer;
        viewer.LoadDocument(rtf({}, c.body));
        // Where "Body one" stands without header and footer. With them it must stand at the same
        // place, so the header and footer take no room from the text.
        const QRectF bare = placeOf(viewer, QStringLiteral("Body one"));
        viewer.LoadDocument(rtf(stories, c.body));
        EXPECT_NEAR(placeOf(viewer, QStringLiteral("Body one")).top(), bare.top(), 0.5);
        EXPECT_NEAR(placeOf(viewer, QStringLiteral("Head line")).top(), 48, 0.5);
        const QRectF foot = placeOf(viewer, QStringLiteral("Foot line"));
        // The footer's bottom, not its top, is 48 pixels above the page's bottom edge: 1056 − 48 =
        // 1008.
        EXPECT_NEAR(foot.bottom(), 1056 - 48, 0.5);
        if (c.before)
            EXPECT_LT(placeOf(viewer, QString::fromLatin1(c.before)).bottom(), foot.top());
        if (c.after)
            EXPECT_GT(placeOf(viewer, QString::fromLatin1(c.after)).top(), foot.bottom());
        else
            EXPECT_NEAR(viewer.textDocument()->size().height(), 1056, 0.5);
        // Each story holds one item, its single paragraph.
        EXPECT_EQ(viewer.Header().ItemCount(), 1);
        EXPECT_EQ(viewer.Footer().ItemCount(), 1);
    }
}

} // namespace
