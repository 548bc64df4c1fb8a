#pragma once
// An ordered list of tags that either owns them (destroys every tag it
// deletes, removes, replaces, clears or still holds at its end) or only
// refers to tags another list owns. Indices are 0-based.

#include "common/qm_error.h"

#include <QList>
#include <QSet>
#include <QString>

class TWordLabel;

// An index outside the list's bounds.
class EListError : public QmError {
public:
    explicit EListError(qsizetype index);
};

class TLabelsList {
public:
    explicit TLabelsList(bool ownsLabels = true);
    ~TLabelsList();
    TLabelsList(const TLabelsList &) = delete;
    TLabelsList &operator=(const TLabelsList &) = delete;

    bool OwnsLabels() const { return m_owns; }

    // An owning list takes over the tag. Giving an owning list a tag it
    // already holds raises a QmError, since it would destroy it twice.
    qsizetype Add(TWordLabel *label);
    void Insert(qsizetype index, TWordLabel *label);   // index 0 .. Count()

    // Takes the first entry that is `item` out without destroying it and
    // returns it (the caller now owns it when the list did); nullptr when absent.
    TWordLabel *Extract(TWordLabel *item);
    // Takes the first entry that is `label` out, destroys it in an owning
    // list, and returns its former index, or -1.
    qsizetype Remove(TWordLabel *label);
    qsizetype IndexOf(const TWordLabel *label) const;

    TWordLabel *First() const;
    TWordLabel *Last() const;
    TWordLabel *Items(qsizetype index) const { return GetItems(index); }
    TWordLabel *operator[](qsizetype index) const { return GetItems(index); }
    TWordLabel *GetItems(qsizetype index) const;
    // Replaces the tag at `index`; an owning list destroys the one replaced.
    void SetItems(qsizetype index, TWordLabel *label);

    // Whether some tag's LabelName equals `name` exactly.
    bool FindName(const QString &name) const;
    // 1 plus the number of tags whose LabelName equals `name` exactly.
    int FindPosition(const QString &name) const;

    qsizetype Count() const { return m_items.size(); }
    void Clear();
    void Delete(qsizetype index);

    QList<TWordLabel *>::const_iterator begin() const { return m_items.cbegin(); }
    QList<TWordLabel *>::const_iterator end() const { return m_items.cend(); }

private:
    void checkIndex(qsizetype index, qsizetype count) const;
    void adopt(TWordLabel *label);
    void release(TWordLabel *label);

    bool m_owns;
    QList<TWordLabel *> m_items;
    QSet<const TWordLabel *> m_owned;   // owning lists only: every tag held, once
};
