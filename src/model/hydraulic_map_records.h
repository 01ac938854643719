#pragma once

#include "config/coordinate_wgs84.h"

#include <QString>
#include <QUuid>

// A text label on the map, kept for the input-file export.
struct HydraulicMapLabel {
    QString id;
    QUuid uuid;
    CoordinateWGS84 coordinate;
    QString text;
    // The node the label belongs to, or null.
    QUuid anchorNodeUuid;
};

// The map backdrop rectangle and image, kept for the input-file export.
struct HydraulicMapBackdrop {
    bool present = false;
    CoordinateWGS84 lowerLeft;
    CoordinateWGS84 upperRight;
    QString imageFile;
    double offsetX = 0.0;
    double offsetY = 0.0;
};
