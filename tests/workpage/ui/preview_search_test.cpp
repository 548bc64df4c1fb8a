// The preview's tag search: which occurrence gets selected, and where.

#include "workpage/rtf_preview_reader.h"
#include "workpage/ui/preview_search.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// An RTF document around `body`, with red as colour 1. Tags may be written
// plainly ({{Name}}); a body that escapes braces itself is taken as it is.
QByteArray rtf(QByteArray body)
{
    // Escaping happens only when the body has no "\{" at all, so a body that mixes both spellings
    // keeps its plain pairs as group braces. The "}}" replacement also hits any two closing group
    // braces in a row, so plain tags only suit bodies without such pairs.
    if (!body.contains("\\{"))
        body.replace("{{", "\\{\\{").replace("}}", "\\}\\}");
    // Font 0 is the default and colour table entry 1 is red; \pard\plain resets the formats before
    // the body.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
           "{\\colortbl;\\red255\\green0\\blue0;}\\pard\\plain " + body + "}";
}

// A one-row table of the given cells' RTF.
QByteArray row(std::initializer_list<QByteArray> cells)
{
    // \trgaph108 sets the gap inside each cell.
    QByteArray out = "\\trowd\\trgaph108";
    int x = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        out += "\\cellx" + QByteArray::number(x += 2000);
    for (const QByteArray &c : cells)
        out += "\\pard\\intbl " + c + "\\cell";
    return out + "\\row\\pard ";
}

// One search's outcome, with the viewer's selection and the text view's cursor read separately so
// that tests can check they agree.
struct Marked {
    bool found;
    QString text;          // the selected characters
    QString shown;         // what the text view has selected
    bool inCell;           // the selection is inside a table cell
    // Item indexes and offsets of the selection's two ends within the part it lies in; offsets
    // count from 1, as the offsets test shows.
    int startItem, startOffset, endItem, endOffset;
};

Marked highlight(TPreviewViewer &viewer, const QByteArray &body, const QString &name, int count,
                 const QString &left = QStringLiteral("{{"), const QString &right = QStringLiteral("}}"))
{
    // Loads the document anew before each search, so one viewer can run case after case.
    viewer.LoadDocument(readPreviewRtf(rtf(body)));
    // count is the 1-based occurrence to mark; the result tells whether anything was selected.
    const bool found = HighlightTag(viewer, name, count, left, right);
    const TPreviewSelection &s = viewer.Selection();
    return {found, viewer.SelectedText(),
            viewer.textView()->textCursor().selectedText(),
            viewer.CurrentSubDocument().isCell(),
            s.startItem, s.startOffset, s.endItem, s.endOffset};
}

// Which occurrence is marked: the text before the selection tells them apart.
QString before(TPreviewViewer &viewer)
{
    // Takes up to three characters before the selection's start, or fewer near the document's
    // start. Each case's prefix is unique, so it tells which occurrence is marked.
    const int start = viewer.textView()->textCursor().selectionStart();
    QString text;
    for (int p = qMax(0, start - 3); p < start; ++p)
        text += viewer.textDocument()->characterAt(p);
    return text;
}

struct OccurrenceCase {
    const char *name;
    QByteArray body;
    int count;
    const char *before;   // the three characters before the marked tag
};

class PreviewSearch : public ::testing::Test {
protected:
    TPreviewViewer viewer;
};

TEST_F(PreviewSearch, MarksTheCountedOccurrence)
{
    // count picks the occurrence in document order, across runs, paragraphs, cells and text after
    // a table. With fewer occurrences than asked, the last one is marked: count 5 over "e1" and
    // "e2" gives "e2 ". A tag in other letter case is not counted, so count 1 skips {{name}} and
    // lands after "f2 ".
    const OccurrenceCase cases[] = {
        {"three paragraphs", "a1 {{Name}}\\par a2 {{Name}}\\par a3 {{Name}}\\par", 2, "a2 "},
        {"two in one run", "b1 {{Name}} b2 {{Name}}\\par b3 {{Name}}", 2, "b2 "},
        {"third of three", "b1 {{Name}} b2 {{Name}}\\par b3 {{Name}}", 3, "b3 "},
        {"two in one cell", row({"c1 {{Name}} c2 {{Name}}", "c3 {{Name}}"}), 2, "c2 "},
        {"after the table", row({"d1 {{Name}}"}) + "d2 {{Name}}\\par", 2, "d2 "},
        {"fewer than asked: the last one", "e1 {{Name}}\\par e2 {{Name}}", 5, "e2 "},
        {"letter case counts", "f1 {{name}} f2 {{Name}} f3 {{Name}}", 1, "f2 "},
    };
    for (const OccurrenceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Marked m = highlight(viewer, c.body, QStringLiteral("Name"), c.count);
        EXPECT_TRUE(m.found);
        // Both the viewer's selected text and the text view's cursor must hold the whole tag,
        // brackets included.
        EXPECT_EQ(m.text, QStringLiteral("{{Name}}"));
        EXPECT_EQ(m.shown, QStringLiteral("{{Name}}"));
        EXPECT_EQ(before(viewer), QString::fromLatin1(c.before));
    }
}

TEST_F(PreviewSearch, BracketsFormattedApartFromTheNameAreSelectedWithIt)
{
    // The brackets sit in their own coloured groups, so the tag spans three items, and the
    // selection must still cover all of them.
    const Marked m = highlight(viewer, "x {\\cf1 \\{\\{}Name{\\cf1 \\}\\}} y", QStringLiteral("Name"), 1);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.text, QStringLiteral("{{Name}}"));
    EXPECT_EQ(m.shown, QStringLiteral("{{Name}}"));
    // Item 0 "x ", 1 "{{", 2 "Name", 3 "}}": from before the first bracket to after the last.
    EXPECT_EQ(std::tuple(m.startItem, m.startOffset, m.endItem, m.endOffset), std::tuple(1, 1, 3, 3));
}

TEST_F(PreviewSearch, OffsetsCountFromTheItemsStart)
{
    const Marked m = highlight(viewer, "ab {{Name}} {{Name}}", QStringLiteral("Name"), 2);
    // Offsets count from 1 within the item. "ab {{Name}} " is 12 characters, so the second tag
    // starts at 13, and its end, one past its last bracket, is 21.
    EXPECT_EQ(std::tuple(m.startItem, m.startOffset, m.endItem, m.endOffset), std::tuple(0, 13, 0, 21));
}

TEST_F(PreviewSearch, ATagInACellIsSelectedInThatCell)
{
    const Marked m = highlight(viewer, "before\\par " + row({"plain", "g {{Name}}"}), QStringLiteral("Name"), 1);
    ASSERT_TRUE(m.found);
    // The selection lies in the second cell's part rather than in the main document, and that cell
    // becomes the viewer's current subdocument.
    EXPECT_TRUE(m.inCell);
    const TPreviewPart &main = viewer.Document();
    // The main part's table item is found by kind; its cells are held as owning pointers and
    // compared through get().
    const auto table = std::find_if(main.items.begin(), main.items.end(),
                                    [](const TPreviewItem &i) { return i.kind == TPreviewItem::Table; });
    ASSERT_NE(table, main.items.end());
    EXPECT_EQ(viewer.Selection().part, table->cells.at(1).get());
    EXPECT_EQ(&viewer.CurrentSubDocument(), table->cells.at(1).get());
    EXPECT_EQ(m.shown, QStringLiteral("{{Name}}"));
}

TEST_F(PreviewSearch, WhatIsNotThereSelectsNothing)
{
    struct Case {
        const char *name;
        QByteArray body;
        QString left, right;
    } cases[] = {
        {"a name with a format marker", "{{Name<%b%>}}", "{{", "}}"},
        {"brackets changed after loading", "{{Name}}", "[[", "]]"},
        {"other letter case", "{{NAME}}", "{{", "}}"},
        {"split by a paragraph end", "{{Na\\par me}}", "{{", "}}"},
        {"split by a cell end", row({"{{Na", "me}}"}), "{{", "}}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Marked m = highlight(viewer, c.body, QStringLiteral("Name"), 1, c.left, c.right);
        // A failed search leaves nothing selected, in the viewer or in the text view.
        EXPECT_FALSE(m.found);
        EXPECT_TRUE(m.text.isEmpty());
        EXPECT_FALSE(viewer.textView()->textCursor().hasSelection());
    }
}

TEST_F(PreviewSearch, TheMarkedTagIsScrolledIntoView)
{
    QByteArray body;
    for (int i = 0; i < 200; ++i)
        body += "line " + QByteArray::number(i) + (i == 5 || i == 190 ? " {{Name}}" : "") + "\\par ";
    // The viewer is shown at a fixed size so that the text is laid out and the scroll bar gets a
    // range.
    viewer.resize(400, 200);
    viewer.show();
    viewer.LoadDocument(readPreviewRtf(rtf(body)));
    QScrollBar *bar = viewer.textView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_TRUE(HighlightTag(viewer, QStringLiteral("Name"), 2, "{{", "}}"));
    const QRect shown = viewer.textView()->cursorRect();
    // Marking the second tag scrolls past halfway and brings the cursor inside the viewport.
    EXPECT_GT(bar->value(), bar->maximum() / 2);
    EXPECT_TRUE(viewer.textView()->viewport()->rect().contains(shown));
    // From the bottom, marking the first tag has to scroll back up.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(HighlightTag(viewer, QStringLiteral("Name"), 1, "{{", "}}"));
    EXPECT_TRUE(viewer.textView()->viewport()->rect().contains(viewer.textView()->cursorRect()));
    EXPECT_LT(bar->value(), bar->maximum() / 2);
}

} // namespace
