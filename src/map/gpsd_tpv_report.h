#pragma once

#include <QByteArray>
#include <QGeoPositionInfo>

#include <optional>

// The position in one line of gpsd's JSON stream: only a TPV report with a
// 2-D or 3-D fix and a latitude and longitude on the globe gives one.
// Anything else, malformed lines included, gives nothing.
std::optional<QGeoPositionInfo> gpsdTpvPosition(const QByteArray& line);
