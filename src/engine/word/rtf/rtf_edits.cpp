/*
 * Tracks the edits to one story against its text as read. A Fenwick tree gives every original unit
 * two slots: the characters inserted before it, and 1 while it is alive. This maps edited
 * positions to units in logarithmic time. Inserted runs are kept per anchoring unit and deletions
 * as flags. Format changes are indices into a list of composed changes, and units that got the
 * same change share one index. The StoryIndex is updated along with every insertion and removal,
 * so that text and search show the edits.
 */
#include "engine/word/rtf/rtf_edits.h"


// Only the properties the change sets are overwritten; all others keep the value in `base`.
CharFormat applyChange(CharFormat base, const FormatChange &c)
{
    if (c.name) base.name = *c.name;
    if (c.halfPoints) base.halfPoints = *c.halfPoints;
    if (c.bold) base.bold = *c.bold;
    if (c.italic) base.italic = *c.italic;
    if (c.underline) base.underline = *c.underline;
    if (c.strike) base.strike = *c.strike;
    if (c.color) base.color = *c.color;
    if (c.highlightIndex) base.highlightIndex = *c.highlightIndex;
    return base;
}

namespace {

// Where both set a property, `b` wins, so applying the result equals applying `a`, then `b`.
FormatChange compose(FormatChange a, const FormatChange &b)
{
    if (b.name) a.name = b.name;
    if (b.halfPoints) a.halfPoints = b.halfPoints;
    if (b.bold) a.bold = b.bold;
    if (b.italic) a.italic = b.italic;
    if (b.underline) a.underline = b.underline;
    if (b.strike) a.strike = b.strike;
    if (b.color) a.color = b.color;
    if (b.highlightIndex) a.highlightIndex = b.highlightIndex;
    return a;
}

// Splits the runs so that one starts at `offset`; returns its index.
size_t splitAt(std::vector<InsertedRun> &runs, int offset)
{
    // Subtracts run lengths until the offset falls on a boundary or inside a run. With runs "ab"
    // and "cde" and offset 3, one is left for "cde", which splits into "c" and "de", and 2 is
    // returned. An offset at or past the total gives runs.size().
    for (size_t i = 0; i < runs.size(); ++i) {
        const int len = int(runs[i].text.size());
        if (offset == 0)
            return i;
        if (offset < len) {
            InsertedRun tail{runs[i].text.mid(offset), runs[i].format};
            runs[i].text.truncate(offset);
            runs.insert(runs.begin() + qsizetype(i) + 1, std::move(tail));
            return i + 1;
        }
        offset -= len;
    }
    return runs.size();
}

// Drops empty runs and joins neighbours of equal format, so splitting and then merging leaves no
// trace.
void mergeRuns(std::vector<InsertedRun> &runs)
{
    std::vector<InsertedRun> merged;
    for (InsertedRun &r : runs) {
        if (r.text.isEmpty())
            continue;
        if (!merged.empty() && merged.back().format == r.format)
            merged.back().text += r.text;
        else
            merged.push_back(std::move(r));
    }
    runs = std::move(merged);
}

} // namespace

// Builds in linear time by adding each node's sum into its parent. m_topBit ends as the largest
// power of two below the tree's size, where slotOf starts its descent.
void RtfEdits::Fenwick::build(std::vector<int> weights)
{
    m_tree.assign(weights.size() + 1, 0);
    for (size_t i = 0; i < weights.size(); ++i)
        m_tree[i + 1] = weights[i];
    for (size_t i = 1; i < m_tree.size(); ++i) {
        const size_t parent = i + (i & -i);
        if (parent < m_tree.size())
            m_tree[parent] += m_tree[i];
    }
    m_topBit = 1;
    while (m_topBit * 2 < int(m_tree.size()))
        m_topBit *= 2;
}

void RtfEdits::Fenwick::add(int slot, int delta)
{
    // Slots are 0-based and tree indices 1-based, hence the + 1.
    for (size_t i = size_t(slot) + 1; i < m_tree.size(); i += i & -i)
        m_tree[i] += delta;
}

int RtfEdits::Fenwick::prefix(int slot) const
{
    int sum = 0;
    for (int i = slot; i > 0; i -= i & -i)
        sum += m_tree[size_t(i)];
    return sum;
}

int RtfEdits::Fenwick::slotOf(int pos) const
{
    // The largest index whose prefix sum is <= pos is the slot before it.
    int index = 0;
    // The <= comparison also passes zero-weight slots, so the search skips empty insertion slots
    // and deleted units. With two live units and nothing inserted, position 1 gives slot 3, unit 1
    // itself.
    for (int bit = m_topBit; bit > 0; bit /= 2) {
        const int next = index + bit;
        if (next < int(m_tree.size()) && m_tree[size_t(next)] <= pos) {
            index = next;
            pos -= m_tree[size_t(next)];
        }
    }
    return index;   // 0-based slot
}

RtfEdits::RtfEdits(std::shared_ptr<const RtfContent> content)
    : RtfEdits(content, &content->text, &content->units)
{
}

RtfEdits::RtfEdits(std::shared_ptr<const RtfContent> content, const RtfStoryText &text)
    : RtfEdits(std::move(content), &text.text, &text.units)
{
}

RtfEdits::RtfEdits(std::shared_ptr<const RtfContent> content, const QString *text,
                   const std::vector<RtfUnit> *units)
    : m_content(std::move(content)), m_text(text), m_units(units), m_index(*text)
{
    // Every unit starts alive, with weight 1 in its odd slot and nothing inserted.
    const size_t n = m_units->size();
    std::vector<int> weights(2 * n, 0);
    for (size_t u = 0; u < n; ++u)
        weights[2 * u + 1] = 1;
    m_weights.build(std::move(weights));
    m_deleted.assign(n, false);
    // m_changes[0] is the empty change that index 0 stands for.
    m_changes.emplace_back();
    std::vector<int> kept;
    for (size_t u = 0; u < n; ++u) {
        if ((*m_units)[u].has(RtfUnit::Kept))
            kept.push_back(int(u));
    }
    // Kept units are handed to the index as pinned positions.
    m_index.setPinned(std::move(kept));
}

int RtfEdits::length() const
{
    return m_weights.total();
}

int RtfEdits::insertedLength(int unit) const
{
    auto it = m_inserted.find(unit);
    if (it == m_inserted.end())
        return 0;
    int len = 0;
    for (const InsertedRun &r : it->second)
        len += int(r.text.size());
    return len;
}

RtfEdits::Spot RtfEdits::locate(int pos) const
{
    Spot spot;
    // Positions outside the story give unit -1.
    if (pos < 0 || pos >= length())
        return spot;
    const int slot = m_weights.slotOf(pos);
    spot.unit = slot / 2;
    spot.inserted = slot % 2 == 0;
    // The offset into the runs is the position minus the weight of every slot before this one.
    if (spot.inserted)
        spot.offset = pos - m_weights.prefix(slot);
    return spot;
}

CharFormat RtfEdits::baseFormat(int unit) const
{
    return m_content->formats[(*m_units)[size_t(unit)].format];
}

const FormatChange *RtfEdits::changeOf(int unit) const
{
    const quint32 index = changeIndexOf(unit);
    return index ? &m_changes[index] : nullptr;
}

QString RtfEdits::text() const
{
    // Until the first edit, the text read is returned and the index is not asked.
    return m_edited ? m_index.text() : *m_text;
}

CharFormat RtfEdits::formatAt(int pos) const
{
    const Spot spot = locate(pos);
    // At or past the end, the last unit's format answers.
    if (spot.unit < 0)
        return baseFormat(int(m_units->size()) - 1);
    if (spot.inserted) {
        int offset = spot.offset;
        for (const InsertedRun &r : m_inserted.at(spot.unit)) {
            if (offset < r.text.size())
                return r.format;
            offset -= int(r.text.size());
        }
    }
    const FormatChange *change = changeOf(spot.unit);
    return change ? applyChange(baseFormat(spot.unit), *change) : baseFormat(spot.unit);
}

void RtfEdits::setFormat(int start, int end, const FormatChange &change)
{
    start = qMax(0, start);
    end = qMin(end, length());
    if (start >= end || change.isEmpty())
        return;
    m_edited = true;
    // Units that shared a change index before the call share one afterwards. A range of any length
    // under one old change adds a single new entry.
    QHash<quint32, quint32> composed;   // old change index -> new, within this call
    for (int pos = start; pos < end;) {
        const Spot spot = locate(pos);
        if (spot.inserted) {
            std::vector<InsertedRun> &runs = m_inserted.at(spot.unit);
            // The count stops at the end of this unit's runs; the loop goes on from there.
            const int count = qMin(end - pos, insertedLength(spot.unit) - spot.offset);
            const size_t first = splitAt(runs, spot.offset);
            const size_t last = splitAt(runs, spot.offset + count);
            for (size_t i = first; i < last; ++i)
                runs[i].format = applyChange(runs[i].format, change);
            mergeRuns(runs);
            pos += count;
            continue;
        }
        // The per-unit index list is allocated on the first format change to original text.
        if (m_changeOf.empty())
            m_changeOf.assign(m_units->size(), 0);
        quint32 &index = m_changeOf[size_t(spot.unit)];
        auto it = composed.constFind(index);
        if (it == composed.constEnd()) {
            m_changes.push_back(compose(m_changes[index], change));
            it = composed.insert(index, quint32(m_changes.size() - 1));
        }
        index = *it;
        ++pos;
    }
}

// Inserted characters are erased and their slot's weight reduced. Original units are flagged
// deleted and their alive slot drops to 0, so later positions shift left and `pos` stays put. Kept
// units survive, and `pos` steps over them. The index's removals are batched: `removed` counts
// characters gone at `pos`, flushed as one replace before stepping over a Kept unit and at the
// end.
void RtfEdits::removeRange(int start, int end)
{
    int count = end - start;
    int pos = start;
    int removed = 0;   // characters removed at `pos` here but not yet from the index
    while (count > 0) {
        const Spot spot = locate(pos);
        // The story's end was reached before `count` ran out.
        if (spot.unit < 0)
            break;
        if (spot.inserted) {
            std::vector<InsertedRun> &runs = m_inserted.at(spot.unit);
            const int take = qMin(count, insertedLength(spot.unit) - spot.offset);
            const size_t first = splitAt(runs, spot.offset);
            const size_t last = splitAt(runs, spot.offset + take);
            runs.erase(runs.begin() + qsizetype(first), runs.begin() + qsizetype(last));
            mergeRuns(runs);
            // An emptied entry is erased, so insertions() holds no empty list.
            if (runs.empty())
                m_inserted.erase(spot.unit);
            m_weights.add(2 * spot.unit, -take);
            count -= take;
            removed += take;
            continue;
        }
        if ((*m_units)[size_t(spot.unit)].has(RtfUnit::Kept)) {
            m_index.replace(pos, pos + removed, QString());
            removed = 0;
            ++pos;   // cell and row ends and the final mark stay
        } else {
            m_deleted[size_t(spot.unit)] = true;
            m_weights.add(2 * spot.unit + 1, -1);
            ++removed;
        }
        --count;
    }
    m_index.replace(pos, pos + removed, QString());
}

void RtfEdits::replace(int start, int end, const QString &value)
{
    const int len = length();
    // `start` is clamped to the last character at most, and `end` to [start, len].
    start = qBound(0, start, len - 1);   // never after the final mark
    end = qBound(start, end, len);
    // Text in an empty range takes the format of the character before it, so replace(5, 5) uses
    // position 4. Otherwise it takes the format of the first replaced character.
    const CharFormat format = formatAt(start == end && start > 0 ? start - 1 : start);
    // Located before removal: removal takes only characters at or after `start`, so the anchor's
    // unit and offset stay valid. The text goes before its unit even when that unit is deleted.
    Spot anchor = locate(start);
    // Nothing can stand between the two characters of one token (a cell's end
    // is "\r\a" from one \cell): text goes before the token.
    while (!anchor.inserted && (*m_units)[size_t(anchor.unit)].has(RtfUnit::SharedBytes)
           && anchor.unit > 0) {
        // Steps back one unit and appends to the runs before it, which puts the text before the
        // token's first unit.
        --anchor.unit;
        anchor.inserted = true;
        anchor.offset = insertedLength(anchor.unit);
    }
    m_edited = true;
    removeRange(start, end);
    if (value.isEmpty())
        return;
    std::vector<InsertedRun> &runs = m_inserted[anchor.unit];
    // On an original unit, the text goes after any runs already before it, right before the
    // character.
    const int offset = anchor.inserted ? anchor.offset : insertedLength(anchor.unit);
    // The edited position is the weight of every slot before the anchor's insertion slot plus the
    // offset.
    const int pos = m_weights.prefix(2 * anchor.unit) + offset;
    m_index.replace(pos, pos, value);
    const size_t at = splitAt(runs, offset);
    runs.insert(runs.begin() + qsizetype(at), InsertedRun{value, format});
    mergeRuns(runs);
    m_weights.add(2 * anchor.unit, int(value.size()));
}

int RtfEdits::find(const QString &needle, int from, int to) const
{
    // Search runs on the index, which holds the edited text.
    return m_index.find(needle, from, to);
}
