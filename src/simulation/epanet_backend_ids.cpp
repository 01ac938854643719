/*
 * Maps UUIDs to ids through two tables: positions_ turns a UUID into a position and ids_ gives the
 * id there, while an unknown UUID yields a null string.
 */
#include "simulation/epanet_backend_ids.h"

void EpanetBackendIds::clear()
{
    positions_.clear();
    ids_.clear();
}

void EpanetBackendIds::reserve(qsizetype count)
{
    positions_.reserve(static_cast<std::size_t>(count));
    ids_.reserve(count);
}

QString EpanetBackendIds::value(const QUuid& uuid) const
{
    const std::int32_t position = positions_.value(uuid);
    return position == UuidIndexTable::npos ? QString() : ids_.at(position);
}

void EpanetBackendIds::insert(const QUuid& uuid, const QString& id)
{
    // The position is the size of ids_ before the id goes in, so this line must come first; after
    // clear() the next id gets 0.
    positions_.insert(uuid, static_cast<std::int32_t>(ids_.size()));
    ids_.insert(id);
}

void EpanetBackendIds::prefetch(const QUuid& uuid, const QString& id) const
{
    positions_.prefetch(uuid);
    ids_.prefetch(id);
}
