/*
 * Reads the styles and numbering parts of a package once, then works out the effective layout of
 * single paragraphs, runs, tables, cells and pages. Each query builds a list of property sources
 * ordered nearest first (direct formatting, numbering level, style chain following w:basedOn,
 * document defaults), and the first source giving a value wins. The parsed documents are members,
 * so the nodes kept in the lookup tables stay valid for the Layout's lifetime. Every query is
 * const except label(), which advances per-list counters and so must see each numbered paragraph
 * once, in document order.
 */
#include "engine/word/docx/docx_rtf_layout.h"

#include "engine/word/docx/docx_package.h"
#include "engine/word/docx/docx_xml.h"

#include <QSet>
#include <cstring>

using docx::attr;

namespace docxrtf {

namespace {

// Caps a w:basedOn chain at 32 styles; cycles are caught separately by the seen set in
// styleChain().
constexpr int kMaxChain = 32;

// A missing or non-integer attribute gives `fallback`; a parsed value is clamped to ±31680, so
// "99999" reads as 31680 and "abc" as the fallback.
int number(pugi::xml_node n, const char *name, int fallback = 0)
{
    const pugi::xml_attribute a = n.attribute(name);
    if (!a)
        return fallback;
    bool ok = false;
    const int v = QByteArray(a.value()).toInt(&ok);
    return ok ? qBound(-31680, v, 31680) : fallback;
}

// Parses exactly six hex digits and swaps the outer bytes so red lands in the low byte: "FF8000"
// becomes 0x0080FF. Anything else, such as "auto" or "FFF", yields 0xFF000000, which no parsed
// color can equal since those never set the top byte.
quint32 color(const char *hex)
{
    const QByteArray v(hex);
    bool ok = false;
    const uint rgb = v.toUInt(&ok, 16);
    if (!ok || v.size() != 6)
        return 0xFF000000u;
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The fill of a w:shd, automatic for none.
std::optional<quint32> shading(pugi::xml_node shd)
{
    // A "solid" pattern is filled with its foreground w:color, any other with w:fill. A w:shd
    // present without a usable color still returns a value, so it stops the search in callers
    // rather than falling through to farther sources.
    if (!shd)
        return std::nullopt;
    const QByteArray val(shd.attribute("w:val").value());
    if (val == "solid")
        return color(shd.attribute("w:color").value());
    return color(shd.attribute("w:fill").value());
}

// No element gives nullopt so callers keep searching; nil, none or an empty w:val give a default
// Border that explicitly removes the line and ends the search.
std::optional<Border> border(pugi::xml_node b)
{
    if (!b)
        return std::nullopt;
    Border out;
    const QByteArray val(b.attribute("w:val").value());
    if (val == "nil" || val == "none" || val.isEmpty())
        return out;
    // Multiplying by 5/2 turns eighths of a point into twentieths: w:sz 4 becomes 10, and w:sz 0
    // is raised to 2.
    out.width = qMax(2, number(b, "w:sz", 4) * 5 / 2);   // eighths of a point
    out.color = color(b.attribute("w:color").value());
    out.doubleLine = val == "double";
    return out;
}

// Returns child `a`, else child `b`, so both the left/right and start/end spellings are accepted;
// callers pass the same name twice where there is only one spelling.
pugi::xml_node side(pugi::xml_node borders, const char *a, const char *b)
{
    const pugi::xml_node n = borders.child(a);
    return n ? n : borders.child(b);
}

// Greedy subtraction over the table from largest value down: 1994 takes m, cm, xc and iv, giving
// "mcmxciv". Callers only pass 1 to 3999.
QString roman(int n, bool upper)
{
    static const std::pair<int, const char *> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
        {100, "c"}, {90, "xc"}, {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString s;
    for (const auto &[value, digits] : table)
        for (; n >= value; n -= value)
            s += QLatin1String(digits);
    return upper ? s.toUpper() : s;
}

// The letter cycles every 26 and repeats once more per cycle: 1 is "a", 26 "z", 27 "aa", 28 "bb".
// Zero and negatives fall back to decimal.
QString letters(int n, bool upper)
{
    if (n <= 0)
        return QString::number(n);
    const QChar c(char16_t((upper ? 'A' : 'a') + (n - 1) % 26));
    return QString((n - 1) / 26 + 1, c);
}

// Turns a w:numFmt value into text; "decimal" and any unknown format give plain decimal, "none"
// gives an empty string, and decimalZero pads single digits, so 7 becomes "07".
QString formatNumber(int n, const QString &format)
{
    if (format == QLatin1String("lowerLetter")) return letters(n, false);
    if (format == QLatin1String("upperLetter")) return letters(n, true);
    if (format == QLatin1String("lowerRoman")) return n > 0 && n < 4000 ? roman(n, false) : QString::number(n);
    if (format == QLatin1String("upperRoman")) return n > 0 && n < 4000 ? roman(n, true) : QString::number(n);
    if (format == QLatin1String("decimalZero")) return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n);
    if (format == QLatin1String("none")) return {};
    return QString::number(n);
}

// Symbol-font bullets as the characters they draw.
QString bulletText(const QString &text, QString &font)
{
    QString out = text;
    bool mapped = false;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        const char16_t plain = u >= 0xF000 && u <= 0xF0FF ? char16_t(u - 0xF000) : u;
        if (plain == 0xB7 && (u != plain || font.contains(QLatin1String("Symbol")))) {
            c = QChar(0x2022);
            mapped = true;
        } else if (plain == 0xA7 && font.contains(QLatin1String("Wingdings"))) {
            c = QChar(0x25AA);
            mapped = true;
        } else if (plain == 0xD8 && font.contains(QLatin1String("Wingdings"))) {
            c = QChar(0x27A2);
            mapped = true;
        } else if (u != plain) {
            c = QChar(0x2022);
            mapped = true;
        }
    }
    if (mapped)
        font.clear();
    return out;
}

} // namespace

// A missing, empty or unparsable part leaves its tables empty; docx::parse signals success with an
// empty result. Lookups then find nothing and every query falls back to its defaults.
Layout::Layout(const DocxPackage &package)
{
    const QString stylesPart = QStringLiteral("word/styles.xml");
    const QByteArray styles = package.read(stylesPart).value_or(QByteArray());
    if (!styles.isEmpty() && docx::parse(styles_, styles, package.path(), stylesPart).isEmpty()) {
        const pugi::xml_node root = styles_.document_element();
        for (pugi::xml_node s : root.children("w:style")) {
            const QString id = attr(s, "w:styleId");
            // QHash::insert replaces, so with duplicate style ids the last one wins; likewise the
            // last default style of each type wins.
            byId_.insert(id, s);
            const QByteArray isDefault(s.attribute("w:default").value());
            if (isDefault == "1" || isDefault == "true" || isDefault == "on") {
                const QByteArray type(s.attribute("w:type").value());
                if (type == "paragraph") defaultParagraphStyle_ = id;
                if (type == "table") defaultTableStyle_ = id;
            }
        }
        defaultPPr_ = root.child("w:docDefaults").child("w:pPrDefault").child("w:pPr");
        defaultRPr_ = root.child("w:docDefaults").child("w:rPrDefault").child("w:rPr");
    }
    const QString numberingPart = QStringLiteral("word/numbering.xml");
    const QByteArray numbering = package.read(numberingPart).value_or(QByteArray());
    if (!numbering.isEmpty() && docx::parse(numbering_, numbering, package.path(), numberingPart).isEmpty()) {
        const pugi::xml_node root = numbering_.document_element();
        for (pugi::xml_node a : root.children("w:abstractNum")) {
            // Levels are grouped by abstractNumId, -1 when it is missing; operator[] creates the
            // group. A w:lvl without w:ilvl is stored as level 0, and a repeated level replaces
            // the earlier one.
            QHash<int, Level> &levels = levels_[number(a, "w:abstractNumId", -1)];
            for (pugi::xml_node l : a.children("w:lvl")) {
                Level level;
                level.start = number(l.child("w:start"), "w:val", 1);
                level.format = attr(l.child("w:numFmt"), "w:val");
                level.text = attr(l.child("w:lvlText"), "w:val");
                level.font = attr(l.child("w:rPr").child("w:rFonts"), "w:ascii");
                level.suffix = attr(l.child("w:suff"), "w:val");
                level.pPr = l.child("w:pPr");
                levels.insert(number(l, "w:ilvl"), level);
            }
        }
        for (pugi::xml_node n : root.children("w:num")) {
            const int id = number(n, "w:numId", -1);
            // Records which abstract definition each w:num uses, and any per-level start
            // overrides, keyed by numId then ilvl.
            numToAbstract_.insert(id, number(n.child("w:abstractNumId"), "w:val", -1));
            for (pugi::xml_node o : n.children("w:lvlOverride"))
                if (o.child("w:startOverride"))
                    startOverrides_[id].insert(number(o, "w:ilvl"), number(o.child("w:startOverride"), "w:val", 1));
        }
    }
}

Layout::~Layout() = default;

// Follows w:basedOn from `id`, nearest style first. It stops on an empty or unknown id, at a
// repeat (A based on B based on A gives [A, B]), or after 32 styles.
std::vector<pugi::xml_node> Layout::styleChain(const QString &id) const
{
    std::vector<pugi::xml_node> chain;
    QSet<QString> seen;
    for (QString at = id; !at.isEmpty() && !seen.contains(at) && chain.size() < kMaxChain;) {
        seen.insert(at);
        const pugi::xml_node s = byId_.value(at);
        if (!s)
            break;
        chain.push_back(s);
        at = attr(s.child("w:basedOn"), "w:val");
    }
    return chain;
}

// Falls back to the default paragraph style when w:pStyle is absent or names no known style; that
// default may be empty, giving an empty chain.
QString Layout::paragraphStyle(pugi::xml_node p) const
{
    const QString id = attr(p.child("w:pPr").child("w:pStyle"), "w:val");
    return byId_.contains(id) ? id : defaultParagraphStyle_;
}

// numId and ilvl are taken independently, each from the nearest source that has it, so a paragraph
// may take its ilvl from itself and its numId from its style. A missing ilvl ends as 0, and any
// level is clamped to 0..8 to match label()'s nine counters.
std::pair<int, int> Layout::numbering(pugi::xml_node p) const
{
    int numId = -1, ilvl = -1;
    std::vector<pugi::xml_node> sources{p.child("w:pPr")};
    for (pugi::xml_node s : styleChain(paragraphStyle(p)))
        sources.push_back(s.child("w:pPr"));
    for (pugi::xml_node pPr : sources) {
        const pugi::xml_node numPr = pPr.child("w:numPr");
        if (numId < 0 && numPr.child("w:numId"))
            numId = number(numPr.child("w:numId"), "w:val", -1);
        if (ilvl < 0 && numPr.child("w:ilvl"))
            ilvl = number(numPr.child("w:ilvl"), "w:val", 0);
    }
    return {numId, qBound(0, ilvl, 8)};
}

// numId 0 or below means no numbering. An unknown numId looks up abstract id -1.
const Layout::Level *Layout::level(int numId, int ilvl) const
{
    if (numId <= 0)
        return nullptr;
    const auto levels = levels_.constFind(numToAbstract_.value(numId, -1));
    if (levels == levels_.constEnd())
        return nullptr;
    const auto l = levels->constFind(ilvl);
    return l == levels->constEnd() ? nullptr : &*l;
}

// Nearest first: the paragraph's own w:pPr, its numbering level's w:pPr, its style chain, then the
// document defaults. Null nodes in the list are harmless because pugixml returns null children of
// a null node.
std::vector<pugi::xml_node> Layout::paragraphSources(pugi::xml_node p) const
{
    std::vector<pugi::xml_node> sources{p.child("w:pPr")};
    const auto [numId, ilvl] = numbering(p);
    if (const Level *l = level(numId, ilvl))
        sources.push_back(l->pPr);
    for (pugi::xml_node s : styleChain(paragraphStyle(p)))
        sources.push_back(s.child("w:pPr"));
    sources.push_back(defaultPPr_);
    return sources;
}

ParagraphLayout Layout::paragraph(pugi::xml_node p) const
{
    ParagraphLayout out;
    const std::vector<pugi::xml_node> sources = paragraphSources(p);
    // The nearest source giving an attribute of an element wins, one attribute at a time.
    auto find = [&](const char *element, std::initializer_list<const char *> names) -> pugi::xml_node {
        for (pugi::xml_node pPr : sources) {
            const pugi::xml_node e = pPr.child(element);
            for (const char *n : names)
                if (e.attribute(n))
                    return e;
        }
        return {};
    };
    // The left indent comes from whichever of w:left or w:start the winning element has, w:left
    // preferred; the right indent follows the same rule.
    pugi::xml_node e = find("w:ind", {"w:left", "w:start"});
    out.left = number(e, e.attribute("w:left") ? "w:left" : "w:start");
    e = find("w:ind", {"w:right", "w:end"});
    out.right = number(e, e.attribute("w:right") ? "w:right" : "w:end");
    e = find("w:ind", {"w:hanging", "w:firstLine"});
    // w:hanging beats w:firstLine in the same element and is negated: hanging 360 gives a
    // first-line indent of -360.
    out.firstLine = e.attribute("w:hanging") ? -number(e, "w:hanging") : number(e, "w:firstLine");
    out.before = number(find("w:spacing", {"w:before"}), "w:before");
    out.after = number(find("w:spacing", {"w:after"}), "w:after");
    e = find("w:spacing", {"w:line"});
    // Line spacing is set only when some source gives w:line, and then kept at least 1; its rule
    // comes from the nearest source with w:lineRule, mapped to 'e' exact, 'l' at least, else 'a'.
    if (e) {
        out.line = qMax(1, number(e, "w:line", 240));
        const QByteArray rule(find("w:spacing", {"w:lineRule"}).attribute("w:lineRule").value());
        out.lineRule = rule == "exact" ? 'e' : rule == "atLeast" ? 'l' : 'a';
    }
    // The nearest source holding the element decides, even when it turns the property off.
    for (pugi::xml_node pPr : sources) {
        if (pugi::xml_node k = pPr.child("w:keepNext")) { out.keepNext = docx::onOff(k); break; }
    }
    for (pugi::xml_node pPr : sources) {
        if (pugi::xml_node k = pPr.child("w:pageBreakBefore")) { out.pageBreakBefore = docx::onOff(k); break; }
    }
    for (pugi::xml_node pPr : sources) {
        if (const auto s = shading(pPr.child("w:shd"))) { out.shading = *s; break; }
    }
    // The nearest w:pBdr replaces all four sides at once: a side it lacks becomes an empty Border,
    // not the farther source's side.
    for (pugi::xml_node pPr : sources) {
        const pugi::xml_node b = pPr.child("w:pBdr");
        if (!b)
            continue;
        out.top = border(b.child("w:top")).value_or(Border());
        out.bottom = border(b.child("w:bottom")).value_or(Border());
        out.left_ = border(side(b, "w:left", "w:start")).value_or(Border());
        out.right_ = border(side(b, "w:right", "w:end")).value_or(Border());
        break;
    }
    // Tab stops add up from the farthest source; a "clear" stop removes one.
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
        for (pugi::xml_node t : it->child("w:tabs").children("w:tab")) {
            const int pos = number(t, "w:pos");
            // A later stop at the same position replaces an earlier one: a style stop at 720
            // followed by a direct "clear" at 720 leaves no stop there.
            std::erase_if(out.tabs, [pos](const TabStop &s) { return s.position == pos; });
            const QByteArray val(t.attribute("w:val").value());
            if (val == "clear")
                continue;
            TabStop stop;
            stop.position = pos;
            // center gives 'c', right or end 'r', decimal 'd', anything else 'l'; leaders map to
            // '.', '-', '_' or 0 for none.
            stop.kind = val == "center" ? 'c' : val == "right" || val == "end" ? 'r' : val == "decimal" ? 'd' : 'l';
            const QByteArray leader(t.attribute("w:leader").value());
            stop.leader = leader == "dot" || leader == "middleDot" ? '.' : leader == "hyphen" ? '-'
                : leader == "underscore" || leader == "heavy" ? '_' : 0;
            out.tabs.push_back(stop);
        }
    }
    // Stops are returned in ascending position whatever order the sources gave them.
    std::sort(out.tabs.begin(), out.tabs.end(), [](const TabStop &a, const TabStop &b) { return a.position < b.position; });
    return out;
}

// Nearest first: the run's own w:rPr, its character style chain, the paragraph style chain's
// w:rPr, then the document defaults. A toggle found nowhere is off, and a w:vertAlign other than
// superscript or subscript gives 0.
RunExtras Layout::run(pugi::xml_node rPr, pugi::xml_node p) const
{
    std::vector<pugi::xml_node> sources{rPr};
    for (pugi::xml_node s : styleChain(attr(rPr.child("w:rStyle"), "w:val")))
        sources.push_back(s.child("w:rPr"));
    for (pugi::xml_node s : styleChain(paragraphStyle(p)))
        sources.push_back(s.child("w:rPr"));
    sources.push_back(defaultRPr_);
    RunExtras out;
    auto onOff = [&](const char *name) {
        for (pugi::xml_node s : sources)
            if (pugi::xml_node e = s.child(name))
                return docx::onOff(e);
        return false;
    };
    out.caps = onOff("w:caps");
    out.smallCaps = onOff("w:smallCaps");
    out.hidden = onOff("w:vanish");
    for (pugi::xml_node s : sources) {
        if (pugi::xml_node v = s.child("w:vertAlign")) {
            const QByteArray val(v.attribute("w:val").value());
            out.vertical = val == "superscript" ? 1 : val == "subscript" ? -1 : 0;
            break;
        }
    }
    for (pugi::xml_node s : sources) {
        if (const auto shd = shading(s.child("w:shd"))) {
            out.shading = *shd;
            break;
        }
    }
    return out;
}

// Counters belong to the numId and start at start minus one, a w:startOverride taking priority.
// Counting a level resets every deeper level, so paragraphs at levels 0, 1, 1, 0, 1 with start 1
// count 1, 1.1, 1.2, 2, 2.1.
Label Layout::label(pugi::xml_node p)
{
    const auto [numId, ilvl] = numbering(p);
    const Level *l = level(numId, ilvl);
    if (!l)
        return {};
    std::vector<int> &counts = counters_[numId];
    if (counts.empty()) {
        for (int i = 0; i < 9; ++i) {
            const Level *li = level(numId, i);
            counts.push_back(startOverrides_.value(numId).value(i, li ? li->start : 1) - 1);
        }
    }
    ++counts[size_t(ilvl)];
    for (size_t i = size_t(ilvl) + 1; i < counts.size(); ++i) {
        const Level *li = level(numId, int(i));
        counts[i] = startOverrides_.value(numId).value(int(i), li ? li->start : 1) - 1;
    }
    Label out;
    out.font = l->font;
    QString text = l->text;
    // Each %1 to %9 in w:lvlText is replaced by that level's counter in that level's format;
    // "%1.%2." with counts 2 and 3 becomes "2.3.". Counters below 1, for levels not yet reached,
    // are shown as 1, and bullet levels keep their text as it is.
    if (l->format != QLatin1String("bullet")) {
        for (int i = 0; i < 9; ++i) {
            const Level *li = level(numId, i);
            text.replace(QStringLiteral("%%1").arg(i + 1),
                         formatNumber(qMax(1, counts[size_t(i)]), li ? li->format : QString()));
        }
    }
    out.text = bulletText(text, out.font);
    // An empty or "tab" suffix is followed by a tab, "space" by a space, and any other value by
    // neither.
    out.tab = l->suffix.isEmpty() || l->suffix == QLatin1String("tab");
    out.space = l->suffix == QLatin1String("space");
    return out;
}

// Falls back to the default table style when w:tblStyle is absent or unknown.
QString Layout::tableStyle(pugi::xml_node tbl) const
{
    const QString id = attr(tbl.child("w:tblPr").child("w:tblStyle"), "w:val");
    return byId_.contains(id) ? id : defaultTableStyle_;
}

TableLayout Layout::table(pugi::xml_node tbl) const
{
    TableLayout out;
    std::vector<pugi::xml_node> sources{tbl.child("w:tblPr")};
    for (pugi::xml_node s : styleChain(tableStyle(tbl)))
        sources.push_back(s.child("w:tblPr"));
    // The nearest source with a left or start cell margin sets the left margin (108 when w:w is
    // missing) and, only if that same element has one, the right margin; otherwise the right keeps
    // its default.
    for (pugi::xml_node s : sources) {
        const pugi::xml_node mar = s.child("w:tblCellMar");
        if (pugi::xml_node l = side(mar, "w:left", "w:start")) {
            out.marginLeft = number(l, "w:w", 108);
            if (pugi::xml_node r = side(mar, "w:right", "w:end"))
                out.marginRight = number(r, "w:w", 108);
            break;
        }
    }
    for (pugi::xml_node s : sources) {
        if (pugi::xml_node ind = s.child("w:tblInd")) {
            out.indent = number(ind, "w:w");
            break;
        }
    }
    for (pugi::xml_node s : sources) {
        if (pugi::xml_node jc = s.child("w:jc")) {
            const QByteArray v(jc.attribute("w:val").value());
            out.alignment = v == "center" ? 'c' : v == "right" || v == "end" ? 'r' : 'l';
            break;
        }
    }
    return out;
}

// w:gridSpan is at least 1. A w:vMerge of "restart" marks the first cell of a merge ('f'); one
// with any other or no w:val continues it ('c').
CellLayout Layout::cell(pugi::xml_node tbl, pugi::xml_node tc, int row, int rowCount, int column,
                        int columnCount) const
{
    CellLayout out;
    const pugi::xml_node tcPr = tc.child("w:tcPr");
    out.span = qMax(1, number(tcPr.child("w:gridSpan"), "w:val", 1));
    if (pugi::xml_node v = tcPr.child("w:vMerge"))
        out.merge = QByteArray(v.attribute("w:val").value()) == "restart" ? 'f' : 'c';
    const QByteArray valign(tcPr.child("w:vAlign").attribute("w:val").value());
    out.vertical = valign == "center" ? 'c' : valign == "bottom" ? 'b' : 't';

    const pugi::xml_node tblPr = tbl.child("w:tblPr");
    const std::vector<pugi::xml_node> chain = styleChain(tableStyle(tbl));

    // The table's borders: its own, else its style's.
    pugi::xml_node borders = tblPr.child("w:tblBorders");
    for (size_t i = 0; !borders && i < chain.size(); ++i)
        borders = chain[i].child("w:tblPr").child("w:tblBorders");
    // A cell is in the last column when its span reaches the end: in a four-column grid, column 2
    // with span 2 counts.
    const bool firstRowPlace = row == 0, lastRowPlace = row == rowCount - 1;
    const bool firstColumnPlace = column == 0, lastColumnPlace = column + out.span >= columnCount;
    // Edges on the outside of the table use its top, bottom, left or right border; edges between
    // cells use w:insideH or w:insideV.
    auto fromTable = [&](bool outer, const char *a, const char *b, const char *inner) {
        return border(outer ? side(borders, a, b) : borders.child(inner)).value_or(Border());
    };
    out.top = fromTable(firstRowPlace, "w:top", "w:top", "w:insideH");
    out.bottom = fromTable(lastRowPlace, "w:bottom", "w:bottom", "w:insideH");
    out.left = fromTable(firstColumnPlace, "w:left", "w:start", "w:insideV");
    out.right = fromTable(lastColumnPlace, "w:right", "w:end", "w:insideV");

    // The conditional formats the table turns on, weakest first.
    auto flag = [&](const char *name, uint bit) { return docx::tableLookFlag(tblPr, name, bit); };
    const bool isFirstRow = flag("w:firstRow", 0x0020) && firstRowPlace;
    const bool isLastRow = flag("w:lastRow", 0x0040) && lastRowPlace;
    const bool isFirstColumn = flag("w:firstColumn", 0x0080) && firstColumnPlace;
    const bool isLastColumn = flag("w:lastColumn", 0x0100) && lastColumnPlace;
    auto bandSize = [&](const char *name) {
        for (pugi::xml_node s : chain)
            if (pugi::xml_node b = s.child("w:tblPr").child(name))
                return qMax(1, number(b, "w:val", 1));
        return 1;
    };
    std::vector<QByteArray> types{"wholeTable"};
    // Bands are counted after the first column when that format is on, in groups of the style's
    // band size. With size 1 and a first column, columns 1 and 2 are band1Vert and band2Vert; with
    // size 2 and none, columns 0 and 1 are band1, 2 and 3 band2.
    if (!flag("w:noVBand", 0x0400) && !isFirstColumn && !isLastColumn)
        types.push_back(((column - (flag("w:firstColumn", 0x0080) ? 1 : 0)) / bandSize("w:tblStyleColBandSize")) % 2 == 0
                            ? "band1Vert" : "band2Vert");
    if (!flag("w:noHBand", 0x0200) && !isFirstRow && !isLastRow)
        types.push_back(((row - (flag("w:firstRow", 0x0020) ? 1 : 0)) / bandSize("w:tblStyleRowBandSize")) % 2 == 0
                            ? "band1Horz" : "band2Horz");
    if (isFirstColumn) types.push_back("firstCol");
    if (isLastColumn) types.push_back("lastCol");
    if (isFirstRow) types.push_back("firstRow");
    if (isLastRow) types.push_back("lastRow");
    if (isFirstRow && isLastColumn) types.push_back("neCell");
    if (isFirstRow && isFirstColumn) types.push_back("nwCell");
    if (isLastRow && isLastColumn) types.push_back("seCell");
    if (isLastRow && isFirstColumn) types.push_back("swCell");

    auto apply = [&](pugi::xml_node pr) {
        if (const auto s = shading(pr.child("w:shd")))
            out.shading = *s;
        const pugi::xml_node b = pr.child("w:tcBorders");
        if (const auto v = border(b.child("w:top"))) out.top = *v;
        if (const auto v = border(b.child("w:bottom"))) out.bottom = *v;
        if (const auto v = border(side(b, "w:left", "w:start"))) out.left = *v;
        if (const auto v = border(side(b, "w:right", "w:end"))) out.right = *v;
    };
    // Formats are applied in list order, so corner cells override rows, which override bands and
    // the whole table.
    for (const QByteArray &type : types) {
        // The nearest style on the chain that has this conditional format.
        for (pugi::xml_node s : chain) {
            pugi::xml_node found;
            // A style's own w:tcPr serves as its wholeTable format, but a wholeTable w:tblStylePr
            // in the same style replaces it because the loop below assigns later.
            if (type == "wholeTable") {
                found = s.child("w:tcPr");
            }
            for (pugi::xml_node c : s.children("w:tblStylePr"))
                if (type == c.attribute("w:type").value())
                    found = c.child("w:tcPr");
            if (found) {
                apply(found);
                break;
            }
        }
    }
    // The cell's own w:tcPr is applied last, so its direct shading and borders beat anything from
    // the style.
    apply(tcPr);
    return out;
}

Page Layout::page(pugi::xml_node body) const
{
    // The first w:sectPr in document order anywhere under the body decides the page; with none,
    // the Page defaults are returned.
    pugi::xml_node sect = body.find_node([](pugi::xml_node n) { return !std::strcmp(n.name(), "w:sectPr"); });
    Page out;
    if (!sect)
        return out;
    const pugi::xml_node size = sect.child("w:pgSz");
    const pugi::xml_node mar = sect.child("w:pgMar");
    // Width and height are kept at least 1440, left and right margins at least 0, and top and
    // bottom margins lose their sign.
    out.width = qMax(1440, number(size, "w:w", out.width));
    out.height = qMax(1440, number(size, "w:h", out.height));
    out.left = qMax(0, number(mar, "w:left", out.left));
    out.right = qMax(0, number(mar, "w:right", out.right));
    out.top = qAbs(number(mar, "w:top", out.top));
    out.bottom = qAbs(number(mar, "w:bottom", out.bottom));
    return out;
}

} // namespace docxrtf
