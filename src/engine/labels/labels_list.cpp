/*
 * Keeps tags as raw pointers in m_items and, in an owning list, the same pointers in m_owned.
 * adopt refuses a tag already held, release forgets and deletes a leaving tag, and Extract drops a
 * tag from both without deleting it. A non-owning list never deletes.
 */
#include "engine/labels/labels_list.h"

#include "engine/labels/word_label.h"

#include <algorithm>
#include <utility>

EListError::EListError(qsizetype index)
    : QmError(QStringLiteral("List index out of bounds (%1)").arg(index))
{
}

TLabelsList::TLabelsList(bool ownsLabels)
    : m_owns(ownsLabels)
{
}

TLabelsList::~TLabelsList()
{
    Clear();
}

void TLabelsList::checkIndex(qsizetype index, qsizetype count) const
{
    // `count` is the size for reads and size + 1 for Insert, where placing a tag at the very end
    // is allowed.
    if (index < 0 || index >= count)
        throw EListError(index);
}

void TLabelsList::adopt(TWordLabel *label)
{
    // Null entries are stored but are never tracked or deleted.
    if (!m_owns || !label)
        return;
    if (m_owned.contains(label))
        throw QmError(QStringLiteral("The tag %1 is already in the list that owns it.")
                          .arg(label->LabelName()));
    m_owned.insert(label);
}

void TLabelsList::release(TWordLabel *label)
{
    if (!m_owns || !label)
        return;
    m_owned.remove(label);
    delete label;
}

qsizetype TLabelsList::Add(TWordLabel *label)
{
    adopt(label);
    m_items.append(label);
    return m_items.size() - 1;
}

void TLabelsList::Insert(qsizetype index, TWordLabel *label)
{
    checkIndex(index, m_items.size() + 1);
    adopt(label);
    m_items.insert(index, label);
}

TWordLabel *TLabelsList::Extract(TWordLabel *item)
{
    const qsizetype index = IndexOf(item);
    if (index < 0)
        return nullptr;
    m_items.removeAt(index);
    // The set entry goes too, so the extracted tag can later be added to an owning list again
    // without being refused.
    m_owned.remove(item);
    return item;
}

qsizetype TLabelsList::Remove(TWordLabel *label)
{
    const qsizetype index = IndexOf(label);
    if (index >= 0)
        Delete(index);
    return index;
}

qsizetype TLabelsList::IndexOf(const TWordLabel *label) const
{
    const auto it = std::find(m_items.cbegin(), m_items.cend(), label);
    return it == m_items.cend() ? -1 : it - m_items.cbegin();
}

TWordLabel *TLabelsList::First() const
{
    return GetItems(0);
}

TWordLabel *TLabelsList::Last() const
{
    return GetItems(m_items.size() - 1);
}

TWordLabel *TLabelsList::GetItems(qsizetype index) const
{
    checkIndex(index, m_items.size());
    return m_items[index];
}

void TLabelsList::SetItems(qsizetype index, TWordLabel *label)
{
    checkIndex(index, m_items.size());
    TWordLabel *old = m_items[index];
    // Putting back the tag already there must do nothing: adopting it would throw, and releasing
    // it would delete the tag just stored.
    if (old == label)
        return;
    adopt(label);
    m_items[index] = label;
    release(old);
}

bool TLabelsList::FindName(const QString &name) const
{
    for (const TWordLabel *label : m_items)
        if (label && label->LabelName() == name)
            return true;
    return false;
}

int TLabelsList::FindPosition(const QString &name) const
{
    // Starts at 1, so a name that no tag has gives 1, and a name two tags have gives 3.
    int position = 1;
    for (const TWordLabel *label : m_items)
        if (label && label->LabelName() == name)
            ++position;
    return position;
}

void TLabelsList::Clear()
{
    // The list is emptied first and its old entries are then released one by one, so m_items holds
    // no deleted pointer while tags are being destroyed.
    const QList<TWordLabel *> items = std::exchange(m_items, {});
    for (TWordLabel *label : items)
        release(label);
}

void TLabelsList::Delete(qsizetype index)
{
    checkIndex(index, m_items.size());
    TWordLabel *label = m_items.takeAt(index);
    release(label);
}
