/*
 * Shows a PreviewDocument as a centred page in a read-only QTextEdit, and maps the search's part,
 * item and offset addresses onto character positions in the laid-out QTextDocument. LoadDocument
 * builds a fresh document through layOutPreview, which also fills the main, header and footer
 * parts, and then resets the selection and the current part. SetSelection and ClearSelection keep
 * m_selection and m_current in step with the view's text cursor. BeginUpdate and EndUpdate count
 * nested locks on the viewport's repainting, and StoryPart decides which label stories the page
 * can show.
 */
#include "workpage/ui/preview_viewer.h"

#include "workpage/rtf_preview_reader.h"
#include "workpage/ui/preview_layout.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QColor kDeskColor(0x9A, 0x9E, 0xA3);
// Pixels of desk kept above and below the page, and the least kept on either side of it.
constexpr int kDeskMargin = 12;

// A read-only text view that keeps its page centred on the desk around it.
class PageView : public QTextEdit {
public:
    explicit PageView(QWidget *parent) : QTextEdit(parent)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setFrameShape(QFrame::NoFrame);
        setCursorWidth(0);   // a read-only page shows no caret
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Base, kDeskColor);
        p.setColor(QPalette::Window, kDeskColor);
        // Inactive highlight colours copy the active ones, so a found tag stays visibly selected
        // while another widget, such as the tag grid, has the focus.
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
        setPalette(p);
    }

    // With FixedPixelWidth wrapping, the text wraps at the page width whatever the view's width,
    // so only the side margins follow a resize.
    void setPageWidth(int width)
    {
        m_pageWidth = width;
        setLineWrapColumnOrWidth(width);
        centre();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        centre();
        QTextEdit::resizeEvent(event);
    }

private:
    void centre()
    {
        const int bar = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0;
        // Example: a view 1000 wide with a 17-pixel scroll bar and an 816 page gives (1000 - 17 -
        // 816) / 2 = 83 on each side; a view too narrow for that falls back to kDeskMargin.
        const int side = qMax(kDeskMargin, (width() - bar - m_pageWidth) / 2);
        setViewportMargins(side, kDeskMargin, side, kDeskMargin);
    }

    int m_pageWidth = 816;
};

} // namespace

TPreviewViewer::TPreviewViewer(QWidget *parent) : QWidget(parent), m_view(new PageView(this))
{
    setAccessibleName(QStringLiteral("Preview"));
    m_view->setAccessibleName(QStringLiteral("Preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
}

TPreviewViewer::~TPreviewViewer() = default;

QTextDocument *TPreviewViewer::textDocument() const
{
    return m_view->document();
}

void TPreviewViewer::LoadRTF(const QString &rtfPath)
{
    LoadDocument(readPreviewRtfFile(rtfPath));
}

void TPreviewViewer::LoadDocument(const PreviewDocument &document)
{
    // Built away from the view, so that it lays the text out once.
    auto *doc = new QTextDocument(m_view);
    m_pageWidth = layOutPreview(document, *doc, m_main, m_header, m_footer);
    m_distinctFirstPage = document.distinctFirstPage;
    m_view->setDocument(doc);   // deletes the document it showed before
    // layOutPreview refilled the parts, so a current cell or a selection kept from before would
    // refer to the previous document's items.
    m_current = nullptr;
    m_selection = TPreviewSelection();
    static_cast<PageView *>(m_view)->setPageWidth(m_pageWidth);
}

void TPreviewViewer::Clear()
{
    // An empty model gives an empty page and empty main, header and footer parts.
    LoadDocument(PreviewDocument());
}

void TPreviewViewer::BeginUpdate()
{
    // Only the first of nested calls turns updates off; two BeginUpdate calls need two EndUpdate
    // calls before repainting resumes.
    if (m_updateLocks++ == 0)
        m_view->viewport()->setUpdatesEnabled(false);
}

void TPreviewViewer::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
    if (m_updateLocks == 0)
        return;
    if (--m_updateLocks == 0) {
        m_view->viewport()->setUpdatesEnabled(true);
        // A single repaint catches up on everything changed while updates were off.
        m_view->viewport()->update();
    }
}

int TPreviewViewer::documentPosition(const TPreviewPart &part, int item, int offset) const
{
    // Items out of range clamp to the first or last one, and a non-text item maps to its own
    // position whatever the offset. Offsets are from 1, so an item at position 40 with offset 3
    // gives 42; offsets clamp to 0 through shownLength.
    if (part.items.empty())
        return 0;
    const TPreviewItem &it = part.items[size_t(qBound(0, item, part.ItemCount() - 1))];
    if (!it.isText())
        return it.position;
    return it.position + qBound(0, offset - 1, it.shownLength);
}

void TPreviewViewer::SetSelection(TPreviewPart &part, int startItem, int startOffset, int endItem,
                                  int endOffset)
{
    m_selection = {&part, startItem, startOffset, endItem, endOffset};
    // For the main part m_current stays null, so CurrentSubDocument falls back to m_main.
    m_current = &part != &m_main ? &part : nullptr;
    QTextCursor cursor(m_view->document());
    const int start = documentPosition(part, startItem, startOffset);
    const int end = documentPosition(part, endItem, endOffset);
    // Bring the start into view first, then the whole stretch where it fits.
    cursor.setPosition(start);
    m_view->setTextCursor(cursor);
    m_view->ensureCursorVisible();
    // The anchor stays at the start, so the cursor spans start to end and the view paints that
    // stretch in the highlight colour.
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    m_view->setTextCursor(cursor);
    m_view->ensureCursorVisible();
}

void TPreviewViewer::ClearSelection(TPreviewPart *part)
{
    if (!part)
        part = &m_main;
    m_selection = {part, 0, 0, 0, 0};
    m_current = part != &m_main ? part : nullptr;
    // The cursor keeps its position and only drops its anchor; a later search starts from
    // m_selection's item 0, offset 0, not from the cursor.
    QTextCursor cursor = m_view->textCursor();
    cursor.clearSelection();
    m_view->setTextCursor(cursor);
}

TPreviewPart *TPreviewViewer::StoryPart(const LabelStory &story)
{
    using Kind = LabelStory::Kind;
    using Pages = LabelStory::Pages;
    if (story.kind == Kind::Main)
        return &m_main;
    // Only headers and footers numbered 1 can be shown. With a distinct first page only a First
    // story is on the first page; otherwise All and Odd stories are, page 1 being odd. A part the
    // layout left empty also gives null.
    if ((story.kind != Kind::Header && story.kind != Kind::Footer) || story.number != 1)
        return nullptr;
    const bool firstPage = m_distinctFirstPage ? story.pages == Pages::First
                                               : story.pages == Pages::All || story.pages == Pages::Odd;
    TPreviewPart &part = story.kind == Kind::Header ? m_header : m_footer;
    return firstPage && part.ItemCount() > 0 ? &part : nullptr;
}

QString TPreviewViewer::SelectedText() const
{
    // Offset k starts at index k - 1: start offset 3 and end offset 6 in one item give text.mid(2,
    // 3). Non-text items in the range add nothing.
    if (m_selection.isEmpty())
        return {};
    const TPreviewPart &part = *m_selection.part;
    QString text;
    for (int i = qMax(0, m_selection.startItem); i <= m_selection.endItem && i < part.ItemCount(); ++i) {
        const TPreviewItem &item = part.items[size_t(i)];
        if (!item.isText())
            continue;
        const int from = i == m_selection.startItem ? qMax(0, m_selection.startOffset - 1) : 0;
        const int to = i == m_selection.endItem ? qMin(int(item.text.size()), m_selection.endOffset - 1)
                                                : int(item.text.size());
        text += item.text.mid(from, qMax(0, to - from));
    }
    return text;
}
