#pragma once

#include "map/render/map_bgfx_2d_records.h"

#include <QList>
#include <QSet>
#include <QtGlobal>

struct MapRetainedNetworkScene;

// The network as world-space geometry with the identity of every primitive
// and no colours, so symbology, selection and visibility changes never
// rebuild it. A copyable value; the lists are implicitly shared.
struct MapBgfx2dScene {
    QList<MapBgfx2dPolyline> polylines;
    QList<MapBgfx2dSegment> segments;
    QList<MapBgfx2dPoint> points;
    quint64 sourceRevision = 0;
    quint64 prepareCount = 0;
    // Consumers compare this to notice new content.
    quint64 preparationId = 0;
    // Spread nodes closer than one metre apart. Whoever changes it clears
    // prepared in the same step.
    bool nodeDeclutteringEnabled = true;
    bool prepared = false;

    // Process-wide, starts at 1; any thread.
    static quint64 nextPreparationId();

    // False, changing nothing, without a snapshot or when this revision is
    // already prepared.
    bool prepare(const MapRetainedNetworkScene& retained);
    // Only the polylines and points whose entity key is in keys; never
    // segments.
    MapBgfx2dScene filtered(const QSet<quint64>& keys) const;
};
