#include "hydraulic_data.h"

bool HydraulicData::extendBoundingBoxWgs84(const CoordinateWGS84& coordinate)
{
    return boundingBox_.extend(coordinate);
}

void HydraulicData::rebuildBoundingBoxWgs84()
{
    boundingBox_.rebuild(network_);
    emit signalBoundingBoxWgs84Changed();
}

// Points removed from inside the box leave it as it was: the whole network
// is gone over only when a rebuild could tell otherwise.
void HydraulicData::followRemovalInBoundingBoxWgs84(const NetworkBoundingBoxWgs84& removed)
{
    if (boundingBox_.removalMayChange(removed, network_)) {
        rebuildBoundingBoxWgs84();
        return;
    }
    emit signalBoundingBoxWgs84Changed();
}

void HydraulicData::updateBoundingBoxWgs84(const CoordinateWGS84& previous,
                                           const CoordinateWGS84& current)
{
    if (boundingBox_.moveMayShrink(previous, current)) {
        rebuildBoundingBoxWgs84();
        return;
    }
    emitBoundingBoxChangedIfExtended(current);
}

bool HydraulicData::emitBoundingBoxChangedIfExtended(const CoordinateWGS84& coordinate)
{
    const bool grew = extendBoundingBoxWgs84(coordinate);
    if (grew)
        emit signalBoundingBoxWgs84Changed();
    return grew;
}
