#pragma once

#include <QMetaType>

// Which labels the map renderer writes next to the network.
struct MapLabelSettings {
    bool nodeIds = false;
    bool linkIds = false;
    bool nodeValues = false;
    bool linkValues = false;

    friend bool operator==(const MapLabelSettings&, const MapLabelSettings&) = default;
};

Q_DECLARE_METATYPE(MapLabelSettings)
