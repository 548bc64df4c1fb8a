/*
 * Holds a story's text as a LengthTree of pieces, each a stretch of the original text or of a
 * stored inserted value, tagged with the original position it stands at. replace() cuts pieces at
 * both bounds, erases those between and adds one for the value. Searches look only in the original
 * text: a needle's occurrences are found once, by scan or through a gram index built on first
 * need, then cached and mapped to current positions, with those an edit broke marked dead.
 */
#include "engine/word/story_index.h"

#include <algorithm>

namespace {

constexpr int kGram = 3;

// Packs the three units 16 bits apart, multiplies by an odd constant and keeps the top `bits`
// bits, giving a bucket in [0, 2^bits).
std::uint32_t gramHash(const QChar *p, int bits)
{
    const std::uint64_t key = (std::uint64_t(p[0].unicode()) << 32)
        | (std::uint64_t(p[1].unicode()) << 16) | p[2].unicode();
    return std::uint32_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// Grams of letters and spaces alone are left out of the index. Running text
// is mostly such grams, so the index holds a small share of the text, while
// a tag's brackets, digits and punctuation make grams that are indexed and
// rare.
bool isPlain(QChar c)
{
    const char16_t u = c.unicode();
    // OR-ing 0x20 folds 'A'..'Z' onto 'a'..'z' for one range test; beyond ASCII every letter
    // counts as plain.
    if (u < 0x80)
        return u == u' ' || (char16_t(u | 0x20) >= u'a' && char16_t(u | 0x20) <= u'z');
    return c.isLetter();
}

bool isIndexed(const QChar *p)
{
    for (int i = 0; i < kGram; ++i) {
        if (!isPlain(p[i]))
            return true;
    }
    return false;
}

} // namespace

StoryIndex::StoryIndex(const QString &original)
    : original_(original)
{
    surrogates_ = std::any_of(original_.cbegin(), original_.cend(), [](QChar c) { return c.isSurrogate(); });
    if (!original_.isEmpty())
        pieces_.append(Piece{0, -1, 0}, int(original_.size()));
}

QStringView StoryIndex::pieceText(const Piece &piece, int len) const
{
    if (piece.inserted < 0)
        return QStringView(original_).mid(piece.point, len);
    return QStringView(inserted_[piece.inserted]).mid(piece.offset, len);
}

QString StoryIndex::text() const
{
    // Shared, not copied, while nothing has changed.
    if (!edited_)
        return original_;
    return mid(0, length());
}

QString StoryIndex::mid(int start, int count) const
{
    QString out;
    const int end = std::min(length(), start + count);
    if (start >= end)
        return out;
    out.reserve(end - start);
    // `at` is where the visited piece starts; from and to clip it to [start, end). With pieces of
    // 5 and 4 units, mid(3, 4) takes units 3 to 4 of the first and 0 to 1 of the second.
    pieces_.forEach(start, end, [&](int node, int at) {
        const int from = std::max(start, at) - at;
        const int to = std::min(end, at + pieces_.itemLength(node)) - at;
        out += pieceText(pieces_.value(node), pieces_.itemLength(node)).mid(from, to - from);
        return true;
    });
    return out;
}

QChar StoryIndex::at(int pos) const
{
    const auto hit = pieces_.locate(pos);
    if (hit.node < 0)
        return QChar();
    return pieceText(pieces_.value(hit.node), pieces_.itemLength(hit.node))[pos - hit.start];
}

void StoryIndex::replace(int start, int end, const QString &value)
{
    // Bounds are clamped and an end before start is raised to it, so replace(5, 2, v) inserts v at
    // 5.
    start = std::clamp(start, 0, length());
    end = std::clamp(end, start, length());
    if (start == end && value.isEmpty())
        return;
    edited_ = true;
    if (!surrogates_)
        surrogates_ = std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.isSurrogate(); });
    // The tail of an original piece advances its point, the tail of an inserted one its offset, so
    // every cut of one value keeps that value's point.
    auto cut = [](Piece &piece, int offset) {
        Piece tail = piece;
        if (piece.inserted < 0)
            tail.point += offset;
        else
            tail.offset += offset;
        return tail;
    };
    pieces_.cutAt(start, cut);
    pieces_.cutAt(end, cut);
    // The value stands at the point of what stood at start, or at original_.size() at the very
    // end. Replacing [2, 4) of an untouched "abcdef" by "XY" leaves points 0, 2 (the value) and 4,
    // still ascending.
    int point = int(original_.size());
    if (start < length())
        point = pieces_.value(pieces_.locate(start).node).point;
    pieces_.erase(start, end, [](const Piece &) {});
    if (!value.isEmpty()) {
        inserted_.push_back(value);
        pieces_.insert(start, {{Piece{point, int(inserted_.size()) - 1, 0}, int(value.size())}});
    }
}

int StoryIndex::Occurrences::alive(int i)
{
    // Finds the first index pointing at itself and repoints the path straight to it; index
    // starts.size() is never marked, so it ends every search.
    int root = i;
    while (next[root] != root)
        root = next[root];
    while (next[i] != root) {
        const int up = next[i];
        next[i] = root;
        i = up;
    }
    return root;
}

void StoryIndex::buildGramIndex() const
{
    const int size = int(original_.size());
    const QChar *data = original_.constData();
    std::vector<int> kept;
    int plainRun = 0;   // plain characters ending at i
    for (int i = 0; i < size; ++i) {
        plainRun = isPlain(data[i]) ? plainRun + 1 : 0;
        // A gram ending at i is all plain exactly when plainRun is three or more; only the others
        // are kept, as isIndexed tests.
        if (i >= kGram - 1 && plainRun < kGram)
            kept.push_back(i - kGram + 1);
    }
    auto grams = std::make_shared<Grams>();
    // Few enough buckets for the counts to stay in cache; the search picks
    // the needle's rarest gram, so buckets may be shared.
    grams->bits = 10;
    // 3000 kept grams give 12 bits (4096 buckets); fewer than 1024 keep 10, and 16 is the cap.
    while (grams->bits < 16 && (std::size_t(1) << grams->bits) < kept.size())
        ++grams->bits;
    std::vector<int> &starts = grams->starts;
    // Counting sort: starts[b + 1] counts bucket b, prefix sums make starts[b] its first slot, and
    // fill hands out the slots in ascending text order.
    starts.assign((std::size_t(1) << grams->bits) + 1, 0);
    for (int q : kept)
        ++starts[gramHash(data + q, grams->bits) + 1];
    for (std::size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    std::vector<int> fill(starts.begin(), starts.end() - 1);
    grams->positions.resize(kept.size());
    for (int q : kept)
        grams->positions[fill[gramHash(data + q, grams->bits)]++] = q;
    grams_ = std::move(grams);
}

StoryIndex::Occurrences *StoryIndex::occurrences(const QString &needle) const
{
    auto it = cache_.find(QStringView(needle));
    if (it != cache_.end())
        return &*it;
    Occurrences occ;
    const int m = int(needle.size());
    const int n = int(original_.size());
    const QStringView text(original_);
    bool indexed = false;
    for (int j = 0; j + kGram <= m && !indexed; ++j)
        indexed = isIndexed(needle.constData() + j);
    // Needles with no indexed gram, including any shorter than three units, are scanned for
    // directly; stepping by one keeps overlapping occurrences.
    if (!indexed) {
        for (qsizetype p = text.indexOf(needle); p >= 0; p = text.indexOf(needle, p + 1))
            occ.starts.push_back(int(p));
    } else {
        if (!grams_)
            buildGramIndex();
        const Grams &grams = *grams_;
        // Candidates come from the needle's rarest indexed gram.
        int bestOffset = 0;
        std::uint32_t bestBucket = 0;
        int bestCount = -1;
        for (int j = 0; j + kGram <= m; ++j) {
            if (!isIndexed(needle.constData() + j))
                continue;
            const std::uint32_t b = gramHash(needle.constData() + j, grams.bits);
            const int count = grams.starts[b + 1] - grams.starts[b];
            if (bestCount < 0 || count < bestCount) {
                bestCount = count;
                bestOffset = j;
                bestBucket = b;
            }
        }
        // Subtracting the gram's offset gives a candidate start; hash collisions fail the full
        // comparison, and starts stay ascending for find's binary search.
        for (int k = grams.starts[bestBucket]; k < grams.starts[bestBucket + 1]; ++k) {
            const int p = grams.positions[k] - bestOffset;
            if (p >= 0 && p + m <= n && text.mid(p, m) == needle)
                occ.starts.push_back(p);
        }
    }
    // A needle the original text lacks is not kept: nothing could stand for
    // it in the cache but a copy of it.
    if (occ.starts.empty())
        return nullptr;
    occ.next.resize(occ.starts.size() + 1);
    for (std::size_t i = 0; i < occ.next.size(); ++i)
        occ.next[i] = int(i);
    // The key views original_, which nothing changes after the constructor.
    const QStringView key = QStringView(original_).mid(occ.starts.front(), m);
    return &*cache_.insert(key, std::move(occ));
}

void StoryIndex::setPinned(std::vector<int> positions)
{
    pinned_ = std::move(positions);
}

bool StoryIndex::holdsPinned(int start, int end) const
{
    const auto it = std::lower_bound(pinned_.begin(), pinned_.end(), start);
    return it != pinned_.end() && *it < end;
}

int StoryIndex::find(const QString &needle, int from, int to) const
{
    const int m = int(needle.size());
    from = std::max(from, 0);
    to = std::min(to, length());
    // A needle holding a cell or row end (unit 7) never matches.
    if (m == 0 || needle.contains(QChar(7)) || to - from < m)
        return -1;
    const auto hit = pieces_.locate(from);
    const Piece &first = pieces_.value(hit.node);
    // Lowest original start that can lie at or after from: the point of the unit at from in an
    // original piece, the piece's own point in an inserted one, since points rise along the text.
    const int lowest = first.inserted < 0 ? first.point + (from - hit.start) : first.point;

    Occurrences *found = occurrences(needle);
    if (!found)
        return -1;
    Occurrences &occ = *found;
    const int count = int(occ.starts.size());
    int i = occ.alive(int(std::lower_bound(occ.starts.begin(), occ.starts.end(), lowest)
                          - occ.starts.begin()));
    for (; i < count; i = occ.alive(i)) {
        const int p = occ.starts[i];
        if (holdsPinned(p, p + m)) {
            occ.next[i] = i + 1;
            continue;
        }
        // The original piece holding p, if p is still in the text: the last
        // piece standing at or before p (pieces stand in ascending points).
        const auto holder = pieces_.lastWhere([p](const Piece &piece) { return piece.point <= p; });
        if (holder.node >= 0) {
            const Piece &piece = pieces_.value(holder.node);
            // Whole only inside one original piece; pieces are cut and erased but never joined, so
            // a broken occurrence stays dead for later searches.
            if (piece.inserted < 0 && p + m <= piece.point + pieces_.itemLength(holder.node)) {
                const int current = holder.start + (p - piece.point);
                // Live occurrences rise in current position too, so once one ends past to, no
                // later one fits.
                return current + m <= to ? current : -1;
            }
        }
        occ.next[i] = i + 1;
    }
    return -1;
}
