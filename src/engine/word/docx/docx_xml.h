#pragma once
// Small helpers shared by the .docx classes: string conversion, on/off
// values, the highlight names, and the pugixml options that keep a part's
// text exactly as it was.

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

namespace docx {

// Keeps whitespace-only text, the declaration, comments and processing
// instructions, and attribute values unnormalised, so a part serialises back
// as it came.
inline constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes
    | pugi::parse_eol | pugi::parse_declaration | pugi::parse_ws_pcdata | pugi::parse_comments
    | pugi::parse_pi | pugi::parse_doctype;

inline QString str(const char *utf8) { return QString::fromUtf8(utf8); }

inline QString attr(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// The value of an on/off property element: absent w:val means on.
inline bool onOff(pugi::xml_node element)
{
    const pugi::xml_attribute val = element.attribute("w:val");
    if (!val)
        return true;
    const QByteArray v(val.value());
    return !(v == "0" || v == "false" || v == "off" || v == "none");
}

// Whether a table's w:tblLook turns on one of its style's conditional
// formats: the attribute `name` that newer files write, else `bit` of the
// w:val mask (Word's default look, 04A0, when the element is absent).
inline bool tableLookFlag(pugi::xml_node tblPr, const char *name, unsigned bit)
{
    const pugi::xml_node look = tblPr.child("w:tblLook");
    if (const pugi::xml_attribute a = look.attribute(name)) {
        const QByteArray v(a.value());
        return v == "1" || v == "true" || v == "on";
    }
    const unsigned bits = look ? attr(look, "w:val").toUInt(nullptr, 16) : 0x04A0;
    return (bits & bit) != 0;
}

// Highlight index 0..16 of a w:highlight value, -1 for an unknown name.
int highlightIndex(const QByteArray &name);
// The w:highlight value of an index 1..16 ("none" otherwise).
const char *highlightName(int index);

// Elements nested deeper than this are refused: removing or copying a node
// walks its subtree recursively, and real documents stay far below it.
inline constexpr int kMaxNesting = 1000;

// Parses `bytes`, the part `part` of the document `file`, into `doc`; returns
// an error description when they are not well-formed XML, empty on success.
// Throws QmError naming the file and the part when the elements nest deeper
// than kMaxNesting or the text is not valid UTF-8, since such a part could
// neither be edited safely nor written back as XML that others read.
QString parse(pugi::xml_document &doc, const QByteArray &bytes, const QString &file,
              const QString &part);
// `sizeHint`: the expected size, reserved at once (such as the part's size
// as read), so that a large part is not held twice while the buffer grows.
QByteArray serialize(const pugi::xml_document &doc, qsizetype sizeHint = 0);

// The nearest ancestor (or the node itself) with the given name.
pugi::xml_node ancestor(pugi::xml_node node, const char *name);

} // namespace docx
