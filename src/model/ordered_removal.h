#pragma once

#include <QList>

#include <utility>
#include <vector>

// Removes the elements that `remove` picks and keeps the others in order.
// `remove` is asked exactly once per element, first to last, so it may keep
// state (QList::removeIf asks the first match twice). Returns the number
// removed; a list with nothing to remove is not detached.
template <typename T, typename Remove>
qsizetype removeInOrder(QList<T>& list, Remove&& remove)
{
    const QList<T>& readOnly = std::as_const(list);
    qsizetype kept = 0;
    qsizetype i = 0;
    for (; i < readOnly.size(); ++i, ++kept) {
        if (remove(readOnly.at(i)))
            break;
    }
    if (i == readOnly.size())
        return 0;
    for (++i; i < list.size(); ++i) {
        if (!remove(std::as_const(list).at(i)))
            list[kept++] = std::move(list[i]);
    }
    const qsizetype removed = list.size() - kept;
    list.erase(list.begin() + kept, list.end());
    return removed;
}

// Removes the elements at the given positions (ascending, distinct, within
// the list) and keeps the others in order; the elements in front of the
// first position are not touched.
template <typename T>
void removePositionsInOrder(QList<T>& list, const std::vector<qsizetype>& positions)
{
    if (positions.empty())
        return;
    qsizetype kept = positions.front();
    auto next = positions.cbegin();
    for (qsizetype i = kept; i < list.size(); ++i) {
        if (next != positions.cend() && *next == i) {
            ++next;
            continue;
        }
        list[kept++] = std::move(list[i]);
    }
    list.erase(list.begin() + kept, list.end());
}

// Removes the elements that `remove` picks, as removeInOrder does, and hands
// each element that stays to `keep` with the position it ends at, before it
// moves there, so that one pass also renumbers what stays. `keep` gets a
// writable element: the list is detached.
template <typename T, typename Remove, typename Keep>
qsizetype removeAndKeepInOrder(QList<T>& list, Remove&& remove, Keep&& keep)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (remove(std::as_const(list).at(i)))
            continue;
        keep(list[i], kept);
        if (kept != i)
            list[kept] = std::move(list[i]);
        ++kept;
    }
    const qsizetype removed = list.size() - kept;
    list.erase(list.begin() + kept, list.end());
    return removed;
}
