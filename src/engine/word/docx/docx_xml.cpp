#include "engine/word/docx/docx_xml.h"

#include <cstring>

namespace docx {

namespace {

const char *const kHighlightNames[] = {
    "none",     "black",    "blue",      "cyan",        "green",   "magenta",
    "red",      "yellow",   "white",     "darkBlue",    "darkCyan", "darkGreen",
    "darkMagenta", "darkRed", "darkYellow", "darkGray", "lightGray",
};

struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void *data, size_t size) override
    {
        out.append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

int highlightIndex(const QByteArray &name)
{
    for (int i = 0; i < 17; ++i) {
        if (name == kHighlightNames[i])
            return i;
    }
    return -1;
}

const char *highlightName(int index)
{
    return index >= 1 && index <= 16 ? kHighlightNames[index] : kHighlightNames[0];
}

QString parse(pugi::xml_document &doc, const QByteArray &bytes)
{
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions, pugi::encoding_auto);
    if (result)
        return {};
    return QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(result.description())).arg(result.offset);
}

QByteArray serialize(const pugi::xml_document &doc)
{
    ByteWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

pugi::xml_node ancestor(pugi::xml_node node, const char *name)
{
    for (; node; node = node.parent()) {
        if (std::strcmp(node.name(), name) == 0)
            return node;
    }
    return {};
}

} // namespace docx
