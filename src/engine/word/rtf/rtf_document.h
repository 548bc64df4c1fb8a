#pragma once
// An RTF document seen through its stories: the main one, then headers and
// footers, footnotes, endnotes and text boxes. It works on the file's own
// bytes: reading maps every character to the bytes behind it, and writing
// keeps every byte outside the edited stretches as it was.

#include "engine/word/story_document.h"

#include <QByteArray>
#include <memory>
#include <vector>

struct RtfContent;
class RtfEdits;
class RtfStoryEditor;

class RtfDocument : public StoryDocument {
public:
    // Reads the RTF file at `path`; throws QmError naming the file and the
    // reason when it cannot be read or is not RTF.
    explicit RtfDocument(const QString &path);
    // Reads RTF bytes held in memory; `name` is the file named in errors.
    RtfDocument(const QByteArray &data, const QString &name);
    RtfDocument(const RtfDocument &other);
    ~RtfDocument() override;

    // Whether `data` starts as an RTF file does ("{\rtf", blanks allowed before).
    static bool looksLikeRtf(const QByteArray &data);

    QString text() const override;
    int length() const override;
    CharFormat formatAt(int pos) const override;
    void setFormat(int start, int end, const FormatChange &change) override;
    void replace(int start, int end, const QString &value) override;
    int find(const QString &needle, int from, int to) const override;
    void save(const QString &path) const override;
    QByteArray fileBytes(const QString &) const override { return toRtf(); }
    void saveAsRtf(const QString &path) const override;
    QString nativeSuffix() const override { return QStringLiteral("rtf"); }
    std::unique_ptr<StoryDocument> clone() const override;

    int storyCount() const override;
    LabelStory storyKind(int index) const override;
    StoryText &story(int index) override;

    // The document's current bytes, as save() writes them.
    QByteArray toRtf() const;

private:
    void read(const QByteArray &data, const QString &name);

    std::shared_ptr<const RtfContent> m_content;
    std::unique_ptr<RtfEdits> m_edits;
    std::vector<std::unique_ptr<RtfStoryEditor>> m_stories;   // story 1 onwards
};
