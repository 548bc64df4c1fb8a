/*
 * Checks TLabelsList, the ordered container of TWordLabel pointers: exact-name lookup and
 * occurrence counting, EListError for indexes outside the list, order kept by Add, Insert, Extract
 * and Remove, and who destroys the tags. An owning list, whether built by default or with true, is
 * expected to destroy each tag once, on Delete, Remove, replacement by SetItems, Clear or its own
 * end, and to refuse with QmError a pointer it already holds. A referring list, built with false,
 * never destroys a tag and may hold one twice. CountedLabel records each destruction by name, so
 * the counts can be checked after the lists have gone out of scope.
 */
#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <memory>

namespace {

// Tags read the brackets from a registry of the test's own.
class LabelsList : public ::testing::Test {
    // Held as a fixture member, so the store exists before the first tag is built and until after
    // the last one is destroyed.
    TempSettings m_settings;
};

// A tag that counts how often each instance is destroyed.
class CountedLabel : public TWordLabel {
public:
    // The map is held by reference, so it must outlive every CountedLabel; the tests declare it
    // before the lists that own the tags.
    explicit CountedLabel(QMap<QString, int> &destroyed, const QString &name)
        : m_destroyed(destroyed)
    {
        SetLabelName(name);
    }
    // Counts under the name the tag has when it dies, which is why the tests give each instance a
    // distinct name: one tag destroyed twice can then be told from two tags destroyed once each.
    ~CountedLabel() override { ++m_destroyed[LabelName()]; }

private:
    QMap<QString, int> &m_destroyed;
};

// FindPosition returns one more than the number of tags already holding exactly that name: after
// {{A}}, {{B}}, {{A}}, {{A<%x%>}} it gives 3 for {{A}} and 1 for {{a}}. FindName matches whole
// names case-sensitively, so a display name or a different format part does not match.
TEST_F(LabelsList, FindNameAndFindPositionCompareWholeNamesExactly)
{
    TLabelsList list;
    EXPECT_EQ(list.FindPosition("{{A}}"), 1);
    EXPECT_FALSE(list.FindName("{{A}}"));
    for (const char *name : {"{{A}}", "{{B}}", "{{A}}", "{{A<%x%>}}"}) {
        auto *label = new TWordLabel;
        label->SetLabelName(name);
        // The position is taken before the tag is added, so the first {{A}} gets 1 and the second
        // gets 2.
        label->SetInTextPosition(list.FindPosition(name));
        list.Add(label);
    }
    EXPECT_EQ(list.FindPosition("{{A}}"), 3);
    EXPECT_EQ(list.FindPosition("{{B}}"), 2);
    EXPECT_EQ(list.FindPosition("{{a}}"), 1);
    EXPECT_EQ(list[2]->InTextPosition(), 2);
    // Index 3 is {{A<%x%>}}, a name of its own, so it counts from 1 even though three {{A}}-like
    // tags precede it.
    EXPECT_EQ(list[3]->InTextPosition(), 1);
    EXPECT_TRUE(list.FindName("{{B}}"));
    EXPECT_FALSE(list.FindName("{{b}}"));
    EXPECT_FALSE(list.FindName("B"));
    EXPECT_FALSE(list.FindName("{{A<%y%>}}"));
}

// Items, SetItems and Delete refuse -1 and anything from Count() upward, and First and Last refuse
// an empty list; none of the refused calls changes the list, which still holds two tags at the
// end.
TEST_F(LabelsList, IndexOutsideTheListRaisesTheListError)
{
    TLabelsList list;
    EXPECT_THROW(list.First(), EListError);
    EXPECT_THROW(list.Last(), EListError);
    list.Add(new TWordLabel);
    list.Add(new TWordLabel);
    for (qsizetype index : {qsizetype(-1), qsizetype(2), qsizetype(100)}) {
        EXPECT_THROW(list.Items(index), EListError) << index;
        EXPECT_THROW(list.SetItems(index, nullptr), EListError) << index;
        EXPECT_THROW(list.Delete(index), EListError) << index;
    }
    EXPECT_THROW(list.Insert(3, nullptr), EListError);
    EXPECT_THROW(list.Insert(-1, nullptr), EListError);
    try {
        list.Items(5);
        FAIL();
    } catch (const EListError &e) {
        // The message carries the offending index.
        EXPECT_EQ(e.message(), "List index out of bounds (5)");
    }
    EXPECT_EQ(list.Count(), 2);
}

// Add returns the new index; Extract hands the pointer back and gives up ownership, or returns
// nullptr when the tag is absent; Remove returns the former index, or -1.
TEST_F(LabelsList, AddInsertExtractRemoveKeepOrder)
{
    TLabelsList list;
    auto *a = new TWordLabel, *b = new TWordLabel, *c = new TWordLabel;
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Add(c), 1);
    list.Insert(1, b);
    EXPECT_EQ(list.First(), a);
    EXPECT_EQ(list.Items(1), b);
    EXPECT_EQ(list.Last(), c);
    EXPECT_EQ(list.IndexOf(c), 2);

    // The extracted tag is no longer the list's to free, so the test takes ownership of it here.
    std::unique_ptr<TWordLabel> extracted(list.Extract(b));
    EXPECT_EQ(extracted.get(), b);
    EXPECT_EQ(list.Extract(b), nullptr);
    EXPECT_EQ(list.IndexOf(b), -1);
    EXPECT_EQ(list.Remove(b), -1);
    EXPECT_EQ(list.Remove(a), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.First(), c);
}

TEST_F(LabelsList, OwningListDestroysEachTagOnceReferringListNever)
{
    QMap<QString, int> destroyed;
    {
        TLabelsList full(true);
        for (const char *name : {"{{A}}", "{{B}}", "{{A}}", "{{C}}", "{{D}}", "{{E}}"})
            full.Add(new CountedLabel(destroyed, QString::fromLatin1(name) + QString::number(full.Count())));
        {
            TLabelsList distinct(false);
            for (TWordLabel *label : full)
                distinct.Add(label);
            distinct.Add(full[0]);   // a referring list may hold a tag twice
            // Remove reports the index the tag had, here 1, since full[1] was added once.
            EXPECT_EQ(distinct.Remove(full[1]), 1);
            distinct.Delete(0);
            distinct.SetItems(0, full[5]);
            // None of these calls on a referring list may destroy a tag, as the empty map right
            // after this scope shows.
            distinct.Clear();
        }
        EXPECT_TRUE(destroyed.isEmpty());

        full.Delete(0);                            // {{A}}0
        EXPECT_EQ(full.Remove(full.First()), 0);   // {{B}}1
        full.SetItems(0, full[0]);                 // the same tag: kept
        full.SetItems(0, new CountedLabel(destroyed, "{{X}}"));   // replaces {{A}}2
        std::unique_ptr<TWordLabel> taken(full.Extract(full.Last()));   // {{E}}5 is ours now
        // Three destructions so far: {{A}}0, {{B}}1 and {{A}}2; the extracted {{E}}5 is not
        // counted.
        EXPECT_EQ(destroyed.size(), 3);
        EXPECT_THROW(full.Add(full[0]), QmError);   // owning twice would free twice
        EXPECT_THROW(full.Insert(0, full[1]), QmError);
        EXPECT_THROW(full.SetItems(0, full[1]), QmError);
        // The three refused calls left the list as {{X}}, {{C}}3, {{D}}4.
        EXPECT_EQ(full.Count(), 3);
        // Handing the extracted tag back means the list frees it, so each of the seven tags is
        // counted exactly once when full leaves scope.
        full.Add(taken.release());   // and back to the list
    }
    const QStringList all = {"{{A}}0", "{{B}}1", "{{A}}2", "{{C}}3", "{{D}}4", "{{E}}5", "{{X}}"};
    for (const QString &name : all)
        EXPECT_EQ(destroyed.value(name), 1) << name.toStdString();
    EXPECT_EQ(destroyed.size(), all.size());
}

// Clear on an owning list destroys the tags at once, not when the list ends, and leaves it ready
// for new ones.
TEST_F(LabelsList, ClearEmptiesAndTheListIsUsableAfterwards)
{
    QMap<QString, int> destroyed;
    TLabelsList list;
    list.Add(new CountedLabel(destroyed, "a"));
    list.Add(new CountedLabel(destroyed, "b"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(destroyed.size(), 2);
    list.Add(new CountedLabel(destroyed, "c"));
    EXPECT_EQ(list.Count(), 1);
}

} // namespace
