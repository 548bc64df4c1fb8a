/*
 * Works out the effective character format and alignment of document text from the styles and
 * theme parts. load reads both parts once: theme fonts go into a slot-to-typeface map, each
 * w:style node is indexed by id, and the first default style of each type is recorded. style
 * resolves a style along its basedOn chain and caches the result. format then merges direct
 * properties, character style, paragraph style, table layer and document defaults, in that
 * priority, with toggles combined by XOR. Each cache fills lazily on const calls, and a copy drops
 * paragraphStyles_, whose pointers lead into the source's own resolved_ map.
 */
#include "engine/word/docx/docx_styles.h"

#include "engine/word/docx/docx_package.h"
#include "engine/word/docx/docx_xml.h"

#include <cstring>
#include <vector>

using docx::attr;
using docx::str;

namespace {

// LibreOffice writes a typeface with its substitutes ("Courier;Courier New");
// a word processor shows the first name.
QString typefaceName(const QString &value)
{
    return value.section(u';', 0, 0);
}

// Size and typeface a word processor uses when nothing at all specifies them.
constexpr int kBuiltInHalfPoints = 20;
const char kBuiltInFont[] = "Times New Roman";
// Bounds the basedOn recursion in style, conditional and tableProperty, so a looping or very deep
// chain ends in empty properties instead of exhausting the stack.
constexpr int kMaxStyleDepth = 32;

// Matching by local name lets theme lookups work whatever prefix the theme's elements carry:
// "a:latin" gives "latin", and an unprefixed name is returned whole.
const char *localName(pugi::xml_node node)
{
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node findLocal(pugi::xml_node from, const char *name)
{
    // find_node searches the whole subtree depth-first and yields a null node on a miss or a null
    // `from`, so the chained lookups in load give empty strings rather than failing.
    return from.find_node([name](pugi::xml_node n) { return std::strcmp(localName(n), name) == 0; });
}

std::optional<quint32> parseColor(const QString &value)
{
    // "auto" in any case maps to kAutoColor; otherwise exactly six hex digits are needed, and
    // anything else yields nullopt so the value is inherited.
    if (value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
        return kAutoColor;
    bool ok = false;
    const uint rgb = value.toUInt(&ok, 16);
    if (!ok || value.size() != 6)
        return std::nullopt;
    // Swaps the outer bytes: "FF8000" parses to 0xFF8000 and returns 0x0080FF, red in the low
    // byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

} // namespace

void DocxStyles::Props::inherit(const Props &base)
{
    // Only unset fields are filled from `base`, so the receiver wins and call order sets priority;
    // characterStyle is never taken from the base.
    if (!font) font = base.font;
    if (!halfPoints) halfPoints = base.halfPoints;
    if (!bold) bold = base.bold;
    if (!italic) italic = base.italic;
    if (!strike) strike = base.strike;
    if (!underline) underline = base.underline;
    if (!color) color = base.color;
    if (!highlight) highlight = base.highlight;
    if (!alignment) alignment = base.alignment;
}

DocxStyles::DocxStyles()
    : styles_(std::make_shared<pugi::xml_document>())
{
}

// The table rows cache holds nodes of the document the styles served, so a
// copy for another document starts without it.
DocxStyles::DocxStyles(const DocxStyles &other)
    : styles_(other.styles_), byId_(other.byId_),
      defaultParagraphStyle_(other.defaultParagraphStyle_),
      defaultCharacterStyle_(other.defaultCharacterStyle_),
      defaultTableStyle_(other.defaultTableStyle_), defaults_(other.defaults_),
      themeFonts_(other.themeFonts_), resolved_(other.resolved_)
{
}

void DocxStyles::load(const DocxPackage &package)
{
    // Part names come from the package's relationships, with the usual paths as fallback; a
    // missing part reads as empty bytes.
    const QString stylesPart = package.documentPart(QStringLiteral("styles"), QStringLiteral("word/styles.xml"));
    const QString themePart = package.documentPart(QStringLiteral("theme"), QStringLiteral("word/theme/theme1.xml"));
    const QByteArray stylesXml = package.read(stylesPart).value_or(QByteArray());
    const QByteArray themeXml = package.read(themePart).value_or(QByteArray());
    pugi::xml_document theme;
    // A theme that fails to parse is skipped, leaving themeFonts_ empty, so w:asciiTheme falls
    // back to w:ascii.
    if (!themeXml.isEmpty() && docx::parse(theme, themeXml, package.path(), themePart).isEmpty()) {
        const pugi::xml_node scheme = findLocal(theme, "fontScheme");
        for (const char *kind : {"major", "minor"}) {
            // Builds "majorFont" and "minorFont"; the map keys become e.g. "minor" + "Ascii" =
            // "minorAscii", the form w:asciiTheme values take in parse.
            const pugi::xml_node fonts = findLocal(scheme, (QByteArray(kind) + "Font").constData());
            const QString latin = str(findLocal(fonts, "latin").attribute("typeface").value());
            const QString ea = str(findLocal(fonts, "ea").attribute("typeface").value());
            const QString cs = str(findLocal(fonts, "cs").attribute("typeface").value());
            const QString k = QString::fromLatin1(kind);
            const std::pair<const char *, QString> typefaces[] = {
                {"Ascii", latin}, {"HAnsi", latin}, {"EastAsia", ea}, {"Bidi", cs}};
            for (const auto &[slot, typeface] : typefaces) {
                if (!typeface.isEmpty())
                    themeFonts_.insert(k + QLatin1String(slot), typeface);
            }
        }
    }
    // Without a usable styles part byId_ stays empty, so every lookup falls through to the
    // built-in font, size and colour.
    if (stylesXml.isEmpty() || !docx::parse(*styles_, stylesXml, package.path(), stylesPart).isEmpty())
        return;
    // The "w:" names hold even when the part used another prefix, because docx::parse rewrites
    // known namespaces to their usual prefixes.
    const pugi::xml_node root = styles_->child("w:styles");
    defaults_ = parse(root.child("w:docDefaults").child("w:rPrDefault").child("w:rPr"));
    defaults_.alignment = std::nullopt;
    for (pugi::xml_node s = root.child("w:style"); s; s = s.next_sibling("w:style")) {
        const QString id = attr(s, "w:styleId");
        // A repeated styleId replaces the earlier node in byId_.
        byId_.insert(id, s);
        const QByteArray type(s.attribute("w:type").value());
        const QByteArray isDefault(s.attribute("w:default").value());
        // Only "1", "true" and "on" mark a default; for each type the first such style wins.
        if (isDefault != "1" && isDefault != "true" && isDefault != "on")
            continue;
        if (type == "paragraph" && defaultParagraphStyle_.isEmpty())
            defaultParagraphStyle_ = id;
        if (type == "character" && defaultCharacterStyle_.isEmpty())
            defaultCharacterStyle_ = id;
        if (type == "table" && defaultTableStyle_.isEmpty())
            defaultTableStyle_ = id;
    }
}

DocxStyles::Props DocxStyles::parse(pugi::xml_node rPr) const
{
    Props p;
    for (pugi::xml_node e = rPr.first_child(); e; e = e.next_sibling()) {
        const char *n = e.name();
        // Only w: children count; other namespaces are ignored.
        if (std::strncmp(n, "w:", 2) != 0)
            continue;
        n += 2;
        if (!std::strcmp(n, "rStyle")) {
            p.characterStyle = attr(e, "w:val");
        } else if (!std::strcmp(n, "rFonts")) {
            // A theme slot known from the theme beats w:ascii; with neither, font stays unset and
            // is inherited.
            const QString theme = attr(e, "w:asciiTheme");
            if (!theme.isEmpty() && themeFonts_.contains(theme))
                p.font = themeFonts_.value(theme);
            else if (e.attribute("w:ascii"))
                p.font = typefaceName(attr(e, "w:ascii"));
        } else if (!std::strcmp(n, "b")) {
            p.bold = docx::onOff(e);
        } else if (!std::strcmp(n, "i")) {
            p.italic = docx::onOff(e);
        } else if (!std::strcmp(n, "strike")) {
            p.strike = docx::onOff(e);
        } else if (!std::strcmp(n, "u")) {
            // Any value but "none", including a missing w:val, counts as underlined.
            p.underline = QByteArray(e.attribute("w:val").value()) != "none";
        } else if (!std::strcmp(n, "sz")) {
            bool ok = false;
            // Half-points: "24" is 12 pt; zero, negative or non-numeric values leave the size
            // unset.
            const int v = attr(e, "w:val").toInt(&ok);
            if (ok && v > 0)
                p.halfPoints = v;
        } else if (!std::strcmp(n, "color")) {
            p.color = parseColor(attr(e, "w:val"));
        } else if (!std::strcmp(n, "highlight")) {
            const int index = docx::highlightIndex(e.attribute("w:val").value());
            // An unknown highlight name gives -1 and is ignored, not stored as "none".
            if (index >= 0)
                p.highlight = index;
        }
    }
    return p;
}

const DocxStyles::Props &DocxStyles::style(const QString &id, int depth) const
{
    static const Props none;
    // Empty, unknown or too-deep ids return a shared empty Props and are not cached.
    if (id.isEmpty())
        return none;
    const auto cached = resolved_.find(id);
    if (cached != resolved_.end())
        return cached->second;
    const pugi::xml_node node = byId_.value(id);
    if (!node || depth > kMaxStyleDepth)
        return none;
    Props p = parse(node.child("w:rPr"));
    const QString jc = attr(node.child("w:pPr").child("w:jc"), "w:val");
    if (!jc.isEmpty())
        p.alignment = jc;
    const QString base = attr(node.child("w:basedOn"), "w:val");
    // A style based on itself is not followed; a longer cycle ends at kMaxStyleDepth.
    if (!base.isEmpty() && base != id)
        p.inherit(style(base, depth + 1));
    // insert_or_assign rather than insert: on a cycle the recursion may already have stored this
    // id, and the outer result must replace it.
    return resolved_.insert_or_assign(id, std::move(p)).first->second;
}

DocxStyles::Props DocxStyles::conditional(const QString &id, const QString &type, int depth) const
{
    const pugi::xml_node node = byId_.value(id);
    if (!node || depth > kMaxStyleDepth)
        return {};
    Props p;
    // When several w:tblStylePr share a type, the last one wins; results are not cached.
    for (pugi::xml_node c : node.children("w:tblStylePr")) {
        if (attr(c, "w:type") == type)
            p = parse(c.child("w:rPr"));
    }
    const QString base = attr(node.child("w:basedOn"), "w:val");
    if (!base.isEmpty() && base != id)
        p.inherit(conditional(base, type, depth + 1));
    return p;
}

QString DocxStyles::tableProperty(const QString &id, const char *name, int depth) const
{
    const pugi::xml_node node = byId_.value(id);
    if (!node || depth > kMaxStyleDepth)
        return {};
    if (const pugi::xml_node e = node.child("w:tblPr").child(name))
        return attr(e, "w:val");
    // A missing basedOn passes an empty id, and its failed lookup ends the walk.
    return tableProperty(attr(node.child("w:basedOn"), "w:val"), name, depth + 1);
}

namespace {

// The rows of a table or the cells of a row, also inside content controls.
std::vector<pugi::xml_node> members(pugi::xml_node parent, const char *name)
{
    // Unwraps a single level of w:sdt or w:customXml, keeping document order; nested controls are
    // not searched.
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (!std::strcmp(c.name(), name))
            out.push_back(c);
        else if (!std::strcmp(c.name(), "w:sdt"))
            for (pugi::xml_node inner : c.child("w:sdtContent").children(name))
                out.push_back(inner);
        else if (!std::strcmp(c.name(), "w:customXml"))
            for (pugi::xml_node inner : c.children(name))
                out.push_back(inner);
    }
    return out;
}

int indexOf(const std::vector<pugi::xml_node> &list, pugi::xml_node node)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == node)
            return int(i);
    }
    // A node not in the list counts as index 0, i.e. the first column.
    return 0;
}

} // namespace

DocxStyles::Props DocxStyles::tableLayer(pugi::xml_node paragraph) const
{
    // Body paragraphs have no table layer; this skips the ancestor walks.
    if (!std::strcmp(paragraph.parent().name(), "w:body"))
        return {};
    const pugi::xml_node tc = docx::ancestor(paragraph, "w:tc");
    const pugi::xml_node tr = docx::ancestor(tc, "w:tr");
    const pugi::xml_node tbl = docx::ancestor(tr, "w:tbl");
    if (!tbl)
        return {};
    const pugi::xml_node tblPr = tbl.child("w:tblPr");
    QString id = attr(tblPr.child("w:tblStyle"), "w:val");
    // An unknown or absent w:tblStyle falls back to the document's default table style.
    if (!byId_.contains(id))
        id = defaultTableStyle_;
    if (id.isEmpty())
        return {};
    Props layer = style(id);

    // Which conditional formats the table turns on.
    auto flag = [&](const char *name, uint bit) { return docx::tableLookFlag(tblPr, name, bit); };
    const bool firstRow = flag("w:firstRow", 0x0020);
    const bool lastRow = flag("w:lastRow", 0x0040);
    const bool firstColumn = flag("w:firstColumn", 0x0080);
    const bool lastColumn = flag("w:lastColumn", 0x0100);
    const bool noHBand = flag("w:noHBand", 0x0200);
    const bool noVBand = flag("w:noVBand", 0x0400);

    // Rows are never added or removed by edits, so their places are kept.
    auto row = rows_.constFind(tr.internal_object());
    // On the first miss all rows of this table are indexed at once, keyed by pugixml's internal
    // node pointer.
    if (row == rows_.constEnd()) {
        const auto rows = members(tbl, "w:tr");
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows_.insert(rows[i].internal_object(), {int(i), int(rows.size())});
        row = rows_.constFind(tr.internal_object());
        // A row not found among members is treated as the only row, making it both first and last.
        if (row == rows_.constEnd())
            row = rows_.insert(tr.internal_object(), {0, 1});
    }
    const auto [r, rowCount] = *row;
    const auto cells = members(tr, "w:tc");
    const int c = indexOf(cells, tc);
    const bool isFirstRow = firstRow && r == 0;
    const bool isLastRow = lastRow && r == rowCount - 1;
    const bool isFirstColumn = firstColumn && c == 0;
    const bool isLastColumn = lastColumn && c == int(cells.size()) - 1;

    QStringList types{QStringLiteral("wholeTable")};
    if (!noVBand && !isFirstColumn && !isLastColumn) {
        // A missing or zero band size becomes 1. With firstColumn on, band size 1 and c = 3: (3 -
        // 1) / 1 = 2, even, so band1Vert.
        const int band = std::max(1, tableProperty(id, "w:tblStyleColBandSize").toInt());
        types << (((c - (firstColumn ? 1 : 0)) / band) % 2 == 0 ? QStringLiteral("band1Vert") : QStringLiteral("band2Vert"));
    }
    if (!noHBand && !isFirstRow && !isLastRow) {
        const int band = std::max(1, tableProperty(id, "w:tblStyleRowBandSize").toInt());
        // With firstRow on, band size 2 and r = 3: (3 - 1) / 2 = 1, odd, so band2Horz.
        types << (((r - (firstRow ? 1 : 0)) / band) % 2 == 0 ? QStringLiteral("band1Horz") : QStringLiteral("band2Horz"));
    }
    if (isFirstColumn) types << QStringLiteral("firstCol");
    if (isLastColumn) types << QStringLiteral("lastCol");
    if (isFirstRow) types << QStringLiteral("firstRow");
    if (isLastRow) types << QStringLiteral("lastRow");
    if (isFirstRow && isLastColumn) types << QStringLiteral("neCell");
    if (isFirstRow && isFirstColumn) types << QStringLiteral("nwCell");
    if (isLastRow && isLastColumn) types << QStringLiteral("seCell");
    if (isLastRow && isFirstColumn) types << QStringLiteral("swCell");
    // Types are applied in list order: each conditional's own values beat the layer so far, so
    // corner cells override rows and columns, which override bands.
    for (const QString &type : types) {
        Props over = conditional(id, type);
        over.inherit(layer);
        layer = over;
    }
    return layer;
}

QString DocxStyles::paragraphStyleId(pugi::xml_node paragraph) const
{
    const QString id = attr(paragraph.child("w:pPr").child("w:pStyle"), "w:val");
    // A missing or unknown w:pStyle uses the default paragraph style.
    return byId_.contains(id) ? id : defaultParagraphStyle_;
}

const DocxStyles::Props &DocxStyles::paragraphStyle(pugi::xml_node paragraph) const
{
    // Keyed by the raw attribute bytes; the transparent hash lets find take a string_view without
    // building a std::string, and no pStyle gives the empty key.
    const std::string_view id = paragraph.child("w:pPr").child("w:pStyle").attribute("w:val").value();
    const auto known = paragraphStyles_.find(id);
    if (known != paragraphStyles_.end())
        return *known->second;
    const Props &resolved = style(paragraphStyleId(paragraph));
    // The stored pointer targets a node of resolved_ or the static empty Props, and both stay
    // valid.
    paragraphStyles_.emplace(std::string(id), &resolved);
    return resolved;
}

CharFormat DocxStyles::format(pugi::xml_node rPr, pugi::xml_node paragraph) const
{
    const Props direct = parse(rPr);
    const Props &paragraphStyle = this->paragraphStyle(paragraph);
    // An unknown w:rStyle falls back to the default character style, as does none.
    const Props &characterStyle = direct.characterStyle.isEmpty()
        ? style(defaultCharacterStyle_)
        : style(byId_.contains(direct.characterStyle) ? direct.characterStyle : defaultCharacterStyle_);
    const Props table = tableLayer(paragraph);

    // Priority: direct, character style, paragraph style, table layer, then document defaults.
    Props merged = direct;
    merged.inherit(characterStyle);
    merged.inherit(paragraphStyle);
    merged.inherit(table);
    merged.inherit(defaults_);

    // A toggle property set in a style flips what the levels below it gave;
    // set directly it is absolute.
    auto toggle = [&](std::optional<bool> Props::*field) -> bool {
        if ((direct.*field).has_value())
            return *(direct.*field);
        // Bold set true in both paragraph and character style, with nothing direct: false ^ false
        // ^ true ^ true gives not bold.
        return (defaults_.*field).value_or(false) ^ (table.*field).value_or(false)
            ^ (paragraphStyle.*field).value_or(false) ^ (characterStyle.*field).value_or(false);
    };

    CharFormat f;
    static const QString builtInFont = QString::fromLatin1(kBuiltInFont);
    f.name = merged.font ? *merged.font : builtInFont;
    // Falls back to 20 half-points, i.e. 10 pt.
    f.halfPoints = merged.halfPoints.value_or(kBuiltInHalfPoints);
    f.bold = toggle(&Props::bold);
    f.italic = toggle(&Props::italic);
    f.strike = toggle(&Props::strike);
    f.underline = merged.underline.value_or(false);
    f.color = merged.color.value_or(kAutoColor);
    // 0 is the "none" entry of the highlight names.
    f.highlightIndex = merged.highlight.value_or(0);
    return f;
}

int DocxStyles::inheritedHighlight(pugi::xml_node rPr, pugi::xml_node paragraph) const
{
    const Props direct = parse(rPr);
    // An empty rStyle is not in byId_, so the default character style is used; direct properties
    // are left out.
    Props merged = style(byId_.contains(direct.characterStyle) ? direct.characterStyle
                                                               : defaultCharacterStyle_);
    merged.inherit(paragraphStyle(paragraph));
    merged.inherit(tableLayer(paragraph));
    merged.inherit(defaults_);
    return merged.highlight.value_or(0);
}

QString DocxStyles::alignment(pugi::xml_node paragraph) const
{
    const QString direct = attr(paragraph.child("w:pPr").child("w:jc"), "w:val");
    if (!direct.isEmpty())
        return direct;
    // Only the direct w:jc and the paragraph style's basedOn chain are consulted; table styles and
    // defaults are not.
    return paragraphStyle(paragraph).alignment.value_or(QStringLiteral("left"));
}
