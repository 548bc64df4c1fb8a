#pragma once
// A .docx document opened for filling: the main story of the main part and
// the other stories (headers and footers, footnotes, endnotes, text boxes)
// edited in place (pugixml), every other part of the package kept as it was.
// The stories follow the rules of DocxStory; clone() is a new document whose
// original text is the current text. It copies the parsed parts and shares
// the package and style sheet, never reading the package again, and may run
// on several threads at once for one document left unchanged.

#include "engine/word/docx/docx_package.h"
#include "engine/word/story_document.h"

#include <QString>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class DocxStory;
class DocxStyles;

class DocxDocument : public StoryDocument {
public:
    // Reads `path` once; throws QmError naming the file (or `shownAs`, when
    // given: the original of a converted copy) and the reason (not a
    // document, damaged zip, malformed XML, no main part,
    // password-protected, past the size limits).
    static std::unique_ptr<DocxDocument> open(const QString &path, const QString &shownAs = {});
    // A new blank document (one empty paragraph).
    static std::unique_ptr<DocxDocument> createBlank();
    ~DocxDocument() override;

    // The file the document was read from, as errors name it (empty for a
    // blank one).
    QString path() const;

    QString text() const override;
    int length() const override;
    CharFormat formatAt(int pos) const override;
    void setFormat(int start, int end, const FormatChange &change) override;
    void replace(int start, int end, const QString &value) override;
    int find(const QString &needle, int from, int to) const override;
    void save(const QString &path) const override;
    void saveAsRtf(const QString &path) const override;
    QByteArray fileBytes(const QString &path) const override;
    QString nativeSuffix() const override { return QStringLiteral("docx"); }
    std::unique_ptr<StoryDocument> clone() const override;

    int storyCount() const override;
    LabelStory storyKind(int index) const override;
    StoryText &story(int index) override;

    // The current main part (word/document.xml).
    QByteArray documentXml() const;

private:
    // A part other than the main one that holds a story.
    struct Part {
        QString name;
        pugi::xml_document xml;
        bool edited = false;   // written back only when edited
        LabelStory kind;
        const DocxStory *story = nullptr;   // null when it has no text
        int textBoxes = 0;
    };
    struct Story {
        LabelStory kind;
        std::unique_ptr<DocxStory> text;
    };

    using Relationships = std::vector<DocxPackage::Relationship>;

    explicit DocxDocument(std::shared_ptr<const DocxPackage> package);
    // A copy of `other` as it now stands, sharing its package and style
    // sheet; only reads `other`.
    DocxDocument(const DocxDocument &other);

    // Returns the size of the part as read.
    qsizetype parsePart(pugi::xml_document &xml, const QString &name) const;
    void addStories();
    void addHeadersAndFooters();
    // The part `name` of the package as a story, when it is there and its
    // root element is `rootName`.
    void addPartStory(const QString &name, const char *rootName, LabelStory kind);
    void addPart(std::unique_ptr<Part> part, const DocxStory *twin);
    // With `other`, a copy of whose parts this document holds: only where
    // `other` found text boxes is looked for them.
    void addTextBoxes(const DocxDocument *other = nullptr);
    const DocxStory *addStory(LabelStory kind, std::unique_ptr<DocxStory> text);
    // The main part and every part edited, as they now stand.
    std::map<QString, QByteArray> currentParts() const;

    std::shared_ptr<const DocxPackage> package_;
    std::shared_ptr<const Relationships> relationships_;   // of the main part
    std::unique_ptr<DocxStyles> styles_;
    pugi::xml_document xml_;
    pugi::xml_node body_;
    std::unique_ptr<DocxStory> main_;
    std::vector<std::unique_ptr<Part>> parts_;
    std::vector<Story> stories_;
    int mainTextBoxes_ = 0;
    qsizetype mainPartSize_ = 0;   // as read, in bytes
};
