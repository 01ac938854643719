#pragma once

#include "model/uuid_index_table.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

// Model UUID -> engine ID of one kind of entity, with the set of its IDs so
// that a repeated ID is found without a scan. Both live in flat tables: on a
// network of 100,000 entities a look-up reads one or two cache lines.
class EpanetBackendIds {
public:
    void clear();
    void reserve(qsizetype count);
    qsizetype size() const { return ids_.size(); }

    bool contains(const QUuid& uuid) const { return positions_.contains(uuid); }
    bool containsId(const QString& id) const;
    // The ID of the UUID, empty when it has none.
    QString value(const QUuid& uuid) const;
    // The caller has checked that neither the UUID nor the ID is in.
    void insert(const QUuid& uuid, const QString& id);

private:
    struct IdSlot {
        std::size_t hash = 0;
        std::int32_t position = UuidIndexTable::npos;
    };

    // The slot holding the ID, else the empty slot where it would go.
    std::size_t idSlot(const QString& id, std::size_t hash) const;
    void rehashIds(std::size_t capacity);

    UuidIndexTable positions_;
    QList<QString> ids_;
    std::vector<IdSlot> idSlots_;
};
