#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>

// count items of a list from first on (to its end when count is negative).
// QList::mid() copies into memory it never checks it got, so that under a
// limit the copy lands on a null pointer; this one grows by appending, which
// throws std::bad_alloc.
template <typename T>
QList<T> listSlice(const QList<T>& list, qsizetype first, qsizetype count = -1)
{
    const qsizetype end = count < 0 ? list.size() : std::min(list.size(), first + count);
    QList<T> slice;
    for (qsizetype i = first; i < end; ++i)
        slice.append(list.at(i));
    return slice;
}
