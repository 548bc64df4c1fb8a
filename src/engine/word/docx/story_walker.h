#pragma once
// Walks a story in text order and reports what makes its text: run text, one-character run elements, paragraph marks and
// the ends of table cells and rows. The one place that decides what counts
// as text: deleted revisions, field instructions, mc:Fallback branches and
// the content of other stories (text boxes, notes) are passed over.

#include <QString>
#include <pugixml.hpp>

class StoryVisitor {
public:
    virtual ~StoryVisitor() = default;
    // A w:t element and its text (control characters read as spaces).
    virtual void text(pugi::xml_node t, const QString &text) = 0;
    // A run element that stands for one character `ch` (tab, break, picture...).
    virtual void object(pugi::xml_node element, QChar ch) = 0;
    // `inFieldCode`: whether that point lies in a complex field's
    // instructions, where text typed would be no text of the story.
    virtual void paragraphStart(pugi::xml_node, bool /*inFieldCode*/) {}
    virtual void paragraphEnd(pugi::xml_node p, bool inFieldCode) = 0;
    virtual void tableStart(pugi::xml_node) {}
    virtual void cellStart(pugi::xml_node) {}
    // `lastParagraph` is the paragraph that ended last (null if none).
    virtual void cellEnd(pugi::xml_node tc, pugi::xml_node lastParagraph) = 0;
    virtual void rowEnd(pugi::xml_node tr, pugi::xml_node lastParagraph) = 0;
    virtual void tableEnd(pugi::xml_node) {}
};

// Walks the story under `root`: the blocks of a w:body, w:hdr, w:ftr or
// w:txbxContent, or the notes of a w:footnotes or w:endnotes one after the
// other. Throws QmError naming `fileName` when the elements nest too deeply
// to walk safely. Returns whether the story ends inside a field's
// instructions (a field that never ends).
bool walkStory(pugi::xml_node root, StoryVisitor &visitor, const QString &fileName);

// Whether a w:footnote or w:endnote holds a note's text (not a separator).
bool isNoteText(pugi::xml_node note);

// The text of a w:t element as stored, and setting it (with xml:space
// "preserve" where leading or trailing blanks need it).
QString storedText(pugi::xml_node t);
void setStoredText(pugi::xml_node t, const QString &text);
