// The format-independent story index: current text under edits, and
// searches that only see unbroken original text, against a plain model.

#include "engine/word/story_index.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The plain model: the text and, per character, its original position
// (-1 for inserted characters).
struct Model {
    QString text;
    std::vector<int> origin;

    int find(const QString &needle, int from, int to) const
    {
        if (needle.isEmpty() || needle.contains(QChar(7)))
            return -1;
        for (int p = std::max(from, 0); p + needle.size() <= std::min<qsizetype>(to, text.size()); ++p) {
            bool ok = QStringView(text).mid(p, needle.size()) == needle;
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
    QRandomGenerator random(11);
    const QString alphabet = QStringLiteral("ab {}\r\a");
    for (int round = 0; round < 20; ++round) {
        QString original;
        for (int i = 0; i < 400; ++i)
            original += alphabet[random.bounded(alphabet.size())];
        StoryIndex index(original);
        Model model{original, {}};
        for (int i = 0; i < original.size(); ++i)
            model.origin.push_back(i);
        const QStringList needles = {QStringLiteral("a"), QStringLiteral("{{"), QStringLiteral("{{a}}"),
                                     QStringLiteral("ab\rba"), QStringLiteral("b}\a{"), QStringLiteral("}}{{b"),
                                     // letters and spaces only: searched without the gram index
                                     QStringLiteral("aba"), QStringLiteral("a b"), QStringLiteral("{a ")};
        for (int step = 0; step < 200; ++step) {
            const int n = index.length();
            const int start = random.bounded(n + 1);
            const int end = std::min(n, start + random.bounded(6));
            QString value;
            for (int k = random.bounded(4); k > 0; --k)
                value += alphabet[random.bounded(alphabet.size())];
            index.replace(start, end, value);
            model.text.replace(start, end - start, value);
            model.origin.erase(model.origin.begin() + start, model.origin.begin() + end);
            model.origin.insert(model.origin.begin() + start, value.size(), -1);
            ASSERT_EQ(index.length(), model.text.size());
            ASSERT_EQ(index.text(), model.text);
            const int from = random.bounded(index.length() + 1);
            const int to = from + random.bounded(index.length() - from + 1);
            for (const QString &needle : needles) {
                ASSERT_EQ(index.find(needle, 0, index.length()), model.find(needle, 0, index.length()))
                    << round << "/" << step;
                ASSERT_EQ(index.find(needle, from, to), model.find(needle, from, to)) << round << "/" << step;
            }
            const int at = random.bounded(index.length());
            ASSERT_EQ(index.mid(at, 5), model.text.mid(at, 5));
            ASSERT_EQ(index.at(at), model.text[at]);
        }
    }
}

} // namespace
