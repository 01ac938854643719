#pragma once

#include <QList>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Elements of a relocatable type (QTypeInfo) move down as bytes: a removed
// element is destroyed in place and the slot of a moved one is left as raw
// memory, which gets a fresh value before the list shrinks over it.
namespace ordered_removal_detail {

template <typename T>
void shrinkOverRelocated(QList<T>& list, T* data, qsizetype kept)
{
    if constexpr (QTypeInfo<T>::isRelocatable) {
        for (qsizetype i = kept; i < list.size(); ++i)
            new (data + i) T();
    }
    list.erase(list.begin() + kept, list.end());
}

template <typename T>
void moveDown(T* data, qsizetype from, qsizetype to)
{
    if constexpr (QTypeInfo<T>::isRelocatable)
        std::memcpy(static_cast<void*>(data + to), static_cast<const void*>(data + from), sizeof(T));
    else
        data[to] = std::move(data[from]);
}

template <typename T>
void dropRemoved(T* data, qsizetype position)
{
    if constexpr (QTypeInfo<T>::isRelocatable)
        std::destroy_at(data + position);
}

// The element at `first` goes; `remove` decides on each one behind it and
// `keep` sees each one that stays with its new position. Returns the number
// removed.
template <typename T, typename Remove, typename Keep>
qsizetype removeFrom(QList<T>& list, qsizetype first, Remove& remove, Keep& keep)
{
    const qsizetype size = list.size();
    if (first >= size)
        return 0;
    T* data = list.data();
    dropRemoved(data, first);
    qsizetype kept = first;
    for (qsizetype i = first + 1; i < size; ++i) {
        if (remove(std::as_const(data[i]))) {
            dropRemoved(data, i);
            continue;
        }
        keep(data[i], kept);
        moveDown(data, i, kept++);
    }
    shrinkOverRelocated(list, data, kept);
    return size - kept;
}

} // namespace ordered_removal_detail

// Removes the elements that `remove` picks and keeps the others in order.
// `remove` is asked exactly once per element, first to last, so it may keep
// state (QList::removeIf asks the first match twice). Returns the number
// removed; a list with nothing to remove is not detached.
template <typename T, typename Remove>
qsizetype removeInOrder(QList<T>& list, Remove&& remove)
{
    const QList<T>& readOnly = std::as_const(list);
    qsizetype first = 0;
    while (first < readOnly.size() && !remove(readOnly.at(first)))
        ++first;
    auto keepAsIs = [](T&, qsizetype) {};
    return ordered_removal_detail::removeFrom(list, first, remove, keepAsIs);
}

// Removes the elements at the given positions (ascending, distinct, within
// the list) and keeps the others in order; the elements in front of the
// first position are not touched. `keep` sees each element behind it at its
// new position, right after it moved there: elements move in pieces small
// enough to still be in cache when `keep` changes them.
template <typename T, typename Keep>
void removePositionsInOrder(QList<T>& list, const std::vector<qsizetype>& positions, Keep&& keep)
{
    if (positions.empty())
        return;
    constexpr qsizetype piece = std::max<qsizetype>(1, 16384 / qsizetype(sizeof(T)));
    T* data = list.data();
    qsizetype kept = positions.front();
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const qsizetype end = k + 1 < positions.size() ? positions[k + 1] : list.size();
        ordered_removal_detail::dropRemoved(data, positions[k]);
        for (qsizetype from = positions[k] + 1; from < end;) {
            const qsizetype count = std::min(piece, end - from);
            if constexpr (QTypeInfo<T>::isRelocatable) {
                std::memmove(static_cast<void*>(data + kept), data + from, std::size_t(count) * sizeof(T));
            } else {
                for (qsizetype i = 0; i < count; ++i)
                    data[kept + i] = std::move(data[from + i]);
            }
            for (qsizetype i = kept; i < kept + count; ++i)
                keep(data[i], i);
            kept += count;
            from += count;
        }
    }
    ordered_removal_detail::shrinkOverRelocated(list, data, kept);
}

template <typename T>
void removePositionsInOrder(QList<T>& list, const std::vector<qsizetype>& positions)
{
    removePositionsInOrder(list, positions, [](T&, qsizetype) {});
}

// Removes the elements that `remove` picks, as removeInOrder does, and hands
// each element that stays to `keep` with the position it ends at, before it
// moves there, so that one pass also renumbers what stays. `keep` gets a
// writable element: the list is detached.
template <typename T, typename Remove, typename Keep>
qsizetype removeAndKeepInOrder(QList<T>& list, Remove&& remove, Keep&& keep)
{
    T* data = list.data();
    qsizetype first = 0;
    for (; first < list.size() && !remove(std::as_const(data[first])); ++first)
        keep(data[first], first);
    return ordered_removal_detail::removeFrom(list, first, remove, keep);
}
