#pragma once

#include <QSet>
#include <QUuid>

// The entities of one deletion by kind: what is asked for, and what was
// removed. A UUID asked for under a kind it does not have is not deleted.
// The removed links include those that went with a removed node.
struct HydraulicEntityDeletion {
    QSet<QUuid> junctions;
    QSet<QUuid> reservoirs;
    QSet<QUuid> tanks;
    QSet<QUuid> demandPoints;
    QSet<QUuid> pipes;
    QSet<QUuid> pumps;
    QSet<QUuid> valves;
    // Removed only: the demand points that lost their attachment with a
    // removed pipe or junction.
    QSet<QUuid> detachedDemandPoints;

    QSet<QUuid> nodes() const { return junctions + reservoirs + tanks; }
    QSet<QUuid> links() const { return pipes + pumps + valves; }
    bool isEmpty() const
    {
        return junctions.isEmpty() && reservoirs.isEmpty() && tanks.isEmpty()
            && demandPoints.isEmpty() && pipes.isEmpty() && pumps.isEmpty() && valves.isEmpty();
    }
};

// Deletes the one entity through the owner's deleteEntities; true when it was
// removed.
template <typename Owner>
bool deleteOneEntity(Owner& owner, QSet<QUuid> HydraulicEntityDeletion::*kind, const QUuid& uuid)
{
    HydraulicEntityDeletion request;
    (request.*kind).insert(uuid);
    return !(owner.deleteEntities(request).*kind).isEmpty();
}
