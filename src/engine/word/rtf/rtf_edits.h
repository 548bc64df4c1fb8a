#pragma once
// The edits made to one story of an RTF document, kept against the text it
// had when it was read: deleted characters, format changes on original text,
// and inserted runs anchored before an original character, which is what
// writing the file back needs. The text and search are those of the shared
// StoryIndex, kept in step. Every operation costs time logarithmic
// (search: amortised) in the document's size, so filling stays linear in the
// document plus the number of replacements.

#include "engine/word/char_format.h"
#include "engine/word/rtf/rtf_content.h"
#include "engine/word/story_index.h"

#include <QHash>
#include <map>
#include <memory>
#include <vector>

struct InsertedRun {
    QString text;
    CharFormat format;
};

class RtfEdits {
public:
    // Edits the main story of `content`.
    explicit RtfEdits(std::shared_ptr<const RtfContent> content);
    // Edits the story `text` of `content` (one of its stories or fallbacks).
    RtfEdits(std::shared_ptr<const RtfContent> content, const RtfStoryText &text);

    int length() const;
    QString text() const;
    CharFormat formatAt(int pos) const;
    void setFormat(int start, int end, const FormatChange &change);
    // `value` holds only characters the story can take ("\t", "\v" and text).
    void replace(int start, int end, const QString &value);
    int find(const QString &needle, int from, int to) const;

    bool isEdited() const { return m_edited; }
    // The story's units as read.
    const std::vector<RtfUnit> &units() const { return *m_units; }
    // Runs inserted before each original character (the key), in order.
    const std::map<int, std::vector<InsertedRun>> &insertions() const { return m_inserted; }
    bool isDeleted(int unit) const { return m_deleted[size_t(unit)]; }
    // The format change set on an original character, nullptr when none.
    const FormatChange *changeOf(int unit) const;
    // Index of that change, 0 when none (equal indices mean equal changes).
    quint32 changeIndexOf(int unit) const
    {
        return m_changeOf.empty() ? 0 : m_changeOf[size_t(unit)];
    }

private:
    // Where a position falls: inside the runs inserted before `unit` (at
    // `offset`), or on the original character `unit` itself.
    struct Spot {
        int unit = -1;     // -1: the end of the story
        int offset = 0;
        bool inserted = false;
    };
    class Fenwick {
    public:
        void build(std::vector<int> weights);
        void add(int slot, int delta);
        int prefix(int slot) const;   // sum of slots [0, slot)
        int total() const { return prefix(int(m_tree.size()) - 1); }
        int slotOf(int pos) const;    // the slot holding position `pos`
    private:
        std::vector<int> m_tree;      // 1-based
        int m_topBit = 1;
    };
    Spot locate(int pos) const;
    int insertedLength(int unit) const;
    void removeRange(int start, int end);
    CharFormat baseFormat(int unit) const;

    RtfEdits(std::shared_ptr<const RtfContent> content, const QString *text,
             const std::vector<RtfUnit> *units);

    std::shared_ptr<const RtfContent> m_content;
    const QString *m_text;                  // in *m_content
    const std::vector<RtfUnit> *m_units;    // in *m_content
    Fenwick m_weights;                // slot 2u: inserted before u; 2u + 1: u alive
    std::vector<bool> m_deleted;
    std::vector<quint32> m_changeOf;  // per unit, 0 = none; empty until needed
    std::vector<FormatChange> m_changes;
    std::map<int, std::vector<InsertedRun>> m_inserted;
    bool m_edited = false;
    StoryIndex m_index;
};

// `base` with the properties that `change` sets.
CharFormat applyChange(CharFormat base, const FormatChange &change);
