#pragma once
// A .docx package held in memory: read once from the file, checked (zip,
// size limits, encryption), its parts read on demand, and written out as a
// new package with some parts replaced and every other entry copied as it is.
// Once loaded a package is never changed, and its const functions may be
// called from several threads at once.

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

struct zip;

class DocxPackage {
public:
    // Limits that keep a hostile package (a zip bomb) from exhausting memory.
    static constexpr qint64 kMaxEntrySize = 256ll << 20;
    static constexpr qint64 kMaxTotalSize = 1ll << 30;
    static constexpr qint64 kMaxRatio = 500;           // uncompressed : compressed
    static constexpr qint64 kRatioCheckedFrom = 4ll << 20;
    static constexpr qint64 kMaxEntries = 65536;

    // Reads and checks the file; throws QmError naming it (or `shownAs`, when
    // given, e.g. the .doc a converted copy came from) and the reason.
    static std::shared_ptr<const DocxPackage> load(const QString &path, const QString &shownAs = {});
    // Same checks on bytes already read; `path` names them in messages.
    static std::shared_ptr<const DocxPackage> fromBytes(const QByteArray &bytes,
                                                        const QString &path);
    // A minimal valid package holding one empty paragraph.
    static std::shared_ptr<const DocxPackage> blank();

    // Whether `bytes` are a compound file holding an encrypted OOXML package
    // (the EncryptionInfo and EncryptedPackage streams), which a .doc
    // converter must not be given.
    static bool isEncrypted(const QByteArray &bytes);

    ~DocxPackage();
    DocxPackage(const DocxPackage &) = delete;
    DocxPackage &operator=(const DocxPackage &) = delete;

    QString path() const { return path_; }
    // The main document part, found through the package relationships
    // (word/document.xml in most files, word/document2.xml in some).
    QString mainPart() const { return mainPart_; }
    bool contains(const QString &name) const;
    // The uncompressed part, or nothing when the package has no such entry.
    std::optional<QByteArray> read(const QString &name) const;

    // The relationships of a part ("" for the package itself), each with its
    // target resolved to a part name (external targets are left as they are).
    struct Relationship {
        QString id;
        QString type;
        QString target;
        bool external = false;
    };
    std::vector<Relationship> relationships(const QString &part) const;
    // Where the relationships of `part` are kept: "word/_rels/document.xml.rels".
    static QString relationshipsPart(const QString &part);
    // The main part's relationships, read once when the package is loaded.
    const std::vector<Relationship> &documentRelationships() const { return documentRelationships_; }
    // The part of the first document relationship whose type ends with
    // "/<kind>", else `fallback`.
    QString documentPart(const QString &kind, const QString &fallback) const;

    // The package as a .docx document with the given parts replaced: a
    // template's or macro-enabled file's main part is declared a document,
    // and its macro parts are left out. Throws QmError naming `path`, the
    // file it is meant for, on failure.
    QByteArray assemble(const std::map<QString, QByteArray> &replaced, const QString &path) const;
    // Writes assemble()'s bytes to `path` through a temporary file in the
    // target folder renamed at the end, so a failure leaves no partial file.
    void write(const QString &path, const std::map<QString, QByteArray> &replaced) const;

private:
    DocxPackage() = default;
    [[noreturn]] void fail(const QString &reason) const;
    void checkSizes() const;
    void findMainPart();
    qint64 locate(const QString &name) const;
    std::set<QString> macroParts() const;
    QByteArray documentContentTypes(const std::set<QString> &dropped) const;
    QByteArray withoutRelationshipsTo(const QString &relsPart, const std::set<QString> &dropped) const;
    // What every save changes besides the parts it is given: the macro parts
    // left out (lower-case names), and the content types and document
    // relationships rewritten for that. Worked out on the first save.
    struct SaveChanges {
        std::set<QString> dropped;
        std::map<QString, QByteArray> parts;
    };
    const SaveChanges &saveChanges() const;

    QString path_;
    QString mainPart_;
    QByteArray bytes_;
    std::vector<Relationship> documentRelationships_;
    mutable std::once_flag saveChangesOnce_;
    mutable SaveChanges saveChanges_;
    // libzip keeps state in an archive while reading it: every use of
    // archive_ after loading holds mutex_, and assemble() reads the entries
    // it copies through an archive of its own over bytes_.
    zip *archive_ = nullptr;
    mutable std::mutex mutex_;
};
