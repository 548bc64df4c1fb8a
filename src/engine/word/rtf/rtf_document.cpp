/*
 * Opens an RTF document, either from a file of at most 1 GiB or from memory, and edits it story by
 * story. Reading checks the header and the size, then parses the data once into shared read-only
 * content. The main story then gets an RtfEdits and each other story an RtfStoryEditor, all
 * pointing at that content. Writing gathers the edits of every story, main first, and hands them
 * with the content to writeRtf.
 */
#include "engine/word/rtf/rtf_document.h"

#include "common/qm_error.h"
#include "common/regular_file.h"
#include "engine/word/file_output.h"
#include "engine/word/rtf/rtf_content.h"
#include "engine/word/rtf/rtf_edits.h"
#include "engine/word/rtf/rtf_story.h"
#include "engine/word/rtf/rtf_writer.h"

#include <QFile>
#include <QDir>

namespace {

// As large a template as a .docx may be.
constexpr qint64 kMaxFileBytes = 1ll << 30;

} // namespace

RtfDocument::RtfDocument(const QString &path)
{
    read(readRegularFile(path, kMaxFileBytes), path);
}

RtfDocument::RtfDocument(const QByteArray &data, const QString &name)
{
    read(data, name);
}

// A copy shares the read-only content and copy-constructs the main story's edits and each story
// editor.
RtfDocument::RtfDocument(const RtfDocument &other)
    : m_content(other.m_content), m_edits(std::make_unique<RtfEdits>(*other.m_edits))
{
    for (const auto &story : other.m_stories)
        m_stories.push_back(std::make_unique<RtfStoryEditor>(*story));
}

RtfDocument::~RtfDocument() = default;

bool RtfDocument::looksLikeRtf(const QByteArray &data)
{
    qsizetype i = 0;
    // Leading spaces, tabs and line breaks are skipped.
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r'
                               || data[i] == '\n'))
        ++i;
    const QByteArrayView rest = QByteArrayView(data).sliced(i);
    // The header must not be followed by a letter. "{\rtf1" and a bare "{\rtf" pass, but "{\rtfx"
    // is a different control word and fails.
    return rest.startsWith("{\\rtf")
        && !(rest.size() > 5 && ((rest[5] >= 'a' && rest[5] <= 'z') || (rest[5] >= 'A' && rest[5] <= 'Z')));
}

void RtfDocument::read(const QByteArray &data, const QString &name)
{
    if (!looksLikeRtf(data))
        throw QmError(QStringLiteral("The file %1 is not an RTF document.")
                          .arg(QDir::toNativeSeparators(name)));
    // Unit byte offsets are quint32, so the data must stay below UINT32_MAX bytes.
    if (data.size() >= qsizetype(UINT32_MAX))
        throw QmError(QStringLiteral("The file %1 is too large to open.")
                          .arg(QDir::toNativeSeparators(name)));
    // readRtf does not throw, so depth is checked on its result.
    m_content = std::make_shared<const RtfContent>(readRtf(data));
    if (m_content->tooDeep)
        throw QmError(QStringLiteral("The file %1 nests its groups more than %2 levels deep.")
                          .arg(QDir::toNativeSeparators(name)).arg(kMaxRtfGroupDepth));
    // The editors are built after m_content, since each holds a reference to it.
    m_edits = std::make_unique<RtfEdits>(m_content);
    for (const RtfStory &story : m_content->stories)
        m_stories.push_back(std::make_unique<RtfStoryEditor>(m_content, story));
}

QString RtfDocument::text() const { return m_edits->text(); }

int RtfDocument::length() const { return m_edits->length(); }

CharFormat RtfDocument::formatAt(int pos) const { return m_edits->formatAt(pos); }

void RtfDocument::setFormat(int start, int end, const FormatChange &change)
{
    m_edits->setFormat(start, end, change);
}

void RtfDocument::replace(int start, int end, const QString &value)
{
    // The value passes through rtfStoryValue first, because the edits take only characters a story
    // can hold.
    m_edits->replace(start, end, rtfStoryValue(value));
}

int RtfDocument::find(const QString &needle, int from, int to) const
{
    return m_edits->find(needle, from, to);
}

int RtfDocument::storyCount() const { return 1 + int(m_stories.size()); }

LabelStory RtfDocument::storyKind(int index) const
{
    // Story 0 is the main story, which has a default-constructed kind.
    if (index == 0)
        return {};
    // Valid indices run from 0 to the number of other stories; index 1 is m_stories[0].
    if (index < 0 || index > int(m_stories.size()))
        throw QmError(QStringLiteral("The document has no story %1.").arg(index));
    return m_content->stories[size_t(index - 1)].kind;
}

StoryText &RtfDocument::story(int index)
{
    // The document itself is the StoryText of its main story.
    if (index == 0)
        return *this;
    if (index < 0 || index > int(m_stories.size()))
        throw QmError(QStringLiteral("The document has no story %1.").arg(index));
    return *m_stories[size_t(index - 1)];
}

QByteArray RtfDocument::toRtf() const
{
    // The main story's edits come first; each story editor then adds its own through collect().
    std::vector<const RtfEdits *> edits{m_edits.get()};
    for (const auto &story : m_stories)
        story->collect(edits);
    return writeRtf(*m_content, edits);
}

void RtfDocument::save(const QString &path) const
{
    writeBytes(path, toRtf());
}

// The native format is already RTF.
void RtfDocument::saveAsRtf(const QString &path) const { save(path); }

std::unique_ptr<StoryDocument> RtfDocument::clone() const
{
    return std::make_unique<RtfDocument>(*this);
}
