#pragma once

#include <QMetaType>

enum class MapViewMode : int {
    Map2d = 0,
    Globe = 1,
};

enum class MapProvider : int {
    Satellite = 1,
    StreetMap = 2,
    TopographicMap = 3,
    CyclingMap = 4,
};

enum class MapView3dNavigationState : int {
    Idle = 0,
    Rotating = 1,
};

// The camera fields of a map model, copied once per frame by the globe camera
// and the renderers.
struct MapCameraViewState {
    MapViewMode viewMode = MapViewMode::Map2d;
    double centerLon = 0.0;
    double centerLat = 0.0;
    double view2dContinuousZoom = 0.0;
    double yawDeg = 0.0;
    double pitchDeg = 90.0;
    double distanceM = 1.0;
    double verticalOffsetM = 0.0;
    double collisionLiftM = 0.0;
};

Q_DECLARE_METATYPE(MapViewMode)
Q_DECLARE_METATYPE(MapProvider)
Q_DECLARE_METATYPE(MapView3dNavigationState)
