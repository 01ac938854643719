#pragma once

#include "map/map_model.h"
#include "model/hydraulic_data.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QUuid>

// Junctions placed where given screen points of a 2D map view lie, loaded
// into a live model; returns their UUIDs in point order.
inline QList<QUuid> loadJunctionsAt(HydraulicData& data, const MapModel& model, const QSize& viewport,
                                    const QList<QPoint>& points)
{
    NetworkHydraulic network;
    QList<QUuid> uuids;
    for (const QPoint& point : points) {
        HydraulicNodeJunction junction;
        junction.uuid = QUuid::createUuid();
        junction.id = QStringLiteral("J%1").arg(uuids.size() + 1);
        junction.coordinate = model.wgs84FromScreen(point, viewport);
        network.junctions.append(junction);
        uuids.append(junction.uuid);
    }
    data.replaceNetworkHydraulic(network, {});
    return uuids;
}
