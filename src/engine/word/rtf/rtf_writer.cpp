#include "engine/word/rtf/rtf_writer.h"

#include "common/color_table.h"
#include "engine/word/text_scripts.h"

#include <algorithm>

QByteArray escapeRtfText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == 0x0B) {
            out += "\\line ";
        } else if (c == 0x0C) {
            out += "\\page ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c >= 0x80) {
            out += "\\u" + QByteArray::number(int(qint16(c))) + '?';
        }
    }
    return out;
}

namespace {

bool needsUnicode(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
}

// Extends the font and colour tables as the edits need and says which number
// each font name and colour has.
class Tables {
public:
    explicit Tables(const RtfContent &c) : m_content(c)
    {
        for (auto it = c.fonts.begin(); it != c.fonts.end(); ++it) {
            if (!m_fonts.contains(it->name))
                m_fonts.insert(it->name, it.key());
        }
        if (!c.fonts.isEmpty())
            m_nextFont = qint64(qMax(0, c.fonts.lastKey())) + 1;
        // A number the text names but the table lacks reads as the default
        // font, and an index past the colour table as automatic: new entries
        // take none of them, so that no text changes its reading.
        m_colorCount = int(c.colors.size());
        if (m_colorCount == 0)
            m_colorCount = 1;   // a new table starts with the automatic entry
    }

    int font(const QString &name)
    {
        auto it = m_fonts.constFind(name);
        if (it != m_fonts.constEnd())
            return *it;
        // New fonts take the numbers after the last one, or else free ones.
        if (m_nextFont > INT_MAX)
            m_nextFont = 0;
        while (m_content.fonts.contains(int(m_nextFont))
               || m_content.usedFonts.contains(int(m_nextFont)))
            ++m_nextFont;
        const int number = int(m_nextFont++);
        m_fonts.insert(name, number);
        m_newFonts += "{\\f" + QByteArray::number(number) + "\\fnil\\fcharset0 "
                      + escapeRtfText(name) + ";}";
        return number;
    }

    int color(quint32 rgb)
    {
        if (rgb == kAutoColor)
            return 0;
        for (size_t i = 1; i < m_content.colors.size(); ++i)
            if (m_content.colors[i] == rgb)
                return int(i);
        auto it = m_added.constFind(rgb);
        if (it != m_added.constEnd())
            return *it;
        while (m_content.usedColors.contains(m_colorCount)) {
            m_newColors += ';';
            ++m_colorCount;
        }
        const int index = m_colorCount++;
        m_added.insert(rgb, index);
        m_newColors += "\\red" + QByteArray::number(rgb & 0xFF) + "\\green"
                       + QByteArray::number((rgb >> 8) & 0xFF) + "\\blue"
                       + QByteArray::number((rgb >> 16) & 0xFF) + ';';
        return index;
    }

    // Patches at byte positions, in order.
    std::vector<std::pair<qsizetype, QByteArray>> patches() const
    {
        std::vector<std::pair<qsizetype, QByteArray>> out;
        QByteArray missing;
        if (!m_newFonts.isEmpty()) {
            if (m_content.fontTableEnd >= 0)
                out.emplace_back(m_content.fontTableEnd, m_newFonts);
            else
                missing += "{\\fonttbl" + m_newFonts + '}';
        }
        if (!m_newColors.isEmpty()) {
            const QByteArray table = "{\\colortbl;" + m_newColors + '}';
            if (m_content.colorTableEnd >= 0)
                out.emplace_back(m_content.colorTableEnd,
                                 (m_content.colorTableOpenEntry ? ";" : "") + m_newColors);
            else if (m_content.fontTableEnd >= 0)
                out.emplace_back(m_content.fontTableEnd + 1, table);   // after the font table
            else
                missing += table;
        }
        if (!missing.isEmpty())
            out.emplace_back(m_content.tablesInsertAt, missing);
        std::stable_sort(out.begin(), out.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        return out;
    }

private:
    const RtfContent &m_content;
    QHash<QString, int> m_fonts;
    qint64 m_nextFont = 0;
    int m_colorCount = 0;
    QHash<quint32, int> m_added;
    QByteArray m_newFonts;
    QByteArray m_newColors;
};

// The words that set font `number` for `text`. In a left-to-right run that
// is \fN for the Latin font alone, as ever; text with East Asian characters
// also sets the font of high-ANSI and double-byte characters, and text with
// complex-script characters that of right-to-left and complex-script text,
// spelled as Word writes them:
//   \rtlch\fcs1\afN\ltrch\fcs0\hich\afN\dbch\afN\loch\fN
// Each \af names the font of the kind of text chosen just before it, and the
// \f comes last, in the low-ANSI left-to-right state it is meant for.
// A right-to-left run (\rtlch, as Word 2002 and 2003 leave Hebrew text)
// shows all its text in its complex-script font: there \f after \rtlch sets
// that font and \af after \ltrch the Latin one, and the run stays
// right-to-left:
//   \ltrch\afN\hich\afN\dbch\afN\loch\afN\rtlch\fN
// Shorter spellings read differently in LibreOffice, tried in runs left in
// plain, Word's, \dbch and \rtlch states: a bare \af sets its Latin font, and
// an \f in a run left in \rtlch its complex-script font only. The kinds of
// text a left-to-right value does not hold keep the template's fonts.
QByteArray fontWords(int number, QStringView text, bool rightToLeft)
{
    const QByteArray n = QByteArray::number(number);
    const TextScripts scripts = textScripts(text);
    if (rightToLeft) {
        QByteArray w = "\\ltrch\\af" + n;
        if (scripts.eastAsian)
            w += "\\hich\\af" + n + "\\dbch\\af" + n + "\\loch\\af" + n;
        return w + "\\rtlch\\f" + n;
    }
    QByteArray w;
    if (scripts.complexScript)
        w += "\\rtlch\\fcs1\\af" + n + "\\ltrch\\fcs0";
    if (scripts.eastAsian)
        w += "\\hich\\af" + n + "\\dbch\\af" + n + "\\loch";
    return w + "\\f" + n;
}

// Control words that set the properties of `change` on `text`, which stands
// where a run of the given direction was.
QByteArray formatWords(const FormatChange &change, QStringView text, bool rightToLeft,
                       Tables &tables)
{
    QByteArray w;
    if (change.name)
        w += fontWords(tables.font(*change.name), text, rightToLeft);
    if (change.halfPoints)
        w += "\\fs" + QByteArray::number(*change.halfPoints);
    if (change.bold)
        w += *change.bold ? "\\b" : "\\b0";
    if (change.italic)
        w += *change.italic ? "\\i" : "\\i0";
    if (change.underline)
        w += *change.underline ? "\\ul" : "\\ulnone";
    if (change.strike)
        w += *change.strike ? "\\strike" : "\\strike0";
    if (change.color)
        w += "\\cf" + QByteArray::number(tables.color(*change.color));
    if (change.highlightIndex) {
        const int h = *change.highlightIndex;
        // Shading, which other programs write for highlighting, goes too.
        w += "\\highlight"
             + QByteArray::number(h > 0 && h <= 16 ? tables.color(ColorIndexToColor(h)) : 0)
             + "\\chcbpat0";
    }
    return w;
}

// The change that turns `from` into `to`.
FormatChange difference(const CharFormat &from, const CharFormat &to)
{
    FormatChange c;
    if (from.name != to.name) c.name = to.name;
    if (from.halfPoints != to.halfPoints) c.halfPoints = to.halfPoints;
    if (from.bold != to.bold) c.bold = to.bold;
    if (from.italic != to.italic) c.italic = to.italic;
    if (from.underline != to.underline) c.underline = to.underline;
    if (from.strike != to.strike) c.strike = to.strike;
    if (from.color != to.color) c.color = to.color;
    if (from.highlightIndex != to.highlightIndex) c.highlightIndex = to.highlightIndex;
    return c;
}

class Writer {
public:
    Writer(const RtfContent &c, const std::vector<const RtfEdits *> &e)
        : m_c(c), m_stories(e), m_tables(c)
    {
    }

    QByteArray run();

private:
    struct Piece {
        qsizetype start, end;   // original bytes replaced by `bytes`
        QByteArray bytes;
    };
    void storyPieces(const RtfEdits &edits, std::vector<Piece> &pieces);
    QByteArray group(const QByteArray &words, const QByteArray &body, bool unicode) const;
    QByteArray insertedBefore(const RtfEdits &edits, int unit);
    void endEscape(qsizetype at);
    void copy(qsizetype from, qsizetype to);
    void copyPlain(qsizetype from, qsizetype to);

    const RtfContent &m_c;
    const std::vector<const RtfEdits *> &m_stories;
    Tables m_tables;
    std::vector<std::pair<qsizetype, QByteArray>> m_patches;
    size_t m_nextPatch = 0;
    QByteArray m_out;
    bool m_openEnded = false;
    bool m_binding = false;
    bool m_escapeEnded = false;
};

void Writer::endEscape(qsizetype at)
{
    if (at != m_c.data.size() || m_escapeEnded)
        return;
    m_escapeEnded = true;
    qsizetype backslashes = 0;   // the lone one may have gone with removed text
    while (backslashes < m_out.size() && m_out[m_out.size() - 1 - backslashes] == '\\')
        ++backslashes;
    if (backslashes % 2)
        m_out += m_c.endEscape;
}

QByteArray Writer::group(const QByteArray &words, const QByteArray &body, bool unicode) const
{
    QByteArray g = "{";
    if (unicode)
        g += "\\uc1";
    g += words;
    if (g.size() > 1)
        g += ' ';
    return g + body + '}';
}

QByteArray Writer::insertedBefore(const RtfEdits &edits, int unit)
{
    auto it = edits.insertions().find(unit);
    if (it == edits.insertions().end())
        return {};
    const RtfUnit &at = edits.units()[size_t(unit)];
    const CharFormat &anchor = m_c.formats[at.format];
    QByteArray out;
    if (at.start == quint32(m_c.data.size()))
        out = m_c.endClose;
    // Text put before a deleted paragraph mark would be deleted with it.
    const QByteArray undelete =
        at.has(RtfUnit::InDeletion) ? QByteArray("\\deleted0") : QByteArray();
    for (const InsertedRun &r : it->second)
        out += group(undelete
                         + formatWords(difference(anchor, r.format), r.text,
                                       at.has(RtfUnit::RightToLeft), m_tables),
                     escapeRtfText(r.text), needsUnicode(r.text));
    return out;
}

void Writer::copyPlain(qsizetype from, qsizetype to)
{
    if (from >= to)
        return;
    const char c = m_c.data[from];
    const bool extends = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == ' ' || c == '-';
    if (m_openEnded && extends) {
        // Keeps the control word or broken escape before a removed stretch as it was.
        const QByteArrayView tail = QByteArrayView(m_out).last(qMin<qsizetype>(3, m_out.size()));
        m_out += tail.contains("\\'") ? "{}" : " ";
    } else if (m_binding && c != '{' && c != '}') {
        m_out += "{}";   // a \* or a lone lead byte before removed text binds to nothing after it
    }
    m_out.append(m_c.data.constData() + from, to - from);
    m_openEnded = std::binary_search(m_c.openEnds.begin(), m_c.openEnds.end(), quint32(to));
    m_binding = std::binary_search(m_c.bindEnds.begin(), m_c.bindEnds.end(), quint32(to));
}

void Writer::copy(qsizetype from, qsizetype to)
{
    while (m_nextPatch < m_patches.size() && m_patches[m_nextPatch].first <= to
           && m_patches[m_nextPatch].first >= from) {
        copyPlain(from, m_patches[m_nextPatch].first);
        from = m_patches[m_nextPatch].first;
        endEscape(from);
        m_out += m_patches[m_nextPatch].second;
        m_openEnded = m_binding = false;
        ++m_nextPatch;
    }
    copyPlain(from, to);
}

// The edited stretches of one story, in the order of their bytes.
void Writer::storyPieces(const RtfEdits &edits, std::vector<Piece> &pieces)
{
    const std::vector<RtfUnit> &units = edits.units();
    const int n = int(units.size());
    bool afterMark = false;   // the last character written so far ends a paragraph
    for (int u = 0; u < n; ++u) {
        const RtfUnit &unit = units[size_t(u)];
        QByteArray inserted = insertedBefore(edits, u);
        int last = u;   // the shared-byte units that follow belong to this token
        while (last + 1 < n && units[size_t(last + 1)].has(RtfUnit::SharedBytes)) {
            ++last;
            inserted += insertedBefore(edits, last);
        }
        if (!inserted.isEmpty())
            afterMark = false;
        // A part that did not end with a paragraph mark reads as if it had
        // one, which takes no bytes. Once the text after its last real mark is
        // gone, that mark would end the part, so the one read there is written.
        if (unit.start == unit.end && unit.ch == u'\r' && afterMark && !edits.isDeleted(u)) {
            pieces.push_back({unit.start, unit.start, "\\par "});
            continue;
        }
        if (!edits.isDeleted(last))
            afterMark = units[size_t(last)].ch == u'\r';
        const FormatChange *change = edits.changeOf(u);
        if (!edits.isDeleted(u) && change) {
            // A run of original characters with the same change, bytes adjoining.
            QByteArray body;
            QString text;
            bool unicode = false;
            int v = u;
            for (;;) {
                const RtfUnit &cur = units[size_t(v)];
                for (int w = v; w <= last; ++w)
                    text += QChar(units[size_t(w)].ch);
                if (change->name && cur.has(RtfUnit::Encoded)) {
                    const QStringView chars = QStringView(text).last(last - v + 1);
                    body += escapeRtfText(chars);
                    unicode = unicode || needsUnicode(chars);
                } else {
                    body.append(m_c.data.constData() + cur.start, cur.end - cur.start);
                }
                v = last + 1;
                if (v >= n || edits.isDeleted(v) || edits.changeIndexOf(v) != edits.changeIndexOf(u)
                    || edits.insertions().count(v) || units[size_t(v)].start != cur.end)
                    break;
                last = v;
                while (last + 1 < n && units[size_t(last + 1)].has(RtfUnit::SharedBytes))
                    ++last;
            }
            const qsizetype end = units[size_t(last)].end;
            const QByteArray words =
                formatWords(*change, text, unit.has(RtfUnit::RightToLeft), m_tables);
            pieces.push_back({unit.start, end, inserted + group(words, body, unicode)});
            afterMark = units[size_t(last)].ch == u'\r';
            u = last;
            continue;
        }
        if (edits.isDeleted(u)) {
            // An empty group keeps a \pict after it from opening its group.
            if (inserted.isEmpty() && unit.has(RtfUnit::FirstInGroup))
                inserted = "{}";
            pieces.push_back({unit.start, unit.end, inserted});
        }
        else if (!inserted.isEmpty())
            pieces.push_back({unit.start, unit.start, inserted});
        u = last;
    }
}

QByteArray Writer::run()
{
    // The stories first, so the tables know every font and colour they use.
    // Each story's bytes lie apart from every other's.
    std::vector<Piece> pieces;
    for (const RtfEdits *story : m_stories) {
        if (story->isEdited())
            storyPieces(*story, pieces);
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece &a, const Piece &b) { return a.start < b.start; });
    m_patches = m_tables.patches();
    m_out.reserve(m_c.data.size() + m_c.data.size() / 16);
    qsizetype cursor = 0;
    for (const Piece &p : pieces) {
        copy(cursor, p.start);
        if (!p.bytes.isEmpty())
            endEscape(p.start);
        m_out += p.bytes;
        if (!p.bytes.isEmpty())
            m_openEnded = m_binding = false;
        cursor = qMax(cursor, p.end);
    }
    copy(cursor, m_c.data.size());
    return m_out;
}

} // namespace

QByteArray writeRtf(const RtfContent &content, const std::vector<const RtfEdits *> &edits)
{
    if (std::none_of(edits.begin(), edits.end(), [](const RtfEdits *e) { return e->isEdited(); }))
        return content.data;
    return Writer(content, edits).run();
}
