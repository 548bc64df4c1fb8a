#pragma once
// Reading a zip archive held in memory: the central directory (zip64
// included) parsed once into a list of entries, and each entry's content
// inflated and checked against its CRC on demand. A reader never changes
// after it is made, so it may be used from several threads at once.

#include "common/qm_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <vector>

// An archive or entry that cannot be read. The message completes a sentence
// that names the file: "Cannot open "<file>": <message>."
class EZipFormatError : public QmError {
public:
    using QmError::QmError;
};

struct ZipEntry {
    QString name;              // decoded: UTF-8, or the DOS code page of old archivers
    QByteArray utf8Name;
    quint16 versionMadeBy = 0;
    quint16 flags = 0;
    quint16 method = 0;        // 0 stored, 8 deflated
    quint16 dosTime = 0;
    quint16 dosDate = 0;
    quint32 crc = 0;
    quint32 externalAttributes = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    quint64 localHeaderOffset = 0;

    bool encrypted() const { return (flags & 0x0001) || method == 99; }
    bool isFolder() const { return utf8Name.endsWith('/'); }
};

class ZipReader {
public:
    static constexpr quint16 kStored = 0;
    static constexpr quint16 kDeflated = 8;

    // Parses the central directory of `bytes` (shared, not copied).
    // Throws EZipFormatError("the zip package is damaged") when they are not
    // a whole, single-volume zip archive, and before reading any entry when
    // the archive declares more than `maxEntries`.
    ZipReader(const QByteArray &bytes, quint64 maxEntries);

    const std::vector<ZipEntry> &entries() const { return entries_; }
    // The index of the entry named `name`, compared exactly and then without
    // regard to ASCII letter case; the first of equal names wins. -1 if none.
    qsizetype find(const QString &name) const;
    // The entry's bytes as stored in the archive (compressed as they are).
    QByteArrayView storedData(const ZipEntry &entry) const;
    // The entry's content, checked against its declared size and CRC.
    QByteArray read(const ZipEntry &entry) const;

private:
    void readCentralDirectory(quint64 offset, quint64 size, quint64 count, quint64 maxEntries);

    QByteArray bytes_;
    std::vector<ZipEntry> entries_;
    QHash<QString, qsizetype> byName_;
    QHash<QString, qsizetype> byFoldedName_;
};
