/*
 * Generates a random .docx made of a body, a header, a footnotes part and one text box, and
 * returns the text each story is expected to read as, in the order body, header, notes, box. A
 * DocxWriter builds one story recursively from a RandomSource: blocks (paragraphs, tables,
 * wrappers) hold runs and inline content. Each time it emits XML that yields story text, it
 * appends the same characters to its ModelText, so the XML and the expected text grow in step.
 * Paragraph marks are recorded with the scope (cell or note) they stand in, and finishMarks pins
 * the ones that must be kept. writeRandomDocx writes the box first so its XML can sit inside the
 * body's leading shape, then packages the header and footnotes as extra parts.
 */
#include "random_templates.h"

#include "fixtures/docx_builder.h"

#include <utility>
#include <vector>

namespace {

QString escaped(const QString &s)
{
    // Qt escapes &, <, > and the double quote, which is enough for both element text and attribute
    // values here.
    return s.toHtmlEscaped();
}

// What a story stands in: only the body has sections; notes and text boxes
// hold no note references and no text boxes of their own.
enum class StoryKind { Body, Header, Notes, TextBox };

// Writes one story.
class DocxWriter {
public:
    // `left` must not be empty, because the symbol case reads its first character.
    DocxWriter(RandomSource &random, const QString &left, const QString &right, StoryKind kind)
        : r(random), left(left), right(right), kind(kind) {}

    // `leadingShape`, when given, is a drawing that opens the story's first
    // paragraph.
    ModelText write(QString *xml, const QString &leadingShape = {})
    {
        QString body;
        if (!leadingShape.isEmpty()) {
            // The leading shape counts as one \x01 in the expected text, the same character a
            // drawing adds in noText.
            text_.add(QStringLiteral("\x01"), true);
            body += paragraph(0, false, QStringLiteral("<w:r>%1</w:r>").arg(leadingShape));
        }
        const int blocks = 1 + r.below(5);
        for (int i = 0; i < blocks; ++i)
            body += block(0, 0);
        // When this chance hits, no closing paragraph is written, so the story may end with a
        // table.
        if (!r.chance(20))
            body += paragraph(0, false);
        // A story always ends with a paragraph mark: one is added after a
        // closing table.
        if (!text_.text.endsWith(u'\r'))
            mark(0, false);
        // Runs only once all marks are recorded, because each mark is compared with the one after
        // it.
        finishMarks();
        *xml = body;
        return text_;
    }

    // The content of a footnotes part: the separators, whose text is no
    // story text, a continuation notice, and one or two notes each opening
    // with its reference mark.
    ModelText writeNotes(QString *xml)
    {
        // The separators (ids -1 and 0) and the continuation notice (id 1) add nothing to text_.
        QString notes = QStringLiteral(
            R"(<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>)"
            R"(<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>)"
            R"(<w:footnote w:type="continuationNotice" w:id="1"><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:footnote>)")
            .arg(escaped(r.text(left, right, 3)));
        for (int note = 0, count = 1 + r.below(2); note < count; ++note) {
            // Each note gets its own scope, so the last mark of one note and the first of the next
            // differ, and finishMarks pins the earlier one.
            const int scope = ++scopes_;
            QString content = paragraph(scope, false, QStringLiteral("<w:r><w:footnoteRef/></w:r>"));
            for (int i = r.below(3); i > 0; --i)
                content += block(0, scope);
            // Unlike write(), a note that ends in a table gets a real closing paragraph in the
            // XML.
            if (!text_.text.endsWith(u'\r'))
                content += paragraph(scope, false);   // a note ends with a paragraph
            // Notes take ids 5 and 6; the footnoteReference in noText points at id 5, the first
            // note.
            notes += QStringLiteral(R"(<w:footnote w:id="%1">%2</w:footnote>)").arg(5 + note).arg(content);
        }
        finishMarks();
        *xml = notes;
        return text_;
    }

private:
    // A paragraph, a table, or blocks in a content control, custom XML or
    // alternate content.
    QString block(int depth, int scope, int wrapped = 0)
    {
        const int what = r.below(10);
        // Cells add one to the depth, so tables nest at most two deep; once the limit is reached,
        // this draw falls through to a paragraph.
        if (what < 2 && depth < 2)
            return table(depth + 1);
        // Wrappers nest at most two levels; each passes its depth and scope through unchanged.
        if (what == 2 && wrapped < 2) {
            QString inner;
            for (int i = 1 + r.below(2); i > 0; --i)
                inner += block(depth, scope, wrapped + 1);
            return wrap(inner);
        }
        // A section-ending paragraph appears only in the body and only outside cells and notes,
        // where scope is 0.
        return paragraph(scope, kind == StoryKind::Body && scope == 0 && r.chance(8));
    }

    QString wrap(const QString &inner)
    {
        switch (r.below(3)) {
        case 0:
            return QStringLiteral(R"(<w:customXml w:element="c">%1</w:customXml>)").arg(inner);
        case 1:
            // Only the Choice's blocks count; the Fallback paragraph adds neither text nor a mark.
            return QStringLiteral(R"(<mc:AlternateContent><mc:Choice Requires="w14">%1</mc:Choice>)"
                                  R"(<mc:Fallback><w:p><w:r><w:t>%2</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>)")
                .arg(inner, escaped(r.text(left, right, 3)));
        default:
            return contentControl(inner);
        }
    }

    QString table(int depth)
    {
        QString xml = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid/>");
        const int rows = 1 + r.below(3);
        const int cells = 1 + r.below(3);
        for (int row = 0; row < rows; ++row) {
            QString tr = QStringLiteral("<w:tr>");
            for (int cell = 0; cell < cells; ++cell) {
                // A fresh scope for every cell, so neighbouring cells, and a cell and the text
                // after its table, differ.
                const int scope = ++scopes_;
                QString tc = QStringLiteral("<w:tc><w:tcPr/>");
                for (int i = r.below(2); i > 0; --i)
                    tc += block(depth, scope);
                tc += paragraph(scope, false);   // a cell ends with a paragraph
                tc += QStringLiteral("</w:tc>");
                // The cell end follows the cell's closing paragraph mark, and each row adds one
                // more \a: an empty one-cell table reads "\r\a\a".
                text_.add(QStringLiteral("\a"));
                // A wrapped cell or row adds no text to the model.
                tr += r.chance(10) ? rowOrCellWrapper(tc) : tc;
            }
            tr += QStringLiteral("</w:tr>");
            text_.add(QStringLiteral("\a"));
            xml += r.chance(10) ? rowOrCellWrapper(tr) : tr;
        }
        return xml + QStringLiteral("</w:tbl>");
    }

    QString rowOrCellWrapper(const QString &inner)
    {
        return r.chance(50) ? contentControl(inner)
                            : QStringLiteral(R"(<w:customXml w:element="c">%1</w:customXml>)").arg(inner);
    }

    static QString contentControl(const QString &inner)
    {
        return QStringLiteral("<w:sdt><w:sdtPr/><w:sdtContent>%1</w:sdtContent></w:sdt>").arg(inner);
    }

    // `leading` opens the paragraph's content; its text, if any, is the
    // caller's to add.
    QString paragraph(int scope, bool endsSection, const QString &leading = {})
    {
        QString properties;
        // A section end takes the place of the tracked-deletion case; the two never share a
        // paragraph.
        if (endsSection)
            properties = QStringLiteral("<w:pPr><w:sectPr/></w:pPr>");
        else if (r.chance(10))   // a tracked deletion of the mark leaves it a mark
            properties = QStringLiteral(R"(<w:pPr><w:rPr><w:del w:id="9" w:author="a"/></w:rPr></w:pPr>)");
        QString content = leading;
        for (int i = r.below(4); i > 0; --i) {
            content += r.chance(70) ? runs(r.text(left, right, 6), 0) : noText();
        }
        // The mark is recorded after the content, so its \r follows the paragraph's text,
        // including any leading text the caller added first.
        mark(scope, endsSection);
        return QStringLiteral("<w:p>%1%2</w:p>").arg(properties, content);
    }

    // `s` as the content of a paragraph, split at random points into runs
    // that stand in hyperlinks, content controls, insertions and fields.
    QString runs(const QString &s, int depth)
    {
        QString xml;
        int from = 0;
        while (from < s.size()) {
            // Each piece holds at least one character, so `from` moves forward on every pass.
            int length = 1 + r.below(int(s.size()) - from);
            // If the cut would fall between a high and a low surrogate, the piece takes the low
            // one too.
            if (from + length < s.size() && s.at(from + length).isLowSurrogate())
                ++length;   // XML cannot hold half a character
            xml += chunk(s.mid(from, length), depth);
            from += length;
            if (r.chance(15))
                xml += noText();
        }
        return xml;
    }

    QString chunk(const QString &s, int depth)
    {
        // The hidden text is drawn for every chunk; it is used only in field instructions,
        // fallbacks and ruby guides, which add nothing to text_.
        const QString hidden = escaped(r.text(left, right, 3));
        // At depth 2 only the plain run is chosen, which ends the recursion; draws of 10 and 11
        // also land in the default case.
        const int what = depth < 2 ? r.below(12) : 0;
        switch (what) {
        case 1:
            return QStringLiteral(R"(<w:hyperlink w:anchor="b">%1</w:hyperlink>)").arg(runs(s, depth + 1));
        case 2:
            return contentControl(runs(s, depth + 1));
        case 3:
            return QStringLiteral(R"(<w:ins w:id="1" w:author="a">%1</w:ins>)").arg(runs(s, depth + 1));
        case 4:
            return QStringLiteral(R"(<w:fldSimple w:instr=" PAGE ">%1</w:fldSimple>)").arg(runs(s, depth + 1));
        case 5:
            // In a complex field only the result runs between separate and end are text; the REF
            // instruction is not.
            return QStringLiteral(R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
                                  R"(<w:r><w:instrText xml:space="preserve"> REF %1 </w:instrText></w:r>)"
                                  R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>%2)"
                                  R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)")
                .arg(hidden, runs(s, depth + 1));
        case 6: {
            const QStringList wrappers = {
                QStringLiteral(R"(<w:customXml w:element="c">%1</w:customXml>)"),
                QStringLiteral(R"(<w:smartTag w:element="place">%1</w:smartTag>)"),
                QStringLiteral(R"(<w:dir w:val="ltr">%1</w:dir>)"),
                QStringLiteral(R"(<w:bdo w:val="ltr">%1</w:bdo>)"),
                QStringLiteral(R"(<w:moveTo w:id="4" w:author="a">%1</w:moveTo>)"),
            };
            const QString wrapper = r.pick(wrappers);
            return wrapper.arg(runs(s, depth + 1));
        }
        case 7: {
            // One run holding several text elements.
            int cut = r.below(int(s.size()) + 1);
            if (cut < s.size() && s.at(cut).isLowSurrogate())
                ++cut;
            // The text is added once, whole, although the XML splits it over two w:t elements.
            text_.add(s);
            return QStringLiteral(R"(<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">%1</w:t><w:t xml:space="preserve">%2</w:t></w:r>)")
                .arg(escaped(s.left(cut)), escaped(s.mid(cut)));
        }
        case 8:
            return QStringLiteral(R"(<mc:AlternateContent><mc:Choice Requires="w14">%1</mc:Choice>)"
                                  R"(<mc:Fallback><w:r><w:t>%2</w:t></w:r></mc:Fallback></mc:AlternateContent>)")
                .arg(runs(s, depth + 1), hidden);
        case 9:
            // Ruby: the base is text, the guide above it is not.
            return QStringLiteral(R"(<w:r><w:ruby><w:rubyPr/><w:rt><w:r><w:t>%1</w:t></w:r></w:rt>)"
                                  R"(<w:rubyBase>%2</w:rubyBase></w:ruby></w:r>)")
                .arg(hidden, runs(s, depth + 1));
        default: {
            // A control character in stored text reads as a blank.
            text_.add(s);
            QString stored = s;
            // The stored XML may carry tabs where spaces are, while the expected text keeps the
            // spaces.
            if (r.chance(10))
                stored.replace(u' ', u'\t');
            return QStringLiteral(R"(<w:r><w:t xml:space="preserve">%1</w:t></w:r>)").arg(escaped(stored));
        }
        }
    }

    // Content that adds no text, or one character of its own.
    QString noText()
    {
        const QString hidden = escaped(r.text(left, right, 3));
        // Deletions, moved-from text, a field with no result, and bookmark and proofing marks add
        // nothing; each other case adds the characters shown.
        switch (r.below(16)) {
        case 0:
            return QStringLiteral(R"(<w:del w:id="2" w:author="a"><w:r><w:delText xml:space="preserve">%1</w:delText></w:r></w:del>)").arg(hidden);
        case 1:
            return QStringLiteral(R"(<w:moveFrom w:id="3" w:author="a"><w:r><w:t xml:space="preserve">%1</w:t></w:r></w:moveFrom>)").arg(hidden);
        case 2:
            return QStringLiteral(R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve">%1</w:instrText></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)").arg(hidden);
        case 3:
            return QStringLiteral(R"(<w:bookmarkStart w:id="0" w:name="b"/><w:proofErr w:type="spellStart"/>)");
        case 4:
            text_.add(QStringLiteral("\t"));
            return QStringLiteral("<w:r><w:tab/></w:r>");
        case 5:
            text_.add(QStringLiteral("\v"));
            return QStringLiteral("<w:r><w:br/></w:r>");
        case 6:
            text_.add(QStringLiteral("\f"));
            return QStringLiteral(R"(<w:r><w:br w:type="page"/></w:r>)");
        case 7:
            text_.add(QStringLiteral("\x01"));
            return QStringLiteral("<w:r><w:drawing/></w:r>");
        case 8:
            text_.add(QString(QChar(0x1E)));
            return QStringLiteral("<w:r><w:noBreakHyphen/></w:r>");
        case 9:
            text_.add(QString(QChar(0x1F)));
            return QStringLiteral("<w:r><w:softHyphen/></w:r>");
        case 10:
            text_.add(QStringLiteral("\v\t"));
            return QStringLiteral("<w:r><w:cr/><w:ptab/></w:r>");
        case 11:
            text_.add(QString(QChar(0x0E)));
            return QStringLiteral(R"(<w:r><w:br w:type="column"/></w:r>)");
        case 12:
            // A symbol: its character code is its text, a bracket too.
            text_.add(left.left(1) + QChar(0xF0B7));
            return QStringLiteral(R"(<w:r><w:sym w:font="Symbol" w:char="%1"/><w:sym w:font="Symbol" w:char="F0B7"/></w:r>)")
                .arg(left.at(0).unicode(), 4, 16, QChar(u'0'));
        case 13:
            if (kind == StoryKind::Notes || kind == StoryKind::TextBox)
                return noText();
            text_.add(QString(QChar(0x02)));
            return QStringLiteral(R"(<w:r><w:footnoteReference w:id="5"/></w:r>)");
        case 14:
            if (kind == StoryKind::Notes || kind == StoryKind::TextBox)
                return noText();
            // A shape holding a text box (another story) stays whole.
            text_.add(QStringLiteral("\x01"), true);
            return QStringLiteral("<w:r><w:drawing><wp:inline><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
                                  "<w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent>"
                                  "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>");
        default:
            text_.add(QString(QChar(0x2014)));
            return QStringLiteral(R"(<w:r><w:t>—</w:t></w:r>)");
        }
    }

    void mark(int scope, bool endsSection)
    {
        // The offset is taken before the \r is added, so `at` indexes the mark itself in
        // text_.text.
        marks_.push_back({int(text_.text.size()), scope, endsSection});
        text_.add(QStringLiteral("\r"));
    }

    // A mark that ends a section, or whose paragraph and the next one stand
    // in different cells (or in and out of a table), is kept.
    void finishMarks()
    {
        // Scopes 1, 2, 0 for three marks pin the first two, since each differs from the next; the
        // last mark is pinned only if it ends a section.
        for (size_t i = 0; i < marks_.size(); ++i) {
            const bool last = i + 1 == marks_.size();
            if (marks_[i].endsSection || (!last && marks_[i].scope != marks_[i + 1].scope))
                text_.pinned[size_t(marks_[i].at)] = true;
        }
    }

    struct Mark {
        int at;
        int scope;
        bool endsSection;
    };

    RandomSource &r;
    const QString left;
    const QString right;
    const StoryKind kind;
    ModelText text_;
    std::vector<Mark> marks_;
    // Scope 0 is body level; every cell and note gets the next number, so a nested cell never
    // shares its outer cell's scope.
    int scopes_ = 0;
};

} // namespace

std::vector<ModelText> writeRandomDocx(const QString &path, RandomSource &random,
                                       const QString &left, const QString &right, QString *source)
{
    QString box;
    // The box is written first so its XML can be placed in the body's shape; its text is pushed
    // last among the stories.
    const ModelText boxText = DocxWriter(random, left, right, StoryKind::TextBox).write(&box);
    // The box as Word writes it, with a VML copy for older readers or without.
    QString shape = QStringLiteral("<w:drawing><wp:inline><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
                                   "<w:txbxContent>%1</w:txbxContent></wps:txbx></wps:wsp></a:graphicData>"
                                   "</a:graphic></wp:inline></w:drawing>").arg(box);
    // With the VML fallback the box XML appears twice, but its text is counted only once, in
    // boxText.
    if (random.chance(50)) {
        shape = QStringLiteral(R"(<mc:AlternateContent><mc:Choice Requires="wps">%1</mc:Choice><mc:Fallback>)"
                               "<w:pict><v:shape><v:textbox><w:txbxContent>%2</w:txbxContent></v:textbox>"
                               "</v:shape></w:pict></mc:Fallback></mc:AlternateContent>").arg(shape, box);
    }
    fixtures::DocxFixture fixture;
    QString header;
    QString notes;
    std::vector<ModelText> stories;
    stories.push_back(DocxWriter(random, left, right, StoryKind::Body).write(&fixture.body, shape));
    stories.push_back(DocxWriter(random, left, right, StoryKind::Header).write(&header));
    stories.push_back(DocxWriter(random, left, right, StoryKind::Notes).writeNotes(&notes));
    stories.push_back(boxText);
    const QString namespaces = QString::fromUtf8(fixtures::kWordNamespaces);
    fixture.parts.push_back({QStringLiteral("word/header1.xml"),
                             QStringLiteral("<w:hdr %1>%2</w:hdr>").arg(namespaces, header).toUtf8()});
    fixture.parts.push_back({QStringLiteral("word/footnotes.xml"),
                             QStringLiteral("<w:footnotes %1>%2</w:footnotes>").arg(namespaces, notes).toUtf8()});
    fixture.relationships = QStringLiteral(
        R"(<Relationship Id="rIdH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)"
        R"(<Relationship Id="rIdF" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes" Target="footnotes.xml"/>)");
    fixture.overrides = QStringLiteral(
        R"(<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>)"
        R"(<Override PartName="/word/footnotes.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/>)");
    // Adds the header reference to the body's section properties, linking the header part through
    // rIdH.
    fixture.sectionExtra = QStringLiteral(R"(<w:headerReference w:type="default" r:id="rIdH"/>)");
    fixture.write(path);
    *source = fixture.body + QStringLiteral("\nheader: ") + header + QStringLiteral("\nfootnotes: ") + notes;
    return stories;
}
