// The RTF reader: one pass over the token stream with an explicit group stack
// (no recursion, so nesting depth costs memory in proportion to the file only).

#include "common/color_table.h"
#include "engine/word/rtf/rtf_code_pages.h"
#include "engine/word/rtf/rtf_content.h"
#include "engine/word/rtf/rtf_tokenizer.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

namespace {

// Main: story text (of the group's story buffer). ShapeInst and ShapeResult
// read no text but lead to a shape's text box and to its copy for older
// readers.
enum class Dest : quint8 {
    Main, Skip, FontTable, ColorTable, StyleSheet, PictHost, Upr, ShapeInst, ShapeResult
};

enum PropBit : quint16 {
    FontBit = 1, SizeBit = 2, BoldBit = 4, ItalicBit = 8, UnderlineBit = 16, StrikeBit = 32,
    ColorBit = 64, HighlightBit = 128, ShadingBit = 256, AllBits = 511
};

struct Props {
    int font = -1;      // -1: the default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;      // colour table indices
    int highlight = 0;
    int shading = 0;    // \chcbpat: read as highlighting when \highlight is not set
    bool deleted = false;  // \deleted: a tracked deletion, no story text
    bool rightToLeft = false;  // \rtlch: a right-to-left run
    bool operator==(const Props &) const = default;
};

size_t qHash(const Props &p, size_t seed = 0)
{
    return qHashMulti(seed, p.font, p.halfPoints, p.bold, p.italic, p.underline, p.strike,
                      p.color, p.highlight, p.shading, p.deleted, p.rightToLeft);
}

struct Style {
    Props props;
    quint16 touched = 0;
    qint64 basedOn = -1;
};

struct Group {
    Props props;
    Dest dest = Dest::Main;
    int uc = 1;
    quint16 touched = 0;      // properties set in a style sheet entry
    bool fresh = true;        // no token read since the brace
    bool starred = false;     // \* read, the next control word not yet
    bool pict = false;
    bool holdsPict = false;   // a picture host with a picture inside
    qsizetype start = 0;      // the brace
    bool styleEntry = false;  // a style sheet entry
    qint64 styleKey = -1;     // its style
    qint64 basedOn = -1;
    bool inTable = false;     // \intbl: the paragraph stands in a table
    int nesting = 1;          // \itapN: its table's nesting level
    int buffer = 0;           // the story its text goes to (0: the main story)
    bool storyRoot = false;   // the group of a header, note or text box
    qsizetype partStart = 0;  // the story's unit count when that group opened
    qsizetype partAt = 0;     // and where its text starts
    Props partProps;          // with these properties
};

// The units of one story while they are read, and where the story goes.
struct StoryBuffer {
    enum class Role : quint8 { Main, HeaderFooter, Footnotes, Endnotes, TextBox, Fallback };
    Role role = Role::Main;
    std::vector<RtfUnit> units;
    qsizetype lastMark = -1;  // the last paragraph mark
    int lastMarkDepth = 0;    // and the table depth of its paragraph
    int section = 0;          // a header or footer's section
    bool footer = false;
    int pageType = 0;         // 0: first page, 1: default, 2: even pages
    int holder = 0;           // the buffer a text box stands in
    int order = 0;            // a text box's place among all text boxes read
    int link = -1;            // a text box's fallback copy, or the box of a copy
};

// Destinations whose text is not part of the main story.
const QHash<QByteArray, Dest> &destinations()
{
    static const QHash<QByteArray, Dest> table = [] {
        QHash<QByteArray, Dest> t;
        for (const char *w : {"info", "header", "headerl", "headerr", "headerf", "footer",
                              "footerl", "footerr", "footerf", "footnote", "annotation", "fldinst",
                              "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl",
                              "xe", "tc", "txe", "pntext", "pntxta", "pntxtb", "pn", "listtext",
                              "nonshppict", "shprslt", "shpinst", "do", "objdata", "objclass",
                              "objname", "themedata", "colorschememapping", "datastore",
                              "latentstyles", "generator", "xmlnstbl", "mmathPr", "pgdsctbl",
                              "bkmkstart", "bkmkend", "ftnsep", "ftnsepc", "ftncn", "aftnsep",
                              "aftnsepc", "aftncn", "template", "author", "operator", "title",
                              "subject", "keywords", "comment", "doccomm", "company", "manager",
                              "category", "hlinkbase", "userprops", "docvar", "atnid",
                              "atnauthor", "atnref", "atndate", "atnicn", "atrfstart", "atrfend",
                              "background", "falt", "panose", "keycode", "printim", "buptim",
                              "creatim", "revtim", "nextfile", "listname", "leveltext",
                              "levelnumbers", "fchars", "lchars", "nesttableprops", "formfield",
                              "datafield", "private", "sp", "sn", "sv", "bkmkcolf", "bkmkcoll"})
            t.insert(w, Dest::Skip);
        t.insert("fonttbl", Dest::FontTable);
        t.insert("colortbl", Dest::ColorTable);
        t.insert("stylesheet", Dest::StyleSheet);
        t.insert("fldrslt", Dest::Main);
        t.insert("result", Dest::Main);
        t.insert("shppict", Dest::PictHost);
        t.insert("upr", Dest::Upr);
        return t;
    }();
    return table;
}

// Control words that stand for one character of text.
const QHash<QByteArray, char16_t> &characterWords()
{
    static const QHash<QByteArray, char16_t> table = {
        {"par", u'\r'}, {"tab", u'\t'}, {"line", 0x0B}, {"lbr", 0x0B}, {"page", 0x0C},
        {"sect", 0x0C}, {"column", 0x0E}, {"emdash", 0x2014}, {"endash", 0x2013},
        {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}, {"bullet", 0x2022},
        {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"zwj", 0x200D}, {"zwnj", 0x200C}, {"ltrmark", 0x200E}, {"rtlmark", 0x200F},
        {"zwbo", 0x200B}, {"zwnbo", 0xFEFF},
    };
    return table;
}

// Sets on `p` the properties that style `s` sets.
void applyTouched(Props &p, const Style &s)
{
    if (s.touched & FontBit) p.font = s.props.font;
    if (s.touched & SizeBit) p.halfPoints = s.props.halfPoints;
    if (s.touched & BoldBit) p.bold = s.props.bold;
    if (s.touched & ItalicBit) p.italic = s.props.italic;
    if (s.touched & UnderlineBit) p.underline = s.props.underline;
    if (s.touched & StrikeBit) p.strike = s.props.strike;
    if (s.touched & ColorBit) p.color = s.props.color;
    if (s.touched & HighlightBit) p.highlight = s.props.highlight;
    if (s.touched & ShadingBit) p.shading = s.props.shading;
}

// \ul, \uldb, \ulwave and the rest of the underline kinds; \ulc is a colour.
bool isUnderlineWord(QByteArrayView name)
{
    return name.startsWith("ul") && name != "ulc" && name != "ulnone";
}

class Reader {
public:
    explicit Reader(QByteArray data) : m_tok(QByteArrayView())
    {
        m_out.data = std::move(data);
        m_tok = RtfTokenizer(QByteArrayView(m_out.data));
    }

    RtfContent run();

private:
    Group &top() { return m_stack.back(); }
    int codePageOfFont(int font) const;
    int currentCodePage() const;
    void groupOpen(const RtfToken &t);
    void groupClose(const RtfToken &t);
    void word(const RtfToken &t);
    void symbol(const RtfToken &t);
    void byte(unsigned char b, qsizetype start, qsizetype end, bool encoded);
    void flushLead();
    void text(const QString &s, qsizetype start, qsizetype end, quint8 flags);
    void textChar(char16_t c, qsizetype start, qsizetype end, quint8 flags = 0);
    void addUnit(char16_t c, qsizetype start, qsizetype end, quint8 flags);
    void paragraphEnd(int minimumDepth);
    std::vector<RtfUnit> &units() { return m_buffers[size_t(currentBuffer())].units; }
    int currentBuffer() const { return m_stack.size() > 1 ? m_stack.back().buffer : 0; }
    bool enterStory(Group &g, const RtfToken &t);
    int newBuffer(StoryBuffer::Role role);
    int headerFooterBuffer(QByteArrayView name);
    void closeStoryPart(qsizetype at);
    void moveToEndnotes(Group &g);
    void storiesOut();
    void setProp(const RtfToken &t);
    void applyStyle(qint64 key);
    bool skippingFallback(const RtfToken &t);
    void endFontName();
    void finish();

    RtfContent m_out;
    RtfTokenizer m_tok;
    RtfCodePages m_codePages;
    std::vector<Group> m_stack;
    int m_ansiCodePage = 1252;
    int m_defaultFont = -1;
    bool m_rtfSeen = false;
    bool m_rtfClosed = false;
    qsizetype m_rtfEnd = -1;
    qsizetype m_rtfWordEnd = 0;
    bool m_endInMain = true;   // the document's group ends in main text
    Props m_endProps;
    bool m_tablesAtSet = false;

    // A lead byte of a double-byte character waiting for its trail byte.
    bool m_leadPending = false;
    unsigned char m_lead = 0;
    qsizetype m_leadStart = 0;
    qsizetype m_leadEnd = 0;
    int m_leadCodePage = 0;
    quint8 m_leadFlags = 0;   // FirstInGroup when the lead byte opened its group

    // \uN fallback characters still to skip, and the unit they belong to.
    int m_skip = 0;
    qsizetype m_skipUnit = -1;
    int m_skipBuffer = 0;

    // Buffer 0 is the main story.
    std::vector<StoryBuffer> m_buffers = std::vector<StoryBuffer>(1);
    int m_section = 1;
    QHash<int, int> m_headerFooters;   // (section, footer, page type) -> buffer
    int m_footnotes = -1;
    int m_endnotes = -1;
    int m_textBoxes = 0;
    // The text boxes of the shape being read, and how many got their copy.
    std::vector<int> m_shapeBoxes;
    size_t m_shapeCopies = 0;

    // The font table entry being read.
    int m_fontEntry = INT_MIN;
    QString m_fontName;
    bool m_fontNameDone = false;

    // The colour table entry being read.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    bool m_colorTableSeen = false;

    QHash<qint64, Style> m_styles;
    QHash<qint64, Style> m_resolved;

    QHash<Props, quint32> m_formatIds;
    std::vector<Props> m_formatProps;
    Props m_lastProps;
    quint32 m_lastFormat = UINT32_MAX;

};

int Reader::codePageOfFont(int font) const
{
    auto it = m_out.fonts.constFind(font < 0 ? m_defaultFont : font);
    if (it == m_out.fonts.constEnd())
        return m_ansiCodePage;
    if (it->codePage > 0)
        return it->codePage;
    return it->charset < 0 ? m_ansiCodePage : codePageOfCharset(it->charset, m_ansiCodePage);
}

int Reader::currentCodePage() const
{
    const Group &g = m_stack.back();
    if (g.dest == Dest::FontTable)
        return codePageOfFont(m_fontEntry);
    return codePageOfFont(g.props.font);
}

RtfContent Reader::run()
{
    Group root;
    root.dest = Dest::Skip;
    m_stack.push_back(root);
    for (;;) {
        RtfToken t = m_tok.next();
        if (t.kind == RtfToken::End)
            break;
        const bool textByte = t.kind == RtfToken::HexByte
            || (t.kind == RtfToken::Text && t.symbol != '\t');
        if (!textByte)
            flushLead();   // only a byte can be the trail of a lead byte
        if (t.openEnded)
            m_out.openEnds.push_back(quint32(t.end));
        else if (t.kind == RtfToken::Symbol && t.symbol == '*')
            m_out.bindEnds.push_back(quint32(t.end));
        switch (t.kind) {
        case RtfToken::GroupOpen:
            if (int(m_stack.size()) > kMaxRtfGroupDepth) {
                m_out.tooDeep = true;
                return std::move(m_out);
            }
            groupOpen(t);
            break;
        case RtfToken::GroupClose:
            groupClose(t);
            break;
        case RtfToken::Word:
            if (!skippingFallback(t))
                word(t);
            break;
        case RtfToken::Symbol:
            if (!skippingFallback(t))
                symbol(t);
            break;
        case RtfToken::HexByte:
            if (!skippingFallback(t))
                byte(uchar(t.symbol), t.start, t.end, true);
            break;
        case RtfToken::Text:
            if (t.symbol == '\r' || t.symbol == '\n')
                break;
            if (skippingFallback(t))
                break;
            if (t.symbol == '\t')
                textChar(u'\t', t.start, t.end);
            else if (uchar(t.symbol) >= 0x20)
                byte(uchar(t.symbol), t.start, t.end, uchar(t.symbol) >= 0x80);
            break;
        default:
            break;
        }
        const bool star = t.kind == RtfToken::Symbol && t.symbol == '*';
        if (m_stack.size() > 1 && t.kind != RtfToken::GroupOpen && !star) {
            top().fresh = false;
            if (t.kind != RtfToken::Word)
                top().starred = false;   // \* binds to the control word right after it
        }
    }
    finish();
    return std::move(m_out);
}

bool Reader::skippingFallback(const RtfToken &t)
{
    if (m_skip <= 0)
        return false;
    --m_skip;
    qsizetype end = t.end;
    if (t.kind == RtfToken::Word && t.name == "bin" && t.param > 0)
        end = m_tok.binary(t.end, t.param).end;
    std::vector<RtfUnit> &skipped = m_buffers[size_t(m_skipBuffer)].units;
    if (m_skipUnit >= 0 && m_skipUnit < qsizetype(skipped.size()))   // not moved to the endnotes
        skipped[size_t(m_skipUnit)].end = quint32(end);
    return true;
}

void Reader::groupOpen(const RtfToken &t)
{
    flushLead();
    m_skip = 0;
    Group g = top();
    g.fresh = true;
    g.starred = false;
    g.pict = false;
    g.holdsPict = false;
    g.start = t.start;
    g.styleEntry = false;
    g.styleKey = -1;
    g.basedOn = -1;
    g.storyRoot = false;
    if (g.dest == Dest::Upr)
        g.dest = Dest::Skip;   // the ANSI half of \upr
    if (m_stack.size() == 2 && m_rtfSeen && !m_rtfClosed && !m_tablesAtSet) {
        m_out.tablesInsertAt = t.start;
        m_tablesAtSet = true;
    }
    if (top().dest == Dest::StyleSheet && top().styleEntry) {
        g.dest = Dest::Skip;   // a group inside an entry
    } else if (top().dest == Dest::StyleSheet) {
        g.props = Props();
        g.touched = 0;
        g.styleEntry = true;
        g.styleKey = 0;   // an entry without \sN is style 0
    }
    m_stack.push_back(g);
}

void Reader::groupClose(const RtfToken &t)
{
    flushLead();
    m_skip = 0;
    if (m_stack.size() <= 1)
        return;   // a stray closing brace
    if (top().storyRoot)
        closeStoryPart(t.start);
    Group g = std::move(m_stack.back());
    m_stack.pop_back();
    Group &parent = top();
    if (g.dest == Dest::FontTable && parent.dest != Dest::FontTable) {
        endFontName();
        m_fontEntry = INT_MIN;   // a later table starts afresh
        if (m_out.fontTableEnd < 0)
            m_out.fontTableEnd = t.start;
    } else if (g.dest == Dest::FontTable) {
        endFontName();
    }
    if (g.dest == Dest::ColorTable && parent.dest != Dest::ColorTable) {
        if (m_colorSet) {
            m_out.colors.push_back(quint32(m_red) | quint32(m_green) << 8 | quint32(m_blue) << 16);
            m_out.colorTableOpenEntry = true;
            m_colorSet = false;
        }
        if (m_out.colorTableEnd < 0)
            m_out.colorTableEnd = t.start;
    }
    if (g.styleEntry && g.styleKey >= 0)
        m_styles.insert(g.styleKey, Style{g.props, g.touched, g.basedOn});
    if (g.pict) {
        if (parent.dest == Dest::Main && !parent.props.deleted)
            addUnit(1, g.start, t.end, 0);
        else if (parent.dest == Dest::PictHost)
            parent.holdsPict = true;
    }
    if (g.dest == Dest::PictHost && g.holdsPict && parent.dest == Dest::Main && !parent.props.deleted)
        addUnit(1, g.start, t.end, 0);
    if (m_stack.size() == 1 && m_rtfSeen && !m_rtfClosed) {
        m_rtfClosed = true;
        m_rtfEnd = t.start;
        m_endProps = g.props;
        m_endInMain = g.dest == Dest::Main && g.buffer == 0;
    }
}

void Reader::word(const RtfToken &t)
{
    Group &g = top();
    const QByteArrayView name = t.name;

    if (name == "rtf") {
        if (m_stack.size() == 2 && !m_rtfSeen) {
            m_rtfSeen = true;
            m_rtfWordEnd = t.end;
            g.dest = Dest::Main;
        }
        return;
    }
    if (name == "bin") {
        m_tok.binary(t.end, t.param);
        return;
    }
    if (name == "pict") {
        // A picture is one character when it is a group of its own.
        g.pict = g.fresh && (g.dest == Dest::Main || g.dest == Dest::PictHost);
        g.dest = Dest::Skip;
        return;
    }
    if (name == "ud") {
        // The Unicode half of \upr reads with the destination around the \upr.
        const size_t n = m_stack.size();
        g.dest = n >= 3 && m_stack[n - 2].dest == Dest::Upr ? m_stack[n - 3].dest : Dest::Skip;
        g.starred = false;
        return;
    }
    if (g.dest == Dest::StyleSheet && (name == "s" || name == "cs" || name == "ds" || name == "ts"))
        g.starred = false;   // Word marks character style entries with \*
    if (enterStory(g, t))
        return;
    auto dest = destinations().constFind(QByteArray::fromRawData(name.data(), name.size()));
    if (dest != destinations().constEnd() || g.starred) {
        g.starred = false;
        if (g.dest == Dest::Skip)
            return;
        const Dest next = dest == destinations().constEnd() ? Dest::Skip : *dest;
        g.dest = g.dest == Dest::Main || (g.dest == Dest::PictHost && next == Dest::Skip)
                     ? next
                     : Dest::Skip;
        if (g.dest == Dest::PictHost && !g.fresh)
            g.dest = Dest::Skip;   // a picture counts only as a group of its own
        if (g.dest == Dest::ColorTable && m_colorTableSeen)
            g.dest = Dest::Skip;   // the first colour table is the one that counts
        m_colorTableSeen = m_colorTableSeen || g.dest == Dest::ColorTable;
        return;
    }
    if (g.dest == Dest::Skip || g.dest == Dest::PictHost || g.dest == Dest::ShapeInst
        || g.dest == Dest::ShapeResult)
        return;

    if (name == "u" && t.hasParam) {
        int code = t.param;
        if (code < 0)
            code += 65536;
        flushLead();
        const size_t before = units().size();
        textChar(char16_t(code & 0xFFFF), t.start, t.end);
        m_skip = g.uc;
        m_skipUnit = units().size() > before ? qsizetype(before) : -1;
        m_skipBuffer = currentBuffer();
        return;
    }
    if (name == "uc") {
        g.uc = qBound(0, t.param, 255);
        return;
    }
    switch (g.dest) {
    case Dest::FontTable:
        if (name == "f") {
            endFontName();
            m_fontEntry = t.param;
            m_fontName.clear();
            m_fontNameDone = false;
            m_out.fonts[m_fontEntry];
        } else if (name == "fcharset" && m_out.fonts.contains(m_fontEntry)) {
            m_out.fonts[m_fontEntry].charset = t.param;
        } else if (name == "cpg" && m_out.fonts.contains(m_fontEntry)) {
            m_out.fonts[m_fontEntry].codePage = t.param;
        }
        return;
    case Dest::ColorTable:
        if (name == "red" || name == "green" || name == "blue") {
            const int v = qBound(0, t.param, 255);
            (name == "red" ? m_red : name == "green" ? m_green : m_blue) = v;
            m_colorSet = true;
        }
        return;
    case Dest::StyleSheet:
        if (name == "s" || name == "cs" || name == "ds" || name == "ts") {
            const qint64 kind = name == "s" ? 0 : name == "cs" ? 1 : 2;
            g.styleKey = kind << 32 | quint32(t.param);
            if (kind == 2)
                g.styleKey = -1;
        } else if (name == "sbasedon") {
            g.basedOn = (g.styleKey >= 0 ? g.styleKey >> 32 : 0) << 32 | quint32(t.param);
        } else {
            setProp(t);
        }
        return;
    case Dest::Main:
        break;
    default:
        return;
    }

    // Main story.
    if (m_stack.size() == 2) {
        if (name == "ansicpg" && t.param > 0)
            m_ansiCodePage = t.param;
        else if (name == "pc")
            m_ansiCodePage = 437;
        else if (name == "pca")
            m_ansiCodePage = 850;
        else if (name == "mac")
            m_ansiCodePage = 10000;
        else if (name == "deff") {
            m_defaultFont = t.param;
            m_out.usedFonts.insert(t.param);
        }
    }
    if (name == "pard") {
        g.inTable = false;
        g.nesting = 1;
        return;
    }
    if (name == "intbl") {
        g.inTable = true;
        return;
    }
    if (name == "itap") {
        g.nesting = t.param;
        return;
    }
    if (name == "ftnalt") {
        moveToEndnotes(g);
        return;
    }
    auto ch = characterWords().constFind(QByteArray::fromRawData(name.data(), name.size()));
    if (ch != characterWords().constEnd()) {
        const size_t before = units().size();
        textChar(*ch, t.start, t.end);
        if (*ch == u'\r')
            paragraphEnd(0);
        else if (name == "sect") {
            // A section break in deleted text adds no character to keep.
            if (units().size() > before)
                units().back().flags |= RtfUnit::Kept;
            if (currentBuffer() == 0)
                ++m_section;   // the headers and footers that follow are the next section's
        }
        return;
    }
    if (name == "cell" || name == "nestcell") {
        flushLead();
        addUnit(u'\r', t.start, t.end, RtfUnit::Kept);
        paragraphEnd(name == "cell" ? 1 : 2);
        addUnit(0x07, t.start, t.end, RtfUnit::Kept | RtfUnit::SharedBytes);
        return;
    }
    if (name == "row" || name == "nestrow") {
        flushLead();
        addUnit(0x07, t.start, t.end, RtfUnit::Kept);
        return;
    }
    if (name == "s" || name == "cs") {
        applyStyle(qint64(name == "s" ? 0 : 1) << 32 | quint32(t.param));
        return;
    }
    setProp(t);
}

void Reader::setProp(const RtfToken &t)
{
    Group &g = top();
    Props &p = g.props;
    const QByteArrayView name = t.name;
    const bool on = !t.hasParam || t.param != 0;
    if (name == "plain") {
        p = Props();
        g.touched = AllBits;
    } else if (name == "f") {
        p.font = t.param;
        m_out.usedFonts.insert(t.param);
        g.touched |= FontBit;
    } else if (name == "fs") {
        p.halfPoints = t.hasParam && t.param > 0 ? qMin(t.param, 32767) : 24;
        g.touched |= SizeBit;
    } else if (name == "b") {
        p.bold = on;
        g.touched |= BoldBit;
    } else if (name == "i") {
        p.italic = on;
        g.touched |= ItalicBit;
    } else if (name == "strike") {
        p.strike = on;
        g.touched |= StrikeBit;
    } else if (name == "ulnone") {
        p.underline = false;
        g.touched |= UnderlineBit;
    } else if (isUnderlineWord(name)) {
        p.underline = on;
        g.touched |= UnderlineBit;
    } else if (name == "cf") {
        p.color = qMax(0, t.param);
        m_out.usedColors.insert(p.color);
        g.touched |= ColorBit;
    } else if (name == "highlight") {
        p.highlight = qMax(0, t.param);
        m_out.usedColors.insert(p.highlight);
        g.touched |= HighlightBit;
    } else if (name == "deleted") {
        p.deleted = on;
    } else if (name == "rtlch" || name == "ltrch") {
        p.rightToLeft = name == "rtlch";
    } else if (name == "chcbpat") {
        p.shading = qMax(0, t.param);
        m_out.usedColors.insert(p.shading);
        g.touched |= ShadingBit;
    }
}

void Reader::applyStyle(qint64 key)
{
    auto cached = m_resolved.constFind(key);
    if (cached == m_resolved.constEnd()) {
        // Walk the \sbasedon chain from the style up to its root or to a style
        // already resolved, then apply from there down; a chain that loops
        // stops where it repeats.
        std::vector<std::pair<qint64, const Style *>> chain;
        QSet<qint64> seen;
        Style r;
        for (qint64 k = key; k >= 0 && !seen.contains(k);) {
            seen.insert(k);
            auto done = m_resolved.constFind(k);
            if (done != m_resolved.constEnd()) {
                r = *done;
                break;
            }
            auto it = m_styles.constFind(k);
            if (it == m_styles.constEnd())
                break;
            chain.emplace_back(k, &*it);
            k = it->basedOn;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            applyTouched(r.props, *it->second);
            r.touched |= it->second->touched;
            cached = m_resolved.insert(it->first, r);   // every style on the way
        }
        if (chain.empty())
            cached = m_resolved.insert(key, r);
    }
    applyTouched(top().props, *cached);
}

void Reader::symbol(const RtfToken &t)
{
    Group &g = top();
    switch (t.symbol) {
    case '*':
        // Honoured anywhere, so that removing the text before it changes nothing.
        g.starred = true;
        return;
    case '{':
    case '}':
    case '\\':
        byte(uchar(t.symbol), t.start, t.end, false);
        return;
    default:
        break;
    }
    if (g.dest != Dest::Main)
        return;
    switch (t.symbol) {
    case '~': textChar(0x00A0, t.start, t.end); break;
    case '-': textChar(0x001F, t.start, t.end); break;
    case '_': textChar(0x001E, t.start, t.end); break;
    case '\r':
    case '\n':
        textChar(u'\r', t.start, t.end);
        paragraphEnd(0);
        break;
    case '\t': textChar(u'\t', t.start, t.end); break;
    default: break;
    }
}

void Reader::byte(unsigned char b, qsizetype start, qsizetype end, bool encoded)
{
    const Dest dest = top().dest;
    if (dest == Dest::Skip || dest == Dest::PictHost || dest == Dest::StyleSheet
        || dest == Dest::Upr || dest == Dest::ShapeInst || dest == Dest::ShapeResult)
        return;
    if (dest == Dest::ColorTable) {
        if (b == ';') {
            m_out.colors.push_back(m_colorSet ? quint32(m_red) | quint32(m_green) << 8
                                                    | quint32(m_blue) << 16
                                              : kAutoColor);
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    }
    if (dest == Dest::FontTable && b == ';' && !m_leadPending) {
        endFontName();
        return;
    }
    if (m_leadPending) {
        const QString s = m_codePages.decodePair(m_leadCodePage, m_lead, b);
        m_leadPending = false;
        text(s.isEmpty() ? QString(QChar(0xFFFD)) : s, m_leadStart, end, RtfUnit::Encoded | m_leadFlags);
        return;
    }
    if (b < 0x80) {
        textChar(char16_t(b), start, end, encoded ? RtfUnit::Encoded : 0);
        return;
    }
    const int cp = currentCodePage();
    if (m_codePages.isLeadByte(cp, b)) {
        m_leadPending = true;
        m_lead = b;
        m_leadStart = start;
        m_leadEnd = end;
        m_leadCodePage = cp;
        // By the time the character is known, its group has read a token.
        m_leadFlags = m_stack.size() > 1 && top().fresh ? RtfUnit::FirstInGroup : 0;
        return;
    }
    textChar(m_codePages.decode(cp, b), start, end, RtfUnit::Encoded);
}

void Reader::flushLead()
{
    if (!m_leadPending)
        return;
    m_leadPending = false;
    // A lead byte without its trail reads as one unknown character.
    text(QString(QChar(0xFFFD)), m_leadStart, m_leadEnd, RtfUnit::Encoded | m_leadFlags);
    auto at = std::lower_bound(m_out.bindEnds.begin(), m_out.bindEnds.end(), quint32(m_leadEnd));
    m_out.bindEnds.insert(at, quint32(m_leadEnd));
}

void Reader::text(const QString &s, qsizetype start, qsizetype end, quint8 flags)
{
    const Dest dest = top().dest;
    if (dest == Dest::FontTable) {
        if (!m_fontNameDone)
            m_fontName += s;
        return;
    }
    if (dest != Dest::Main)
        return;
    for (qsizetype i = 0; i < s.size(); ++i)
        addUnit(s[i].unicode(), start, end, i == 0 ? flags : flags | RtfUnit::SharedBytes);
}

void Reader::textChar(char16_t c, qsizetype start, qsizetype end, quint8 flags)
{
    const Dest dest = top().dest;
    // Deleted text is no story text; a deleted paragraph mark still ends its
    // paragraph, as in a .docx.
    if (dest == Dest::Main && !(top().props.deleted && c != u'\r'))
        addUnit(c, start, end, flags);
    else if (dest == Dest::FontTable && !m_fontNameDone)
        m_fontName += QChar(c);
}

void Reader::addUnit(char16_t c, qsizetype start, qsizetype end, quint8 flags)
{
    const Props &p = m_stack.size() > 1 ? top().props : m_endProps;
    if (p.deleted)
        flags |= RtfUnit::InDeletion;
    if (p.rightToLeft)
        flags |= RtfUnit::RightToLeft;
    if (m_lastFormat == UINT32_MAX || !(p == m_lastProps)) {
        auto it = m_formatIds.constFind(p);
        if (it == m_formatIds.constEnd()) {
            it = m_formatIds.insert(p, quint32(m_formatProps.size()));
            m_formatProps.push_back(p);
        }
        m_lastProps = p;
        m_lastFormat = *it;
    }
    RtfUnit u;
    if (m_stack.size() > 1 && top().fresh)
        flags |= RtfUnit::FirstInGroup;
    u.start = quint32(start);
    u.end = quint32(end);
    u.format = m_lastFormat;
    u.ch = c;
    u.flags = flags;
    units().push_back(u);
}

// Called after the mark that ends a paragraph of a story was added. A mark
// between paragraphs of different table depths cannot be removed without
// moving text into or out of a table, so it is kept.
void Reader::paragraphEnd(int minimumDepth)
{
    const Group &g = top();
    StoryBuffer &b = m_buffers[size_t(g.buffer)];
    const int depth = qMax(minimumDepth, g.inTable ? qMax(1, g.nesting) : 0);
    if (b.lastMark >= 0 && b.lastMark < qsizetype(b.units.size()) && depth != b.lastMarkDepth)
        b.units[size_t(b.lastMark)].flags |= RtfUnit::Kept;
    b.lastMark = qsizetype(b.units.size()) - 1;
    b.lastMarkDepth = depth;
}

int Reader::newBuffer(StoryBuffer::Role role)
{
    StoryBuffer b;
    b.role = role;
    m_buffers.push_back(std::move(b));
    return int(m_buffers.size()) - 1;
}

// \header, \headerr and \headerl are the default, odd and even pages' header
// (\headerr standing for every page unless the section has an even one),
// \headerf the first page's; footers likewise.
int Reader::headerFooterBuffer(QByteArrayView name)
{
    const bool footer = name.startsWith("footer");
    const char last = name.back();
    const int pageType = last == 'f' ? 0 : last == 'l' ? 2 : 1;
    const int key = m_section * 8 + (footer ? 4 : 0) + pageType;
    auto it = m_headerFooters.constFind(key);
    if (it != m_headerFooters.constEnd())
        return *it;   // a second group of the same kind adds to the first
    const int b = newBuffer(StoryBuffer::Role::HeaderFooter);
    m_buffers[size_t(b)].section = m_section;
    m_buffers[size_t(b)].footer = footer;
    m_buffers[size_t(b)].pageType = pageType;
    m_headerFooters.insert(key, b);
    return b;
}

// Switches `g` to another story when `name` opens one (a header or footer, a
// note, a shape's text box or its copy), or to a shape's parts that lead to
// them (the control word `t`). Returns whether it did.
bool Reader::enterStory(Group &g, const RtfToken &t)
{
    const QByteArrayView name = t.name;
    static const QSet<QByteArray> headerFooter = {"header", "headerl", "headerr", "headerf",
                                                  "footer", "footerl", "footerr", "footerf"};
    const QByteArray word = QByteArray::fromRawData(name.data(), name.size());
    int buffer = -1;
    // Headers, footers and notes belong to the main text: one met inside
    // another story (a note in a note or a header) would cut that story in
    // two, and no word processor reads it, so its text is passed over.
    const bool inMainText = g.dest == Dest::Main && g.buffer == 0;
    if (g.dest == Dest::Main && !inMainText && (headerFooter.contains(word) || name == "footnote")) {
        g.dest = Dest::Skip;
        g.starred = false;
        return true;
    }
    if (inMainText && headerFooter.contains(word)) {
        buffer = headerFooterBuffer(name);
    } else if (inMainText && name == "footnote") {
        if (m_footnotes < 0)
            m_footnotes = newBuffer(StoryBuffer::Role::Footnotes);
        buffer = m_footnotes;
    } else if (g.dest == Dest::ShapeInst && name == "shptxt") {
        buffer = newBuffer(StoryBuffer::Role::TextBox);
        m_buffers[size_t(buffer)].holder = g.buffer;
        m_buffers[size_t(buffer)].order = m_textBoxes++;
        m_shapeBoxes.push_back(buffer);
    } else if (g.dest == Dest::ShapeResult && name == "dptxbxtext") {
        if (m_shapeCopies >= m_shapeBoxes.size()) {
            g.dest = Dest::Skip;
            g.starred = false;
            return true;
        }
        const int box = m_shapeBoxes[m_shapeCopies++];
        buffer = newBuffer(StoryBuffer::Role::Fallback);
        m_buffers[size_t(buffer)].link = box;
        m_buffers[size_t(box)].link = buffer;
    } else if ((g.dest == Dest::Main || g.dest == Dest::ShapeInst) && name == "shpinst") {
        if (g.dest == Dest::Main) {
            m_shapeBoxes.clear();   // a new shape, not one within a group of shapes
            m_shapeCopies = 0;
        }
        g.dest = Dest::ShapeInst;
        g.starred = false;
        return true;
    } else if ((g.dest == Dest::Main && name == "shprslt")
               || (g.dest == Dest::ShapeResult && name == "do")) {
        g.dest = Dest::ShapeResult;
        g.starred = false;
        return true;
    } else {
        return false;
    }
    if (g.storyRoot)
        closeStoryPart(t.start);   // the group's story so far ends before the word
    g.dest = Dest::Main;
    g.starred = false;
    g.buffer = buffer;
    g.storyRoot = true;
    g.partStart = qsizetype(m_buffers[size_t(buffer)].units.size());
    g.partAt = t.end;
    g.partProps = g.props;
    g.inTable = false;
    g.nesting = 1;
    return true;
}

// A footnote marked \ftnalt is an endnote: what it read so far moves along.
void Reader::moveToEndnotes(Group &g)
{
    if (!g.storyRoot || g.buffer != m_footnotes || m_footnotes < 0)
        return;
    if (m_endnotes < 0)
        m_endnotes = newBuffer(StoryBuffer::Role::Endnotes);
    std::vector<RtfUnit> &from = m_buffers[size_t(m_footnotes)].units;
    std::vector<RtfUnit> &to = m_buffers[size_t(m_endnotes)].units;
    const qsizetype start = qsizetype(to.size());
    to.insert(to.end(), from.begin() + g.partStart, from.end());
    from.resize(size_t(g.partStart));
    g.buffer = m_endnotes;
    g.partStart = start;
}

// The group of a header, note or text box ends at `at`: its last paragraph
// mark stays, or one is added there when it has none. When the group went
// on to a destination that is not text, the mark goes after the part's last
// character instead, where text added before it is still read.
void Reader::closeStoryPart(qsizetype at)
{
    const Group &g = top();
    std::vector<RtfUnit> &u = m_buffers[size_t(g.buffer)].units;
    const bool hasText = qsizetype(u.size()) > g.partStart;
    if (hasText && u.back().ch == u'\r') {
        u.back().flags |= RtfUnit::Kept;
        return;
    }
    if (g.dest == Dest::Main) {
        addUnit(u'\r', at, at, RtfUnit::Kept);
        return;
    }
    // There the mark has the properties in effect, a tracked deletion too.
    at = hasText ? qsizetype(u.back().end) : g.partAt;
    Group &group = top();
    const Props own = group.props;
    group.props = hasText ? m_formatProps[u.back().format] : group.partProps;
    addUnit(u'\r', at, at, RtfUnit::Kept);
    group.props = own;
}

// Orders the stories besides the main one as they are filled: headers and
// footers section by section (first page, default, even pages), footnotes,
// endnotes, then text boxes by the story they stand in and their place.
void Reader::storiesOut()
{
    // A story's place: its kind, then its section and kind of page, or for a
    // text box the place of the story it stands in and its own order.
    const auto rank = [&](int b) {
        const StoryBuffer &s = m_buffers[size_t(b)];
        switch (s.role) {
        case StoryBuffer::Role::Main: return std::array<int, 4>{0, 0, 0, 0};
        case StoryBuffer::Role::HeaderFooter:
            return std::array<int, 4>{1, s.section, s.footer ? 1 : 0, s.pageType};
        case StoryBuffer::Role::Footnotes: return std::array<int, 4>{2, 0, 0, 0};
        case StoryBuffer::Role::Endnotes: return std::array<int, 4>{3, 0, 0, 0};
        default: return std::array<int, 4>{4, s.order, 0, 0};
        }
    };
    std::vector<std::pair<std::array<int, 6>, int>> order;
    for (int b = 1; b < int(m_buffers.size()); ++b) {
        const StoryBuffer &s = m_buffers[size_t(b)];
        if (s.role == StoryBuffer::Role::Fallback || s.units.empty())
            continue;
        const std::array<int, 4> r = rank(s.role == StoryBuffer::Role::TextBox ? s.holder : b);
        order.push_back({{s.role == StoryBuffer::Role::TextBox ? 1 : 0, r[0], r[1], r[2], r[3],
                          s.order},
                         b});
    }
    std::sort(order.begin(), order.end());

    const auto textOf = [](std::vector<RtfUnit> &&units) {
        RtfStoryText t;
        t.units = std::move(units);
        t.text.resize(qsizetype(t.units.size()));
        for (size_t i = 0; i < t.units.size(); ++i)
            t.text[qsizetype(i)] = QChar(t.units[i].ch);
        return t;
    };
    int textBoxes = 0;
    for (const auto &entry : order) {
        StoryBuffer &s = m_buffers[size_t(entry.second)];
        RtfStory story;
        switch (s.role) {
        case StoryBuffer::Role::HeaderFooter: {
            story.kind.kind = s.footer ? LabelStory::Kind::Footer : LabelStory::Kind::Header;
            story.kind.number = s.section;
            const bool hasEven = m_headerFooters.contains(s.section * 8 + (s.footer ? 4 : 0) + 2);
            story.kind.pages = s.pageType == 0 ? LabelStory::Pages::First
                : s.pageType == 2               ? LabelStory::Pages::Even
                : hasEven                       ? LabelStory::Pages::Odd
                                                : LabelStory::Pages::All;
            break;
        }
        case StoryBuffer::Role::Footnotes:
            story.kind.kind = LabelStory::Kind::Footnotes;
            break;
        case StoryBuffer::Role::Endnotes:
            story.kind.kind = LabelStory::Kind::Endnotes;
            break;
        default:
            story.kind.kind = LabelStory::Kind::TextBox;
            story.kind.number = ++textBoxes;
            break;
        }
        story.content = textOf(std::move(s.units));
        if (s.link >= 0) {
            RtfStoryText copy = textOf(std::move(m_buffers[size_t(s.link)].units));
            if (copy.text == story.content.text)
                story.fallback = std::move(copy);
        }
        m_out.stories.push_back(std::move(story));
    }
}

void Reader::endFontName()
{
    if (m_fontNameDone || m_fontEntry == INT_MIN)
        return;
    auto it = m_out.fonts.find(m_fontEntry);
    if (it != m_out.fonts.end())
        it->name = m_fontName.trimmed();
    m_fontNameDone = true;
}

void Reader::finish()
{
    flushLead();
    std::vector<RtfUnit> &mainUnits = m_buffers[0].units;
    if (m_rtfSeen && !m_rtfClosed) {
        // A file cut short reads as if its open groups were closed at the end;
        // text added there is written after braces that close them.
        qsizetype backslashes = 0;
        while (backslashes < m_out.data.size()
               && m_out.data[m_out.data.size() - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2)
            m_out.endEscape = "*";   // a lone backslash: make it the harmless \*
        // A header, note or text box cut short keeps no text (nor the pictures
        // closed below): what is added at its end would be written after the
        // braces that close it.
        std::vector<std::pair<int, qsizetype>> cutShort;
        for (Group &g : m_stack) {
            if (g.storyRoot)
                cutShort.emplace_back(g.buffer, g.partStart);
            g.storyRoot = false;
        }
        RtfToken close;
        close.kind = RtfToken::GroupClose;
        close.start = close.end = m_out.data.size();
        const size_t before = mainUnits.size();
        while (!m_rtfClosed && m_stack.size() > 1) {
            groupClose(close);
            if (!m_rtfClosed)
                m_out.endClose += '}';
        }
        // A picture closed here holds the open groups' braces: it stays.
        for (size_t u = before; u < mainUnits.size(); ++u)
            mainUnits[u].flags |= RtfUnit::Kept;
        for (const auto &[buffer, start] : cutShort) {
            std::vector<RtfUnit> &u = m_buffers[size_t(buffer)].units;
            if (qsizetype(u.size()) > start)
                u.resize(size_t(start));
        }
    }
    qsizetype end = m_rtfClosed ? m_rtfEnd : m_out.data.size();
    if (!m_endInMain) {
        // A destination opened in the document's own group runs to its end:
        // the final mark stands right after the last text instead.
        end = mainUnits.empty() ? m_rtfWordEnd : qsizetype(mainUnits.back().end);
        m_endProps = mainUnits.empty() ? Props() : m_formatProps[mainUnits.back().format];
    }
    if (mainUnits.empty() || mainUnits.back().ch != u'\r') {
        m_stack.resize(1);
        addUnit(u'\r', end, end, RtfUnit::Kept);
    } else {
        mainUnits.back().flags |= RtfUnit::Kept;
    }
    if (!m_tablesAtSet)
        m_out.tablesInsertAt = end;

    // Resolve every distinct format once.
    m_out.formats.reserve(m_formatProps.size());
    for (const Props &p : m_formatProps) {
        CharFormat f;
        auto font = m_out.fonts.constFind(p.font < 0 ? m_defaultFont : p.font);
        if (font != m_out.fonts.constEnd())
            f.name = font->name;
        f.halfPoints = p.halfPoints;
        f.bold = p.bold;
        f.italic = p.italic;
        f.underline = p.underline;
        f.strike = p.strike;
        if (p.color > 0 && size_t(p.color) < m_out.colors.size())
            f.color = m_out.colors[p.color];
        else if (p.color == 0 && !m_out.colors.empty())
            f.color = m_out.colors[0];
        // Other programs write highlighting as character shading; a shade
        // from the highlight colours reads as that highlight.
        for (int index : {p.highlight, p.shading}) {
            if (f.highlightIndex == 0 && index > 0 && size_t(index) < m_out.colors.size()
                && m_out.colors[size_t(index)] != kAutoColor)
                f.highlightIndex = ColorToColorIndex(m_out.colors[size_t(index)]);
        }
        m_out.formats.push_back(f);
    }
    m_out.units = std::move(mainUnits);
    m_out.text.resize(qsizetype(m_out.units.size()));
    QChar *chars = m_out.text.data();
    for (size_t i = 0; i < m_out.units.size(); ++i)
        chars[i] = QChar(m_out.units[i].ch);
    storiesOut();
}

} // namespace

RtfContent readRtf(QByteArray data)
{
    return Reader(std::move(data)).run();
}
