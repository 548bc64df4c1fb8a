// The word-processor stand-in's object model: ranges that follow edits, the
// documents collection, the clipboard, and the search object.

#include "fixtures/docx_builder.h"

#include "common/qm_error.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ObjectModel : public ::testing::Test {
protected:
    WordDocument &open(const QString &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("d%1.docx").arg(++m_count));
        EXPECT_TRUE(fixtures::writeDocx(path, fixtures::para(text)));
        return m_app.Documents().Open(path);
    }

    QTemporaryDir m_dir;
    WordApplication m_app;
    int m_count = 0;
};

TEST_F(ObjectModel, RangesFollowEditsElsewhere)
{
    // "0123456789": a range over "456" while another range's text changes.
    struct Case {
        int start, end;
        const char *value;
        int newStart, newEnd;
    };
    const QList<Case> cases = {
        {0, 2, "abcd", 6, 9},    // before it: moves
        {7, 9, "", 4, 7},        // after it: stays
        {3, 5, "xyz", 3, 8},     // over its start: starts at the edit
        {5, 8, "", 4, 5},        // over its end: ends at the edit
        {4, 4, "ab", 6, 9},      // inserted at its start: goes before it
        {7, 7, "ab", 4, 7},      // inserted at its end: stays outside
    };
    for (const Case &c : cases) {
        WordDocument &doc = open(QStringLiteral("0123456789"));
        WordRange watched = doc.Range(4, 7);
        WordRange edited = doc.Range(c.start, c.end);
        edited.SetText(QString::fromLatin1(c.value));
        EXPECT_EQ(edited.Text(), QString::fromLatin1(c.value));
        EXPECT_EQ(watched.Start(), c.newStart) << c.start << "-" << c.end;
        EXPECT_EQ(watched.End(), c.newEnd) << c.start << "-" << c.end;
        doc.Close();
    }
}

TEST_F(ObjectModel, DocumentsActiveItemAndClose)
{
    WordDocument &first = open(QStringLiteral("first"));
    WordDocument &added = m_app.Documents().Add();
    EXPECT_EQ(&m_app.Documents().Item(1), &added);
    EXPECT_EQ(&m_app.Documents().Item(2), &first);
    EXPECT_EQ(&m_app.ActiveDocument(), &added);
    EXPECT_EQ(added.Characters().Count(), 1);   // the final paragraph mark
    EXPECT_THROW(m_app.Documents().Item(3), QmError);

    WordRange kept = added.Range();
    added.Close();
    EXPECT_EQ(&m_app.ActiveDocument(), &first);
    EXPECT_THROW(kept.Text(), QmError);
    first.Close();
    EXPECT_THROW(m_app.ActiveDocument(), QmError);
}

TEST_F(ObjectModel, ClipboardCopiesWholeDocumentsOrText)
{
    WordDocument &source = open(QStringLiteral("Hello world"));
    WordDocument &target = m_app.Documents().Add();
    source.Range(6, 11).Copy();
    target.Range().Paste();
    EXPECT_EQ(target.Range().Text(), "world\r");

    WordDocument &empty = m_app.Documents().Add();
    source.Range().Copy();
    empty.Range().Paste();
    EXPECT_EQ(empty.Range().Text(), "Hello world\r");
    // The paste is a copy: editing it leaves the source alone.
    empty.Range(0, 5).SetText(QStringLiteral("Bye"));
    EXPECT_EQ(source.Range().Text(), "Hello world\r");
}

TEST_F(ObjectModel, FindAndInsertAfter)
{
    WordDocument &doc = open(QStringLiteral("ab ab ab"));
    WordRange r = doc.Range(1, 6);
    EXPECT_TRUE(r.Find().Execute(QStringLiteral("ab")));
    EXPECT_EQ(r.Start(), 3);
    EXPECT_EQ(r.End(), 5);

    // Stopping at the range's end: a match must lie wholly inside it.
    WordRange inside = doc.Range(1, 4);
    EXPECT_FALSE(inside.Find().Execute(QStringLiteral("ab"), true, wdFindStop));
    EXPECT_EQ(inside.Start(), 1);
    WordRange wrap = doc.Range(7);
    EXPECT_TRUE(wrap.Find().Execute(QStringLiteral("ab "), true, wdFindContinue));
    EXPECT_EQ(wrap.Start(), 0);
    EXPECT_THROW(wrap.Find().SetForward(false), QmError);

    WordRange whole = doc.Range();
    whole.InsertAfter(QStringLiteral("!"));
    EXPECT_EQ(doc.Range().Text(), "ab ab ab!\r");
    EXPECT_EQ(whole.End(), doc.Characters().Count());
    EXPECT_THROW(doc.Range(0, 2).Font().SetSize(0), QmError);
    EXPECT_THROW(doc.Range(0, 2).SetHighlightColorIndex(17), QmError);
}

} // namespace
