/*
 * Keeps the IDs in a list in order of arrival and finds them through a table of slots that hold a
 * hash and a list position. The table's size is zero or a power of two, so a mask replaces the
 * modulo, and it stays at most half full, so a probe always meets an empty slot.
 */
#include "model/id_text_set.h"

#include <QHash>

namespace {

// Seeded per process, as QHash is: IDs chosen in a file cannot crowd one run.
std::size_t idHash(const QString& id)
{
    return qHash(id, QHashSeed::globalSeed());
}

// Doubles from 16 until count fills at most half: 20 IDs need 40 slots and get 64.
std::size_t capacityFor(std::size_t count)
{
    std::size_t capacity = 16;
    while (capacity < count * 2)
        capacity *= 2;
    return capacity;
}

} // namespace

void IdTextSet::clear()
{
    ids_.clear();
    slots_.clear();
}

void IdTextSet::reserve(qsizetype count)
{
    ids_.reserve(count);
    const std::size_t capacity = capacityFor(static_cast<std::size_t>(count));
    if (capacity > slots_.size())
        rehash(capacity);
}

bool IdTextSet::contains(const QString& id) const
{
    // The empty check must come first, since slotOf needs at least one slot.
    return !slots_.empty() && slots_[slotOf(id, idHash(id))].position != npos;
}

bool IdTextSet::insert(const QString& id)
{
    // Growing moves slots, so it precedes the search. With 16 slots the ninth insertion doubles
    // them, as 18 exceeds 16.
    if ((static_cast<std::size_t>(ids_.size()) + 1) * 2 > slots_.size())
        rehash(slots_.empty() ? 16 : slots_.size() * 2);
    const std::size_t hash = idHash(id);
    Slot& slot = slots_[slotOf(id, hash)];
    if (slot.position != npos)
        return false;
    slot = Slot {hash, static_cast<std::int32_t>(ids_.size())};
    ids_.append(id);
    return true;
}

void IdTextSet::prefetch(const QString& id) const
{
    if (!slots_.empty())
        __builtin_prefetch(&slots_[idHash(id) & (slots_.size() - 1)]);
}

std::size_t IdTextSet::slotOf(const QString& id, std::size_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    // The stored hash spares reading the IDs of other slots.
    while (slots_[i].position != npos
           && (slots_[i].hash != hash || ids_.at(slots_[i].position) != id))
        i = (i + 1) & mask;
    return i;
}

void IdTextSet::rehash(std::size_t capacity)
{
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    const std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.position == npos)
            continue;
        // The stored hash is enough to place a slot again; the IDs are distinct, so none is
        // compared.
        std::size_t i = slot.hash & mask;
        while (slots_[i].position != npos)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}
