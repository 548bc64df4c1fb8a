// One pass over the token stream with an explicit group stack and an explicit
// stack of open tables, so deep nesting costs memory, never call depth.

#include "workpage/rtf_preview_reader.h"

#include "common/color_table.h"
#include "common/qm_error.h"
#include "engine/word/rtf/rtf_code_pages.h"
#include "engine/word/rtf/rtf_tokenizer.h"

#include <QFile>
#include <QHash>
#include <QMap>

namespace {

// Tables nested deeper than this read into the cells of the deepest one kept,
// so that whoever lays the model out may walk it recursively.
constexpr int kMaxTableDepth = 16;

// The current group's target: Main is body or header text, Label is list numbers and bullets, Skip
// ignores everything, FontTable and ColorTable fill those tables, PictHost is a \shppict group,
// Picture collects image data and NestProps reads nested-table row properties.
enum class Dest : quint8 { Main, Label, Skip, FontTable, ColorTable, PictHost, Picture, NestProps };

// Character properties keep the raw RTF numbers (font number, colour-table indices), so they
// compare cheaply; format() turns them into a PreviewCharFormat.
struct CharProps {
    int font = -1;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    bool caps = false, smallCaps = false, hidden = false;
    int baseline = 0;
    int color = 0;       // colour table indices; 0 automatic
    int highlight = 0;
    int shading = 0;
    bool operator==(const CharProps &) const = default;
};

// The state each RTF group inherits from its parent: groupOpen pushes a copy of the top and
// groupClose pops it, which undoes every change made inside the group.
struct Group {
    Dest dest = Dest::Skip;
    CharProps chars;
    PreviewParagraphFormat para;
    bool inTable = false;
    int nesting = 0;   // \itap
    int uc = 1;
    // A \* was just seen, so the next unknown control word turns this group into a skipped
    // destination.
    bool starred = false;
    // True until the group has had a token other than \*; only a fresh group may become a picture
    // or a \shppict host.
    bool fresh = true;
    bool storyRoot = false;     // this group holds a header or footer
    Dest udDest = Dest::Skip;   // what a \ud group inside reads as
};

// Which border the following \brdr... words modify, chosen by the last selector word such as
// \brdrt, \clbrdrl or \trbrdrh.
enum class BorderTarget { None, ParaTop, ParaBottom, ParaLeft, ParaRight, CellTop, CellBottom,
                          CellLeft, CellRight, RowTop, RowBottom, RowLeft, RowRight, RowInnerH,
                          RowInnerV };

struct RowBorders {
    PreviewBorder top, bottom, left, right, innerH, innerV;
};

// Collected while a \pict group is open. Hex digits and \bin data are kept apart, and addPicture
// prefers the binary data.
struct PictureState {
    PreviewPicture::Format format = PreviewPicture::Unknown;
    QByteArray hex;
    QByteArray binary;
    int pixelWidth = 0, pixelHeight = 0;
    int goalWidth = 0, goalHeight = 0;
    int scaleX = 100, scaleY = 100;
};

// One open table: its rows so far and the cells of the row being read.
struct OpenTable {
    // Each open table owns its table from the start, so closeTable can move the whole table into a
    // block.
    std::shared_ptr<PreviewTable> table = std::make_shared<PreviewTable>();
    std::vector<PreviewBody> cells;
    PreviewBody cell;
};

struct RowDefinition {
    PreviewRow row;
    RowBorders borders;
};

// What a story being read has open: its paragraph, tables and row formats.
struct Flow {
    PreviewParagraph paragraph;
    std::vector<OpenTable> tables;
    // Indexed by table depth: slots 1 to kMaxTableDepth are used, and slot 0 is never read by
    // endRow.
    std::vector<RowDefinition> rowDefinitions = std::vector<RowDefinition>(kMaxTableDepth + 1);
    // The depth whose row definition table words write to: 1 normally, the nested depth while
    // \nesttableprops is open.
    int definitionDepth = 1;
    PreviewCell cellDefinition;
};

// The headers and footers kept: first page, every (or odd) page, even pages.
enum HeaderFooterKind { FirstHeader, Header, EvenHeader, FirstFooter, Footer, EvenFooter, HeaderFooterKinds };

// Maps "header" and "headerr" to Header, "headerl" to EvenHeader and "headerf" to FirstHeader;
// footers add FirstFooter, so "footerf" gives 0 + 3, which is FirstFooter. Any other name,
// "headery" among them, gives -1.
int headerFooterKind(QByteArrayView name)
{
    const bool footer = name.startsWith("footer");
    if (!footer && !name.startsWith("header"))
        return -1;
    // Both prefixes are six characters long, so what remains is the page suffix: empty, "r", "l"
    // or "f".
    const QByteArrayView page = name.sliced(6);
    const int kind = page.isEmpty() || page == "r" ? Header : page == "l" ? EvenHeader : page == "f" ? FirstHeader : -1;
    return kind < 0 ? -1 : footer ? kind + FirstFooter : kind;
}

const QHash<QByteArray, Dest> &destinations()
{
    // Built once, on the first call, by the immediately invoked lambda.
    static const QHash<QByteArray, Dest> table = [] {
        QHash<QByteArray, Dest> t;
        // Destinations whose content is ignored. The header and footer names reach this table only
        // when headerFooterKind's capture did not apply (a later section, a nested header or a
        // non-main group), so those groups are skipped.
        for (const char *w : {"info", "header", "headerl", "headerr", "headerf", "footer", "footerl",
                              "footerr", "footerf", "footnote", "annotation", "fldinst", "stylesheet",
                              "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "xe",
                              "tc", "txe", "pn", "nonshppict", "shpinst", "shprslt", "do", "object",
                              "objdata", "themedata", "colorschememapping", "datastore",
                              "latentstyles", "generator", "xmlnstbl", "mmathPr", "pgdsctbl",
                              "bkmkstart", "bkmkend", "ftnsep", "ftnsepc", "ftncn", "aftnsep",
                              "aftnsepc", "aftncn", "template", "background", "falt", "panose",
                              "nonesttables", "fldtype", "formfield", "datafield", "private",
                              "userprops", "docvar", "wgrffmtfilter", "pgptbl", "protusertbl"})
            t.insert(w, Dest::Skip);
        t.insert("fonttbl", Dest::FontTable);
        t.insert("colortbl", Dest::ColorTable);
        // A field's \fldrslt is read as text, so the field shows its stored result, while \fldinst
        // is skipped.
        t.insert("fldrslt", Dest::Main);
        // List numbering text is read as a label run rather than as document text.
        t.insert("listtext", Dest::Label);
        t.insert("pntext", Dest::Label);
        // \shppict hosts the picture that is read; the \nonshppict alternative is skipped.
        t.insert("shppict", Dest::PictHost);
        t.insert("nesttableprops", Dest::NestProps);
        return t;
    }();
    return table;
}

const QHash<QByteArray, char16_t> &characterWords()
{
    // Control words that stand for one character. \line and \lbr both give 0x0B, the vertical tab
    // the model uses as a line break.
    static const QHash<QByteArray, char16_t> table = {
        {"tab", u'\t'}, {"line", 0x0B}, {"lbr", 0x0B}, {"emdash", 0x2014}, {"endash", 0x2013},
        {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}, {"bullet", 0x2022},
        {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    };
    return table;
}

// Returns -1 for any byte that is not a hex digit.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isUnderlineWord(QByteArrayView name)
{
    return name.startsWith("ul") && name != "ulc" && name != "ulnone";
}

// One font-table entry. A \cpg code page, when positive, takes precedence over the charset.
struct Font {
    QString name;
    int charset = -1;
    int codePage = 0;
};

class Reader {
public:
    // m_tok views m_data, which is declared, and so initialized, before it. The reader's own copy
    // therefore outlives every token the tokenizer returns.
    explicit Reader(const QByteArray &data) : m_data(data), m_tok(QByteArrayView(m_data)) {}
    PreviewDocument run();

private:
    Group &top() { return m_stack.back(); }
    void groupOpen();
    void groupClose();
    void word(const RtfToken &t);
    bool mainWord(const RtfToken &t);
    bool charWord(Group &g, const RtfToken &t);
    bool paragraphWord(Group &g, const RtfToken &t);
    bool tableWord(const RtfToken &t);
    bool pictureWord(const RtfToken &t);
    void borderWord(const RtfToken &t);
    PreviewBorder *borderTarget();
    void symbol(const RtfToken &t);
    void textByte(unsigned char b, bool escaped);
    void flushLead();
    void character(char16_t c);
    int codePage() const;
    PreviewCharFormat format(const CharProps &p);
    quint32 color(int index) const;

    void endParagraph() { endParagraph(top()); }
    void endParagraph(const Group &g);
    void endCell(int depth);
    void endRow(int depth);
    void setDepth(int depth);
    void closeTable();
    PreviewBody &body();
    void addPicture(const PictureState &p);
    void swapFlow(Flow &other);
    void enterHeaderFooter(Group &g, int kind);
    void leaveHeaderFooter(const Group &g);

    QByteArray m_data;
    RtfTokenizer m_tok;
    RtfCodePages m_codePages;
    std::vector<Group> m_stack;
    // The document group's state as it closed, used to format text left after the last paragraph
    // mark.
    Group m_documentEnd;   // the document's group as it closed
    PreviewDocument m_doc;
    bool m_rtfSeen = false;
    int m_ansiCodePage = 1252;
    int m_defaultFont = -1;
    // Counts tokens, not bytes; any group brace resets it to 0.
    int m_skip = 0;   // \uN fallback characters still to skip

    // A double-byte lead byte waits here for its trail byte. Any token other than a hex or text
    // byte flushes it as U+FFFD.
    bool m_leadPending = false;
    unsigned char m_lead = 0;
    int m_leadCodePage = 0;

    QMap<int, Font> m_fonts;
    // INT_MIN means no font entry is open.
    int m_fontEntry = INT_MIN;
    bool m_fontNameDone = false;
    std::vector<quint32> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    // Set by any \red, \green or \blue word since the last ';'.
    bool m_colorSet = false;
    // Only the first \colortbl is read; later ones are skipped.
    bool m_colorTableSeen = false;

    // The last format() input and result, reused while consecutive characters share their
    // properties.
    CharProps m_lastProps;
    PreviewCharFormat m_lastFormat;
    bool m_lastValid = false;

    PreviewParagraph m_paragraph;   // the paragraph being read
    std::vector<OpenTable> m_tables;
    std::vector<RowDefinition> m_rowDefinitions = std::vector<RowDefinition>(kMaxTableDepth + 1);
    int m_definitionDepth = 1;
    PreviewCell m_cellDefinition;
    BorderTarget m_border = BorderTarget::None;
    PreviewTabStop m_tab;
    // Cleared by the first \sect in the main text. Page size, margins and header captures count
    // only while it is set.
    bool m_firstSection = true;
    std::vector<PictureState> m_pictures;   // one per open picture group

    // The first section's headers and footers; the one being read, if any,
    // and meanwhile what the main text has open.
    PreviewBody m_headerFooters[HeaderFooterKinds];
    bool m_titlePage = false;
    // Index of the header or footer being read, -1 while reading the main text.
    int m_headerFooter = -1;
    // Holds the main text's open paragraph, tables and row definitions while a header or footer is
    // being read.
    Flow m_mainFlow;
    // The body that receives top-level blocks: the main body, or the header or footer being read.
    PreviewBody *m_target = &m_doc.body;
};

PreviewDocument Reader::run()
{
    // The root group's destination is Skip, so nothing counts until \rtf in the document's group
    // sets Main.
    Group root;
    m_stack.push_back(root);
    for (;;) {
        const RtfToken t = m_tok.next();
        if (t.kind == RtfToken::End)
            break;
        // Any token except a hex or text byte ends a pending lead byte, which becomes U+FFFD.
        if (t.kind != RtfToken::HexByte && t.kind != RtfToken::Text)
            flushLead();
        const bool lineEnd = t.kind == RtfToken::Text && (t.symbol == '\r' || t.symbol == '\n');
        if (m_skip > 0 && t.kind != RtfToken::GroupOpen && t.kind != RtfToken::GroupClose && !lineEnd) {
            --m_skip;
            // A dropped \bin still has its payload passed over, so the payload bytes are never
            // read as tokens.
            if (t.is("bin") && t.param > 0)
                m_tok.binary(t.end, t.param);
            continue;
        }
        switch (t.kind) {
        case RtfToken::GroupOpen:
            groupOpen();
            break;
        case RtfToken::GroupClose:
            groupClose();
            break;
        case RtfToken::Word:
            word(t);
            break;
        case RtfToken::Symbol:
            symbol(t);
            break;
        case RtfToken::HexByte:
            textByte(uchar(t.symbol), true);
            break;
        case RtfToken::Text:
            if (top().dest == Dest::Picture) {
                // Picture data is long runs of hex digits: take the run at once.
                qsizetype end = t.start;
                // The run reaches over hex digits, CR, LF and spaces, starting at this token.
                while (end < m_data.size() && (hexDigit(m_data[end]) >= 0 || m_data[end] == '\r'
                                               || m_data[end] == '\n' || m_data[end] == ' '))
                    ++end;
                if (!m_pictures.empty())
                    m_pictures.back().hex += QByteArrayView(m_data).sliced(t.start, end - t.start);
                // The part of the run beyond this one-byte token is handed to the tokenizer as a
                // binary span, so it is not tokenized byte by byte.
                if (end > t.end)
                    m_tok.binary(t.end, end - t.end);
            } else if (t.symbol != '\r' && t.symbol != '\n') {
                textByte(uchar(t.symbol), false);
            }
            break;
        default:
            break;
        }
        // Every token except a group opening marks the group as used. A \* leaves both flags
        // alone, so in "{\*\shppict" the group is still fresh. A token that is neither a word nor
        // \* clears starred, so \* affects only a control word right after it.
        if (m_stack.size() > 1 && t.kind != RtfToken::GroupOpen) {
            const bool star = t.kind == RtfToken::Symbol && t.symbol == '*';
            if (!star) {
                top().fresh = false;
                if (t.kind != RtfToken::Word)
                    top().starred = false;
            }
        }
    }
    // A lead byte still pending at the end of input becomes U+FFFD.
    flushLead();
    // Text after the last paragraph mark ends where the document's group did.
    if (m_headerFooter >= 0)
        leaveHeaderFooter(top());
    if (!m_paragraph.inlines.empty())
        endParagraph(m_stack.size() > 1 ? top() : m_documentEnd);
    // Closes every table still open into the main body.
    setDepth(0);
    m_doc.distinctFirstPage = m_titlePage;
    // With \titlepg the first-page header and footer are shown, otherwise the default ones. The
    // even-page ones are read but never placed in the document.
    m_doc.header = std::move(m_headerFooters[m_titlePage ? FirstHeader : Header]);
    m_doc.footer = std::move(m_headerFooters[m_titlePage ? FirstFooter : Footer]);
    return std::move(m_doc);
}

void Reader::groupOpen()
{
    m_skip = 0;
    // The copy gives the child its parent's properties; whatever the child changes is dropped when
    // it is popped.
    Group g = top();
    g.fresh = true;
    g.starred = false;
    // storyRoot is not inherited, so only the header's own group ends the header when it closes.
    g.storyRoot = false;
    if (g.dest == Dest::PictHost)
        g.dest = Dest::Skip;   // only a picture counts inside \shppict
    m_stack.push_back(std::move(g));
}

void Reader::groupClose()
{
    m_skip = 0;
    // The root is never popped, so an unmatched closing brace is ignored.
    if (m_stack.size() <= 1)
        return;
    const Dest dest = top().dest;
    const Dest parent = m_stack[m_stack.size() - 2].dest;
    // Leaving the font table itself, not one of its inner groups, ends the open entry.
    if (dest == Dest::FontTable && parent != Dest::FontTable)
        m_fontEntry = INT_MIN;
    // A colour entry whose components were never followed by ';' is still added when the table
    // closes.
    if (dest == Dest::ColorTable && parent != Dest::ColorTable && m_colorSet) {
        m_colors.push_back(quint32(m_red) | quint32(m_green) << 8 | quint32(m_blue) << 16);
        m_colorSet = false;
    }
    // Closing \nesttableprops sends later row words back to the outer table's definition.
    if (dest == Dest::NestProps && parent != Dest::NestProps)
        m_definitionDepth = 1;
    // The picture's group is popped before the host check, so it looks at the enclosing group. A
    // picture inside \shppict takes the destination of the group around \shppict.
    if (dest == Dest::Picture && !m_pictures.empty()) {
        const PictureState picture = std::move(m_pictures.back());
        m_pictures.pop_back();
        m_stack.pop_back();
        const bool hosted = top().dest == Dest::PictHost && m_stack.size() >= 2;
        const Dest host = hosted ? m_stack[m_stack.size() - 2].dest : top().dest;
        // Pictures are kept only in main text and labels; those in any other destination are
        // dropped.
        if (host == Dest::Main || host == Dest::Label)
            addPicture(picture);
        return;
    }
    if (top().storyRoot)
        leaveHeaderFooter(top());
    // Stack size 2 means the document group itself is closing, and its state is kept for run's
    // final paragraph.
    if (m_stack.size() == 2)
        m_documentEnd = top();
    m_stack.pop_back();
}

void Reader::swapFlow(Flow &other)
{
    // Exchanges the reader's open paragraph, tables and row definitions with other. Entering and
    // then leaving a header swap twice, which restores the main text's state.
    std::swap(m_paragraph, other.paragraph);
    std::swap(m_tables, other.tables);
    std::swap(m_rowDefinitions, other.rowDefinitions);
    std::swap(m_definitionDepth, other.definitionDepth);
    std::swap(m_cellDefinition, other.cellDefinition);
}

// A header or footer is read like the main text into a body of its own; a
// second group of the same kind continues the first.
void Reader::enterHeaderFooter(Group &g, int kind)
{
    // Marks this group so that closing it ends the header or footer.
    g.storyRoot = true;
    // The header starts with default paragraph properties and outside any table, while its
    // character properties stay inherited.
    g.para = PreviewParagraphFormat();
    g.inTable = false;
    g.nesting = 0;
    m_headerFooter = kind;
    // After the swap the reader has an empty paragraph and no tables, and the main text's state is
    // parked in m_mainFlow.
    m_mainFlow = Flow();
    swapFlow(m_mainFlow);
    // With m_target here, body() puts every top-level block of the header into this kind's body.
    m_target = &m_headerFooters[kind];
}

void Reader::leaveHeaderFooter(const Group &g)
{
    // The header's open paragraph is finished with the header group's properties and its tables
    // are closed before the main flow is swapped back.
    if (!m_paragraph.inlines.empty())
        endParagraph(g);
    setDepth(0);
    swapFlow(m_mainFlow);
    m_target = &m_doc.body;
    m_headerFooter = -1;
}

void Reader::addPicture(const PictureState &p)
{
    auto picture = std::make_shared<PreviewPicture>();
    picture->format = p.format;
    // Data given by \bin takes precedence over any hex digits.
    if (!p.binary.isEmpty()) {
        picture->data = p.binary;
    } else {
        // Only hex digits are kept, so line breaks and spaces in the data vanish before decoding.
        QByteArray digits;
        digits.reserve(p.hex.size());
        for (char c : p.hex)
            if (hexDigit(c) >= 0)
                digits += c;
        picture->data = QByteArray::fromHex(digits);
    }
    // The size is in twips. Goal sizes are used as given; otherwise pixels count 15 twips each, so
    // \picw200 gives 3000.
    int w = p.goalWidth > 0 ? p.goalWidth : p.pixelWidth * 15;
    int h = p.goalHeight > 0 ? p.goalHeight : p.pixelHeight * 15;
    if (p.format == PreviewPicture::Metafile && p.goalWidth <= 0) {
        // 0.01 mm is 0.567 twip, so \picw10000 (100 mm) gives 10000 * 567 / 1000 = 5670 twips.
        w = p.pixelWidth * 567 / 1000;   // metafile extents are in 0.01 mm
        h = p.pixelHeight * 567 / 1000;
    }
    // Scale percentages are bounded to 1..10000 and applied in 64 bits: 3000 twips at \picscalex50
    // gives 1500.
    picture->width = int(qint64(qMax(0, w)) * qBound(1, p.scaleX, 10000) / 100);
    picture->height = int(qint64(qMax(0, h)) * qBound(1, p.scaleY, 10000) / 100);
    PreviewInline in;
    in.kind = PreviewInline::Picture;
    // The picture carries the current character format, like the text around it.
    in.format = format(top().chars);
    in.picture = std::move(picture);
    m_paragraph.inlines.push_back(std::move(in));
}

void Reader::word(const RtfToken &t)
{
    Group &g = top();
    const QByteArrayView name = t.name;
    if (name == "rtf") {
        // Only the first \rtf, and only in the outermost group, starts the document; any later
        // \rtf is ignored.
        if (m_stack.size() == 2 && !m_rtfSeen) {
            m_rtfSeen = true;
            g.dest = Dest::Main;
        }
        return;
    }
    if (name == "bin") {
        // The payload is always consumed, but it is kept only inside a picture.
        const RtfToken data = m_tok.binary(t.end, qMax(0, t.param));
        if (g.dest == Dest::Picture && !m_pictures.empty())
            m_pictures.back().binary += QByteArrayView(m_data).sliced(data.start, data.end - data.start);
        return;
    }
    if (name == "pict") {
        // \pict counts only as the first word of its group, in text, in a label or in a group
        // directly inside \shppict (groupOpen turns that child's PictHost into Skip). Anywhere
        // else the group is skipped.
        if (g.fresh && (g.dest == Dest::Main || g.dest == Dest::Label || g.dest == Dest::Skip)) {
            // A picture counts as a group of its own in the text or in \shppict.
            const bool hosted = g.dest == Dest::Skip && m_stack.size() >= 2
                && m_stack[m_stack.size() - 2].dest == Dest::PictHost;
            if (g.dest != Dest::Skip || hosted) {
                g.dest = Dest::Picture;
                m_pictures.emplace_back();
                return;
            }
        }
        g.dest = Dest::Skip;
        return;
    }
    if (name == "upr") {
        // {\upr{ANSI text}{\*\ud{Unicode text}}}: only the Unicode half is read.
        g.udDest = g.dest;
        g.dest = Dest::Skip;
        return;
    }
    if (name == "ud") {
        g.dest = g.udDest;
        g.starred = false;
        return;
    }
    const int headerFooter = headerFooterKind(name);
    // A header or footer is captured only from the main text of the first section and never inside
    // another. Otherwise the name falls through to the destination table and is skipped.
    if (headerFooter >= 0 && g.dest == Dest::Main && m_firstSection && m_headerFooter < 0) {
        enterHeaderFooter(g, headerFooter);
        return;
    }
    auto dest = destinations().constFind(QByteArray::fromRawData(name.data(), name.size()));
    // A known destination, or any word right after \*, switches the group's destination.
    if (dest != destinations().constEnd() || g.starred) {
        g.starred = false;
        Dest next = dest == destinations().constEnd() ? Dest::Skip : *dest;
        // \shppict hosts a picture only as the first word of its group.
        if (next == Dest::PictHost && !g.fresh)
            next = Dest::Skip;
        if (next == Dest::ColorTable && m_colorTableSeen)
            next = Dest::Skip;
        // Together with the next test, any destination opened inside a group that is not text or a
        // label becomes Skip. A \fldrslt inside a skipped \fldinst therefore stays skipped.
        if (g.dest != Dest::Main && g.dest != Dest::Label && !(g.dest == Dest::Skip && next == Dest::Skip))
            next = Dest::Skip;
        if (g.dest == Dest::Skip)
            next = Dest::Skip;
        // The flag is set only when a colour table is actually read.
        m_colorTableSeen = m_colorTableSeen || next == Dest::ColorTable;
        if (next == Dest::NestProps)
            m_definitionDepth = qBound(2, g.nesting, kMaxTableDepth);
        g.dest = next;
        return;
    }
    if (name == "u" && t.hasParam) {
        int code = t.param < 0 ? t.param + 65536 : t.param;
        character(char16_t(code & 0xFFFF));
        // The fallback count is set after the character, so only the tokens that follow are
        // skipped.
        m_skip = g.uc;
        return;
    }
    if (name == "uc") {
        // The value is inherited by child groups and restored when they close.
        g.uc = qBound(0, t.param, 255);
        return;
    }
    switch (g.dest) {
    case Dest::FontTable:
        if (name == "f") {
            // Each \f starts a fresh entry, replacing any earlier entry with the same number.
            m_fontEntry = t.param;
            m_fonts[m_fontEntry] = Font();
            m_fontNameDone = false;
        } else if (name == "fcharset" && m_fonts.contains(m_fontEntry)) {
            m_fonts[m_fontEntry].charset = t.param;
        } else if (name == "cpg" && m_fonts.contains(m_fontEntry)) {
            m_fonts[m_fontEntry].codePage = t.param;
        }
        return;
    case Dest::ColorTable:
        if (name == "red" || name == "green" || name == "blue") {
            (name == "red" ? m_red : name == "green" ? m_green : m_blue) = qBound(0, t.param, 255);
            m_colorSet = true;
        }
        return;
    case Dest::Picture:
        pictureWord(t);
        return;
    case Dest::NestProps:
        // Inside \nesttableprops only table words have any effect.
        tableWord(t);
        return;
    case Dest::Main:
    case Dest::Label:
        mainWord(t);
        return;
    default:
        return;
    }
}

bool Reader::mainWord(const RtfToken &t)
{
    Group &g = top();
    const QByteArrayView name = t.name;
    // \ansicpg and \deff count only at the document group's level.
    if (m_stack.size() == 2) {
        if (name == "ansicpg" && t.param > 0)
            m_ansiCodePage = t.param;
        else if (name == "deff")
            m_defaultFont = t.param;
    }
    auto ch = characterWords().constFind(QByteArray::fromRawData(name.data(), name.size()));
    if (ch != characterWords().constEnd()) {
        character(*ch);
        return true;
    }
    // \par in a label is ignored, so list text never splits the paragraph.
    if (name == "par") {
        if (g.dest == Dest::Main)
            endParagraph();
        return true;
    }
    if (name == "sect") {
        // The first \sect in the main text ends the first section; a \sect inside a header or
        // footer leaves it going.
        endParagraph();
        m_firstSection = m_firstSection && m_headerFooter >= 0;
        return true;
    }
    if (name == "page") {
        // A page break becomes an inline of the current paragraph, not a block of its own.
        PreviewInline in;
        in.kind = PreviewInline::PageBreak;
        m_paragraph.inlines.push_back(std::move(in));
        return true;
    }
    if (name == "cell") {
        endCell(1);
        return true;
    }
    if (name == "nestcell") {
        // \nestcell closes a cell at the paragraph's \itap depth, bounded to 2..16.
        endCell(qBound(2, g.nesting, kMaxTableDepth));
        return true;
    }
    if (name == "row") {
        endRow(1);
        return true;
    }
    if (name == "nestrow") {
        endRow(qBound(2, g.nesting, kMaxTableDepth));
        return true;
    }
    // Page size and margins come only from the first section; a missing or non-positive value
    // keeps the earlier one.
    if (m_firstSection) {
        auto pageValue = [&](int &field) {
            if (t.hasParam && t.param > 0)
                field = t.param;
        };
        if (name == "paperw" || name == "pgwsxn") { pageValue(m_doc.page.width); return true; }
        if (name == "paperh" || name == "pghsxn") { pageValue(m_doc.page.height); return true; }
        if (name == "margl" || name == "marglsxn") { pageValue(m_doc.page.marginLeft); return true; }
        if (name == "margr" || name == "margrsxn") { pageValue(m_doc.page.marginRight); return true; }
        if (name == "margt" || name == "margtsxn") { pageValue(m_doc.page.marginTop); return true; }
        if (name == "margb" || name == "margbsxn") { pageValue(m_doc.page.marginBottom); return true; }
        if (m_headerFooter < 0) {
            // The distances are clamped to 0..31680 twips.
            if (name == "headery") { m_doc.page.headerDistance = qBound(0, t.param, 31680); return true; }
            if (name == "footery") { m_doc.page.footerDistance = qBound(0, t.param, 31680); return true; }
            // \titlepg with no parameter, or with a non-zero one, asks for a distinct first page.
            if (name == "titlepg") { m_titlePage = !t.hasParam || t.param != 0; return true; }
            // \sectd resets the title-page flag and both distances to 720, but not the page size
            // or margins.
            if (name == "sectd") {
                m_titlePage = false;
                m_doc.page.headerDistance = m_doc.page.footerDistance = 720;
                return true;
            }
        }
    }
    // Character, paragraph and table words are tried in turn, and the first that knows the word
    // takes it.
    return charWord(g, t) || paragraphWord(g, t) || tableWord(t);
}

bool Reader::charWord(Group &g, const RtfToken &t)
{
    CharProps &p = g.chars;
    const QByteArrayView name = t.name;
    // A toggle is on with no parameter or a non-zero one: \b sets bold and \b0 clears it.
    const bool on = !t.hasParam || t.param != 0;
    if (name == "plain") p = CharProps();
    else if (name == "f") p.font = t.param;
    else if (name == "fs") p.halfPoints = t.hasParam && t.param > 0 ? qMin(t.param, 3276) : 24;
    else if (name == "b") p.bold = on;
    else if (name == "i") p.italic = on;
    else if (name == "strike" || name == "striked") p.strike = on;
    else if (name == "caps") p.caps = on;
    else if (name == "scaps") p.smallCaps = on;
    else if (name == "v") p.hidden = on;
    else if (name == "ulnone") p.underline = false;
    else if (isUnderlineWord(name)) p.underline = on;
    else if (name == "super") p.baseline = 1;
    else if (name == "sub") p.baseline = -1;
    else if (name == "nosupersub") p.baseline = 0;
    else if (name == "up") p.baseline = on ? 1 : 0;
    else if (name == "dn") p.baseline = on ? -1 : 0;
    else if (name == "cf") p.color = qMax(0, t.param);
    else if (name == "highlight") p.highlight = qMax(0, t.param);
    else if (name == "chcbpat" || name == "cb") p.shading = qMax(0, t.param);
    else return false;
    return true;
}

bool Reader::paragraphWord(Group &g, const RtfToken &t)
{
    PreviewParagraphFormat &p = g.para;
    const QByteArrayView name = t.name;
    // Lengths are clamped to ±31680 twips, and 0 when the parameter is missing.
    const int v = t.hasParam ? qBound(-31680, t.param, 31680) : 0;
    if (name == "pard") {
        // \pard also leaves any table, and drops the tab stops along with the rest of the format.
        p = PreviewParagraphFormat();
        g.inTable = false;
        g.nesting = 0;
    } else if (name == "ql") p.alignment = PreviewParagraphFormat::Left;
    else if (name == "qc") p.alignment = PreviewParagraphFormat::Center;
    else if (name == "qr") p.alignment = PreviewParagraphFormat::Right;
    else if (name == "qj" || name == "qd") p.alignment = PreviewParagraphFormat::Justify;
    else if (name == "li" || name == "lin") p.leftIndent = v;
    else if (name == "ri" || name == "rin") p.rightIndent = v;
    else if (name == "fi") p.firstLineIndent = v;
    else if (name == "sb") p.spaceBefore = qMax(0, v);
    else if (name == "sa") p.spaceAfter = qMax(0, v);
    else if (name == "sl") p.lineSpacing = v;
    else if (name == "slmult") p.lineMultiple = v != 0;
    else if (name == "keepn") p.keepWithNext = !t.hasParam || v;
    else if (name == "pagebb") p.pageBreakBefore = !t.hasParam || v;
    else if (name == "cbpat") p.shading = color(t.param);
    else if (name == "intbl") g.inTable = true;
    else if (name == "itap") g.nesting = qMax(0, t.param);
    else if (name == "tqr") m_tab.kind = PreviewTabStop::Right;
    else if (name == "tqc") m_tab.kind = PreviewTabStop::Center;
    else if (name == "tqdec") m_tab.kind = PreviewTabStop::Decimal;
    else if (name == "tldot" || name == "tlmdot") m_tab.leader = '.';
    else if (name == "tlhyph") m_tab.leader = '-';
    else if (name == "tlul" || name == "tlth" || name == "tleq") m_tab.leader = '_';
    else if (name == "tx" || name == "tb") {
        // Kind and leader words come before the position. \tx adds the stop; \tb (a bar tab) uses
        // up the pending kind and leader without adding one.
        m_tab.position = v;
        if (name == "tx")
            p.tabs.push_back(m_tab);
        m_tab = PreviewTabStop();
    } else if (name == "brdrt") m_border = BorderTarget::ParaTop;
    else if (name == "brdrb") m_border = BorderTarget::ParaBottom;
    else if (name == "brdrl") m_border = BorderTarget::ParaLeft;
    else if (name == "brdrr") m_border = BorderTarget::ParaRight;
    else if (name.startsWith("brdr")) borderWord(t);
    else return false;
    return true;
}

bool Reader::tableWord(const RtfToken &t)
{
    const QByteArrayView name = t.name;
    const int v = t.hasParam ? qBound(-31680, t.param, 31680) : 0;
    // Row words write to the definition at m_definitionDepth: 1 for an outer table, the nested
    // depth inside \nesttableprops.
    RowDefinition &def = m_rowDefinitions[size_t(m_definitionDepth)];
    PreviewCell &cell = m_cellDefinition;
    if (name == "trowd") {
        // \trowd starts a fresh row definition and a fresh cell definition.
        def = RowDefinition();
        cell = PreviewCell();
    } else if (name == "nestrow") {
        // Inside \nesttableprops, \nestrow ends the nested table's row at that definition depth.
        endRow(m_definitionDepth);
    } else if (name == "trgaph") def.row.gap = qMax(0, v);
    else if (name == "trleft") def.row.left = v;
    else if (name == "trrh") def.row.height = v;
    else if (name == "trqc") def.row.alignment = PreviewParagraphFormat::Center;
    else if (name == "trqr") def.row.alignment = PreviewParagraphFormat::Right;
    else if (name == "cellx") {
        // \cellx closes the cell definition at its right edge and appends it to the row; the cell
        // words before it describe that cell.
        cell.edge = v;
        def.row.cells.push_back(cell);
        cell = PreviewCell();
    } else if (name == "clvmgf") cell.mergedUp = false;
    else if (name == "clvmrg") cell.mergedUp = true;
    else if (name == "clmrg") cell.mergedLeft = true;
    else if (name == "clcbpat") cell.shading = color(t.param);
    else if (name == "clvertalc") cell.vertical = PreviewCell::Middle;
    else if (name == "clvertalb") cell.vertical = PreviewCell::Bottom;
    else if (name == "clvertalt") cell.vertical = PreviewCell::Top;
    else if (name == "clbrdrt") m_border = BorderTarget::CellTop;
    else if (name == "clbrdrb") m_border = BorderTarget::CellBottom;
    else if (name == "clbrdrl") m_border = BorderTarget::CellLeft;
    else if (name == "clbrdrr") m_border = BorderTarget::CellRight;
    else if (name == "trbrdrt") m_border = BorderTarget::RowTop;
    else if (name == "trbrdrb") m_border = BorderTarget::RowBottom;
    else if (name == "trbrdrl") m_border = BorderTarget::RowLeft;
    else if (name == "trbrdrr") m_border = BorderTarget::RowRight;
    else if (name == "trbrdrh") m_border = BorderTarget::RowInnerH;
    else if (name == "trbrdrv") m_border = BorderTarget::RowInnerV;
    else if (name.startsWith("brdr")) borderWord(t);
    else return false;
    return true;
}

PreviewBorder *Reader::borderTarget()
{
    PreviewParagraphFormat &p = top().para;
    // Row and cell borders go to the definitions at the current definition depth, paragraph
    // borders to the current group.
    RowBorders &row = m_rowDefinitions[size_t(m_definitionDepth)].borders;
    switch (m_border) {
    case BorderTarget::ParaTop: return &p.top;
    case BorderTarget::ParaBottom: return &p.bottom;
    case BorderTarget::ParaLeft: return &p.left;
    case BorderTarget::ParaRight: return &p.right;
    case BorderTarget::CellTop: return &m_cellDefinition.top;
    case BorderTarget::CellBottom: return &m_cellDefinition.bottom;
    case BorderTarget::CellLeft: return &m_cellDefinition.left;
    case BorderTarget::CellRight: return &m_cellDefinition.right;
    case BorderTarget::RowTop: return &row.top;
    case BorderTarget::RowBottom: return &row.bottom;
    case BorderTarget::RowLeft: return &row.left;
    case BorderTarget::RowRight: return &row.right;
    case BorderTarget::RowInnerH: return &row.innerH;
    case BorderTarget::RowInnerV: return &row.innerV;
    case BorderTarget::None: break;
    }
    // Returns null when no border selector has been seen.
    return nullptr;
}

void Reader::borderWord(const RtfToken &t)
{
    PreviewBorder *b = borderTarget();
    // Border words seen before any selector word are ignored.
    if (!b)
        return;
    const QByteArrayView name = t.name;
    if (name == "brdrnone" || name == "brdrnil" || name == "brdrtbl") {
        *b = PreviewBorder();
    } else if (name == "brdrw") {
        // A width is clamped to 1..255.
        b->width = qBound(1, t.param, 255);
    } else if (name == "brdrcf") {
        b->color = color(t.param);
    } else if (name == "brdrdb") {
        b->doubleLine = true;
        // A style word supplies width 10 only when no width is set yet, so \brdrw works both
        // before and after the style.
        if (!b->width) b->width = 10;
    } else if (name == "brdrs" || name == "brdrth" || name == "brdrsh" || name == "brdrdot"
               || name == "brdrdash" || name == "brdrhair" || name == "brdrdashsm"
               || name == "brdrtriple" || name.startsWith("brdrthtn") || name.startsWith("brdrtnth")
               || name == "brdrwavy" || name == "brdrdashd" || name == "brdrdashdd"
               || name == "brdroutset" || name == "brdrinset" || name == "brdremboss"
               || name == "brdrengrave") {
        if (!b->width) b->width = 10;
    }
}

bool Reader::pictureWord(const RtfToken &t)
{
    if (m_pictures.empty())
        return false;
    PictureState &p = m_pictures.back();
    const QByteArrayView name = t.name;
    // Values are clamped to 0..2^24, and 0 when the parameter is missing.
    const int v = t.hasParam ? qBound(0, t.param, 1 << 24) : 0;
    if (name == "pngblip") p.format = PreviewPicture::Png;
    else if (name == "jpegblip") p.format = PreviewPicture::Jpeg;
    else if (name == "dibitmap" || name == "wbitmap") p.format = PreviewPicture::Bitmap;
    else if (name == "wmetafile" || name == "emfblip" || name == "macpict") p.format = PreviewPicture::Metafile;
    else if (name == "picw") p.pixelWidth = v;
    else if (name == "pich") p.pixelHeight = v;
    else if (name == "picwgoal") p.goalWidth = v;
    else if (name == "pichgoal") p.goalHeight = v;
    else if (name == "picscalex") p.scaleX = v;
    else if (name == "picscaley") p.scaleY = v;
    else return false;
    return true;
}

void Reader::symbol(const RtfToken &t)
{
    Group &g = top();
    switch (t.symbol) {
    case '*':
        g.starred = true;
        return;
    case '{':
    case '}':
    case '\\':
        textByte(uchar(t.symbol), false);
        return;
    // \~ is a no-break space and \_ a non-breaking hyphen, U+2011.
    case '~': character(0x00A0); return;
    case '_': character(0x2011); return;
    case '\r':
    case '\n':
        // In main text an escaped line end ends the paragraph, as \par does.
        if (g.dest == Dest::Main)
            endParagraph();
        return;
    case '\t': character(u'\t'); return;
    default: return;
    }
}

int Reader::codePage() const
{
    const Group &g = m_stack.back();
    // In the font table the entry being read decides; elsewhere it is the current font, or \deff
    // when none is set. Then a \cpg wins, else the charset is mapped, else \ansicpg is used.
    const int font = g.dest == Dest::FontTable ? m_fontEntry : g.chars.font < 0 ? m_defaultFont : g.chars.font;
    auto it = m_fonts.constFind(font);
    if (it == m_fonts.constEnd())
        return m_ansiCodePage;
    if (it->codePage > 0)
        return it->codePage;
    return it->charset < 0 ? m_ansiCodePage : codePageOfCharset(it->charset, m_ansiCodePage);
}

void Reader::textByte(unsigned char b, bool escaped)
{
    const Dest dest = top().dest;
    if (dest == Dest::ColorTable) {
        if (b == ';') {
            // Each ';' ends one entry, and an entry with no components is the automatic colour.
            // "{\colortbl;\red255\green0\blue0;}" gives [auto, 0x0000FF], with red in the low
            // byte.
            m_colors.push_back(m_colorSet ? quint32(m_red) | quint32(m_green) << 8 | quint32(m_blue) << 16
                                          : kAutoColor);
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    }
    if (dest != Dest::Main && dest != Dest::Label && dest != Dest::FontTable)
        return;
    // ';' ends a font name unless it is the trail byte of a pending pair.
    if (dest == Dest::FontTable && b == ';' && !m_leadPending) {
        m_fontNameDone = true;
        return;
    }
    if (m_leadPending) {
        m_leadPending = false;
        // The byte completes a double-byte pair; a pair that decodes to nothing gives U+FFFD.
        const QString s = m_codePages.decodePair(m_leadCodePage, m_lead, b);
        for (QChar c : s.isEmpty() ? QString(QChar(0xFFFD)) : s)
            character(c.unicode());
        return;
    }
    // ASCII is taken as is, except escaped control bytes such as \'0d, which go through the code
    // page.
    if (b < 0x80 && !(escaped && b < 0x20)) {
        character(b);
        return;
    }
    const int cp = codePage();
    // A lead byte is held until its trail byte arrives.
    if (m_codePages.isLeadByte(cp, b)) {
        m_leadPending = true;
        m_lead = b;
        m_leadCodePage = cp;
        return;
    }
    character(m_codePages.decode(cp, b));
}

void Reader::flushLead()
{
    if (m_leadPending) {
        m_leadPending = false;
        character(0xFFFD);
    }
}

void Reader::character(char16_t c)
{
    Group &g = top();
    if (g.dest == Dest::FontTable) {
        // Characters go into the open entry's name until its ';'.
        if (!m_fontNameDone && m_fonts.contains(m_fontEntry))
            m_fonts[m_fontEntry].name += QChar(c);
        return;
    }
    if (g.dest != Dest::Main && g.dest != Dest::Label)
        return;
    const PreviewInline::Kind kind = g.dest == Dest::Label ? PreviewInline::Label : PreviewInline::Text;
    const PreviewCharFormat f = format(g.chars);
    // A new run starts when the kind or the format changes; otherwise the character joins the last
    // run.
    if (m_paragraph.inlines.empty() || m_paragraph.inlines.back().kind != kind
        || !(m_paragraph.inlines.back().format == f)) {
        PreviewInline in;
        in.kind = kind;
        in.format = f;
        m_paragraph.inlines.push_back(std::move(in));
    }
    m_paragraph.inlines.back().text += QChar(c);
}

quint32 Reader::color(int index) const
{
    // Index 0 and any index outside the table give the automatic colour.
    return index > 0 && size_t(index) < m_colors.size() ? m_colors[size_t(index)] : kAutoColor;
}

PreviewCharFormat Reader::format(const CharProps &p)
{
    // Runs of text repeat one set of properties, so the last result is reused.
    if (m_lastValid && p == m_lastProps)
        return m_lastFormat;
    PreviewCharFormat f;
    // A font number missing from the table falls back to \deff.
    auto font = m_fonts.constFind(p.font < 0 ? m_defaultFont : p.font);
    if (font == m_fonts.constEnd())
        font = m_fonts.constFind(m_defaultFont);
    if (font != m_fonts.constEnd())
        f.font = font->name.trimmed();
    f.halfPoints = p.halfPoints;
    f.bold = p.bold;
    f.italic = p.italic;
    f.underline = p.underline;
    f.strike = p.strike;
    f.caps = p.caps;
    f.smallCaps = p.smallCaps;
    f.hidden = p.hidden;
    f.baseline = p.baseline;
    f.color = color(p.color);
    // A highlight takes precedence over character shading.
    f.background = color(p.highlight > 0 ? p.highlight : p.shading);
    m_lastProps = p;
    m_lastFormat = f;
    m_lastValid = true;
    return f;
}

PreviewBody &Reader::body()
{
    // Blocks go into the current cell of the innermost open table, or into the target body when no
    // table is open.
    return m_tables.empty() ? *m_target : m_tables.back().cell;
}

void Reader::setDepth(int depth)
{
    // Inner tables are closed down to the depth, then empty ones opened up to it: a paragraph at
    // \itap2 with no table open opens two.
    while (int(m_tables.size()) > depth)
        closeTable();
    while (int(m_tables.size()) < depth)
        m_tables.emplace_back();
}

void Reader::closeTable()
{
    // A row cut short by the end of the table still shows its cells.
    OpenTable &open = m_tables.back();
    // A cell with blocks but no \cell yet still becomes a cell of the row.
    if (!open.cell.blocks.empty()) {
        open.cells.push_back(std::move(open.cell));
        open.cell = PreviewBody();
    }
    if (!open.cells.empty())
        endRow(int(m_tables.size()));
    std::shared_ptr<PreviewTable> table = std::move(m_tables.back().table);
    m_tables.pop_back();
    // A table without rows adds nothing.
    if (table->rows.empty())
        return;
    PreviewBlock block;
    block.table = std::move(table);
    // After the pop, body() is the enclosing table's cell or the target body.
    body().blocks.push_back(std::move(block));
}

void Reader::endParagraph(const Group &g)
{
    // Depth is the \itap value capped at 16, else 1 with \intbl, else 0; paragraphs nested deeper
    // than 16 go into the deepest table's cell.
    const int depth = g.nesting > 0 ? qMin(g.nesting, kMaxTableDepth) : g.inTable ? 1 : 0;
    setDepth(depth);
    // The paragraph takes the properties in effect at its mark, not those at its start.
    m_paragraph.format = g.para;
    m_paragraph.mark = format(g.chars);
    PreviewBlock block;
    block.paragraph = std::move(m_paragraph);
    body().blocks.push_back(std::move(block));
    m_paragraph = PreviewParagraph();
}

void Reader::endCell(int depth)
{
    // Tables are opened or closed to this depth, so a \cell with no table open starts one.
    setDepth(depth);
    OpenTable &t = m_tables.back();
    // A cell ends with a paragraph: the text before its mark.
    if (!m_paragraph.inlines.empty() || t.cell.blocks.empty() || t.cell.blocks.back().table) {
        m_paragraph.format = top().para;
        m_paragraph.mark = format(top().chars);
        PreviewBlock block;
        block.paragraph = std::move(m_paragraph);
        t.cell.blocks.push_back(std::move(block));
        m_paragraph = PreviewParagraph();
    }
    t.cells.push_back(std::move(t.cell));
    t.cell = PreviewBody();
}

void Reader::endRow(int depth)
{
    // A depth outside 1..16 is moved into that range.
    depth = qBound(1, depth, kMaxTableDepth);
    if (int(m_tables.size()) < depth)
        return;   // a row end with no cells of its own
    setDepth(depth);
    OpenTable &t = m_tables.back();
    // A row end with no cells read adds no row.
    if (t.cells.empty())
        return;
    const RowDefinition &def = m_rowDefinitions[size_t(depth)];
    PreviewRow row = def.row;
    // The row grows to as many cells as were read, and the extra cells keep default definitions.
    row.cells.resize(qMax(row.cells.size(), t.cells.size()));
    int edge = row.left;
    for (size_t i = 0; i < row.cells.size(); ++i) {
        PreviewCell &c = row.cells[i];
        // Edges must rise. A missing or non-rising edge lands 1440 past the previous one: with
        // \trleft0 and edges 0, 0 the cells end at 1440 and 2880.
        if (c.edge <= edge)
            c.edge = edge + 1440;   // a cell without a width of its own
        edge = c.edge;
        if (i < t.cells.size())
            c.body = std::move(t.cells[i]);
        const bool first = i == 0, last = i + 1 == row.cells.size();
        const RowBorders &b = def.borders;
        // A cell's own border wins. Top and bottom fall back to the row's outer border, then its
        // inner horizontal one. Left and right use the row's outer border only on the first and
        // last cell, and the inner vertical one elsewhere.
        if (!c.top.isSet()) c.top = b.top.isSet() ? b.top : b.innerH;
        if (!c.bottom.isSet()) c.bottom = b.bottom.isSet() ? b.bottom : b.innerH;
        if (!c.left.isSet()) c.left = first ? b.left : b.innerV;
        if (!c.right.isSet()) c.right = last ? b.right : b.innerV;
    }
    // The row definition is kept, so a following row without \trowd reuses it.
    t.cells.clear();
    t.table->rows.push_back(std::move(row));
}

} // namespace

PreviewDocument readPreviewRtf(const QByteArray &data)
{
    return Reader(data).run();
}

PreviewDocument readPreviewRtfFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened raises QmError with the system's reason.
    if (!file.open(QIODevice::ReadOnly))
        throw QmError(QStringLiteral("Cannot read the preview file \"%1\": %2.").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    // Leading whitespace is allowed, but the data must then begin with "{\rtf".
    if (!data.trimmed().startsWith("{\\rtf"))
        throw QmError(QStringLiteral("The preview file \"%1\" is not an RTF document.").arg(path));
    return readPreviewRtf(data);
}
