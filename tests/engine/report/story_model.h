#pragma once
// A plain model of tag discovery and replacement in one story, for checking
// the engine against: the story is a list of characters, each remembering
// where it stood in the original text, and every search is a straight scan.

#include <QString>
#include <QStringList>
#include <vector>

// A story's text and the characters no match may hold (paragraph marks that
// keep tables, cells and sections apart, as the template's maker sees them).
struct ModelText {
    QString text;
    std::vector<bool> pinned;

    void add(const QString &s, bool pin = false)
    {
        text += s;
        pinned.insert(pinned.end(), size_t(s.size()), pin);
    }
};

class StoryModel {
public:
    explicit StoryModel(const ModelText &original);

    // The tags discovery finds, in order: brackets paired by order until a
    // right bracket comes before its left one, each pair's text kept when it
    // can be found.
    QStringList discover(const QString &left, const QString &right) const;
    // Replaces the first occurrence of `label` (every one, when `merged`) by
    // `value`, as a fill does.
    void fill(const QString &label, const QString &value, bool merged);
    QString text() const;

private:
    struct Char {
        QChar c;
        int origin;   // position in the original text, -1 for filled-in text
        bool pinned;
    };

    // The first occurrence at or after `from` that stands unbroken in the
    // original text and holds no cell end and no pinned character.
    int find(const QString &needle, int from) const;

    std::vector<Char> chars_;
};
