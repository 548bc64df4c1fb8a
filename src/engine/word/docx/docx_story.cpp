#include "engine/word/docx/docx_story.h"

#include "common/qm_error.h"
#include "engine/word/docx/docx_styles.h"
#include "engine/word/docx/docx_xml.h"
#include "engine/word/docx/run_properties.h"
#include "engine/word/docx/story_walker.h"

#include <algorithm>
#include <cstring>

namespace {

bool isElement(pugi::xml_node n, const char *name)
{
    return std::strcmp(n.name(), name) == 0;
}

// The element within which paragraphs can be joined: the innermost table
// cell or note holding the paragraph, else the story itself (null).
pugi::xml_node joinScope(pugi::xml_node p)
{
    for (pugi::xml_node n = p.parent(); n; n = n.parent()) {
        if (isElement(n, "w:tc") || isElement(n, "w:footnote") || isElement(n, "w:endnote")
            || isElement(n, "w:txbxContent"))
            return n;
    }
    return {};
}

// Whether the paragraph carries a section's properties (it ends a section).
bool endsSection(pugi::xml_node p)
{
    return bool(p.child("w:pPr").child("w:sectPr"));
}

// The paragraph a story's final mark is added to when its text does not end
// with one: a new last paragraph of the body (before its section
// properties), of the last note, or of the part.
pugi::xml_node newFinalParagraph(pugi::xml_node root)
{
    if (isElement(root, "w:body")) {
        const pugi::xml_node sectPr = root.child("w:sectPr");
        return sectPr ? root.insert_child_before("w:p", sectPr) : root.append_child("w:p");
    }
    if (isElement(root, "w:footnotes") || isElement(root, "w:endnotes")) {
        for (pugi::xml_node note = root.last_child(); note; note = note.previous_sibling()) {
            if (isNoteText(note))
                return note.append_child("w:p");
        }
        return {};
    }
    return root.append_child("w:p");
}

// Builds the atom sequence and the text of the main story.
class AtomBuilder : public StoryVisitor {
public:
    using Atom = DocxStory::Atom;

    AtomBuilder(LengthTree<Atom> &atoms, QString &text) : atoms_(atoms), text_(text) {}

    void text(pugi::xml_node t, const QString &s) override
    {
        add({Atom::Text, t}, s);
    }
    void object(pugi::xml_node e, QChar ch) override
    {
        // A shape holding a text box carries another story: it stays.
        if (ch == QChar(0x01) && e.find_node([](pugi::xml_node n) { return isElement(n, "w:txbxContent"); }))
            pinnedObjects_.push_back(length_);
        add({Atom::Object, e}, QString(ch));
    }
    void paragraphStart(pugi::xml_node, bool inFieldCode) override
    {
        startInCode_ = inFieldCode;
    }
    void paragraphEnd(pugi::xml_node p, bool inFieldCode) override
    {
        marks_.push_back({length_, p});
        Atom mark{Atom::Mark, p};
        mark.startInCode = startInCode_;
        mark.endInCode = inFieldCode;
        add(mark, QStringLiteral("\r"));
    }
    void cellEnd(pugi::xml_node, pugi::xml_node last) override
    {
        add({Atom::CellEnd, last}, QStringLiteral("\a"));
    }
    void rowEnd(pugi::xml_node, pugi::xml_node last) override
    {
        add({Atom::RowEnd, last}, QStringLiteral("\a"));
    }

    // Only the atoms, for a story whose text is known already.
    void dropText() { keepText_ = false; }
    int length() const { return length_; }
    // Whether the story read so far ends with a paragraph mark.
    bool endsWithMark() const { return endsWithMark_; }

    // What no replacement may remove, ascending: paragraph marks that end a
    // section or whose paragraph cannot be joined with the next one, and
    // shapes holding a text box.
    std::vector<int> pinned() const
    {
        std::vector<int> pinned = pinnedObjects_;
        for (size_t i = 0; i < marks_.size(); ++i) {
            const pugi::xml_node p = marks_[i].second;
            const bool last = i + 1 == marks_.size();
            if (endsSection(p) || (!last && joinScope(p) != joinScope(marks_[i + 1].second)))
                pinned.push_back(marks_[i].first);
        }
        std::sort(pinned.begin(), pinned.end());
        return pinned;
    }

private:
    void add(Atom atom, const QString &s)
    {
        atoms_.append(atom, int(s.size()));
        length_ += int(s.size());
        endsWithMark_ = atom.kind == Atom::Mark;
        if (keepText_)
            text_ += s;
    }

    LengthTree<Atom> &atoms_;
    QString &text_;
    std::vector<std::pair<int, pugi::xml_node>> marks_;
    std::vector<int> pinnedObjects_;
    bool startInCode_ = false;
    bool keepText_ = true;
    bool endsWithMark_ = false;
    int length_ = 0;
};

bool isRunContent(pugi::xml_node n)
{
    return n.type() == pugi::node_element && !isElement(n, "w:rPr");
}

// The value as the story holds it: line ends and "\v" become line breaks,
// "\f" stays a page break, characters XML 1.0 cannot hold and unpaired
// surrogates are dropped.
QString cleanValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    const int n = int(value.size());
    for (int i = 0; i < n; ++i) {
        const char16_t c = value[i].unicode();
        if (c == u'\r') {
            if (i + 1 < n && value[i + 1] == u'\n')
                ++i;
            out += QChar(u'\v');
        } else if (c == u'\n' || c == u'\v') {
            out += QChar(u'\v');
        } else if (c == u'\t' || c == u'\f') {
            out += QChar(c);
        } else if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) {
            continue;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(value[i + 1].unicode())) {
                out += QChar(c);
                out += value[++i];
            }
        } else if (!QChar::isLowSurrogate(c)) {
            out += QChar(c);
        }
    }
    return out;
}

void fillRun(pugi::xml_node run, const QString &value)
{
    int from = 0;
    auto flush = [&](int to) {
        if (to > from)
            setStoredText(run.append_child("w:t"), value.mid(from, to - from));
    };
    for (int i = 0; i < int(value.size()); ++i) {
        const QChar c = value[i];
        if (c == u'\v' || c == u'\t' || c == u'\f') {
            flush(i);
            pugi::xml_node mark = run.append_child(c == u'\t' ? "w:tab" : "w:br");
            if (c == u'\f')
                mark.append_attribute("w:type") = "page";
            from = i + 1;
        }
    }
    flush(int(value.size()));
}

// Walks the story under `root` into `builder`, adding a final paragraph
// when the story lacks one, as a word processor makes it on opening.
void readAtoms(pugi::xml_node root, AtomBuilder &builder, const QString &fileName)
{
    const bool endsInFieldCode = walkStory(root, builder, fileName);
    if (!builder.endsWithMark()) {
        if (const pugi::xml_node p = newFinalParagraph(root)) {
            builder.paragraphStart(p, endsInFieldCode);
            builder.paragraphEnd(p, endsInFieldCode);
        }
    }
}

} // namespace

DocxStory::DocxStory(pugi::xml_node root, const DocxStyles &styles, const QString &fileName)
    : root_(root), styles_(styles), fileName_(fileName)
{
    QString text;
    AtomBuilder builder(atoms_, text);
    readAtoms(root_, builder, fileName_);
    text.squeeze();   // built by appending: give back the spare capacity
    index_ = StoryIndex(text);
    index_.setPinned(builder.pinned());
}

DocxStory::DocxStory(pugi::xml_node root, const DocxStyles &styles, const QString &fileName,
                     const DocxStory &twin)
    : root_(root), styles_(styles), fileName_(fileName)
{
    QString text;
    AtomBuilder builder(atoms_, text);
    const bool shared = !twin.index_.edited();
    if (shared)
        builder.dropText();
    readAtoms(root_, builder, fileName_);
    if (!shared) {
        text.squeeze();
        index_ = StoryIndex(text);
        index_.setPinned(builder.pinned());
    } else if (builder.length() == twin.length()) {
        index_ = twin.index_;
    } else {
        throw QmError(QStringLiteral("The copy of \"%1\" does not read as the document it was copied from.")
                          .arg(fileName_));
    }
}

QString DocxStory::text() const
{
    return index_.text();
}

int DocxStory::length() const
{
    return index_.length();
}

const DocxStory::Atom &DocxStory::atomAt(int pos) const
{
    return atoms_.value(atoms_.locate(pos).node);
}

pugi::xml_node DocxStory::paragraphOf(const Atom &atom) const
{
    if (atom.kind == Atom::Text || atom.kind == Atom::Object)
        return docx::ancestor(atom.node, "w:p");
    return atom.node;
}

// Run properties of the run holding the atom, or of the paragraph mark.
pugi::xml_node DocxStory::propertiesOf(const Atom &atom) const
{
    if (atom.kind == Atom::Text || atom.kind == Atom::Object)
        return atom.node.parent().child("w:rPr");
    return atom.node.child("w:pPr").child("w:rPr");
}

CharFormat DocxStory::formatAt(int pos) const
{
    pos = std::clamp(pos, 0, length() - 1);
    const Atom &atom = atomAt(pos);
    return styles_.format(propertiesOf(atom), paragraphOf(atom));
}

void DocxStory::widenToCharacters(int &start, int &end) const
{
    if (!index_.maySplitPairs())
        return;
    const int n = length();
    if (start > 0 && start < n && index_.at(start).isLowSurrogate()
        && index_.at(start - 1).isHighSurrogate())
        --start;
    if (end > 0 && end < n && index_.at(end).isLowSurrogate() && index_.at(end - 1).isHighSurrogate())
        ++end;
}

// Makes `pos` an atom boundary, splitting the w:t that holds it in two.
void DocxStory::cut(int pos)
{
    atoms_.cutAt(pos, [](Atom &atom, int offset) {
        const QString s = storedText(atom.node);
        setStoredText(atom.node, s.left(offset));
        pugi::xml_node tail = atom.node.parent().insert_child_after("w:t", atom.node);
        setStoredText(tail, s.mid(offset));
        return Atom{Atom::Text, tail};
    });
}

// Moves `element` and everything after it in its run into a new run with
// the same properties, unless nothing of substance stands before it.
void DocxStory::splitRunBefore(pugi::xml_node element)
{
    bool contentBefore = false;
    for (pugi::xml_node c = element.previous_sibling(); c && !contentBefore; c = c.previous_sibling())
        contentBefore = isRunContent(c);
    if (!contentBefore)
        return;
    const pugi::xml_node run = element.parent();
    pugi::xml_node second = run.parent().insert_child_after("w:r", run);
    for (pugi::xml_attribute a : run.attributes())
        second.append_attribute(a.name()) = a.value();
    if (const pugi::xml_node rPr = run.child("w:rPr"))
        second.append_copy(rPr);
    for (pugi::xml_node c = element; c;) {
        const pugi::xml_node next = c.next_sibling();
        second.append_move(c);
        c = next;
    }
}

std::vector<DocxStory::Atom> DocxStory::atomsBetween(int start, int end) const
{
    std::vector<Atom> atoms;
    atoms_.forEach(start, end, [&](int node, int) {
        atoms.push_back(atoms_.value(node));
        return true;
    });
    return atoms;
}

void DocxStory::setFormat(int start, int end, const FormatChange &change)
{
    if (change.isEmpty())
        return;
    start = std::clamp(start, 0, length());
    end = std::clamp(end, start, length());
    widenToCharacters(start, end);
    if (start == end)
        return;
    cut(start);
    cut(end);
    const std::vector<Atom> inside = atomsBetween(start, end);
    const Atom &first = inside.front();
    if (first.kind == Atom::Text || first.kind == Atom::Object)
        splitRunBefore(first.node);
    if (end < length()) {
        const Atom &after = atomAt(end);
        if (after.kind == Atom::Text || after.kind == Atom::Object)
            splitRunBefore(after.node);
    }
    pugi::xml_node lastRun;
    // Each run's properties with the text the run holds in the stretch.
    std::vector<std::pair<pugi::xml_node, QString>> changed;
    for (const Atom &atom : inside) {
        pugi::xml_node rPr;
        if (atom.kind == Atom::Text || atom.kind == Atom::Object) {
            if (atom.node.parent() == lastRun) {
                if (atom.kind == Atom::Text)
                    changed.back().second += storedText(atom.node);
                continue;
            }
            lastRun = atom.node.parent();
            rPr = docx::runProperties(lastRun);
        } else if (atom.kind == Atom::Mark) {
            rPr = docx::markProperties(atom.node);
        } else {
            continue;
        }
        const pugi::xml_node paragraph = paragraphOf(atom);
        const int inherited = change.highlightIndex
            ? styles_.inheritedHighlight(rPr, paragraph) : 0;
        docx::applyChange(rPr, change, inherited);
        changed.push_back({rPr, atom.kind == Atom::Text ? storedText(atom.node) : QString()});
    }
    if (change.name) {
        for (const auto &[rPr, text] : changed)
            docx::setFontSlots(rPr, *change.name, docx::fontSlotsFor(rPr, text));
        fontSet_ = FontSet{start, end, *change.name};
    }
    if (onEdit_)
        onEdit_();
}

// Creates the run that new text at `start` goes into, where a word processor
// would type it and it stays text: right before the atom at `start`, right
// after the paragraph's last character before the mark that stands there,
// or at the end (else the start) of an empty paragraph. Nothing but the new
// run may stand between it and that neighbour: a field character there
// could put the new text into a field's instructions.
pugi::xml_node DocxStory::placeNewRun(int start)
{
    const Atom &at = atomAt(start);
    if (at.kind == Atom::Text || at.kind == Atom::Object) {
        splitRunBefore(at.node);
        const pugi::xml_node run = at.node.parent();
        return run.parent().insert_child_before("w:r", run);
    }
    pugi::xml_node paragraph = at.node;
    if (start > 0) {
        const Atom &before = atomAt(start - 1);
        if ((before.kind == Atom::Text || before.kind == Atom::Object)
            && docx::ancestor(before.node, "w:p") == paragraph) {
            if (const pugi::xml_node next = before.node.next_sibling())
                splitRunBefore(next);
            const pugi::xml_node run = before.node.parent();
            return run.parent().insert_child_after("w:r", run);
        }
    }
    if (!at.endInCode)
        return paragraph.append_child("w:r");
    if (!at.startInCode) {
        pugi::xml_node properties = paragraph.child("w:pPr");
        return properties ? paragraph.insert_child_after("w:r", properties) : paragraph.prepend_child("w:r");
    }
    throw QmError(QStringLiteral("No text can be inserted at position %1, inside the instructions of a field.")
                      .arg(start));
}

void DocxStory::replace(int start, int end, const QString &value)
{
    replaceText(start, end, value);
    if (onEdit_)
        onEdit_();
}

void DocxStory::replaceText(int start, int end, const QString &value)
{
    const int n = length();
    start = std::clamp(start, 0, n - 1);
    end = std::clamp(end, start, n - 1);
    widenToCharacters(start, end);
    const QString clean = cleanValue(value);
    if (start == end && clean.isEmpty())
        return;
    cut(start);
    cut(end);

    std::vector<Atom> doomed = atomsBetween(start, end);
    // A cell's last paragraph mark belongs to the cell.
    if (!doomed.empty() && doomed.back().kind == Atom::Mark && atomAt(end).kind == Atom::CellEnd) {
        --end;
        doomed.pop_back();
        if (start == end && clean.isEmpty())
            return;
    }
    std::vector<pugi::xml_node> joined;
    for (const Atom &atom : doomed) {
        if (atom.kind == Atom::CellEnd || atom.kind == Atom::RowEnd)
            throw QmError(QStringLiteral("The text from position %1 to %2 crosses the end of a table cell and cannot be replaced.")
                              .arg(start).arg(end));
        if (atom.kind == Atom::Mark)
            joined.push_back(atom.node);
    }
    const Atom &at = atomAt(start);
    if (doomed.empty() && (at.kind == Atom::CellEnd || at.kind == Atom::RowEnd))
        throw QmError(QStringLiteral("No text can be inserted at position %1, after the end of a table cell.")
                          .arg(start));
    pugi::xml_node survivor;
    if (!joined.empty()) {
        atoms_.forEach(end, length(), [&](int node, int) {
            const Atom &atom = atoms_.value(node);
            if (atom.kind == Atom::Mark)
                survivor = atom.node;
            return !survivor;
        });
        const pugi::xml_node scope = joinScope(survivor);
        for (pugi::xml_node p : joined) {
            if (joinScope(p) != scope)
                throw QmError(QStringLiteral("The text from position %1 to %2 joins a table cell with text outside it and cannot be replaced.")
                                  .arg(start).arg(end));
            if (endsSection(p))
                throw QmError(QStringLiteral("The text from position %1 to %2 holds the end of a section and cannot be replaced.")
                                  .arg(start).arg(end));
        }
    }

    // The new run, in the format of the first character replaced (or of the
    // one before an insertion).
    std::vector<std::pair<Atom, int>> added;
    if (!clean.isEmpty()) {
        const Atom &source = !doomed.empty() ? doomed.front() : atomAt(start > 0 ? start - 1 : 0);
        const pugi::xml_node sourceProperties = propertiesOf(source);
        pugi::xml_node run = placeNewRun(start);
        if (sourceProperties) {
            pugi::xml_node rPr = run.append_copy(sourceProperties);
            docx::stripRevisionMarks(rPr);
        }
        // A font just set on the replaced text (a tag's) also goes into the
        // slots the new text's own characters need.
        const int sourcePos = !doomed.empty() ? start : std::max(start - 1, 0);
        if (fontSet_ && sourcePos >= fontSet_->start && sourcePos < fontSet_->end) {
            const pugi::xml_node rPr = docx::runProperties(run);
            docx::setFontSlots(rPr, fontSet_->name, docx::fontSlotsFor(rPr, clean));
        }
        fillRun(run, clean);
        for (pugi::xml_node c = run.first_child(); c; c = c.next_sibling()) {
            if (isElement(c, "w:t"))
                added.push_back({Atom{Atom::Text, c}, int(storedText(c).size())});
            else if (!isElement(c, "w:rPr"))
                added.push_back({Atom{Atom::Object, c}, 1});
        }
    }

    std::vector<pugi::xml_node> emptied;
    for (const Atom &atom : doomed) {
        if (atom.kind != Atom::Text && atom.kind != Atom::Object)
            continue;
        pugi::xml_node run = atom.node.parent();
        run.remove_child(atom.node);
        if (emptied.empty() || emptied.back() != run)
            emptied.push_back(run);
    }
    for (pugi::xml_node run : emptied) {
        bool content = false;
        for (pugi::xml_node c = run.first_child(); c && !content; c = c.next_sibling())
            content = isRunContent(c);
        if (!content)
            run.parent().remove_child(run);
    }
    if (!joined.empty())
        joinParagraphs(joined, survivor);

    atoms_.erase(start, end, [](const Atom &) {});
    atoms_.insert(start, std::move(added));
    index_.replace(start, end, clean);
    fontSet_.reset();
}

// The paragraphs whose marks were deleted flow into `survivor`, which takes
// the first one's properties (keeping its own section break; no joined
// paragraph ends a section).
void DocxStory::joinParagraphs(const std::vector<pugi::xml_node> &joined, pugi::xml_node survivor)
{
    pugi::xml_node anchor = survivor.first_child();
    while (anchor && isElement(anchor, "w:pPr"))
        anchor = anchor.next_sibling();
    for (pugi::xml_node p : joined) {
        for (pugi::xml_node c = p.first_child(); c;) {
            const pugi::xml_node next = c.next_sibling();
            if (!isElement(c, "w:pPr")) {
                if (anchor)
                    survivor.insert_move_before(c, anchor);
                else
                    survivor.append_move(c);
            }
            c = next;
        }
    }
    const pugi::xml_node oldProperties = survivor.child("w:pPr");
    pugi::xml_node properties;
    if (const pugi::xml_node first = joined.front().child("w:pPr"))
        properties = survivor.prepend_copy(first);
    if (const pugi::xml_node sectPr = oldProperties.child("w:sectPr")) {
        if (!properties)
            properties = survivor.prepend_child("w:pPr");
        if (const pugi::xml_node change = properties.child("w:pPrChange"))
            properties.insert_copy_before(sectPr, change);
        else
            properties.append_copy(sectPr);
    }
    if (oldProperties)
        survivor.remove_child(oldProperties);
    for (pugi::xml_node p : joined)
        p.parent().remove_child(p);
}

int DocxStory::find(const QString &needle, int from, int to) const
{
    return index_.find(needle, from, to);
}

