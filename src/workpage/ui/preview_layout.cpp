/*
 * Turns a PreviewDocument into a QTextDocument shaped like a page, and fills the main, header and
 * footer parts with one item per inline, table or page break, each with its position in the
 * laid-out text. Builder walks the blocks with a cursor, writing formatted text, images and
 * tables. layOutPreview sets the page margins on the root frame and puts the header in a frame at
 * the top. It finds where the first page ends by laying out scratch copies and inserts the footer
 * frame there. It then sets both frames' margins from their measured heights.
 */
#include "workpage/ui/preview_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <functional>

namespace {

constexpr quint32 kWhite = 0xFFFFFF;

// Red is in the low byte, then green, then blue: 0x0000FF gives red and 0xFF0000 gives blue.
QColor toColor(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Text of automatic colour in a header or footer is shown a little lighter,
// as word processors show them beside the main text.
const QColor kAutoText(Qt::black);
const QColor kAutoMarginText(0x59, 0x59, 0x59);

QTextCharFormat charFormat(const PreviewCharFormat &f, const QColor &autoColor)
{
    QTextCharFormat c;
    if (!f.font.isEmpty())
        c.setFontFamilies(QStringList{f.font});
    // Sizes come in half points and are raised to at least 1, so 24 gives 12 pt and 0 gives 0.5
    // pt.
    c.setFontPointSize(qMax(1, f.halfPoints) / 2.0);
    c.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    c.setFontItalic(f.italic);
    c.setFontUnderline(f.underline);
    c.setFontStrikeOut(f.strike);
    // All caps wins when both caps and small caps are set.
    if (f.caps)
        c.setFontCapitalization(QFont::AllUppercase);
    else if (f.smallCaps)
        c.setFontCapitalization(QFont::SmallCaps);
    if (f.baseline > 0)
        c.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (f.baseline < 0)
        c.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // The automatic colour takes the caller's colour, so the same run is black in the body and
    // grey in a header or footer; an automatic background sets none.
    c.setForeground(f.color == kAutoColor ? autoColor : toColor(f.color));
    if (f.background != kAutoColor)
        c.setBackground(toColor(f.background));
    return c;
}

QTextBlockFormat blockFormat(const PreviewParagraphFormat &p)
{
    QTextBlockFormat b;
    switch (p.alignment) {
    case PreviewParagraphFormat::Left: b.setAlignment(Qt::AlignLeft); break;
    case PreviewParagraphFormat::Center: b.setAlignment(Qt::AlignHCenter); break;
    case PreviewParagraphFormat::Right: b.setAlignment(Qt::AlignRight); break;
    case PreviewParagraphFormat::Justify: b.setAlignment(Qt::AlignJustify); break;
    }
    b.setLeftMargin(twipsToPixels(p.leftIndent));
    b.setRightMargin(twipsToPixels(p.rightIndent));
    b.setTextIndent(twipsToPixels(p.firstLineIndent));
    b.setTopMargin(twipsToPixels(p.spaceBefore));
    b.setBottomMargin(twipsToPixels(p.spaceAfter));
    // Multiple spacing counts 240 as 100%, so 360 gives 150%; a positive exact value is a minimum
    // height, a negative one is a fixed height of its size, and 0 keeps Qt's spacing.
    if (p.lineMultiple && p.lineSpacing > 0)
        b.setLineHeight(p.lineSpacing * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (p.lineSpacing > 0)
        b.setLineHeight(twipsToPixels(p.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (p.lineSpacing < 0)
        b.setLineHeight(twipsToPixels(-p.lineSpacing), QTextBlockFormat::FixedHeight);
    if (p.shading != kAutoColor)
        b.setBackground(toColor(p.shading));
    if (p.pageBreakBefore)
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QList<QTextOption::Tab> tabs;
    for (const PreviewTabStop &t : p.tabs) {
        // Decimal stops align on '.' through Qt's delimiter tab; any other kind becomes a left
        // tab.
        const QTextOption::TabType type = t.kind == PreviewTabStop::Center ? QTextOption::CenterTab
            : t.kind == PreviewTabStop::Right                             ? QTextOption::RightTab
            : t.kind == PreviewTabStop::Decimal                           ? QTextOption::DelimiterTab
                                                                          : QTextOption::LeftTab;
        tabs.append(QTextOption::Tab(twipsToPixels(t.position), type,
                                     t.kind == PreviewTabStop::Decimal ? QChar('.') : QChar()));
    }
    if (!tabs.isEmpty())
        b.setTabPositions(tabs);
    return b;
}

// The characters as they go on screen: one for one with the document's.
QString shownText(const QString &text)
{
    // Each character is swapped for exactly one other, so item positions match offsets in the
    // item's text. A vertical tab breaks the line inside the block, while CR, LF and paragraph
    // separators become spaces, because Qt would start new blocks for them.
    QString s = text;
    for (QChar &c : s) {
        if (c == QChar(0x0B))
            c = QChar::LineSeparator;
        else if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return s;
}

// A device-independent bitmap as stored in RTF, given the file header that
// makes it a BMP file.
QByteArray bmpFile(const QByteArray &dib)
{
    // Anything shorter cannot hold the 40-byte info header read below, so no file is made and the
    // placeholder is shown.
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    const quint16 bits = qFromLittleEndian<quint16>(dib.constData() + 14);
    const quint32 used = qFromLittleEndian<quint32>(dib.constData() + 32);
    // At 8 bits or fewer, the palette has the used-colour count of entries, or 2^bits when that is
    // 0, with four bytes each. For example, 8 bits and 0 used give 1024 bytes, and with a 40-byte
    // header the pixels start at 14 + 40 + 1024 = 1078.
    const quint32 palette = bits <= 8 ? (used ? used : 1u << bits) * 4 : 0;
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(14 + headerSize + palette, file.data() + 10);
    return file + dib;
}

QImage placeholder(QSize size)
{
    // The image is at least 8 by 8 pixels, so its one-pixel frame always has room.
    QImage image(size.expandedTo(QSize(8, 8)), QImage::Format_RGB32);
    image.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter painter(&image);
    painter.setPen(QColor(0xAA, 0xAA, 0xAA));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// Places one source cell in the column grid; column numbers count the gaps between grid edges.
struct CellPlace {
    int firstColumn = 0;
    int lastColumn = 0;
    int originRow = -1;   // the row whose cell this one continues downwards
    int rowSpan = 1;
    bool hidden = false;  // merged into a neighbour: no place of its own
};

// Where a block of the main text ends on screen: at the end of its last
// text block, or for a table where the text block after it starts.
struct BlockEnd {
    QTextBlock block;
    bool after = false;
};

// Holds the state of one build: a counter that names image resources, the table nesting depth, the
// automatic text colour of the part being written and the pending page end.
class Builder {
public:
    explicit Builder(QTextDocument &doc) : m_doc(doc) {}
    void body(QTextCursor &c, const PreviewBody &b, TPreviewPart &part, bool show);
    // The first `count` blocks of the main text. `pageEnd` runs once, where
    // the first page ends: before block `pageEndBefore`, at the first page
    // break, or after the last block. Notes in `ends` where each block ends.
    void mainBody(QTextCursor &c, const PreviewBody &b, size_t count, TPreviewPart &part, size_t pageEndBefore,
                  std::function<void(QTextCursor &)> pageEnd, std::vector<BlockEnd> &ends);
    // A header or footer in a frame of its own; the cursor ends after it.
    QTextFrame *frame(QTextCursor &c, const PreviewBody &b, TPreviewPart &part);

private:
    void paragraph(QTextCursor &c, const PreviewParagraph &p, TPreviewPart &part, bool show);
    void table(QTextCursor &c, const PreviewTable &t, TPreviewPart &part, bool show);
    void picture(QTextCursor &c, const PreviewPicture &p);
    void endPage(QTextCursor &c);

    QTextDocument &m_doc;
    int m_images = 0;
    int m_tableDepth = 0;
    QColor m_autoColor = kAutoText;
    // Set by mainBody and emptied by endPage, so the page end runs at most once.
    std::function<void(QTextCursor &)> m_pageEnd;
};

// A page end shows as a rule across the page.
QTextBlockFormat ruleFormat()
{
    QTextBlockFormat rule;
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    return rule;
}

// An empty block that takes no room: Qt keeps one before a frame that starts
// the document and after one that ends it.
void flatten(QTextCursor &c)
{
    QTextBlockFormat flat;
    flat.setLineHeight(0, QTextBlockFormat::FixedHeight);
    c.setBlockFormat(flat);
    QTextCharFormat tiny;
    tiny.setFontPointSize(0.1);
    c.setBlockCharFormat(tiny);
}

void Builder::endPage(QTextCursor &c)
{
    // The callback is moved out and cleared before it runs, because it writes the footer through
    // this Builder. Otherwise a page break in the footer would see m_pageEnd still set and end the
    // page again.
    const auto pageEnd = std::move(m_pageEnd);
    m_pageEnd = nullptr;
    pageEnd(c);
}

QTextFrame *Builder::frame(QTextCursor &c, const PreviewBody &b, TPreviewPart &part)
{
    QTextFrameFormat format;
    format.setMargin(0);
    format.setPadding(0);
    format.setBorder(0);
    // insertFrame leaves the cursor inside the new frame; after the body, one step past its last
    // position puts the cursor in the block that follows the frame.
    QTextFrame *frame = c.insertFrame(format);
    m_autoColor = kAutoMarginText;
    body(c, b, part, true);
    m_autoColor = kAutoText;
    c = frame->lastCursorPosition();
    c.movePosition(QTextCursor::NextCharacter);
    return frame;
}

void Builder::mainBody(QTextCursor &c, const PreviewBody &b, size_t count, TPreviewPart &part,
                       size_t pageEndBefore, std::function<void(QTextCursor &)> pageEnd,
                       std::vector<BlockEnd> &ends)
{
    m_pageEnd = std::move(pageEnd);
    bool blockFree = true;
    for (size_t k = 0; k < qMin(count, b.blocks.size()); ++k) {
        const PreviewBlock &block = b.blocks[k];
        // The page ends before block pageEndBefore or before a paragraph that asks for a page
        // break; tables never carry one. With k > 0, a break before the first block is ignored, so
        // no page ends before any text.
        const bool breaks = k == pageEndBefore || (!block.table && block.paragraph.format.pageBreakBefore);
        if (m_pageEnd && k > 0 && breaks) {
            endPage(c);
            // The block after the footer becomes the rule, and blockFree false gives the next
            // paragraph a block of its own below it.
            c.setBlockFormat(ruleFormat());
            blockFree = false;
        }
        if (block.table) {
            table(c, *block.table, part, true);
            // The cursor already stands in the block after the table, so this end is marked
            // "after" and measured at that block's top.
            ends.push_back({c.block(), true});
            blockFree = true;
            continue;
        }
        if (!blockFree)
            c.insertBlock();
        paragraph(c, block.paragraph, part, true);
        ends.push_back({c.block(), false});
        blockFree = false;
    }
    // No break was reached, so the page ends after the last block written, and the empty block Qt
    // keeps after the footer frame is flattened.
    if (m_pageEnd) {
        endPage(c);
        flatten(c);
    }
}

void Builder::body(QTextCursor &c, const PreviewBody &b, TPreviewPart &part, bool show)
{
    bool blockFree = true;   // the cursor stands in an empty block it may fill
    for (const PreviewBlock &block : b.blocks) {
        if (block.table) {
            table(c, *block.table, part, show);
            blockFree = true;
            continue;
        }
        // With show false nothing is inserted, so an unshown part still records its items without
        // changing the document.
        if (show && !blockFree)
            c.insertBlock();
        paragraph(c, block.paragraph, part, show);
        blockFree = false;
    }
}

void Builder::paragraph(QTextCursor &c, const PreviewParagraph &p, TPreviewPart &part, bool show)
{
    if (show) {
        c.setBlockFormat(blockFormat(p.format));
        c.setBlockCharFormat(charFormat(p.mark, m_autoColor));
    }
    // Only the first text inline starts the paragraph; labels or pictures before it do not count.
    bool started = false;
    for (const PreviewInline &in : p.inlines) {
        TPreviewItem item;
        // Taken before anything is inserted, so the position is where the item starts; a hidden
        // item keeps the position it would have had, with shownLength 0.
        item.position = c.position();
        const bool visible = show && !in.format.hidden;
        switch (in.kind) {
        case PreviewInline::Text:
            item.kind = TPreviewItem::Text;
            item.paragraphStart = !started;
            started = true;
            item.text = in.text;
            if (visible) {
                c.insertText(shownText(in.text), charFormat(in.format, m_autoColor));
                // shownText maps one for one, so the shown length equals the source length.
                item.shownLength = int(in.text.size());
            }
            break;
        case PreviewInline::Label:
            item.kind = TPreviewItem::Label;
            if (visible)
                c.insertText(shownText(in.text), charFormat(in.format, m_autoColor));
            break;
        case PreviewInline::Picture:
            item.kind = TPreviewItem::Picture;
            if (visible && in.picture)
                picture(c, *in.picture);
            break;
        case PreviewInline::PageBreak:
            item.kind = TPreviewItem::Break;
            if (show) {
                // In the main text outside tables, a page break ends the first page and brings in
                // the footer; otherwise, or once the page has ended, it only opens a block. Either
                // way that block becomes the rule, the break item points at it, and a new block
                // with the paragraph's formats carries on the paragraph.
                if (m_pageEnd && m_tableDepth == 0)
                    endPage(c);
                else
                    c.insertBlock();
                c.setBlockFormat(ruleFormat());
                item.position = c.position();
                c.insertBlock(blockFormat(p.format), charFormat(p.mark, m_autoColor));
            }
            break;
        }
        part.items.push_back(std::move(item));
    }
}

void Builder::picture(QTextCursor &c, const PreviewPicture &p)
{
    QImage image;
    // Bitmaps get a BMP file header first; metafiles are not decoded and so show the placeholder;
    // other data is left to Qt's image readers.
    if (p.format == PreviewPicture::Bitmap)
        image.loadFromData(bmpFile(p.data), "BMP");
    else if (p.format != PreviewPicture::Metafile)
        image.loadFromData(p.data);
    QSizeF size(twipsToPixels(p.width), twipsToPixels(p.height));
    // A stored size under one pixel gives way to the image's own size, or to 32 by 32 when the
    // image could not be read.
    if (size.width() < 1 || size.height() < 1)
        size = image.isNull() ? QSizeF(32, 32) : QSizeF(image.size());
    if (image.isNull())
        image = placeholder(size.toSize());
    // The counter gives every image in one build a different resource name.
    const QString name = QStringLiteral("preview-image:%1").arg(++m_images);
    m_doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(size.width());
    f.setHeight(size.height());
    c.insertImage(f);
}

void Builder::table(QTextCursor &c, const PreviewTable &t, TPreviewPart &part, bool show)
{
    ++m_tableDepth;
    // The column grid: every cell edge of every row, close edges taken as one.
    std::vector<int> edges;
    for (const PreviewRow &row : t.rows) {
        edges.push_back(row.left);
        for (const PreviewCell &cell : row.cells)
            edges.push_back(cell.edge);
    }
    std::sort(edges.begin(), edges.end());
    std::vector<int> grid;
    // Edges within 30 twips of the last kept edge count as one: edges 0, 20, 2000 and 2010 give
    // the grid 0, 2000.
    for (int e : edges)
        if (grid.empty() || e - grid.back() > 30)
            grid.push_back(e);
    // A single edge gets a second one 1440 twips to its right, which makes one column.
    if (grid.size() < 2)
        grid.push_back(grid.empty() ? 1440 : grid.back() + 1440);
    const int columns = int(grid.size()) - 1;
    // Gives the index of the nearest grid edge; on a tie, the leftmost of them.
    auto column = [&](int x) {
        const auto it = std::min_element(grid.begin(), grid.end(),
                                         [x](int a, int b) { return std::abs(a - x) < std::abs(b - x); });
        return int(it - grid.begin());
    };

    const int rows = int(t.rows.size());
    std::vector<std::vector<CellPlace>> places(t.rows.size());
    for (int r = 0; r < rows; ++r) {
        const PreviewRow &row = t.rows[size_t(r)];
        int left = row.left;
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const PreviewCell &cell = row.cells[i];
            CellPlace place;
            // A cell covers the columns from its nearest left edge up to the one before its
            // nearest right edge. With grid 0, 1000, 2000, a cell from 0 to 2000 gets columns 0
            // and 1. The bounds keep at least one column when both edges map to the same one.
            place.firstColumn = qBound(0, column(left), columns - 1);
            place.lastColumn = qBound(place.firstColumn, column(cell.edge) - 1, columns - 1);
            left = cell.edge;
            // A cell merged leftwards widens the nearest earlier cell that was not itself hidden
            // by a left merge (or the row's first cell), and it gets no place of its own.
            if (cell.mergedLeft && i > 0) {
                size_t o = i - 1;
                while (o > 0 && places[size_t(r)][o].hidden && places[size_t(r)][o].originRow < 0)
                    --o;
                CellPlace &owner = places[size_t(r)][o];
                owner.lastColumn = qMax(owner.lastColumn, place.lastColumn);
                place.hidden = true;
            } else if (cell.mergedUp && r > 0) {
                for (CellPlace &above : places[size_t(r) - 1]) {
                    if (above.firstColumn != place.firstColumn)
                        continue;
                    const int origin = above.originRow >= 0 ? above.originRow : r - 1;
                    for (CellPlace &top : places[size_t(origin)])
                        if (top.firstColumn == place.firstColumn && !top.hidden)
                            top.rowSpan = r - origin + 1;
                    place.originRow = origin;
                    place.hidden = true;
                    break;
                }
            }
            places[size_t(r)].push_back(place);
        }
    }

    // The table's item is added before its cells, so itemNo is the item number each cell part
    // points back to.
    TPreviewItem item;
    item.kind = TPreviewItem::Table;
    item.position = c.position();
    const int itemNo = int(part.items.size());
    part.items.push_back(std::move(item));

    QTextTable *qt = nullptr;
    if (show) {
        QTextTableFormat tf;
        tf.setBorderCollapse(true);
        tf.setBorder(0);
        tf.setCellSpacing(0);
        tf.setCellPadding(0);
        tf.setMargin(0);
        tf.setLeftMargin(twipsToPixels(grid.front()));
        QList<QTextLength> widths;
        for (int i = 0; i < columns; ++i)
            widths.append(QTextLength(QTextLength::FixedLength, twipsToPixels(grid[size_t(i) + 1] - grid[size_t(i)])));
        tf.setColumnWidthConstraints(widths);
        if (!t.rows.empty() && t.rows.front().alignment == PreviewParagraphFormat::Center)
            tf.setAlignment(Qt::AlignHCenter);
        else if (!t.rows.empty() && t.rows.front().alignment == PreviewParagraphFormat::Right)
            tf.setAlignment(Qt::AlignRight);
        qt = c.insertTable(rows, columns, tf);
        // Only cells that cover more than one grid cell are merged.
        for (int r = 0; r < rows; ++r)
            for (const CellPlace &p : places[size_t(r)])
                if (!p.hidden && (p.rowSpan > 1 || p.lastColumn > p.firstColumn))
                    qt->mergeCells(r, p.firstColumn, p.rowSpan, p.lastColumn - p.firstColumn + 1);
    }

    // Counts every source cell row by row, hidden ones included, so each cell part's index matches
    // the source's order.
    int cellIndex = 0;
    for (int r = 0; r < rows; ++r) {
        const PreviewRow &row = t.rows[size_t(r)];
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const PreviewCell &cell = row.cells[i];
            const CellPlace &place = places[size_t(r)][i];
            auto sub = std::make_unique<TPreviewPart>();
            sub->parent = &part;
            sub->parentItem = itemNo;
            sub->cellIndex = cellIndex++;
            // Hidden cells, and all cells of an unshown table, are still walked with show false,
            // so their items exist at the table's position while nothing is written.
            if (show && !place.hidden) {
                QTextTableCell qcell = qt->cellAt(r, place.firstColumn);
                QTextTableCellFormat cf = qcell.format().toTableCellFormat();
                const qreal gap = twipsToPixels(row.gap);
                cf.setLeftPadding(gap);
                cf.setRightPadding(gap);
                cf.setTopPadding(0);
                cf.setBottomPadding(0);
                if (cell.shading != kAutoColor)
                    cf.setBackground(toColor(cell.shading));
                if (cell.vertical == PreviewCell::Middle)
                    cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                else if (cell.vertical == PreviewCell::Bottom)
                    cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
                const auto border = [](const PreviewBorder &b, auto setWidth, auto setBrush, auto setStyle) {
                    // A border that is not set gets width 0; a set one is at least 1 pixel wide,
                    // so thin borders stay visible.
                    setWidth(b.isSet() ? qMax(1.0, twipsToPixels(b.width)) : 0.0);
                    setBrush(QBrush(b.color == kAutoColor ? QColor(Qt::black) : toColor(b.color)));
                    setStyle(b.doubleLine ? QTextFrameFormat::BorderStyle_Double : QTextFrameFormat::BorderStyle_Solid);
                };
                border(cell.top, [&](qreal w) { cf.setTopBorder(w); }, [&](const QBrush &b) { cf.setTopBorderBrush(b); },
                       [&](QTextFrameFormat::BorderStyle s) { cf.setTopBorderStyle(s); });
                border(cell.bottom, [&](qreal w) { cf.setBottomBorder(w); }, [&](const QBrush &b) { cf.setBottomBorderBrush(b); },
                       [&](QTextFrameFormat::BorderStyle s) { cf.setBottomBorderStyle(s); });
                border(cell.left, [&](qreal w) { cf.setLeftBorder(w); }, [&](const QBrush &b) { cf.setLeftBorderBrush(b); },
                       [&](QTextFrameFormat::BorderStyle s) { cf.setLeftBorderStyle(s); });
                border(cell.right, [&](qreal w) { cf.setRightBorder(w); }, [&](const QBrush &b) { cf.setRightBorderBrush(b); },
                       [&](QTextFrameFormat::BorderStyle s) { cf.setRightBorderStyle(s); });
                QTextCursor inCell = qcell.firstCursorPosition();
                body(inCell, cell.body, *sub, true);
                // After the content: a cell keeps its format in its first block's
                // character format, which the content sets.
                qcell.setFormat(cf);
            } else {
                QTextCursor here = c;
                body(here, cell.body, *sub, false);
            }
            part.items[size_t(itemNo)].cells.push_back(std::move(sub));
        }
    }
    if (qt) {
        // One step past the table's last position puts the cursor in the block after the table.
        c = qt->lastCursorPosition();
        c.movePosition(QTextCursor::NextCharacter);
    }
    --m_tableDepth;
}

// Measured by blocks, so that only the text up to them is laid out.
qreal bottomOf(QAbstractTextDocumentLayout &layout, const BlockEnd &end)
{
    const QRectF rect = layout.blockBoundingRect(end.block);
    // A table end is measured at the top of the block after it; a paragraph end at its block's
    // bottom plus its space after.
    return end.after ? rect.top() : rect.bottom() + end.block.blockFormat().bottomMargin();
}

qreal frameTop(QAbstractTextDocumentLayout &layout, QTextFrame *frame)
{
    const QTextBlock first = frame->firstCursorPosition().block();
    // The first block's space before counts as part of the frame.
    return layout.blockBoundingRect(first).top() - first.blockFormat().topMargin();
}

qreal frameHeight(QAbstractTextDocumentLayout &layout, QTextFrame *frame)
{
    return bottomOf(layout, {frame->lastCursorPosition().block(), false}) - frameTop(layout, frame);
}

void setFrameMargins(QTextFrame *frame, qreal top, qreal bottom)
{
    QTextFrameFormat format = frame->frameFormat();
    format.setTopMargin(top);
    format.setBottomMargin(bottom);
    frame->setFrameFormat(format);
}

} // namespace

int layOutPreview(const PreviewDocument &model, QTextDocument &doc, TPreviewPart &main, TPreviewPart &header,
                  TPreviewPart &footer)
{
    const PreviewPage &page = model.page;
    // Width is clamped to 200–4000 pixels and the top and bottom margins to 0–400; the header and
    // footer distances never exceed those margins.
    const int width = qBound(200, int(twipsToPixels(page.width)), 4000);
    const qreal top = qBound(0.0, twipsToPixels(page.marginTop), 400.0);
    const qreal bottom = qBound(0.0, twipsToPixels(page.marginBottom), 400.0);
    const qreal headerAt = qBound(0.0, twipsToPixels(page.headerDistance), top);
    const qreal footerAt = qBound(0.0, twipsToPixels(page.footerDistance), bottom);
    const bool hasHeader = !model.header.blocks.empty();
    const bool hasFooter = !model.footer.blocks.empty();

    QTextFrame *headerFrame = nullptr;
    QTextFrame *footerFrame = nullptr;
    size_t blocksAboveFooter = 0;   // blocks of the main text wholly on the first page
    std::vector<BlockEnd> ends;
    const size_t blocks = model.body.blocks.size();
    // Rebuilds from nothing into the given document and resets all three parts and the recorded
    // ends, so it serves both the scratch copies and the final document. It writes the first
    // `count` blocks and ends the page before pageEndBefore.
    const auto build = [&](QTextDocument &doc, size_t pageEndBefore, size_t count) {
        doc.clear();
        doc.setUndoRedoEnabled(false);
        main.items.clear();
        header.items.clear();
        footer.items.clear();
        ends.clear();
        headerFrame = footerFrame = nullptr;
        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSizeF(12);
        doc.setDefaultFont(font);
        QTextOption option = doc.defaultTextOption();
        option.setTabStopDistance(twipsToPixels(720));
        doc.setDefaultTextOption(option);
        QTextFrameFormat root = doc.rootFrame()->frameFormat();
        // The side margins are each capped at a third of the width, so text always has room.
        root.setLeftMargin(qBound(0.0, twipsToPixels(page.marginLeft), width / 3.0));
        root.setRightMargin(qBound(0.0, twipsToPixels(page.marginRight), width / 3.0));
        // The header stands in the top margin, so the text starts where it would without it.
        root.setTopMargin(hasHeader ? headerAt : top);
        root.setBottomMargin(bottom);
        root.setBackground(toColor(kWhite));
        doc.rootFrame()->setFrameFormat(root);
        doc.setTextWidth(width);

        QTextCursor c(&doc);
        c.beginEditBlock();
        Builder builder(doc);
        if (hasHeader) {
            // Qt keeps an empty block before a frame that starts the document; flattening it lets
            // the header begin at the top margin.
            flatten(c);
            headerFrame = builder.frame(c, model.header, header);
            // The block after the header frame is reset so the main text starts with plain
            // formats.
            c.setBlockFormat(QTextBlockFormat());
            c.setBlockCharFormat(QTextCharFormat());
        }
        std::function<void(QTextCursor &)> pageEnd;
        if (hasFooter) {
            // Records how many blocks ended before the page end, then writes the footer at the
            // cursor. It holds the builder and outer variables by reference, so it is valid only
            // during this build.
            pageEnd = [&](QTextCursor &at) {
                blocksAboveFooter = ends.size();
                footerFrame = builder.frame(at, model.footer, footer);
            };
        }
        builder.mainBody(c, model.body, count, main, pageEndBefore, std::move(pageEnd), ends);
        c.endEditBlock();
    };

    const qreal pageHeight = twipsToPixels(page.height);
    // The header's bottom margin fills the rest of the top margin. With top 96, headerAt 48 and a
    // header 30 tall, the margin is 18 and the main text starts at 96. A taller header gets 0 and
    // pushes the text down.
    const auto placeHeader = [&](QAbstractTextDocumentLayout &layout) {
        if (headerFrame)
            setFrameMargins(headerFrame, 0, qMax(0.0, top - headerAt - frameHeight(layout, headerFrame)));
    };
    const auto footerTop = [&](QAbstractTextDocumentLayout &layout) {
        // Where the footer has to start so that its bottom lies footerAt above the page's bottom
        // edge.
        return pageHeight - footerAt - frameHeight(layout, footerFrame);
    };

    // Where the first page ends, found on a scratch copy laid out with the
    // first blocks only, then with more while they all fit, up to a page break.
    size_t pageEndBefore = SIZE_MAX;
    // Tries 64, 256, 1024 … blocks, so long documents are not laid out in full just to find the
    // first page. Without a footer the loop never runs and no page end is forced.
    for (size_t probe = 64; hasFooter; probe *= 4) {
        QTextDocument scratch;
        build(scratch, SIZE_MAX, probe);
        QAbstractTextDocumentLayout &layout = *scratch.documentLayout();
        placeHeader(layout);
        // Text may reach neither the bottom margin nor the footer's top.
        const qreal limit = qMin(pageHeight - bottom, footerTop(layout));
        size_t k = 0;
        while (k < blocksAboveFooter && bottomOf(layout, ends[k]) <= limit)
            ++k;
        if (k < blocksAboveFooter) {
            // The first block that does not fit starts the next page, but at least one block stays
            // above the footer.
            pageEndBefore = qMax<size_t>(k, 1);
            break;
        }
        // Stops once every block has been tried, or once a page break ended the page inside the
        // probe, which means all blocks before it fit.
        if (probe >= blocks || blocksAboveFooter < qMin(probe, blocks))
            break;
    }

    build(doc, pageEndBefore, blocks);
    QAbstractTextDocumentLayout &layout = *doc.documentLayout();
    placeHeader(layout);
    if (!footerFrame)
        return width;
    // When no block follows the footer, the footer closes the document.
    const bool last = blocksAboveFooter == blocks;
    // The top margin moves the footer down to its place; its bottom margin keeps footerAt of space
    // before any later text.
    setFrameMargins(footerFrame, qMax(0.0, footerTop(layout) - frameTop(layout, footerFrame)), last ? 0 : footerAt);
    if (last) {
        // The page ends under the footer at the footer's distance.
        QTextFrameFormat root = doc.rootFrame()->frameFormat();
        root.setBottomMargin(footerAt);
        doc.rootFrame()->setFrameFormat(root);
    }
    return width;
}
