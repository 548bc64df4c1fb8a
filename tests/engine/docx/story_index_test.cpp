// The format-independent story index: current text under edits, and
// searches that only see unbroken original text, against a plain model.

#include "engine/word/story_index.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The plain model: the text and, per character, its original position
// (-1 for inserted characters).
struct Model {
    // The current text after every edit.
    QString text;
    // Parallel to text: the position each character had in the original, or -1 for a character an
    // edit inserted.
    std::vector<int> origin;

    // A match needs the same characters and origins that rise by one from the first character. For
    // example, if "b" is deleted from "abc", then "ac" matches as text, but its origins 0 and 2
    // are not consecutive, so find returns -1.
    int find(const QString &needle, int from, int to) const
    {
        // An empty needle, or one that contains a cell end (character 7), never matches.
        if (needle.isEmpty() || needle.contains(QChar(7)))
            return -1;
        // The match must lie entirely within [from, to), with `to` clamped to the text's size and
        // `from` clamped to 0. The first match is returned.
        for (int p = std::max(from, 0); p + needle.size() <= std::min<qsizetype>(to, text.size()); ++p) {
            bool ok = QStringView(text).mid(p, needle.size()) == needle;
            // Stops at the first inserted character (origin -1) or the first gap in origins.
            for (int k = 0; ok && k < needle.size(); ++k)
                ok = origin[p + k] >= 0 && origin[p + k] == origin[p] + k;
            if (ok)
                return p;
        }
        return -1;
    }
};

TEST(StoryIndex, RandomEditsAndSearchesMatchAPlainModel)
{
    // A fixed seed makes every round repeat exactly, so a failing round/step can be reproduced.
    QRandomGenerator random(11);
    // The alphabet includes \r and \a, so the random text and the edits both produce paragraph
    // marks and cell ends.
    const QString alphabet = QStringLiteral("ab {}\r\a");
    for (int round = 0; round < 20; ++round) {
        QString original;
        for (int i = 0; i < 400; ++i)
            original += alphabet[random.bounded(alphabet.size())];
        StoryIndex index(original);
        // At the start, every character's origin is its own position.
        Model model{original, {}};
        for (int i = 0; i < original.size(); ++i)
            model.origin.push_back(i);
        const QStringList needles = {QStringLiteral("a"), QStringLiteral("{{"), QStringLiteral("{{a}}"),
                                     QStringLiteral("ab\rba"), QStringLiteral("b}\a{"), QStringLiteral("}}{{b"),
                                     // letters and spaces only: searched without the gram index
                                     QStringLiteral("aba"), QStringLiteral("a b"), QStringLiteral("{a ")};
        for (int step = 0; step < 200; ++step) {
            const int n = index.length();
            // start is in [0, n], and end is up to 5 past start, clamped to n. With a value of 0
            // to 3 characters, an edit can be a pure insertion, a pure deletion, a replacement or
            // a no-op.
            const int start = random.bounded(n + 1);
            const int end = std::min(n, start + random.bounded(6));
            QString value;
            for (int k = random.bounded(4); k > 0; --k)
                value += alphabet[random.bounded(alphabet.size())];
            index.replace(start, end, value);
            model.text.replace(start, end - start, value);
            // The origin vector mirrors the edit: the replaced span's origins are removed and each
            // inserted character gets -1.
            model.origin.erase(model.origin.begin() + start, model.origin.begin() + end);
            model.origin.insert(model.origin.begin() + start, value.size(), -1);
            ASSERT_EQ(index.length(), model.text.size());
            ASSERT_EQ(index.text(), model.text);
            // A random range with from <= to <= length, so searches are also checked on partial
            // ranges, including empty ones.
            const int from = random.bounded(index.length() + 1);
            const int to = from + random.bounded(index.length() - from + 1);
            for (const QString &needle : needles) {
                // The needle "b}\a{" contains a cell end, so both sides must report -1 for it.
                ASSERT_EQ(index.find(needle, 0, index.length()), model.find(needle, 0, index.length()))
                    << round << "/" << step;
                ASSERT_EQ(index.find(needle, from, to), model.find(needle, from, to)) << round << "/" << step;
            }
            const int at = random.bounded(index.length());
            // mid may run past the end. Both sides then return a shorter string.
            ASSERT_EQ(index.mid(at, 5), model.text.mid(at, 5));
            ASSERT_EQ(index.at(at), model.text[at]);
        }
    }
}

// The sequence under the index, against a vector: edits that cross many
// blocks, insertions of many items at once, and every kind of lookup.
TEST(LengthTree, RandomEditsMatchAVector)
{
    // Fixed seed, so that failures can be reproduced.
    QRandomGenerator random(5);
    struct Item {
        int id;
        int len;
    };
    // Each item carries an int id as its value and a length. Positions are sums of lengths.
    LengthTree<int> tree;
    std::vector<Item> model;
    int next = 0;
    for (int i = 0; i < 1000; ++i) {
        const int len = 1 + random.bounded(4);
        tree.append(next, len);
        model.push_back({next++, len});
    }
    // Prefix sums of the model's lengths: s[i] is where item i starts and s.back() is the total
    // length.
    const auto starts = [&] {
        std::vector<int> s{0};
        for (const Item &it : model)
            s.push_back(s.back() + it.len);
        return s;
    };
    for (int step = 0; step < 3000; ++step) {
        std::vector<int> at = starts();
        const int op = random.bounded(3);
        // Cuts only strictly inside the total length. For items of lengths [3, 2], a cut at 1
        // gives [1, 2, 2], and the tail takes the id returned by the callback.
        if (op == 0 && at.back() > 1) {
            // Cut an item in two; the tail gets a new id.
            const int pos = 1 + random.bounded(at.back() - 1);
            // The callback supplies the value of the new tail item. The test always returns
            // `next`.
            tree.cutAt(pos, [&](int &, int) { return next; });
            // Index of the item that contains pos: the last start that is <= pos.
            const auto i = std::upper_bound(at.begin(), at.end(), pos) - at.begin() - 1;
            // A cut on an item boundary is expected to leave the sequence unchanged. `next` is
            // still advanced so that ids stay unique.
            if (at[i] != pos) {
                const int offset = pos - at[i];
                model.insert(model.begin() + i + 1, Item{next, model[i].len - offset});
                model[i].len = offset;
            }
            ++next;
        } else if (op == 1 && !model.empty()) {
            // Erase up to 300 whole items, in order.
            const int first = random.bounded(int(model.size()));
            const int last = std::min(int(model.size()), first + 1 + random.bounded(300));
            std::vector<int> seen;
            // Erases by positions that fall exactly on item boundaries. The callback must see each
            // erased item's value once, in order.
            tree.erase(at[first], at[last], [&](int id) { seen.push_back(id); });
            for (int i = first; i < last; ++i)
                ASSERT_EQ(seen[i - first], model[i].id);
            model.erase(model.begin() + first, model.begin() + last);
        } else {
            // Insert up to 300 items at an item boundary.
            const int i = random.bounded(int(model.size()) + 1);
            std::vector<std::pair<int, int>> items;
            std::vector<Item> added;
            for (int k = 1 + random.bounded(300); k > 0; --k) {
                const int len = 1 + random.bounded(4);
                items.push_back({next, len});
                added.push_back({next++, len});
            }
            // Inserts the whole batch at the start position of item i, or at the end when i equals
            // the size.
            tree.insert(at[i], items);
            model.insert(model.begin() + i, added.begin(), added.end());
        }
        at = starts();
        ASSERT_EQ(tree.length(), at.back()) << step;
        if (model.empty())
            continue;
        const int pos = random.bounded(at.back());
        // locate returns the node holding pos and the position where that item starts.
        const auto hit = tree.locate(pos);
        const auto i = std::upper_bound(at.begin(), at.end(), pos) - at.begin() - 1;
        ASSERT_EQ(tree.value(hit.node), model[i].id) << step;
        ASSERT_EQ(hit.start, at[i]) << step;
        ASSERT_EQ(tree.itemLength(hit.node), model[i].len);
        // Items are numbered in order until the first cut: a prefix test on
        // a random original item's position.
        const int k = random.bounded(int(model.size()));
        // The predicate is true exactly for model items at index k or below, so it holds on a
        // prefix. lastWhere must find item k and its start.
        const auto last = tree.lastWhere([&](int id) {
            const auto it = std::find_if(model.begin(), model.end(), [id](const Item &m) { return m.id == id; });
            return it - model.begin() <= k;
        });
        ASSERT_EQ(tree.value(last.node), model[k].id) << step;
        ASSERT_EQ(last.start, at[k]) << step;
        std::vector<int> visited;
        // Visits the item that contains pos and each later item that starts before pos + 40. The
        // callback returns true to go on, which ids >= 0 always do.
        tree.forEach(pos, pos + 40, [&](int node, int start) {
            visited.push_back(start);
            return tree.value(node) >= 0;
        });
        std::vector<int> expected;
        // Expected starts of the visited items, beginning with item i, the one that contains pos.
        for (size_t j = i; j < model.size() && at[j] < pos + 40; ++j)
            expected.push_back(at[j]);
        ASSERT_EQ(visited, expected) << step;
    }
}

} // namespace
