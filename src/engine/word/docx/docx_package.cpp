/*
 * Holds a .docx zip package in memory and serves its parts, then builds the package again on save.
 * Loading checks the signature, opens a read-only archive over the stored bytes, and vets every
 * entry's name, encryption and sizes before any entry is read. It then finds the main part through
 * the package relationships. Parts are looked up by name with letter case ignored as a fallback,
 * under a mutex, since the package may be shared. A save copies untouched entries as their
 * compressed bytes and writes the replaced parts anew. It also drops a VBA project with everything
 * it reaches and mends the content types and main relationships, a set of changes worked out once
 * per package.
 */
#include "engine/word/docx/docx_package.h"

#include "common/qm_error.h"
#include "common/regular_file.h"
#include "engine/word/file_output.h"
#include "engine/word/docx/docx_xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstring>
#include <functional>
#include <zip.h>

namespace {

const QByteArray kOleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Stream names are UTF-16LE in the directory of a compound file.
bool holdsStream(const QByteArray &bytes, const char *name)
{
    // The ASCII name widened by a zero after each character, so "Ab" becomes 'A', 0, 'b', 0; it is
    // found anywhere in `bytes`, not only in a directory entry.
    QByteArray wide;
    for (const char *c = name; *c; ++c) {
        wide += *c;
        wide += '\0';
    }
    return bytes.contains(wide);
}

// Builds a zip archive in memory; `fill` adds the entries. Returns an empty
// array and sets `error` on failure.
QByteArray buildZip(const std::function<bool(zip_t *)> &fill, QString &error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // An empty, growable source in memory that the archive is written into.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!buffer) {
        error = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return {};
    }
    // Keeps the buffer alive past zip_close, which would otherwise free it with the archive; the
    // written bytes are read from it afterwards, and the zip_source_free at the end drops this
    // extra hold.
    zip_source_keep(buffer);
    // ZIP_TRUNCATE starts an empty archive in the buffer.
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    QByteArray out;
    if (!archive) {
        error = QString::fromUtf8(zip_error_strerror(&ze));
    } else if (!fill(archive)) {
        error = QString::fromUtf8(zip_strerror(archive));
        // zip_discard abandons the archive without writing anything into the buffer.
        zip_discard(archive);
    } else if (zip_close(archive) != 0) {
        error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
    } else {
        // After a successful close the finished archive is the buffer's content: its size is taken
        // from a stat, then it is read out whole.
        zip_stat_t st;
        if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
            out.resize(qsizetype(st.size));
            const zip_int64_t got = zip_source_read(buffer, out.data(), st.size);
            zip_source_close(buffer);
            // A short read leaves `out` empty, so callers can test for failure with isEmpty().
            if (got != zip_int64_t(st.size)) {
                out.clear();
                error = QStringLiteral("the archive could not be assembled");
            }
        } else {
            error = QStringLiteral("the archive could not be assembled");
        }
    }
    zip_source_free(buffer);
    zip_error_fini(&ze);
    return out;
}

// Deflate level of the parts a save writes anew. Level 1 compresses
// document parts two to three times faster than the default (6) and libzip's
// own default (9), and the files come out about a tenth larger.
constexpr zip_uint32_t kDeflateLevel = 1;

// A read-only archive over `bytes`, which must outlive it; null when they
// are not a zip archive.
zip_t *openArchive(const QByteArray &bytes)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_t *archive = nullptr;
    // The source does not copy or free `bytes` (the last argument is 0), so the array must stay
    // alive as long as the archive does.
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    if (src)
        // No consistency check between local and central headers: real
        // packages differ there in harmless fields (times, flags), and other
        // readers open them; each entry's CRC is still checked as it is read.
        archive = zip_open_from_source(src, ZIP_RDONLY, &ze);
    // On success the archive owns the source and frees it with itself; only a failed open leaves
    // it to be freed here.
    if (!archive && src)
        zip_source_free(src);
    zip_error_fini(&ze);
    return archive;
}

bool addBuffer(zip_t *archive, const char *name, const QByteArray &data)
{
    // Like openArchive, the source points into `data` without copying it, so the caller keeps
    // `data` alive until the archive is closed.
    zip_source_t *src = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
    if (!src)
        return false;
    // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing. The name is stored
    // as UTF-8.
    const zip_int64_t added = zip_file_add(archive, name, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // The archive takes the source only when the add succeeds, so a failed add frees it here.
    if (added < 0) {
        zip_source_free(src);
        return false;
    }
    // Each part written anew is deflated at kDeflateLevel, whatever method the original entry
    // used.
    return zip_set_file_compression(archive, zip_uint64_t(added), ZIP_CM_DEFLATE, kDeflateLevel) == 0;
}

// The five parts of a blank package: content types declaring the main document and the style
// sheet, package and document relationships, a body with one empty paragraph and a section, and a
// minimal style sheet.
const char kBlankContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(</Types>)";
const char kBlankRootRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";
const char kBlankDocumentRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";
const char kBlankDocument[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<w:body><w:p/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
    R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/>)"
    R"(</w:sectPr></w:body></w:document>)";
const char kBlankStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="Calibri" w:cs="Calibri"/>)"
    R"(<w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)"
    R"(<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/><w:unhideWhenUsed/></w:style>)"
    R"(</w:styles>)";

// Content types are compared with these byte for byte.
const char kDocumentMainType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char kVbaProjectType[] = "application/vnd.ms-office.vbaProject";
const char kVbaDataType[] = "application/vnd.ms-word.vbaData+xml";

// "word/" of "word/document.xml", "" of a part at the root.
QString folderOf(const QString &part)
{
    return part.left(part.lastIndexOf(QLatin1Char('/')) + 1);
}

// The name of an element or attribute without its prefix.
const char *localName(const char *name)
{
    // Only the text after the first colon counts, so "w:Override" and "Override" both match
    // "Override".
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

QString partNameOf(pugi::xml_node override)
{
    // An override's part name as it compares with the lower-case sets: "/word/My%20Part.xml"
    // becomes "word/my part.xml".
    QString name = docx::attr(override, "PartName");
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return QUrl::fromPercentEncoding(name.toUtf8()).toLower();
}

// Whether an entry name could lead an unpacking tool outside the folder it
// unpacks into: an absolute path, a drive letter, or a ".." step. Backslashes
// count as separators, as they do where such files are often unpacked.
bool leavesPackage(const QString &name)
{
    // For example "C:x", "/etc/x" and "a\..\b" are refused, while "a..b/c" passes, since only
    // whole ".." steps count.
    const QString path = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return true;
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter())
        return true;
    return path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace

QString DocxPackage::relationshipsPart(const QString &part)
{
    // "word/document.xml" gives "word/_rels/document.xml.rels"; an empty name gives "_rels/.rels",
    // the package's own relationships.
    const QString folder = folderOf(part);
    return folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
}

bool DocxPackage::isEncrypted(const QByteArray &bytes)
{
    // The compound file signature with either stream name anywhere in the file counts as a
    // password-protected package.
    return bytes.startsWith(kOleSignature)
        && (holdsStream(bytes, "EncryptedPackage") || holdsStream(bytes, "EncryptionInfo"));
}

DocxPackage::~DocxPackage()
{
    // The archive owns the source over bytes_; zip_discard frees both without writing anything.
    if (archive_)
        zip_discard(archive_);
}

void DocxPackage::fail(const QString &reason) const
{
    // Names path_, which is `shownAs` when one was given and empty for a blank package.
    throw QmError(QStringLiteral("Cannot open \"%1\": %2.").arg(path_, reason));
}

std::shared_ptr<const DocxPackage> DocxPackage::load(const QString &path, const QString &shownAs)
{
    // Errors name `shownAs` when given, so a converted copy is reported under the original file's
    // name.
    const QString name = shownAs.isEmpty() ? path : shownAs;
    if (QFileInfo(path).isDir())
        throw QmError(QStringLiteral("Cannot open \"%1\": it is a folder, not a document.").arg(name));
    QByteArray bytes;
    try {
        // The file is never read past kMaxTotalSize; a read failure is reworded into this class's
        // message.
        bytes = readRegularFile(path, kMaxTotalSize);
    } catch (const EFileReadError &e) {
        throw QmError(QStringLiteral("Cannot open \"%1\": %2.").arg(name, e.reason()));
    }
    return fromBytes(bytes, name);
}

std::shared_ptr<const DocxPackage> DocxPackage::fromBytes(const QByteArray &bytes,
                                                          const QString &path)
{
    // path_ is set before any check, since fail() names it.
    std::shared_ptr<DocxPackage> package(new DocxPackage);
    package->path_ = path;
    package->bytes_ = bytes;
    // A compound file is always refused, with the password message only when it holds an
    // encryption stream.
    if (bytes.startsWith(kOleSignature)) {
        if (isEncrypted(bytes))
            package->fail(QStringLiteral("the document is password-protected"));
        package->fail(QStringLiteral("it is a Word 97-2003 document, not a .docx package"));
    }
    // Only these two zip signatures pass; anything else is refused before libzip sees it.
    if (!bytes.startsWith("PK\x03\x04") && !bytes.startsWith("PK\x05\x06"))
        package->fail(QStringLiteral("it is not a Word document"));

    package->archive_ = openArchive(package->bytes_);
    // The archive reads from the package's own copy of the bytes, which lives exactly as long as
    // the archive.
    if (!package->archive_)
        package->fail(QStringLiteral("the zip package is damaged"));
    package->checkSizes();
    package->findMainPart();
    return package;
}

std::shared_ptr<const DocxPackage> DocxPackage::blank()
{
    QString error;
    // If the build fails, `bytes` is empty and fromBytes refuses it as not a Word document.
    const QByteArray bytes = buildZip(
        [](zip_t *archive) {
            // Static, because addBuffer does not copy: the buffers must still exist at zip_close,
            // which buildZip calls after this lambda has returned.
            static const QByteArray parts[][2] = {
                {"[Content_Types].xml", kBlankContentTypes},
                {"_rels/.rels", kBlankRootRels},
                {"word/document.xml", kBlankDocument},
                {"word/_rels/document.xml.rels", kBlankDocumentRels},
                {"word/styles.xml", kBlankStyles},
            };
            for (const auto &part : parts) {
                if (!addBuffer(archive, part[0].constData(), part[1]))
                    return false;
            }
            return true;
        },
        error);
    return fromBytes(bytes, QString());
}

void DocxPackage::checkSizes() const
{
    // Every entry is checked from the central directory alone; nothing is decompressed here.
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count > kMaxEntries)
        fail(QStringLiteral("the package has too many entries to open safely"));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive_, zip_uint64_t(i), 0, &st) != 0)
            fail(QStringLiteral("the zip package is damaged"));
        const QString name = QString::fromUtf8(st.name);
        if (leavesPackage(name))
            fail(QStringLiteral("the zip package is damaged (the entry \"%1\" names a place outside it)").arg(name));
        // Zip encryption of any entry counts as a password-protected document.
        if (st.encryption_method != ZIP_EM_NONE)
            fail(QStringLiteral("the document is password-protected"));
        const qint64 size = qint64(st.size);
        // A declared size past the qint64 range turns negative in the cast and is refused like an
        // oversized one.
        if (size > kMaxEntrySize || size < 0)
            fail(QStringLiteral("the entry %1 is too large to open safely").arg(name));
        // The ratio is only checked above kRatioCheckedFrom, so small, highly compressible parts
        // pass. A compressed size of 0 counts as 1, which avoids dividing by zero. The division is
        // integral, so 1000 bytes from 3 gives 333.
        if (size > kRatioCheckedFrom && size / std::max<qint64>(qint64(st.comp_size), 1) > kMaxRatio)
            fail(QStringLiteral("the entry %1 is compressed too strongly to open safely").arg(name));
        // The total counts declared sizes, so its limit holds before anything is read.
        total += size;
        if (total > kMaxTotalSize)
            fail(QStringLiteral("the package is too large to open safely"));
    }
}

void DocxPackage::findMainPart()
{
    // The first internal officeDocument relationship of the package wins; without one the usual
    // name is assumed.
    for (const Relationship &rel : relationships(QString())) {
        if (!rel.external && rel.type.endsWith(QLatin1String("/officeDocument"))) {
            mainPart_ = rel.target;
            break;
        }
    }
    if (mainPart_.isEmpty())
        mainPart_ = QStringLiteral("word/document.xml");
    // Found with letter case ignored if need be, so a relationship to "word/document.xml" still
    // finds an entry "Word/Document.xml".
    const qint64 index = locate(mainPart_);
    if (index < 0)
        fail(QStringLiteral("the package holds no %1").arg(mainPart_));
    // Named as the zip names it, so a save replaces that very entry.
    mainPart_ = QString::fromUtf8(zip_get_name(archive_, zip_uint64_t(index), 0));
    // Read once here and kept; the document relationships of clones come from this copy.
    documentRelationships_ = relationships(mainPart_);
}

// Part names compare without regard to letter case in a package.
qint64 DocxPackage::locate(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    // The exact spelling is tried first, so when two entries differ only in case, the one named
    // exactly wins.
    const zip_int64_t exact = zip_name_locate(archive_, utf8.constData(), 0);
    return exact >= 0 ? exact : zip_name_locate(archive_, utf8.constData(), ZIP_FL_NOCASE);
}

bool DocxPackage::contains(const QString &name) const
{
    // The mutex serialises every use of archive_, which copies of a document on several threads
    // share. locate() itself takes no lock, so callers outside this class reach it only through
    // contains() and read().
    const std::lock_guard lock(mutex_);
    return locate(name) >= 0;
}

std::optional<QByteArray> DocxPackage::read(const QString &name) const
{
    const std::lock_guard lock(mutex_);
    const zip_int64_t index = locate(name);
    // A missing part is not an error; only a damaged or encrypted one throws, and the lock is
    // released as the exception leaves.
    if (index < 0)
        return std::nullopt;
    zip_stat_t st;
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0)
        fail(QStringLiteral("the zip package is damaged"));
    zip_file_t *file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) {
        // An entry that needs a password, which checkSizes normally refuses already, is reported
        // as password protection rather than damage.
        if (zip_error_code_zip(zip_get_error(archive_)) == ZIP_ER_NOPASSWD)
            fail(QStringLiteral("the document is password-protected"));
        fail(QStringLiteral("the zip package is damaged"));
    }
    // The declared size may lie: never read more than it, and check that the
    // stream really ends there.
    QByteArray data;
    // st.size was bounded by kMaxEntrySize in checkSizes, so this allocation is bounded too.
    data.resize(qsizetype(st.size));
    const zip_int64_t got = zip_fread(file, data.data(), st.size);
    char extra;
    // Reading one byte past the declared size must yield nothing; any more data means the stream
    // is longer than declared.
    const zip_int64_t more = got == zip_int64_t(st.size) ? zip_fread(file, &extra, 1) : 0;
    zip_fclose(file);
    if (got != zip_int64_t(st.size) || more != 0)
        fail(QStringLiteral("the entry %1 of the zip package is damaged").arg(name));
    return data;
}

QByteArray DocxPackage::assemble(const std::map<QString, QByteArray> &replaced,
                                 const QString &path) const
{
    // Worked out on the first save and reused by every later one.
    const SaveChanges &changes = saveChanges();
    const std::set<QString> &dropped = changes.dropped;
    std::map<QString, QByteArray> parts = replaced;
    // std::map::insert keeps existing keys, so a part from `replaced` is never overwritten by the
    // save changes.
    parts.insert(changes.parts.begin(), changes.parts.end());   // the given parts win
    // A second archive of its own over bytes_, so copying neither locks nor moves the shared
    // archive_ that read() uses.
    zip_t *source = openArchive(bytes_);
    if (!source)
        throw QmError(QStringLiteral("Cannot write \"%1\": the template's package cannot be read again.").arg(path));
    QString error;
    const QByteArray bytes = buildZip(
        [&](zip_t *out) {
            const zip_int64_t count = zip_get_num_entries(source, 0);
            for (zip_int64_t i = 0; i < count; ++i) {
                zip_stat_t st;
                if (zip_stat_index(source, zip_uint64_t(i), 0, &st) != 0)
                    return false;
                // Dropped names are lower case, so the entry's name is lowered before the lookup;
                // a dropped entry is left out of the new package entirely.
                if (dropped.count(QString::fromUtf8(st.name).toLower()))
                    continue;
                // Looked up by the entry's exact name. mainPart_ holds the zip's own spelling, so
                // the main part always finds its entry.
                const auto hit = parts.find(QString::fromUtf8(st.name));
                if (hit != parts.end()) {
                    if (!addBuffer(out, st.name, hit->second))
                        return false;
                    continue;
                }
                const QByteArray name(st.name);
                // A folder entry is recreated empty.
                if (name.endsWith('/')) {
                    if (zip_dir_add(out, st.name, ZIP_FL_ENC_UTF_8) < 0)
                        return false;
                    continue;
                }
                // Deflated and stored entries are copied as their compressed
                // bytes; anything else is recompressed from its content.
                const bool raw = st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE;
                // With ZIP_FL_COMPRESSED the source yields the entry's compressed bytes, from
                // offset 0 to its end (-1).
                zip_source_t *src = zip_source_zip(out, source, zip_uint64_t(i),
                                                   raw ? ZIP_FL_COMPRESSED : 0, 0, -1);
                if (!src)
                    return false;
                const zip_int64_t added = zip_file_add(out, st.name, src, ZIP_FL_ENC_UTF_8);
                if (added < 0) {
                    zip_source_free(src);
                    return false;
                }
                // Declaring the entry's original method lets libzip store the copied bytes as they
                // are instead of compressing them again.
                if (raw && zip_set_file_compression(out, zip_uint64_t(added), st.comp_method, 0) != 0)
                    return false;
                // The original modification time is kept; if setting it fails, the entry keeps
                // libzip's default time.
                zip_file_set_mtime(out, zip_uint64_t(added), st.mtime, 0);
            }
            return true;
        },
        error);
    // The zip sources read from `source` until `out` is closed inside buildZip, so it can only be
    // discarded now.
    zip_discard(source);
    // buildZip returns empty bytes only on failure, and then `error` says why.
    if (bytes.isEmpty())
        throw QmError(QStringLiteral("Cannot write \"%1\": %2.").arg(path, error));
    return bytes;
}

const DocxPackage::SaveChanges &DocxPackage::saveChanges() const
{
    // std::call_once computes the changes once, even when several threads save copies of one
    // document at the same time. Later calls return the stored result.
    std::call_once(saveChangesOnce_, [this] {
        SaveChanges changes;
        changes.dropped = macroParts();
        const QString typesPart = QStringLiteral("[Content_Types].xml");
        // Worked out even when nothing is dropped, because the main part's declared type may still
        // need correcting.
        const QByteArray types = documentContentTypes(changes.dropped);
        if (!types.isEmpty())
            changes.parts[typesPart] = types;
        const QString mainRels = relationshipsPart(mainPart_);
        // Only the main part's relationships are pruned, and only when something is dropped.
        if (!changes.dropped.empty()) {
            const QByteArray rels = withoutRelationshipsTo(mainRels, changes.dropped);
            if (!rels.isEmpty())
                changes.parts[mainRels] = rels;
        }
        saveChanges_ = std::move(changes);
    });
    return saveChanges_;
}

void DocxPackage::write(const QString &path, const std::map<QString, QByteArray> &replaced) const
{
    writeBytes(path, assemble(replaced, path));
}

std::vector<DocxPackage::Relationship> DocxPackage::relationships(const QString &part) const
{
    std::vector<Relationship> out;
    const QString folder = folderOf(part);
    const QString relsPart = relationshipsPart(part);
    const auto bytes = read(relsPart);
    pugi::xml_document rels;
    // A relationships part that is missing or malformed gives an empty list, not an error.
    if (!bytes || !docx::parse(rels, *bytes, path_, relsPart).isEmpty())
        return out;
    for (pugi::xml_node r : rels.document_element().children()) {
        if (r.type() != pugi::node_element)
            continue;
        Relationship rel;
        rel.id = docx::attr(r, "Id");
        rel.type = docx::attr(r, "Type");
        rel.target = docx::attr(r, "Target");
        rel.external = QByteArray(r.attribute("TargetMode").value()) == "External";
        if (!rel.external) {
            const QString target = QUrl::fromPercentEncoding(rel.target.toUtf8());
            // Internal targets are percent-decoded and made package paths. From
            // "word/document.xml", "media/a.png" becomes "word/media/a.png" and
            // "../customXml/item1.xml" becomes "customXml/item1.xml". "/word/x.xml" becomes
            // "word/x.xml". External targets stay as written.
            rel.target = target.startsWith(QLatin1Char('/')) ? QDir::cleanPath(target.mid(1))
                                                            : QDir::cleanPath(folder + target);
        }
        out.push_back(rel);
    }
    return out;
}

// The VBA project of a macro-enabled file, the parts it refers to and its
// relationships, as lower-case part names.
std::set<QString> DocxPackage::macroParts() const
{
    std::set<QString> parts;
    std::vector<QString> pending;
    // The walk starts from the main part's vbaProject relationships and every override declaring a
    // VBA content type, then follows each part's internal relationships.
    for (const Relationship &rel : documentRelationships()) {
        if (!rel.external && rel.type.endsWith(QLatin1String("/vbaProject")))
            pending.push_back(rel.target);
    }
    const QString typesPart = QStringLiteral("[Content_Types].xml");
    if (const auto types = read(typesPart)) {
        pugi::xml_document doc;
        if (docx::parse(doc, *types, path_, typesPart).isEmpty()) {
            for (pugi::xml_node o : doc.document_element().children()) {
                const QByteArray type(o.attribute("ContentType").value());
                if (!std::strcmp(localName(o.name()), "Override") && (type == kVbaProjectType || type == kVbaDataType))
                    pending.push_back(partNameOf(o));
            }
        }
    }
    while (!pending.empty()) {
        const QString part = pending.back();
        pending.pop_back();
        // Each name is recorded lower case before the existence check, so a missing part is still
        // dropped but not followed. The set also stops the walk from looping on parts that refer
        // to each other.
        if (!parts.insert(part.toLower()).second || !contains(part))
            continue;
        // The part's own relationships part is dropped along with it.
        parts.insert(relationshipsPart(part).toLower());
        for (const Relationship &rel : relationships(part)) {
            if (!rel.external)
                pending.push_back(rel.target);
        }
    }
    return parts;
}

// The content types with the main part declared a document and the dropped
// parts left out; empty when nothing needs to change.
QByteArray DocxPackage::documentContentTypes(const std::set<QString> &dropped) const
{
    const QString typesPart = QStringLiteral("[Content_Types].xml");
    const auto bytes = read(typesPart);
    pugi::xml_document doc;
    if (!bytes || !docx::parse(doc, *bytes, path_, typesPart).isEmpty())
        return {};
    bool changed = false;
    const QString main = mainPart_.toLower();
    // `next` is taken first because removing `o` unlinks it from its siblings.
    for (pugi::xml_node o = doc.document_element().first_child(); o;) {
        const pugi::xml_node next = o.next_sibling();
        const char *kind = localName(o.name());
        if (!std::strcmp(kind, "Override")) {
            const QString part = partNameOf(o);
            pugi::xml_attribute type = o.attribute("ContentType");
            if (dropped.count(part)) {
                o.parent().remove_child(o);
                changed = true;
            } else if (part == main && std::strcmp(type.value(), kDocumentMainType) != 0) {
                type = kDocumentMainType;
                changed = true;
            }
        } else if (!std::strcmp(kind, "Default") && !dropped.empty()
                   && QByteArray(o.attribute("ContentType").value()) == kVbaProjectType) {
            o.parent().remove_child(o);
            changed = true;
        }
        o = next;
    }
    return changed ? docx::serialize(doc) : QByteArray();
}

// The relationships part without the relationships to dropped parts; empty
// when nothing needs to change.
QByteArray DocxPackage::withoutRelationshipsTo(const QString &relsPart, const std::set<QString> &dropped) const
{
    const auto bytes = read(relsPart);
    pugi::xml_document doc;
    if (!bytes || !docx::parse(doc, *bytes, path_, relsPart).isEmpty())
        return {};
    bool changed = false;
    // The ids come from the main part's relationships read at load, so this prunes only that
    // part's relationships file; each id removes the first element carrying it.
    for (const Relationship &rel : documentRelationships_) {
        if (rel.external || !dropped.count(rel.target.toLower()))
            continue;
        const QByteArray id = rel.id.toUtf8();
        for (pugi::xml_node r : doc.document_element().children()) {
            if (id == r.attribute("Id").value()) {
                r.parent().remove_child(r);
                changed = true;
                break;
            }
        }
    }
    return changed ? docx::serialize(doc) : QByteArray();
}

QString DocxPackage::documentPart(const QString &kind, const QString &fallback) const
{
    // The first internal relationship of the main part whose type ends in "/" and `kind`, such as
    // "styles". Without one, `fallback` is returned unchanged.
    for (const Relationship &rel : documentRelationships()) {
        if (!rel.external && rel.type.endsWith(QLatin1Char('/') + kind))
            return rel.target;
    }
    return fallback;
}
