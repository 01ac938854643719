#include "simulation/epanet_backend_ids.h"

#include <QHash>

namespace {

// Seeded per process, as QHash is: IDs chosen in a file cannot crowd one run.
std::size_t idHash(const QString& id)
{
    return qHash(id, QHashSeed::globalSeed());
}

} // namespace

void EpanetBackendIds::clear()
{
    positions_.clear();
    ids_.clear();
    idSlots_.clear();
}

void EpanetBackendIds::reserve(qsizetype count)
{
    positions_.reserve(static_cast<std::size_t>(count));
    ids_.reserve(count);
    std::size_t capacity = 16;
    while (capacity < static_cast<std::size_t>(count) * 2)
        capacity *= 2;
    if (capacity > idSlots_.size())
        rehashIds(capacity);
}

bool EpanetBackendIds::containsId(const QString& id) const
{
    return !idSlots_.empty()
        && idSlots_[idSlot(id, idHash(id))].position != UuidIndexTable::npos;
}

QString EpanetBackendIds::value(const QUuid& uuid) const
{
    const std::int32_t position = positions_.value(uuid);
    return position == UuidIndexTable::npos ? QString() : ids_.at(position);
}

void EpanetBackendIds::insert(const QUuid& uuid, const QString& id)
{
    if ((static_cast<std::size_t>(ids_.size()) + 1) * 2 > idSlots_.size())
        rehashIds(idSlots_.empty() ? 16 : idSlots_.size() * 2);
    const std::int32_t position = static_cast<std::int32_t>(ids_.size());
    const std::size_t hash = idHash(id);
    idSlots_[idSlot(id, hash)] = IdSlot {hash, position};
    positions_.insert(uuid, position);
    ids_.append(id);
}

std::size_t EpanetBackendIds::idSlot(const QString& id, std::size_t hash) const
{
    const std::size_t mask = idSlots_.size() - 1;
    std::size_t i = hash & mask;
    // The stored hash spares reading the IDs of other slots.
    while (idSlots_[i].position != UuidIndexTable::npos
           && (idSlots_[i].hash != hash || ids_.at(idSlots_[i].position) != id))
        i = (i + 1) & mask;
    return i;
}

void EpanetBackendIds::rehashIds(std::size_t capacity)
{
    std::vector<IdSlot> old(capacity);
    old.swap(idSlots_);
    const std::size_t mask = capacity - 1;
    for (const IdSlot& slot : old) {
        if (slot.position == UuidIndexTable::npos)
            continue;
        std::size_t i = slot.hash & mask;
        while (idSlots_[i].position != UuidIndexTable::npos)
            i = (i + 1) & mask;
        idSlots_[i] = slot;
    }
}
