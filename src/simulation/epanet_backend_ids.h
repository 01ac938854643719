#pragma once

#include "model/id_text_set.h"
#include "model/uuid_index_table.h"

#include <QString>
#include <QUuid>

// Model UUID -> engine ID of one kind of entity, with the set of its IDs so
// that a repeated ID is found without a scan. Both live in flat tables: on a
// network of 100,000 entities a look-up reads one or two cache lines.
class EpanetBackendIds {
public:
    void clear();
    void reserve(qsizetype count);
    qsizetype size() const { return ids_.size(); }

    bool contains(const QUuid& uuid) const { return positions_.contains(uuid); }
    bool containsId(const QString& id) const { return ids_.contains(id); }
    // The ID of the UUID, empty when it has none.
    QString value(const QUuid& uuid) const;
    // The caller has checked that neither the UUID nor the ID is in.
    void insert(const QUuid& uuid, const QString& id);

    // Start loading what a look-up of the UUID, or an insertion of it with
    // the ID, will read.
    void prefetch(const QUuid& uuid) const { positions_.prefetch(uuid); }
    void prefetch(const QUuid& uuid, const QString& id) const;

private:
    // Position of each UUID's ID in ids_.
    UuidIndexTable positions_;
    IdTextSet ids_;
};
