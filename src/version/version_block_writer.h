#pragma once
// Writes version-information blocks in the 32-bit VS_VERSIONINFO layout: the
// build tool makes the program's own block with it, tests make theirs.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <vector>

// One node of a block: key, typed value and children, written as they are
// (no check), so that a malformed block can be made on purpose.
struct VersionNode {
    QString key;
    quint16 type = 1;        // 1 text, 0 binary
    quint16 valueLength = 0; // as stored: characters for text, bytes for binary
    QByteArray value;
    std::vector<VersionNode> children;

    // A text value with its terminating zero, its length in characters.
    static VersionNode text(const QString &key, const QString &value);
    static VersionNode binary(const QString &key, const QByteArray &value);
    static VersionNode parent(const QString &key, std::vector<VersionNode> children);
};

QByteArray writeVersionNode(const VersionNode &node);

struct VersionStringTable {
    QString key; // "040904B0": language id, then code page
    QList<QPair<QString, QString>> strings;
};

struct VersionBlockContent {
    std::array<quint16, 4> fileVersion{};
    std::array<quint16, 4> productVersion{};
    quint32 fileFlagsMask = 0x3F;
    quint32 fileFlags = 0;
    quint32 fileOS = 0x40004; // VOS_NT_WINDOWS32
    quint32 fileType = 1;     // VFT_APP
    quint32 fileSubType = 0;
    QList<VersionStringTable> tables;
    QList<quint32> translations; // low 16 bits language id, high 16 bits code page
};

// The 52 bytes of fixed file information, signature included.
QByteArray fixedFileInfo(const VersionBlockContent &content);

// The usual tree: the root with the fixed information, a StringFileInfo
// with one child per table, and a VarFileInfo with the Translation value.
VersionNode versionInfoTree(const VersionBlockContent &content);
