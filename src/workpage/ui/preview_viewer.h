#pragma once
// The read-only preview of a template: its RTF rendering laid out like a page
// (white page, the document's width and margins, on a neutral background).
// Offers what the tag search works on: the document as numbered items, a
// selection by item and offset painted in the palette's highlight colour and
// scrolled into view, the current sub-document (table cell), and suspending
// and resuming repaint.

#include "engine/labels/label_story.h"
#include "workpage/ui/preview_items.h"

#include <QWidget>

class QTextEdit;
class QTextDocument;
struct PreviewDocument;

// A selection in one document part. Offset k stands just before the k-th
// character of a text item (1 for its start, length + 1 for its end).
struct TPreviewSelection {
    TPreviewPart *part = nullptr;
    int startItem = 0;
    int startOffset = 0;
    int endItem = 0;
    int endOffset = 0;

    bool isEmpty() const { return !part || (startItem == endItem && startOffset == endOffset); }
};

class TPreviewViewer : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewViewer(QWidget *parent = nullptr);
    ~TPreviewViewer() override;

    // Shows the RTF file at `rtfPath`; throws QmError naming the file when it
    // cannot be read. The file is read whole and may be deleted afterwards.
    void LoadRTF(const QString &rtfPath);
    void LoadDocument(const PreviewDocument &document);
    void Clear();

    // Nested pairs suspend repainting until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // The main document part.
    TPreviewPart &Document() { return m_main; }
    const TPreviewPart &Document() const { return m_main; }
    // The first page's header and footer, empty when it has none.
    TPreviewPart &Header() { return m_header; }
    TPreviewPart &Footer() { return m_footer; }
    // The part that shows `story`, or null when the preview does not show it:
    // it shows the main text and the first section's header and footer of
    // the first page.
    TPreviewPart *StoryPart(const LabelStory &story);
    // The part the selection lies in: the main part, the header or footer,
    // or a table cell.
    TPreviewPart &CurrentSubDocument() { return m_current ? *m_current : m_main; }
    void SetCurrentSubDocument(TPreviewPart *part) { m_current = part; }

    const TPreviewSelection &Selection() const { return m_selection; }
    // Selects in `part` and scrolls the selection into view.
    void SetSelection(TPreviewPart &part, int startItem, int startOffset, int endItem, int endOffset);
    // An empty selection at item 0, offset 0 of `part` (the main part when
    // none is given); a search goes on from there.
    void ClearSelection(TPreviewPart *part = nullptr);
    // The characters of the selection as the document holds them.
    QString SelectedText() const;

    QTextEdit *textView() const { return m_view; }
    QTextDocument *textDocument() const;
    int pageWidth() const { return m_pageWidth; }

private:
    int documentPosition(const TPreviewPart &part, int item, int offset) const;

    QTextEdit *m_view;
    TPreviewPart m_main;
    TPreviewPart m_header;
    TPreviewPart m_footer;
    bool m_distinctFirstPage = false;
    TPreviewPart *m_current = nullptr;
    TPreviewSelection m_selection;
    int m_updateLocks = 0;
    int m_pageWidth = 816;
};
