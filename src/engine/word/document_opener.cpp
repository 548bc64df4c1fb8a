/*
 * Picks how to open a file from its first bytes, never from its name. A zip package goes to
 * DocxDocument and RTF text to RtfDocument. An OLE compound file is checked for a password,
 * converted to .docx by LibreOffice in a temporary folder, and opened from there under its
 * original name. Every refusal becomes a QmError worded the same way.
 */
#include "engine/word/document_opener.h"

#include "common/qm_error.h"
#include "common/regular_file.h"
#include "engine/word/doc/libreoffice_converter.h"
#include "engine/word/docx/docx_document.h"
#include "engine/word/docx/docx_package.h"
#include "engine/word/rtf/rtf_document.h"
#include "engine/word/temporary_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kOleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw QmError(QStringLiteral("Cannot open \"%1\": %2.").arg(path, reason));
}

// A password-protected .docx is an OLE compound file holding the encrypted
// package in a stream of this name (stored in UTF-16).
bool holdsEncryptedPackage(QFile &file)
{
    const QString name = QStringLiteral("EncryptedPackage");
    // The name's UTF-16 code units taken as raw bytes: 32 bytes for its 16 characters.
    const QByteArray utf16(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    // The caller has already read the head, so the search starts again from the first byte; at
    // most 64 MiB (64 << 20 bytes) are searched.
    file.seek(0);
    // The directory of a compound file lies in its sectors; an encrypted
    // package is rarely large, and a .doc never holds this name.
    return file.read(64ll << 20).contains(utf16);
}

std::unique_ptr<StoryDocument> openBinaryDoc(const QString &path, QFile &file)
{
    if (holdsEncryptedPackage(file))
        refuse(path, QStringLiteral("it is protected by a password"));
    // The folder and the converted copy in it go when `work` goes out of scope, after
    // DocxDocument::open has read the copy; `path` is passed so errors name the original file.
    QTemporaryDir work(temporaryNameTemplate(QDir::tempPath()));
    if (!work.isValid())
        refuse(path, QStringLiteral("no temporary folder for converting it"));
    const QString docx = convertWithLibreOffice(path, QStringLiteral("docx"), work.path());
    return DocxDocument::open(docx, path);
}

} // namespace

std::unique_ptr<StoryDocument> openStoryDocument(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        refuse(path, QStringLiteral("the file does not exist"));
    if (info.isDir())
        refuse(path, QStringLiteral("it is a folder"));
    QFile file;
    try {
        openRegularFile(file, path, DocxPackage::kMaxTotalSize);
    } catch (const EFileReadError &e) {
        refuse(path, e.reason());
    }
    // One kilobyte is enough for every test below, which run in order: zip, then RTF, then the
    // compound file signature.
    const QByteArray head = file.read(1024);
    if (head.isEmpty())
        refuse(path, QStringLiteral("the file is empty"));
    if (head.startsWith(kZipMagic))
        return DocxDocument::open(path);
    if (RtfDocument::looksLikeRtf(head))
        return std::make_unique<RtfDocument>(path);
    if (head.startsWith(kOleMagic))
        return openBinaryDoc(path, file);
    refuse(path, QStringLiteral("it is not a .docx, .rtf or .doc document"));
}

std::unique_ptr<StoryDocument> blankStoryDocument()
{
    return DocxDocument::createBlank();
}
