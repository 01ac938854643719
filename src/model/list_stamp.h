#pragma once

#include <QtGlobal>

// What a record list looked like when a table was built from it: its
// storage, its size and how often it was opened for writing. A table is
// current while the list's stamp is the same.
struct ListStamp {
    ListStamp() = default;
    template <typename List>
    explicit ListStamp(const List& list)
        : data(list.constData()), size(list.size()), writes(list.writeCount())
    {
    }

    const void* data = nullptr;
    qsizetype size = 0;
    quint64 writes = 0;

    bool operator==(const ListStamp&) const = default;
};
