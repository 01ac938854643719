#pragma once

#include <QList>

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

// The element at `first` goes; `remove` decides on each one behind it.
// Returns the number removed.
template <typename T, typename Remove>
qsizetype removeFrom(QList<T>& list, qsizetype first, Remove& remove)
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
    return ordered_removal_detail::removeFrom(list, first, remove);
}

namespace ordered_removal_detail {

// The longest run of survivors between removed elements (or in front of the
// first or behind the last) stays where it is: the survivors in front of it
// move towards the end, those behind it towards the start, and the list then
// begins later. Positions as for removePositionsInOrder.
template <typename T>
void closeAroundLongestRun(QList<T>& list, const std::vector<qsizetype>& positions)
{
    const qsizetype size = list.size();
    const std::size_t count = positions.size();
    // The run between positions[split - 1] and positions[split] stays.
    std::size_t split = 0;
    qsizetype longest = positions.front();
    for (std::size_t k = 1; k <= count; ++k) {
        const qsizetype run = (k < count ? positions[k] : size) - positions[k - 1] - 1;
        if (run > longest) {
            longest = run;
            split = k;
        }
    }
    T* data = list.data();
    for (const qsizetype position : positions)
        dropRemoved(data, position);
    for (std::size_t k = split; k-- > 0;) {
        const qsizetype begin = k > 0 ? positions[k - 1] + 1 : 0;
        std::memmove(static_cast<void*>(data + begin + qsizetype(split - k)), data + begin,
                     std::size_t(positions[k] - begin) * sizeof(T));
    }
    qsizetype kept = split < count ? positions[split] : size;
    for (std::size_t k = split; k < count; ++k) {
        const qsizetype end = k + 1 < count ? positions[k + 1] : size;
        std::memmove(static_cast<void*>(data + kept), data + positions[k] + 1,
                     std::size_t(end - positions[k] - 1) * sizeof(T));
        kept += end - positions[k] - 1;
    }
    for (qsizetype i = 0; i < qsizetype(split); ++i)
        new (data + i) T();
    shrinkOverRelocated(list, data, kept);
    if (split > 0)
        list.erase(list.begin(), list.begin() + qsizetype(split));
}

} // namespace ordered_removal_detail

// Removes the elements at the given positions (ascending, distinct, within
// the list) and keeps the others in order. Relocatable elements move as
// bytes, and only those on the shorter side of the longest run between
// removed ones.
template <typename T>
void removePositionsInOrder(QList<T>& list, const std::vector<qsizetype>& positions)
{
    if (positions.empty())
        return;
    if constexpr (QTypeInfo<T>::isRelocatable) {
        ordered_removal_detail::closeAroundLongestRun(list, positions);
    } else {
        T* data = list.data();
        qsizetype kept = positions.front();
        for (std::size_t k = 0; k < positions.size(); ++k) {
            const qsizetype end = k + 1 < positions.size() ? positions[k + 1] : list.size();
            for (qsizetype from = positions[k] + 1; from < end; ++from)
                data[kept++] = std::move(data[from]);
        }
        list.erase(list.begin() + kept, list.end());
    }
}
