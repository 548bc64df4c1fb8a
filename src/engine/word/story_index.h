#pragma once
// The text of a story under edit, independent of the file format: the current
// text as pieces of the original text and of inserted values, the map between
// current and original positions, and the occurrences of search texts found
// once in the original text. Edits and searches cost O(log n) amortised, so
// a fill loop that searches from the start after every edit stays linear.

#include "engine/word/length_tree.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>
#include <memory>
#include <vector>

class StoryIndex {
public:
    StoryIndex() = default;
    explicit StoryIndex(const QString &original);

    int length() const { return pieces_.length(); }
    QString text() const;
    QString mid(int start, int count) const;
    QChar at(int pos) const;

    // Replaces [start, end) of the current text by `value`.
    void replace(int start, int end, const QString &value);
    // Whether the text is still the original one. A copy of an unedited
    // index shares its text, its searches so far and its gram index.
    bool edited() const { return edited_; }
    // Whether the text may hold a surrogate pair; false when neither the
    // original text nor any value put in holds one.
    bool maySplitPairs() const { return surrogates_; }

    // Marks characters of the original text (ascending positions) that a
    // replacement could not remove without losing structure, such as a
    // paragraph mark before a table: no match may hold one.
    void setPinned(std::vector<int> positions);

    // Start of the first occurrence of `needle` in [from, to) that stands in
    // the original text, unbroken by any edit, and holds no "\a" and no
    // pinned character; -1 if none.
    int find(const QString &needle, int from, int to) const;

private:
    // A stretch of the original text (inserted < 0) or of an inserted value.
    // `point` is the original position the piece stands at.
    struct Piece {
        int point = 0;
        int inserted = -1;
        int offset = 0;
    };

    // Occurrences of one needle in the original text, ascending; `next`
    // skips over those found broken (union-find with path compression).
    struct Occurrences {
        std::vector<int> starts;
        std::vector<int> next;
        int alive(int i);
    };

    // The occurrences of `needle`, or null when it has none; a needle
    // found once is looked up again in constant time.
    Occurrences *occurrences(const QString &needle) const;
    void buildGramIndex() const;
    QStringView pieceText(const Piece &piece, int len) const;

    bool holdsPinned(int start, int end) const;

    QString original_;
    std::vector<int> pinned_;
    std::vector<QString> inserted_;
    LengthTree<Piece> pieces_;

    // Keyed by the needle's first occurrence in original_, so that long
    // needles (tags nested thousands deep) are not copied into the cache.
    mutable QHash<QStringView, Occurrences> cache_;
    // Positions of every three-unit gram of the original text, bucketed by
    // hash; built on the first search and shared by copies of the index.
    struct Grams {
        std::vector<int> starts;
        std::vector<int> positions;
        int bits = 0;
    };
    mutable std::shared_ptr<const Grams> grams_;
    bool edited_ = false;
    bool surrogates_ = false;
};
