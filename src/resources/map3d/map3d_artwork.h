#pragma once

#include <QImage>

// Our own albedo artwork of the 3D tank and reservoir models: 2048 x 2048
// RGBA atlases. The left 62.5 % holds the unrolled outer wall, the upper
// right square a round top view (transparent outside its circle) and the
// lower right a trim panel for narrow bands and flat discs.
QImage paintTankAlbedo();
QImage paintReservoirAlbedo();
