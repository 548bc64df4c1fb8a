/*
 * Edits the w:rPr elements of runs and paragraph marks in place, leaving every property that a
 * change does not name as it was. runProperties and markProperties find or create the w:rPr that
 * the other functions then write into. Each child these functions add goes through ensure, which
 * ranks element names by the kOrder table and inserts the new child before the first existing
 * child that ranks higher, so schema order holds even in properties written by other tools.
 * fontSlotsFor picks the w:rFonts slots for a font from the text's scripts and the run's own
 * hints, and setFontSlots writes the name into them.
 */
#include "engine/word/docx/run_properties.h"

#include "engine/word/docx/docx_xml.h"
#include "engine/word/text_scripts.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace docx {

namespace {

// Children of w:rPr in schema order (a paragraph mark's revision marks first).
const char *const kOrder[] = {
    "w:ins",      "w:del",       "w:moveFrom",  "w:moveTo",   "w:rStyle",   "w:rFonts",
    "w:b",        "w:bCs",       "w:i",         "w:iCs",      "w:caps",     "w:smallCaps",
    "w:strike",   "w:dstrike",   "w:outline",   "w:shadow",   "w:emboss",   "w:imprint",
    "w:noProof",  "w:snapToGrid", "w:vanish",   "w:webHidden", "w:color",   "w:spacing",
    "w:w",        "w:kern",      "w:position",  "w:sz",       "w:szCs",     "w:highlight",
    "w:u",        "w:effect",    "w:bdr",       "w:shd",      "w:fitText",  "w:vertAlign",
    "w:rtl",      "w:cs",        "w:em",        "w:lang",     "w:eastAsianLayout",
    "w:specVanish", "w:oMath",
};

// Children of w:pPr that follow its w:rPr.
const char *const kAfterMarkProperties[] = {"w:sectPr", "w:pPrChange"};

// Where a child goes: its place in the table; extension elements of other
// namespaces (w14:ligatures and the like) after every WordprocessingML one,
// and the revision record last. Unknown w: elements are stepped over (-1).
int rank(const char *name)
{
    // A linear search of the 43 names, giving the table index: "w:b" gives 6 and "w:sz" gives 27.
    // ensure calls rank once for each existing child.
    for (int i = 0; i < int(std::size(kOrder)); ++i) {
        if (!std::strcmp(kOrder[i], name))
            return i;
    }
    // With 43 names, the extension elements rank 43 and w:rPrChange ranks 44, so the revision
    // record always sorts after both.
    if (!std::strcmp(name, "w:rPrChange"))
        return int(std::size(kOrder)) + 1;
    // Any name without the "w:" prefix, such as "w14:ligatures", takes the shared extension rank
    // just past the table.
    if (std::strncmp(name, "w:", 2) != 0)
        return int(std::size(kOrder));
    // A rank of -1 is never greater than a known rank, so ensure never inserts a new child in
    // front of an unknown w: element.
    return -1;
}

// The child `name` of rPr, created where the schema puts it.
pugi::xml_node ensure(pugi::xml_node rPr, const char *name)
{
    // An existing child is returned as it is, so ensure never creates a second element of the same
    // name.
    if (pugi::xml_node existing = rPr.child(name))
        return existing;
    const int r = rank(name);
    // Only element nodes are compared, so text and comments between children are passed over.
    // Example: adding w:i (rank 8) to <w:b/><w:sz/> finds w:sz (rank 27) and inserts before it.
    for (pugi::xml_node c = rPr.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && rank(c.name()) > r)
            return rPr.insert_child_before(name, c);
    }
    // No child ranks higher, so the new one belongs last.
    return rPr.append_child(name);
}

void setVal(pugi::xml_node e, const char *value)
{
    // An existing w:val is overwritten in place, so the element's attribute order does not change.
    pugi::xml_attribute val = e.attribute("w:val");
    if (!val)
        val = e.append_attribute("w:val");
    val = value;
}

void setOnOff(pugi::xml_node rPr, const char *name, bool on)
{
    pugi::xml_node e = ensure(rPr, name);
    // On is written as the bare element, since onOff reads an absent w:val as on. Off is an
    // explicit "0", so it still overrides a style that turns the property on.
    if (on)
        e.remove_attribute("w:val");
    else
        setVal(e, "0");
}

void setAttr(pugi::xml_node e, const char *name, const char *value)
{
    pugi::xml_attribute a = e.attribute(name);
    if (!a)
        a = e.append_attribute(name);
    a = value;
}

bool directlyOn(pugi::xml_node rPr, const char *name)
{
    // Only the run's own element counts here; styles are not consulted, and an absent element
    // reads as off.
    const pugi::xml_node e = rPr.child(name);
    return e && onOff(e);
}

} // namespace

pugi::xml_node runProperties(pugi::xml_node run)
{
    if (pugi::xml_node rPr = run.child("w:rPr"))
        return rPr;
    // Prepended because w:rPr comes first among a run's children.
    return run.prepend_child("w:rPr");
}

pugi::xml_node markProperties(pugi::xml_node paragraph)
{
    pugi::xml_node pPr = paragraph.child("w:pPr");
    // w:pPr is created as the paragraph's first child when it is missing.
    if (!pPr)
        pPr = paragraph.prepend_child("w:pPr");
    if (pugi::xml_node rPr = pPr.child("w:rPr"))
        return rPr;
    // w:sectPr is looked for first, then w:pPrChange; the mark's w:rPr goes before whichever of
    // them is found, otherwise at the end.
    for (const char *after : kAfterMarkProperties) {
        if (pugi::xml_node next = pPr.child(after))
            return pPr.insert_child_before("w:rPr", next);
    }
    return pPr.append_child("w:rPr");
}

void setFontSlots(pugi::xml_node rPr, const QString &name, const std::vector<FontSlot> &fontSlots)
{
    pugi::xml_node fonts = ensure(rPr, "w:rFonts");
    const QByteArray utf8 = name.toUtf8();
    // Writes the name into one slot and removes that slot's theme attribute, so only the explicit
    // name is left for it.
    const auto set = [&](const char *slot, const char *theme) {
        setAttr(fonts, slot, utf8.constData());
        fonts.remove_attribute(theme);
    };
    for (FontSlot slot : fontSlots) {
        switch (slot) {
        case FontSlot::Latin:
            set("w:ascii", "w:asciiTheme");
            set("w:hAnsi", "w:hAnsiTheme");
            break;
        case FontSlot::EastAsian:
            set("w:eastAsia", "w:eastAsiaTheme");
            break;
        case FontSlot::ComplexScript:
            set("w:cs", "w:cstheme");
            break;
        }
    }
}

std::vector<FontSlot> fontSlotsFor(pugi::xml_node rPr, const QString &text)
{
    // The hint is read from the run's direct w:rFonts only; when it is absent, the value is empty
    // and matches neither "eastAsia" nor "cs".
    const QByteArray hint(rPr.child("w:rFonts").attribute("w:hint").value());
    const TextScripts scripts = textScripts(text);
    // Example: "café" in a run hinted eastAsia holds a character above 0x7F, so the East Asian
    // slot is added even though textScripts finds no CJK in it.
    const bool eastAsian = scripts.eastAsian
        || (hint == "eastAsia"
            && std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; }));
    // The hint, w:cs and w:rtl only matter for non-empty text, so an empty run marked w:rtl gets
    // the Latin slot alone.
    const bool complexScript = scripts.complexScript
        || (!text.isEmpty()
            && (hint == "cs" || directlyOn(rPr, "w:cs") || directlyOn(rPr, "w:rtl")));
    // The result holds one to three slots, always in the order Latin, EastAsian, ComplexScript.
    std::vector<FontSlot> needed{FontSlot::Latin};
    if (eastAsian)
        needed.push_back(FontSlot::EastAsian);
    if (complexScript)
        needed.push_back(FontSlot::ComplexScript);
    return needed;
}

void applyChange(pugi::xml_node rPr, const FormatChange &change, int inheritedHighlight)
{
    if (change.name)
        setFontSlots(rPr, *change.name, {FontSlot::Latin});
    if (change.bold) {
        // Bold and italic are each written to both the plain and the complex-script element, so
        // every script of the run follows the change.
        setOnOff(rPr, "w:b", *change.bold);
        setOnOff(rPr, "w:bCs", *change.bold);
    }
    if (change.italic) {
        setOnOff(rPr, "w:i", *change.italic);
        setOnOff(rPr, "w:iCs", *change.italic);
    }
    if (change.strike)
        setOnOff(rPr, "w:strike", *change.strike);
    if (change.color) {
        pugi::xml_node color = ensure(rPr, "w:color");
        const quint32 c = *change.color;
        // Values with a high byte are no RGB colour: the automatic colour.
        const QByteArray hex = c > 0xFFFFFFu
            ? QByteArray("auto")
            : QByteArray::number((c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF), 16)
                  .rightJustified(6, '0').toUpper();
        setVal(color, hex.constData());
        // The theme attributes are removed so that only the explicit w:val is left on w:color.
        for (const char *theme : {"w:themeColor", "w:themeShade", "w:themeTint"})
            color.remove_attribute(theme);
    }
    // The same value goes into w:sz and w:szCs. Example: 24 half points writes "24" to both, which
    // is 12 points.
    if (change.halfPoints && *change.halfPoints > 0) {
        const QByteArray size = QByteArray::number(*change.halfPoints);
        setVal(ensure(rPr, "w:sz"), size.constData());
        setVal(ensure(rPr, "w:szCs"), size.constData());
    }
    if (change.highlightIndex) {
        const int index = *change.highlightIndex;
        // Any index outside 1..16, not only 0, takes the removing branch.
        if (index >= 1 && index <= 16) {
            setVal(ensure(rPr, "w:highlight"), highlightName(index));
        } else {
            rPr.remove_child("w:highlight");
            // Writing "none" is what stops a highlight that the styles give from showing through
            // once the direct one is gone.
            if (inheritedHighlight > 0)
                setVal(ensure(rPr, "w:highlight"), "none");
        }
    }
    if (change.underline) {
        pugi::xml_node u = rPr.child("w:u");
        // A w:u without w:val reads as "" here, which counts as underlined.
        const bool underlined = u && QByteArray(u.attribute("w:val").value()) != "none";
        // An underline already there keeps its kind.
        if (*change.underline && !underlined)
            setVal(ensure(rPr, "w:u"), "single");
        else if (!*change.underline)
            setVal(ensure(rPr, "w:u"), "none");
    }
}

void stripRevisionMarks(pugi::xml_node rPr)
{
    for (const char *mark : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"}) {
        // The loop repeats until no element of that name is left, so duplicates are removed too.
        while (pugi::xml_node e = rPr.child(mark))
            rPr.remove_child(e);
    }
}

} // namespace docx
