#pragma once
// The text of a story under edit, independent of the file format: the current
// text as pieces of the original text and of inserted values, the map between
// current and original positions, and the occurrences of search texts found
// once in the original text. Edits and searches cost O(log n) amortised, so
// a fill loop that searches from the start after every edit stays linear.

#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>
#include <vector>

// A sequence of items, each with a length, addressed by character position
// (a treap ordered by position with subtree length sums).
template <typename T>
class LengthTree {
public:
    // An item and the position of its first character.
    struct Hit {
        int node = -1;
        int start = 0;
    };

    int length() const { return root_ < 0 ? 0 : nodes_[root_].sum; }
    T &value(int node) { return nodes_[node].value; }
    const T &value(int node) const { return nodes_[node].value; }
    int itemLength(int node) const { return nodes_[node].len; }

    void append(T value, int len) { root_ = merge(root_, make(std::move(value), len)); }

    // The item holding position `pos` (0 <= pos < length()).
    Hit locate(int pos) const
    {
        int t = root_;
        int base = 0;
        while (t >= 0) {
            const Node &n = nodes_[t];
            const int leftSum = sumOf(n.left);
            if (pos < base + leftSum) {
                t = n.left;
            } else if (pos < base + leftSum + n.len) {
                return {t, base + leftSum};
            } else {
                base += leftSum + n.len;
                t = n.right;
            }
        }
        return {};
    }

    // The last item for which `before(value)` holds, where `before` is true
    // for a prefix of the sequence and false after it.
    template <typename Pred>
    Hit lastWhere(Pred before) const
    {
        Hit hit;
        int t = root_;
        int base = 0;
        while (t >= 0) {
            const Node &n = nodes_[t];
            if (before(n.value)) {
                hit = {t, base + sumOf(n.left)};
                base += sumOf(n.left) + n.len;
                t = n.right;
            } else {
                t = n.left;
            }
        }
        return hit;
    }

    // Makes `pos` an item boundary: the item holding it keeps its first
    // `offset` characters and `cut(value, offset)` returns the rest.
    template <typename Cut>
    void cutAt(int pos, Cut cut)
    {
        if (pos <= 0 || pos >= length())
            return;
        const Hit hit = locate(pos);
        const int offset = pos - hit.start;
        if (offset == 0)
            return;
        auto [left, rest] = split(root_, hit.start);
        auto [middle, right] = split(rest, nodes_[hit.node].len);
        Node &n = nodes_[middle];
        const int tailLength = n.len - offset;
        T tail = cut(n.value, offset);
        nodes_[middle].len = offset;
        update(middle);
        const int second = make(std::move(tail), tailLength);
        root_ = merge(merge(left, middle), merge(second, right));
    }

    // Removes the items of [start, end), which must be item boundaries,
    // calling `visit(value)` for each in order.
    template <typename Visit>
    void erase(int start, int end, Visit visit)
    {
        if (start >= end)
            return;
        auto [left, rest] = split(root_, start);
        auto [middle, right] = split(rest, end - start);
        release(middle, visit);
        root_ = merge(left, right);
    }

    // Inserts items at `pos`, an item boundary.
    void insert(int pos, std::vector<std::pair<T, int>> items)
    {
        if (items.empty())
            return;
        int chain = -1;
        for (auto &[value, len] : items)
            chain = merge(chain, make(std::move(value), len));
        auto [left, right] = split(root_, pos);
        root_ = merge(merge(left, chain), right);
    }

    // Calls `visit(node, start)` for the items overlapping [start, end), in
    // order, until it returns false.
    template <typename Visit>
    void forEach(int start, int end, Visit visit) const
    {
        bool go = true;
        walk(root_, 0, start, end, visit, go);
    }

private:
    struct Node {
        T value;
        int len = 0;
        int sum = 0;
        int left = -1;
        int right = -1;
        std::uint32_t priority = 0;
    };

    int sumOf(int t) const { return t < 0 ? 0 : nodes_[t].sum; }
    void update(int t) { nodes_[t].sum = sumOf(nodes_[t].left) + nodes_[t].len + sumOf(nodes_[t].right); }

    int make(T value, int len)
    {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        Node n{std::move(value), len, len, -1, -1, seed_};
        if (!free_.empty()) {
            const int id = free_.back();
            free_.pop_back();
            nodes_[id] = std::move(n);
            return id;
        }
        nodes_.push_back(std::move(n));
        return int(nodes_.size()) - 1;
    }

    // Splits t into the items ending at or before `pos` and the rest.
    std::pair<int, int> split(int t, int pos)
    {
        if (t < 0)
            return {-1, -1};
        Node &n = nodes_[t];
        const int leftSum = sumOf(n.left);
        if (leftSum + n.len <= pos) {
            auto [l, r] = split(n.right, pos - leftSum - n.len);
            nodes_[t].right = l;
            update(t);
            return {t, r};
        }
        auto [l, r] = split(n.left, pos);
        nodes_[t].left = r;
        update(t);
        return {l, t};
    }

    int merge(int a, int b)
    {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        if (nodes_[a].priority > nodes_[b].priority) {
            nodes_[a].right = merge(nodes_[a].right, b);
            update(a);
            return a;
        }
        nodes_[b].left = merge(a, nodes_[b].left);
        update(b);
        return b;
    }

    template <typename Visit>
    void release(int t, Visit &visit)
    {
        if (t < 0)
            return;
        release(nodes_[t].left, visit);
        visit(nodes_[t].value);
        const int right = nodes_[t].right;
        nodes_[t].value = T();
        free_.push_back(t);
        release(right, visit);
    }

    template <typename Visit>
    void walk(int t, int base, int start, int end, Visit &visit, bool &go) const
    {
        if (t < 0 || !go || base >= end || base + nodes_[t].sum <= start)
            return;
        const Node &n = nodes_[t];
        const int leftSum = sumOf(n.left);
        walk(n.left, base, start, end, visit, go);
        const int at = base + leftSum;
        if (go && at < end && at + n.len > start)
            go = visit(t, at);
        walk(n.right, at + n.len, start, end, visit, go);
    }

    std::vector<Node> nodes_;
    std::vector<int> free_;
    int root_ = -1;
    std::uint32_t seed_ = 2463534242u;
};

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
    // Positions of every three-unit gram of the original text, bucketed by hash.
    mutable std::vector<int> gramStarts_;
    mutable std::vector<int> gramPositions_;
    mutable int gramBits_ = 0;
};
