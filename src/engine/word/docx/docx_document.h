#pragma once
// A .docx document opened for filling: the main story of the main part and
// the other stories (headers and footers, footnotes, endnotes, text boxes)
// edited in place (pugixml), every other part of the package kept as it was.
// The stories follow the rules of DocxStory; clone() is a new document whose
// original text is the current text.

#include "engine/word/story_document.h"

#include <QString>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class DocxPackage;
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
    };
    struct Story {
        LabelStory kind;
        std::unique_ptr<DocxStory> text;
    };

    // `edited` holds parts whose current content replaces the package's.
    DocxDocument(std::shared_ptr<const DocxPackage> package,
                 const std::map<QString, QByteArray> &edited);

    using PartMap = std::map<QString, QByteArray>;
    void parsePart(pugi::xml_document &xml, const QString &name, const PartMap &edited) const;
    void addHeadersAndFooters(const PartMap &edited);
    void addPartStory(const QString &name, const char *rootName, LabelStory kind,
                      const PartMap &edited);
    void addTextBoxes();
    void addStory(LabelStory kind, std::unique_ptr<DocxStory> text);
    // The main part and every part edited, as they now stand.
    PartMap currentParts() const;

    std::shared_ptr<const DocxPackage> package_;
    std::unique_ptr<DocxStyles> styles_;
    pugi::xml_document xml_;
    pugi::xml_node body_;
    std::unique_ptr<DocxStory> main_;
    std::vector<std::unique_ptr<Part>> parts_;
    std::vector<Story> stories_;
};
