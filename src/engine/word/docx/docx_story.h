#pragma once
// One story of a .docx package edited in place (pugixml): the main story of
// the body, a header or footer part, the footnotes or endnotes part, or one
// text box. The story's text and the map from positions to the XML are kept
// in step with every edit.
//
// Besides the rules of StoryText:
// - the final paragraph mark and a cell's last paragraph mark stay: a range
//   ending after them is shortened, and an insertion at length() goes before
//   the final mark;
// - a range that crosses a cell or row end, joins paragraphs of different
//   cells or notes, or removes the end of a section, cannot be replaced
//   (QmError); find() never matches such a stretch, nor one holding a shape
//   with a text box;
// - a position inside a surrogate pair is widened to the whole character;
// - w:sym reads as its character code, w:noBreakHyphen as 0x1E,
//   w:softHyphen as 0x1F, a column break as 0x0E and a footnote or endnote
//   reference as 0x02, as a word processor's text gives them;
// - formatAt, setFormat, replace and find cost O(log n) plus the runs they
//   touch (the first find of a text also indexes the original text once);
//   text() is O(n).

#include "engine/word/story_document.h"
#include "engine/word/story_index.h"

#include <QString>
#include <functional>
#include <optional>
#include <pugixml.hpp>

class DocxStyles;

class DocxStory : public StoryText {
public:
    // Reads the story under `root` (w:body, w:hdr, w:ftr, w:footnotes,
    // w:endnotes or w:txbxContent), adding a final paragraph mark when it
    // lacks one. A notes part without notes has no text at all.
    // `fileName` names the document in errors.
    DocxStory(pugi::xml_node root, const DocxStyles &styles, const QString &fileName);
    // The same story read from a copy of `twin`'s XML made while `twin` was
    // unedited: its text and search index are shared, not built again.
    DocxStory(pugi::xml_node root, const DocxStyles &styles, const QString &fileName, const DocxStory &twin);

    QString text() const override;
    int length() const override;
    CharFormat formatAt(int pos) const override;
    void setFormat(int start, int end, const FormatChange &change) override;
    void replace(int start, int end, const QString &value) override;
    int find(const QString &needle, int from, int to) const override;

    pugi::xml_node root() const { return root_; }
    // Called after every edit (to keep a copy of the story in step).
    void setOnEdit(std::function<void()> onEdit) { onEdit_ = std::move(onEdit); }

    // What one character position stands on in the XML.
    struct Atom {
        enum Kind : unsigned char { Text, Object, Mark, CellEnd, RowEnd };
        Atom() = default;
        Atom(Kind k, pugi::xml_node n) : kind(k), node(n) {}

        Kind kind = Text;
        // Mark: whether the paragraph's start and its end lie in a field's
        // instructions, where new text would be hidden.
        bool startInCode = false;
        bool endInCode = false;
        // Text: the w:t; Object: the run element; Mark: the w:p; CellEnd and
        // RowEnd: the paragraph that ends last before them (may be null).
        pugi::xml_node node;
    };

private:
    void replaceText(int start, int end, const QString &value);
    const Atom &atomAt(int pos) const;
    void cut(int pos);
    // The atoms from `start` to `end`, which must both be cuts.
    std::vector<Atom> atomsBetween(int start, int end) const;
    void splitRunBefore(pugi::xml_node element);
    pugi::xml_node propertiesOf(const Atom &atom) const;
    pugi::xml_node paragraphOf(const Atom &atom) const;
    void widenToCharacters(int &start, int &end) const;
    pugi::xml_node placeNewRun(int start);
    void joinParagraphs(const std::vector<pugi::xml_node> &joined, pugi::xml_node survivor);

    pugi::xml_node root_;
    const DocxStyles &styles_;
    QString fileName_;
    LengthTree<Atom> atoms_;
    StoryIndex index_;
    std::function<void()> onEdit_;
    // The font the last setFormat gave a stretch, until the text changes:
    // text put in place of that stretch takes it in the slots it needs.
    struct FontSet {
        int start;
        int end;
        QString name;
    };
    std::optional<FontSet> fontSet_;
};
