/*
 * Parses one JSON line and passes it through a chain of checks on class, fix mode and coordinate,
 * each of which ends with no result on failure. Time and accuracies are optional: a missing time
 * is replaced by the current one, and missing accuracies stay unset.
 */
#include "map/gpsd_tpv_report.h"

#include <QDateTime>
#include <QGeoCoordinate>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// A member that is a JSON number; anything else counts as absent. Qt's
// reader refuses numbers beyond double range, so every number is finite.
std::optional<double> number(const QJsonObject& report, QLatin1StringView key)
{
    const QJsonValue value = report.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// Tries the format with milliseconds first, then the plain one. Empty or unreadable text gives the
// current UTC time, so the position still carries a valid timestamp.
QDateTime reportTime(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (text.isEmpty() || !time.isValid())
        return QDateTime::currentDateTimeUtc();
    return time;
}

std::optional<QGeoCoordinate> reportCoordinate(const QJsonObject& report)
{
    const auto lat = number(report, QLatin1StringView("lat"));
    const auto lon = number(report, QLatin1StringView("lon"));
    // The limits are inclusive: latitude 90 passes, 90.1 does not.
    if (!lat || !lon || std::abs(*lat) > 90.0 || std::abs(*lon) > 180.0)
        return std::nullopt;
    // Without an altitude the coordinate is two-dimensional, not placed at height 0.
    if (const auto alt = number(report, QLatin1StringView("alt")))
        return QGeoCoordinate(*lat, *lon, *alt);
    return QGeoCoordinate(*lat, *lon);
}

void setAccuracies(QGeoPositionInfo& info, const QJsonObject& report)
{
    const auto epx = number(report, QLatin1StringView("epx"));
    const auto epy = number(report, QLatin1StringView("epy"));
    // Needs both values and keeps the larger: 3.0 and 4.5 give 4.5. With only one of them the
    // horizontal accuracy stays unset.
    if (epx && epy)
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, std::max(*epx, *epy));
    if (const auto epv = number(report, QLatin1StringView("epv")))
        info.setAttribute(QGeoPositionInfo::VerticalAccuracy, *epv);
}

} // namespace

std::optional<QGeoPositionInfo> gpsdTpvPosition(const QByteArray& line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject report = document.object();
    // A class that is missing or not a string reads as empty text and fails this test.
    if (report.value(QLatin1StringView("class")).toString() != QLatin1StringView("TPV"))
        return std::nullopt;
    // Modes 0 (none seen yet) and 1 (no fix) carry no position.
    if (report.value(QLatin1StringView("mode")).toInt(0) < 2)
        return std::nullopt;
    const auto coordinate = reportCoordinate(report);
    if (!coordinate)
        return std::nullopt;
    QGeoPositionInfo info(*coordinate,
                          reportTime(report.value(QLatin1StringView("time")).toString()));
    setAccuracies(info, report);
    return info;
}
