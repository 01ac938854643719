#pragma once

#include "config/coordinate_wgs84.h"

#include <QtGlobal>

// The coordinate references an input file may declare for its map.
enum class EpanetLinearUnit : qint32 {
    Degree = 0,
    Metre = 1,
    UsSurveyFoot = 2,
};

struct EpanetCoordinateReferenceDefinition {
    qint32 epsgCode = 0;
    const char* name = "";
    EpanetLinearUnit linearUnit = EpanetLinearUnit::Degree;
    bool nad83 = false;
};

// Fills the definition of a supported code; false (with an empty name) for
// every other code.
bool epanetCoordinateReferenceDefinition(int epsgCode,
                                         EpanetCoordinateReferenceDefinition& definition);

// Longitude and latitude of a source point; the altitude is left as it is.
// NAD83 positions are taken as WGS 84 without a datum shift. False, with the
// position untouched, when the point cannot be converted.
bool transformEpanetEpsgToWgs84(int epsgCode, double x, double y, CoordinateWGS84& position);
