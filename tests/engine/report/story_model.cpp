/*
 * Models a story as a vector of characters, each carrying its position in the original text and a
 * pinned flag, all copied from a ModelText when the model is built. discover scans a control-free
 * copy of the text for bracket pairs and keeps each pair's text that find accepts. fill erases a
 * found label and inserts the cleaned value as characters with origin -1, which find never
 * matches, so a merged fill ends once no original occurrence is left.
 */
#include "story_model.h"

StoryModel::StoryModel(const ModelText &original)
{
    for (int i = 0; i < int(original.text.size()); ++i)
        chars_.push_back({original.text[i], i, original.pinned[size_t(i)]});
}

QString StoryModel::text() const
{
    QString s;
    for (const Char &ch : chars_)
        s += ch.c;
    return s;
}

int StoryModel::find(const QString &needle, int from) const
{
    const int n = int(chars_.size());
    const int m = int(needle.size());
    for (int p = from; p + m <= n; ++p) {
        // An empty needle never matches, so find returns -1 for it.
        bool match = m > 0;
        for (int k = 0; k < m && match; ++k) {
            const Char &ch = chars_[size_t(p + k)];
            // Origins must run on one by one from the first character, so a stretch with text
            // removed or inserted inside it fails, as does any filled-in character (origin -1).
            match = ch.c == needle[k] && ch.origin >= 0 && ch.origin == chars_[size_t(p)].origin + k
                && ch.c != u'\a' && !ch.pinned;
        }
        if (match)
            return p;
    }
    return -1;
}

QStringList StoryModel::discover(const QString &left, const QString &right) const
{
    const QString original = text();
    QString work = original;
    for (QChar &c : work) {
        // Each control character is swapped one for one, so indexes in work still point at the
        // same characters in original.
        if (c.unicode() < 0x20)
            c = u'0';
    }
    QStringList tags;
    qsizetype s = work.indexOf(left);
    qsizetype e = work.indexOf(right);
    while (s >= 0 && e >= 0 && s < e) {
        const QString label = original.mid(s, e + right.size() - s);
        if (find(label, int(s)) >= 0)
            tags << label;
        s = work.indexOf(left, s + 1);
        e = work.indexOf(right, e + 1);
    }
    return tags;
}

void StoryModel::fill(const QString &label, const QString &value, bool merged)
{
    // Line ends become line breaks; other control characters but the tab and
    // the page break are dropped.
    QString clean = value;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral("\v")).replace(u'\r', u'\v').replace(u'\n', u'\v');
    clean.removeIf([](QChar c) { return c < u' ' && c != u'\t' && c != u'\v' && c != u'\f'; });
    do {
        const int at = find(label, 0);
        if (at < 0)
            return;
        chars_.erase(chars_.begin() + at, chars_.begin() + at + label.size());
        std::vector<Char> added;
        for (const QChar c : clean)
            added.push_back({c, -1, false});
        chars_.insert(chars_.begin() + at, added.begin(), added.end());
    } while (merged);
}
