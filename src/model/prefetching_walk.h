#pragma once

#include <QtGlobal>

#include <algorithm>

// Walks the entities in list order and, before each, lets prefetch start
// loading what the entity a few places ahead will look up. On a large network
// every step reads hash-table slots far apart in memory; loaded ahead, they
// are there when their turn comes. visit returns false to end the walk.
template <typename List, typename Prefetch, typename Visit>
void walkPrefetchingAhead(const List& entities, Prefetch prefetch, Visit visit)
{
    constexpr qsizetype ahead = 8;
    const qsizetype count = entities.size();
    for (qsizetype i = 0; i < std::min(ahead, count); ++i)
        prefetch(entities.at(i));
    for (qsizetype i = 0; i < count; ++i) {
        if (i + ahead < count)
            prefetch(entities.at(i + ahead));
        if (!visit(entities.at(i)))
            return;
    }
}
