#pragma once
// Writing a zip archive into memory: parts of a document deflated anew, and
// entries of another archive copied as the bytes they are stored as (no
// inflating, no CRC, no deflating). Sizes and offsets past 4 GB and more
// than 65,534 entries are written in the zip64 form.

#include "engine/word/docx/zip_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <vector>

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void reserve(qsizetype bytes) { out_.reserve(bytes); }
    // Adds `content` deflated, named `utf8Name` and dated now.
    void add(const QByteArray &utf8Name, QByteArrayView content);
    // Adds an empty folder entry such as "word/media/".
    void addFolder(const QByteArray &utf8Name);
    // Adds `entry` of another archive, whose stored bytes are `stored`, with
    // its compression, CRC, time and attributes.
    void copy(const ZipEntry &entry, QByteArrayView stored);
    // The whole archive, its central directory appended.
    QByteArray finish();

private:
    class Deflater;
    void append(ZipEntry entry, QByteArrayView stored);

    std::unique_ptr<Deflater> deflater_;   // made on first use, reset for each part

    QByteArray out_;
    std::vector<ZipEntry> written_;
    quint16 dosTime_ = 0;
    quint16 dosDate_ = 0;
};
