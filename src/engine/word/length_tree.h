#pragma once
// A sequence of items, each with a length, addressed by character position.
// Items are kept in blocks of at most kBlock, with a Fenwick tree over the
// blocks' lengths: finding a position costs O(log blocks) plus a scan of one
// block, and an edit moves the items of one block. A block that outgrows
// kBlock is split, which rebuilds the tree over the blocks; blocks start
// half full, so that is rare. A story's edits touch a few neighbouring
// items, so this beats a balanced tree of single items, whose every step is
// a cache miss.

#include <algorithm>
#include <utility>
#include <vector>

template <typename T>
class LengthTree {
public:
    // An item and the position of its first character. `node` stays valid
    // until the next change.
    struct Hit {
        int node = -1;
        int start = 0;
    };

    int length() const { return total_; }
    T &value(int node) { return item(node).value; }
    const T &value(int node) const { return item(node).value; }
    int itemLength(int node) const { return item(node).len; }

    void append(T value, int len)
    {
        // Half full, so that edits seldom split a block.
        if (blocks_.empty() || int(blocks_.back().items.size()) >= kBlock / 2) {
            blocks_.emplace_back();
            fenwickPush();
        }
        blocks_.back().items.push_back({std::move(value), len});
        grow(int(blocks_.size()) - 1, len);
    }

    // The item holding position `pos` (0 <= pos < length()).
    Hit locate(int pos) const
    {
        if (pos < 0 || pos >= total_)
            return {};
        auto [block, start] = blockAt(pos);
        const std::vector<Item> &items = blocks_[block].items;
        for (int i = 0;; ++i) {
            if (pos < start + items[i].len)
                return {handle(block, i), start};
            start += items[i].len;
        }
    }

    // The last item for which `before(value)` holds, where `before` is true
    // for a prefix of the sequence and false after it.
    template <typename Pred>
    Hit lastWhere(Pred before) const
    {
        // The last block whose first item is before, then the last item in it.
        int lo = 0;
        int hi = int(blocks_.size());
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (before(blocks_[mid].items.front().value))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == 0)
            return {};
        const int block = lo - 1;
        const std::vector<Item> &items = blocks_[block].items;
        int start = prefix(block);
        int i = 0;
        while (i + 1 < int(items.size()) && before(items[i + 1].value))
            start += items[i++].len;
        return {handle(block, i), start};
    }

    // Makes `pos` an item boundary: the item holding it keeps its first
    // `offset` characters and `cut(value, offset)` returns the rest.
    template <typename Cut>
    void cutAt(int pos, Cut cut)
    {
        if (pos <= 0 || pos >= total_)
            return;
        const Hit hit = locate(pos);
        const int offset = pos - hit.start;
        if (offset == 0)
            return;
        const int block = hit.node / kSlots;
        std::vector<Item> &items = blocks_[block].items;
        const int i = hit.node % kSlots;
        const int tailLength = items[i].len - offset;
        T tail = cut(items[i].value, offset);
        items[i].len = offset;
        items.insert(items.begin() + i + 1, Item{std::move(tail), tailLength});
        splitIfFull(block);
    }

    // Removes the items of [start, end), which must be item boundaries,
    // calling `visit(value)` for each in order.
    template <typename Visit>
    void erase(int start, int end, Visit visit)
    {
        if (start >= end)
            return;
        const Hit hit = locate(start);
        int block = hit.node / kSlots;
        int i = hit.node % kSlots;
        int left = end - start;
        bool emptied = false;
        while (left > 0) {
            std::vector<Item> &items = blocks_[block].items;
            int j = i;
            int removed = 0;
            while (j < int(items.size()) && removed < left) {
                visit(items[j].value);
                removed += items[j].len;
                ++j;
            }
            items.erase(items.begin() + i, items.begin() + j);
            grow(block, -removed);
            left -= removed;
            emptied = emptied || items.empty();
            ++block;
            i = 0;
        }
        if (emptied) {
            blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(),
                                         [](const Block &b) { return b.items.empty(); }),
                          blocks_.end());
            rebuild();
        }
    }

    // Inserts items at `pos`, an item boundary.
    void insert(int pos, std::vector<std::pair<T, int>> items)
    {
        if (items.empty())
            return;
        int block = 0;
        int at = 0;
        if (pos >= total_) {
            if (blocks_.empty()) {
                blocks_.emplace_back();
                fenwickPush();
            }
            block = int(blocks_.size()) - 1;
            at = int(blocks_[block].items.size());
        } else {
            const Hit hit = locate(pos);
            block = hit.node / kSlots;
            at = hit.node % kSlots;
        }
        std::vector<Item> &into = blocks_[block].items;
        int added = 0;
        std::vector<Item> made;
        made.reserve(items.size());
        for (auto &[value, len] : items) {
            made.push_back({std::move(value), len});
            added += len;
        }
        into.insert(into.begin() + at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
        grow(block, added);
        splitIfFull(block);
    }

    // Calls `visit(node, start)` for the items overlapping [start, end), in
    // order, until it returns false.
    template <typename Visit>
    void forEach(int start, int end, Visit visit) const
    {
        if (start >= end || start >= total_)
            return;
        const Hit hit = locate(std::max(start, 0));
        int at = hit.start;
        for (int block = hit.node / kSlots, i = hit.node % kSlots; block < int(blocks_.size()); ++block, i = 0) {
            const std::vector<Item> &items = blocks_[block].items;
            for (; i < int(items.size()); ++i) {
                if (at >= end || !visit(handle(block, i), at))
                    return;
                at += items[i].len;
            }
        }
    }

private:
    static constexpr int kBlock = 128;   // items in a block before it is split
    static constexpr int kSlots = 256;   // handle = block * kSlots + index

    struct Item {
        T value;
        int len = 0;
    };
    struct Block {
        std::vector<Item> items;
        int sum = 0;
    };

    static int handle(int block, int i) { return block * kSlots + i; }
    Item &item(int node) { return blocks_[node / kSlots].items[node % kSlots]; }
    const Item &item(int node) const { return blocks_[node / kSlots].items[node % kSlots]; }

    // Sum of the lengths of the blocks before `block`.
    int prefix(int block) const
    {
        int sum = 0;
        for (int k = block; k > 0; k -= k & -k)
            sum += fenwick_[k];
        return sum;
    }

    // The block holding `pos` and the position of its first character.
    std::pair<int, int> blockAt(int pos) const
    {
        int k = 0;
        int before = 0;
        int step = 1;
        while (step * 2 <= int(blocks_.size()))
            step *= 2;
        for (; step > 0; step /= 2) {
            if (k + step <= int(blocks_.size()) && before + fenwick_[k + step] <= pos) {
                k += step;
                before += fenwick_[k];
            }
        }
        return {k, before};
    }

    void grow(int block, int delta)
    {
        blocks_[block].sum += delta;
        total_ += delta;
        for (int k = block + 1; k < int(fenwick_.size()); k += k & -k)
            fenwick_[k] += delta;
    }

    // Adds the entry of a new, empty last block.
    void fenwickPush()
    {
        if (fenwick_.empty())
            fenwick_.push_back(0);
        const int k = int(fenwick_.size());
        fenwick_.push_back(prefix(k - 1) - prefix(k - (k & -k)));
    }

    void rebuild()
    {
        fenwick_.assign(blocks_.size() + 1, 0);
        for (size_t b = 0; b < blocks_.size(); ++b) {
            const int k = int(b) + 1;
            fenwick_[k] += blocks_[b].sum;
            const int parent = k + (k & -k);
            if (parent < int(fenwick_.size()))
                fenwick_[parent] += fenwick_[k];
        }
    }

    // Splits a block grown past kBlock into blocks of half that.
    void splitIfFull(int block)
    {
        if (int(blocks_[block].items.size()) <= kBlock)
            return;
        std::vector<Item> all = std::move(blocks_[block].items);
        std::vector<Block> parts;
        for (size_t from = 0; from < all.size(); from += kBlock / 2) {
            Block part;
            const size_t to = std::min(all.size(), from + kBlock / 2);
            part.items.assign(std::make_move_iterator(all.begin() + from), std::make_move_iterator(all.begin() + to));
            for (const Item &it : part.items)
                part.sum += it.len;
            parts.push_back(std::move(part));
        }
        blocks_.erase(blocks_.begin() + block);
        blocks_.insert(blocks_.begin() + block, std::make_move_iterator(parts.begin()),
                       std::make_move_iterator(parts.end()));
        rebuild();
    }

    std::vector<Block> blocks_;
    std::vector<int> fenwick_;   // 1-based over blocks_
    int total_ = 0;
};
