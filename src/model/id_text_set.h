#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of IDs, kept in the order they came in. Open addressing with the hash
// stored in each slot: on a large network a look-up reads one slot and, only
// when the hashes agree, the ID itself, where a node-based hash reads two or
// three cache lines before it gets there.
class IdTextSet {
public:
    static constexpr std::int32_t npos = -1;

    void clear();
    // Room for count IDs without growing.
    void reserve(qsizetype count);

    qsizetype size() const { return ids_.size(); }
    // The ID that came in position-th, from 0.
    const QString& at(qsizetype position) const { return ids_.at(position); }
    bool contains(const QString& id) const;
    // Adds an ID that is not in yet; false, and nothing changes, when it is.
    bool insert(const QString& id);
    // Starts loading the ID's home slot, for a look-up a little later.
    void prefetch(const QString& id) const;

private:
    struct Slot {
        std::size_t hash = 0;
        std::int32_t position = npos;
    };

    // The slot holding the ID, else the empty slot where it would go.
    std::size_t slotOf(const QString& id, std::size_t hash) const;
    void rehash(std::size_t capacity);

    QList<QString> ids_;
    std::vector<Slot> slots_;
};
