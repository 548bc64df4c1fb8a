/*
 * Walks a story's XML depth first, in document order, and reports what makes its text to a
 * StoryVisitor. Walker's recursion mirrors the nesting: blocks go to paragraph, inline_ and run,
 * and tables go through rows and cells back to blocks. Each level that calls enter checks a depth
 * that grows by one with each call, so a deeply nested file raises QmError rather than overflowing
 * the stack. The complex-field stack and lastParagraph_ belong to one Walker and carry across
 * paragraphs, cells and notes. A field begun in one paragraph can therefore hide text up to its
 * separate or end in a later one.
 */
#include "engine/word/docx/story_walker.h"

#include "common/qm_error.h"

#include <cstring>
#include <vector>

namespace {

// The limit applies to the depth passed down the walker's calls, not to the raw XML depth, since
// skipped elements are never entered.
constexpr int kMaxDepth = 200;

bool is(pugi::xml_node node, const char *name)
{
    return std::strcmp(node.name(), name) == 0;
}

// The one-character text of a run element, or a null QChar when the element
// adds no text.
QChar objectChar(pugi::xml_node e)
{
    // Example mappings: w:tab and w:ptab give a tab, a page break gives '\f', a column break gives
    // 0x0E, and any other w:br or a w:cr gives '\v'.
    const char *n = e.name();
    if (!std::strcmp(n, "w:tab") || !std::strcmp(n, "w:ptab"))
        return QChar(u'\t');
    if (!std::strcmp(n, "w:br")) {
        const char *type = e.attribute("w:type").value();
        if (!std::strcmp(type, "page"))
            return QChar(u'\f');
        if (!std::strcmp(type, "column"))
            return QChar(0x0E);
        return QChar(u'\v');
    }
    if (!std::strcmp(n, "w:cr"))
        return QChar(u'\v');
    if (!std::strcmp(n, "w:noBreakHyphen"))
        return QChar(0x1E);
    if (!std::strcmp(n, "w:softHyphen"))
        return QChar(0x1F);
    if (!std::strcmp(n, "w:sym")) {
        bool ok = false;
        // w:char is read as hexadecimal. Example: "F0B7" is 0xF0B7, which lies in 0xE000..0xFFFD
        // and is kept, while "D800", a code below 0x20 or an unreadable value gives '?'.
        const uint code = QString::fromUtf8(e.attribute("w:char").value()).toUInt(&ok, 16);
        return ok && code >= 0x20 && code < 0xD800 ? QChar(char16_t(code))
            : ok && code >= 0xE000 && code <= 0xFFFD ? QChar(char16_t(code)) : QChar(u'?');
    }
    // Drawings, pictures, embedded objects and alternate content each count as one 0x01 character;
    // note references count as one 0x02.
    if (!std::strcmp(n, "w:drawing") || !std::strcmp(n, "w:pict") || !std::strcmp(n, "w:object")
        || !std::strcmp(n, "mc:AlternateContent"))
        return QChar(0x01);
    if (!std::strcmp(n, "w:footnoteReference") || !std::strcmp(n, "w:endnoteReference"))
        return QChar(0x02);
    return QChar();
}

class Walker {
public:
    Walker(StoryVisitor &visitor, const QString &fileName)
        : visitor_(visitor), fileName_(fileName) {}

    bool inFieldCode() const { return fieldsInCode_ > 0; }

    // Only mc:Choice is followed inside alternate content, so Fallback branches are never read;
    // other children, such as w:sectPr, are passed over.
    void blocks(pugi::xml_node parent, int depth)
    {
        enter(depth);
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (is(c, "w:p"))
                paragraph(c, depth + 1);
            else if (is(c, "w:tbl"))
                table(c, depth + 1);
            else if (is(c, "w:sdt"))
                blocks(c.child("w:sdtContent"), depth + 1);
            else if (is(c, "w:customXml"))
                blocks(c, depth + 1);
            else if (is(c, "mc:AlternateContent"))
                blocks(c.child("mc:Choice"), depth + 1);
        }
    }

private:
    void enter(int depth)
    {
        // Each level checks before it descends, so at most kMaxDepth nested calls are ever made.
        if (depth > kMaxDepth)
            throw QmError(QStringLiteral("Cannot open \"%1\": its elements are nested too deeply.")
                              .arg(fileName_));
    }

    void paragraph(pugi::xml_node p, int depth)
    {
        // Both calls get the field state at that moment; the two can differ when a field begins or
        // ends inside the paragraph.
        visitor_.paragraphStart(p, inFieldCode());
        inline_(p, depth);
        visitor_.paragraphEnd(p, inFieldCode());
        // Set after paragraphEnd, so a cellEnd or rowEnd that follows sees this paragraph.
        lastParagraph_ = p;
    }

    void inline_(pugi::xml_node parent, int depth)
    {
        enter(depth);
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            const char *n = c.name();
            // w:ins and w:moveTo are descended into, while w:del and w:moveFrom are not in the
            // list, so deleted and moved-away text is never reported. The content of w:fldSimple
            // is its result.
            if (!std::strcmp(n, "w:r"))
                run(c, depth + 1);
            else if (!std::strcmp(n, "w:hyperlink") || !std::strcmp(n, "w:smartTag")
                     || !std::strcmp(n, "w:customXml") || !std::strcmp(n, "w:ins")
                     || !std::strcmp(n, "w:moveTo") || !std::strcmp(n, "w:fldSimple")
                     || !std::strcmp(n, "w:dir") || !std::strcmp(n, "w:bdo"))
                inline_(c, depth + 1);
            else if (!std::strcmp(n, "w:sdt"))
                inline_(c.child("w:sdtContent"), depth + 1);
            else if (!std::strcmp(n, "mc:AlternateContent"))
                inline_(c.child("mc:Choice"), depth + 1);
        }
    }

    void run(pugi::xml_node r, int depth)
    {
        enter(depth);
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            // Text nodes and comments inside a run are passed over.
            if (c.type() != pugi::node_element)
                continue;
            // Field characters are handled even inside field code, so nested fields keep the stack
            // balanced.
            if (is(c, "w:fldChar")) {
                field(c.attribute("w:fldCharType").value());
                continue;
            }
            if (is(c, "w:ruby")) {
                // Only the ruby base text is read; w:rubyText is passed over.
                inline_(c.child("w:rubyBase"), depth + 1);
                continue;
            }
            // Everything else in a field's code, w:instrText included, is suppressed.
            if (inFieldCode())
                continue;
            if (is(c, "w:t")) {
                QString s = storedText(c);
                for (QChar &ch : s) {
                    // Control characters become spaces, so run text never holds the characters
                    // objectChar uses for tabs, breaks and objects.
                    if (ch.unicode() < 0x20)
                        ch = QChar(u' ');
                }
                if (!s.isEmpty())
                    visitor_.text(c, s);
                continue;
            }
            const QChar ch = objectChar(c);
            if (!ch.isNull())
                visitor_.object(c, ch);
        }
    }

    // Complex fields: the code between "begin" and "separate" is no text.
    // Each open field is on the stack (true while in its code); the number
    // of those in their code is counted, so that a document full of fields
    // that never end is still walked in linear time.
    void field(const char *type)
    {
        // Example: begin, begin, separate, end, end pushes two entries (count 2); separate clears
        // the inner one (count 1); the first end pops it; the second pops the outer entry, which
        // is still true (count 0). A separate or end with no open field, and any other type, is
        // ignored.
        if (!std::strcmp(type, "begin")) {
            fields_.push_back(true);
            ++fieldsInCode_;
        } else if (!std::strcmp(type, "separate") && !fields_.empty()) {
            if (fields_.back())
                --fieldsInCode_;
            fields_.back() = false;
        } else if (!std::strcmp(type, "end") && !fields_.empty()) {
            if (fields_.back())
                --fieldsInCode_;
            fields_.pop_back();
        }
    }

    void table(pugi::xml_node tbl, int depth)
    {
        visitor_.tableStart(tbl);
        // rows gets one level more than the table, whose own call did not go through enter.
        rows(tbl, depth + 1);
        visitor_.tableEnd(tbl);
    }

    void rows(pugi::xml_node parent, int depth)
    {
        enter(depth);
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (is(c, "w:tr")) {
                cells(c, depth + 1);
                // Called after all of the row's cells, with the last paragraph of its last cell,
                // or an earlier paragraph if the cells held none.
                visitor_.rowEnd(c, lastParagraph_);
            } else if (is(c, "w:sdt")) {
                rows(c.child("w:sdtContent"), depth + 1);
            } else if (is(c, "w:customXml")) {
                rows(c, depth + 1);
            }
        }
    }

    void cells(pugi::xml_node parent, int depth)
    {
        enter(depth);
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (is(c, "w:tc")) {
                visitor_.cellStart(c);
                blocks(c, depth + 1);
                // When the cell held no paragraph, lastParagraph_ is still the one that ended
                // before the cell, or null.
                visitor_.cellEnd(c, lastParagraph_);
            } else if (is(c, "w:sdt")) {
                cells(c.child("w:sdtContent"), depth + 1);
            } else if (is(c, "w:customXml")) {
                cells(c, depth + 1);
            }
        }
    }

    StoryVisitor &visitor_;
    // Held by reference; the Walker lives only inside walkStory, while the caller's string is
    // alive.
    const QString &fileName_;
    // One entry for each open field, true while that field is still in its code.
    std::vector<bool> fields_;
    int fieldsInCode_ = 0;
    pugi::xml_node lastParagraph_;
};

} // namespace

// One Walker serves the whole story, so a field left open in one note still suppresses text in the
// notes after it.
bool walkStory(pugi::xml_node root, StoryVisitor &visitor, const QString &fileName)
{
    Walker walker(visitor, fileName);
    if (!is(root, "w:footnotes") && !is(root, "w:endnotes")) {
        walker.blocks(root, 0);
        return walker.inFieldCode();
    }
    for (pugi::xml_node note = root.first_child(); note; note = note.next_sibling()) {
        // Separator and continuation notes are skipped; each note's blocks start at depth 1.
        if (isNoteText(note))
            walker.blocks(note, 1);
    }
    return walker.inFieldCode();
}

bool isNoteText(pugi::xml_node note)
{
    if (!is(note, "w:footnote") && !is(note, "w:endnote"))
        return false;
    const char *type = note.attribute("w:type").value();
    // An absent w:type reads as an empty string and counts as a normal note, like an explicit
    // "normal".
    return !*type || !std::strcmp(type, "normal");
}

QString storedText(pugi::xml_node t)
{
    pugi::xml_node first = t.first_child();
    // Quick path for the usual single text child. Otherwise text and CDATA are joined in order,
    // and comments or processing instructions kept by the parse options are left out.
    if (first && !first.next_sibling() && first.type() == pugi::node_pcdata)
        return QString::fromUtf8(first.value());
    QString s;
    for (pugi::xml_node c = first; c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            s += QString::fromUtf8(c.value());
    }
    return s;
}

void setStoredText(pugi::xml_node t, const QString &text)
{
    pugi::xml_node first = t.first_child();
    // Any other content (several children, CDATA, a comment) is replaced by one plain text node.
    if (!first || first.next_sibling() || first.type() != pugi::node_pcdata) {
        while (t.first_child())
            t.remove_child(t.first_child());
        first = t.append_child(pugi::node_pcdata);
    }
    const QByteArray utf8 = text.toUtf8();
    first.set_value(utf8.constData());
    const bool blankEdge = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    // xml:space is added only when it is missing; an existing value is never changed or removed,
    // even when the new text has no blank edges.
    if (blankEdge && !t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
}
