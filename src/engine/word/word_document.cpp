/*
 * Wraps one StoryDocument as the object model's Document, moving the bounds of its registered
 * ranges after each replace and keeping a changed flag that edits set and saves clear. Saves pick
 * the format from the argument or the native suffix; PDF and other foreign formats go through
 * LibreOffice. No save may write over the file the document was opened from.
 */
#include "engine/word/word_document.h"

#include "common/qm_error.h"
#include "common/regular_file.h"
#include "engine/word/doc/libreoffice_converter.h"
#include "engine/word/file_output.h"
#include "engine/word/results_folder.h"
#include "engine/word/temporary_files.h"
#include "engine/word/word_application.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

bool isSameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Far above any document LibreOffice makes from a template.
constexpr qint64 kMaxConvertedBytes = 1ll << 30;

// LibreOffice converts the document's own file, written in a private
// folder, to `suffix` (pdf, rtf, docx); the result then takes its place at
// `fileName`.
void writeConverted(const StoryDocument &story, const QString &fileName, const QString &suffix)
{
    // The name marks the folder as this process's, so a later run can remove it if the process
    // dies; QTemporaryDir deletes it on scope exit.
    QTemporaryDir work(temporaryNameTemplate(QDir::tempPath()));
    if (!work.isValid())
        throw QmError(QStringLiteral("Cannot write \"%1\": no temporary folder for the conversion.")
                          .arg(fileName));
    QDir().mkpath(work.filePath(QStringLiteral("out")));
    const QString source = work.filePath(QStringLiteral("document.") + story.nativeSuffix());
    story.save(source);
    const QString converted = convertWithLibreOffice(source, suffix, work.filePath(QStringLiteral("out")));
    // The result is read back under a 1 GiB cap before it replaces fileName.
    writeFileReplacing(fileName, [&](const QString &path) {
        writeBytes(path, readRegularFile(converted, kMaxConvertedBytes));
    });
}

} // namespace

WordDocument::WordDocument(WordApplication *application, std::unique_ptr<StoryDocument> story,
                           const QString &fullName, bool visible)
    : m_application(application), m_story(std::move(story)), m_fullName(fullName),
      m_openedFrom(fullName), m_visible(visible)
{
}

// Ranges still registered outlive the document with a null document pointer.
WordDocument::~WordDocument()
{
    for (WordRange *range : std::as_const(m_ranges))
        range->m_document = nullptr;
}

int WordDocument::CharacterCollection::Count() const
{
    return m_document->story().length();
}

StoryDocument &WordDocument::story() const
{
    if (!m_story)
        throw QmError(QStringLiteral("The document has been closed."));
    return *m_story;
}

WordRange WordDocument::Range()
{
    return WordRange(this, 0, 0, story().length());
}

WordRange WordDocument::Range(int start)
{
    const int length = story().length();
    return Range(start, length);
}

WordRange WordDocument::Range(int start, int end)
{
    // Negative bounds raise; others are clamped, start first: with length 20, Range(10, 3) gives
    // [10, 10) and Range(30, 40) gives [20, 20).
    const int length = story().length();
    if (start < 0 || end < 0)
        throw QmError(QStringLiteral("The range %1 to %2 starts before the document.").arg(start).arg(end));
    start = qMin(start, length);
    end = qBound(start, end, length);
    return WordRange(this, 0, start, end);
}

int WordDocument::StoryCount() const
{
    return story().storyCount();
}

LabelStory WordDocument::StoryKind(int index) const
{
    return story().storyKind(index);
}

WordRange WordDocument::StoryRange(int index)
{
    return WordRange(this, index, 0, story().story(index).length());
}

int WordDocument::replace(int storyIndex, int start, int end, const QString &value,
                          const WordRange *editing)
{
    StoryText &s = story().story(storyIndex);
    // The length change is measured, not taken from value's size, since the story may turn or drop
    // characters it cannot hold.
    const int before = s.length();
    s.replace(start, end, value);
    const int delta = s.length() - before;
    const int newEnd = end + delta;
    // The editing range is left to its caller. A range [5, 10) with replace(3, 7, "ab"): delta -2,
    // newEnd 5; start 5 lies inside and moves to 3, end 10 shifts to 8.
    for (WordRange *r : std::as_const(m_ranges)) {
        if (r == editing || r->m_story != storyIndex)
            continue;
        // Text inserted at a range's start goes before it, at its end after it;
        // a bound inside the replaced stretch moves to its edge.
        if (r->m_start >= end)
            r->m_start += delta;
        else if (r->m_start > start)
            r->m_start = start;
        // When start == end == r->m_end both tests fail, so an insertion at a range's end stays
        // outside it.
        if (r->m_end >= end && r->m_end > start)
            r->m_end += delta;
        else if (r->m_end > start)
            r->m_end = newEnd;
        r->m_end = qMax(r->m_start, r->m_end);
    }
    m_changed = true;
    return newEnd;
}

void WordDocument::setFormat(int storyIndex, int start, int end, const FormatChange &change)
{
    story().story(storyIndex).setFormat(start, end, change);
    m_changed = true;
}

void WordDocument::takeContent(std::unique_ptr<StoryDocument> content, const QString &openedFrom)
{
    m_story = std::move(content);
    // The opened-from file is taken only when none was set.
    if (m_openedFrom.isEmpty())
        m_openedFrom = openedFrom;
    // Ranges keep their story if the new content has it, else fall back to story 0, and are
    // clamped into its length.
    for (WordRange *r : std::as_const(m_ranges)) {
        if (r->m_story >= m_story->storyCount())
            r->m_story = 0;
        const int length = m_story->story(r->m_story).length();
        r->m_start = qMin(r->m_start, length);
        r->m_end = qBound(r->m_start, r->m_end, length);
    }
    m_changed = true;
}

void WordDocument::SaveAs(const QString &fileName, std::optional<int> fileFormat)
{
    const StoryDocument &s = story();
    // Checked before any writing, so the template is never touched.
    if (!m_openedFrom.isEmpty() && isSameFile(fileName, m_openedFrom))
        throw QmError(QStringLiteral("\"%1\" is the template itself; a template is never written.")
                          .arg(fileName));
    const bool nativeRtf = s.nativeSuffix() == QLatin1String("rtf");
    // Without a format an RTF document stays RTF and any other is written as .docx.
    const int format = fileFormat.value_or(nativeRtf ? wdFormatRTF : wdFormatDocumentDefault);
    switch (format) {
    case wdFormatRTF:
        writeFileReplacing(fileName, [&](const QString &path) {
            // Native RTF writes its own bytes, naming fileName in errors; other documents render
            // their main story as RTF.
            if (nativeRtf)
                writeBytes(path, s.fileBytes(fileName));
            else
                s.saveAsRtf(path);
        });
        break;
    case wdFormatXMLDocument:
    case wdFormatDocumentDefault:
        if (nativeRtf)
            throw QmError(QStringLiteral("\"%1\" cannot be written as .docx from an RTF document.")
                              .arg(fileName));
        writeFileReplacing(fileName, [&](const QString &path) { writeBytes(path, s.fileBytes(fileName)); });
        break;
    case wdFormatPDF:
        writeConverted(s, fileName, QStringLiteral("pdf"));
        break;
    default:
        throw QmError(QStringLiteral("\"%1\" cannot be written: file format %2 is not supported.")
                          .arg(fileName, QString::number(format)));
    }
    // Only a completed write renames the document and clears changed; a raise leaves both as they
    // were.
    m_fullName = QFileInfo(fileName).absoluteFilePath();
    m_changed = false;
}

bool WordDocument::SaveAsNew(const QString &fileName)
{
    if (!writeNewFileAt(fileName, story().fileBytes(fileName)))
        return false;
    m_fullName = QFileInfo(fileName).absoluteFilePath();
    m_changed = false;
    return true;
}

void WordDocument::SaveWholeAs(const QString &fileName, const QString &suffix)
{
    const StoryDocument &s = story();
    // The native suffix goes through SaveAs with its default format; any other suffix is converted
    // by LibreOffice.
    if (suffix == s.nativeSuffix()) {
        SaveAs(fileName);
        return;
    }
    if (!m_openedFrom.isEmpty() && isSameFile(fileName, m_openedFrom))
        throw QmError(QStringLiteral("\"%1\" is the template itself; a template is never written.")
                          .arg(fileName));
    writeConverted(s, fileName, suffix);
    m_fullName = QFileInfo(fileName).absoluteFilePath();
    m_changed = false;
}

void WordDocument::Close()
{
    // Raises on a second Close; the content is dropped before Documents is told.
    story();
    m_story.reset();
    m_application->Documents().closed(this);
}

std::unique_ptr<StoryDocument> WordDocument::TakeContent()
{
    story();
    std::unique_ptr<StoryDocument> content = std::move(m_story);
    m_application->Documents().closed(this);
    return content;
}

void WordDocument::Close(bool saveChanges)
{
    // A changed document still named after the file it was opened from raises here, since SaveAs
    // refuses the template, and is then not closed.
    if (saveChanges && m_changed) {
        if (m_fullName.isEmpty())
            throw QmError(QStringLiteral("The new document has no file yet; save it with SaveAs."));
        SaveAs(m_fullName);
    }
    Close();
}

QString WordDocument::fileToShow()
{
    if (!m_fullName.isEmpty() && !m_changed)
        return m_fullName;
    // Otherwise a new file goes to the results folder, named after the opened file's base name (or
    // "Document") and the time as yyyy-MM-dd hh-mm-ss; it becomes the document's name.
    const QString name = m_openedFrom.isEmpty() ? QStringLiteral("Document")
                                                : QFileInfo(m_openedFrom).completeBaseName();
    const QString stem = name + u' '
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    const StoryDocument &s = story();
    m_fullName = writeNewFile(resultsFolder(), stem, s.nativeSuffix(),
                              [&](const QString &path) { s.save(path); });
    m_changed = false;
    return m_fullName;
}
