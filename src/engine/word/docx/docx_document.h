#pragma once
// A .docx document opened for filling: the main story of the main part
// edited in place (pugixml), every other part of the package kept as it was.
//
// Besides the rules of StoryDocument:
// - the final paragraph mark and a cell's last paragraph mark stay: a range
//   ending after them is shortened, and an insertion at length() goes before
//   the final mark;
// - a range that crosses a cell or row end, or joins a paragraph inside a
//   table cell with one outside it, cannot be replaced (QmError);
// - a position inside a surrogate pair is widened to the whole character;
// - clone() is a new document whose original text is the current text;
// - w:sym reads as its character code, w:noBreakHyphen as 0x1E,
//   w:softHyphen as 0x1F, a column break as 0x0E and a footnote or endnote
//   reference as 0x02, as a word processor's text gives them;
// - formatAt, setFormat, replace and find cost O(log n) plus the runs they
//   touch (the first find of a text also indexes the original text once);
//   text() is O(n).

#include "engine/word/story_document.h"
#include "engine/word/story_index.h"

#include <QString>
#include <memory>
#include <pugixml.hpp>

class DocxPackage;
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

    // The current main part (word/document.xml in most packages).
    QByteArray documentXml() const;

    // What one character position stands on in the XML.
    struct Atom {
        enum Kind : unsigned char { Text, Object, Mark, CellEnd, RowEnd };
        Kind kind = Text;
        // Text: the w:t; Object: the run element; Mark: the w:p; CellEnd and
        // RowEnd: the paragraph that ends last before them (may be null).
        pugi::xml_node node;
    };

private:
    DocxDocument(std::shared_ptr<const DocxPackage> package, const QByteArray &documentXml);

    void build();
    const Atom &atomAt(int pos) const;
    void cut(int pos);
    void splitRunBefore(pugi::xml_node element);
    pugi::xml_node propertiesOf(const Atom &atom) const;
    pugi::xml_node paragraphOf(const Atom &atom) const;
    void widenToCharacters(int &start, int &end) const;
    pugi::xml_node placeNewRun(int start);
    void joinParagraphs(const std::vector<pugi::xml_node> &joined, pugi::xml_node survivor);

    std::shared_ptr<const DocxPackage> package_;
    std::unique_ptr<DocxStyles> styles_;
    pugi::xml_document xml_;
    pugi::xml_node body_;
    LengthTree<Atom> atoms_;
    StoryIndex index_;
};
