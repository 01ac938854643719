#pragma once

#include <QMetaType>
#include <QtGlobal>

// Downloads of a map server's upstream services: running now and waiting.
struct MapUpstreamActivity {
    qint32 active = 0;
    qint32 queued = 0;

    friend bool operator==(const MapUpstreamActivity&, const MapUpstreamActivity&) = default;
};

Q_DECLARE_METATYPE(MapUpstreamActivity)
