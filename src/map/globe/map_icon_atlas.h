#pragma once

#include "model/entity_metadata.h"

#include <QImage>

// Where an entity kind's icon lies in the atlas image.
struct MapIconAtlasEntry {
    bool valid = false;
    // Normalised texture coordinates, origin at the image's top left.
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    // Icon width and height over the longer of the two.
    double aspectX = 1.0;
    double aspectY = 1.0;
};

// A newly painted 1280 x 264 premultiplied RGBA8888 atlas holding the
// reservoir, tank, pump, valve and demand-point icons side by side, the
// rest transparent. Any thread.
QImage mapIconAtlasImage();

// The kind's entry, or an invalid one (zero rectangle, aspect 1 x 1) for
// kinds without an icon.
MapIconAtlasEntry mapIconAtlasEntry(InfrastructureEntity kind);

bool mapHasIcon(InfrastructureEntity kind);
