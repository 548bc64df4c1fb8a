/*
 * Serializes a tree of VersionNode into the little-endian 32-bit VS_VERSIONINFO layout. Each node
 * becomes a six-byte header (total length, value length, type), its key in UTF-16 with a
 * terminating zero, padding to four bytes, its value, then each child padded to four bytes and
 * written recursively. fixedFileInfo packs the 13 words of the fixed record. versionInfoTree
 * assembles the root, StringFileInfo and VarFileInfo nodes from a VersionBlockContent.
 */
#include "version/version_block_writer.h"

#include <QtEndian>

namespace {

void appendWord(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendDword(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void pad4(QByteArray &out)
{
    // Padding is measured from the start of this node's own buffer. It lines up with the whole
    // block because writeVersionNode pads before appending each child.
    while (out.size() % 4 != 0)
        out.append('\0');
}

} // namespace

VersionNode VersionNode::text(const QString &key, const QString &value)
{
    // valueLength counts UTF-16 units plus the terminator, so the value "1.0" gives 4.
    VersionNode node{key, 1, quint16(value.size() + 1), {}, {}};
    for (QChar c : value)
        appendWord(node.value, c.unicode());
    appendWord(node.value, 0);
    return node;
}

VersionNode VersionNode::binary(const QString &key, const QByteArray &value)
{
    return VersionNode{key, 0, quint16(value.size()), value, {}};
}

VersionNode VersionNode::parent(const QString &key, std::vector<VersionNode> children)
{
    return VersionNode{key, 1, 0, {}, std::move(children)};
}

QByteArray writeVersionNode(const VersionNode &node)
{
    // The six header bytes are reserved now and patched at the end, because the total length is
    // known only after every child is written.
    QByteArray out(6, '\0'); // length, value length and type, filled in below
    for (QChar c : node.key)
        appendWord(out, c.unicode());
    appendWord(out, 0);
    pad4(out);
    out.append(node.value);
    for (const VersionNode &child : node.children) {
        pad4(out);
        out.append(writeVersionNode(child));
    }
    // The total covers the header, key, padding, value and children. It includes no padding after
    // the last child, since none is appended.
    qToLittleEndian(quint16(out.size()), out.data());
    qToLittleEndian(node.valueLength, out.data() + 2);
    qToLittleEndian(node.type, out.data() + 4);
    return out;
}

QByteArray fixedFileInfo(const VersionBlockContent &content)
{
    // ms packs the first two version parts and ls the last two: version {1, 2, 3, 4} gives
    // 0x00010002 and 0x00030004.
    const auto ms = [](const std::array<quint16, 4> &v) { return quint32(v[0]) << 16 | v[1]; };
    const auto ls = [](const std::array<quint16, 4> &v) { return quint32(v[2]) << 16 | v[3]; };
    QByteArray out;
    // The record is the signature, structure version 1.0, the four version words, the flags mask
    // and flags, OS, type and subtype, then a zero file date in two words.
    for (quint32 field : {0xFEEF04BDu, 0x00010000u, ms(content.fileVersion), ls(content.fileVersion),
                          ms(content.productVersion), ls(content.productVersion), content.fileFlagsMask,
                          content.fileFlags, content.fileOS, content.fileType, content.fileSubType, 0u, 0u})
        appendDword(out, field);
    return out;
}

VersionNode versionInfoTree(const VersionBlockContent &content)
{
    std::vector<VersionNode> tables;
    for (const VersionStringTable &table : content.tables) {
        std::vector<VersionNode> strings;
        for (const auto &[key, value] : table.strings)
            strings.push_back(VersionNode::text(key, value));
        tables.push_back(VersionNode::parent(table.key, std::move(strings)));
    }
    QByteArray translations;
    for (quint32 translation : content.translations)
        appendDword(translations, translation);

    // The root's value is the 52-byte fixed record stored as binary. The string tables and
    // translations hang below it as children.
    VersionNode root = VersionNode::binary(QStringLiteral("VS_VERSION_INFO"), fixedFileInfo(content));
    root.children.push_back(VersionNode::parent(QStringLiteral("StringFileInfo"), std::move(tables)));
    root.children.push_back(VersionNode::parent(
        QStringLiteral("VarFileInfo"), {VersionNode::binary(QStringLiteral("Translation"), translations)}));
    return root;
}
