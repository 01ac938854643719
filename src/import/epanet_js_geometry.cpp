/*
 * Reads the stored polyline of a link, measures distances on a sphere and finds where a point lies
 * along a pipe. Segment lengths come from the sphere, while the nearest segment is sought in a
 * flat plane around the point, where only the order of distances matters. No state is kept between
 * calls. Parsing reports its errors to the result, whereas the position search just returns no
 * value and leaves the report to its caller.
 */
#include "import/epanet_js_geometry.h"

#include "import/epanet_js_conversion_common.h"
#include "model/throwing_hash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

constexpr double degrees_to_radians = 0.017453292519943295;
// The diameter, not the radius, takes in the factor 2 of the haversine formula 2 * r *
// asin(sqrt(h)).
constexpr double earth_diameter_m = 12742017.6;

// The first of the keys the object has, whatever its value.
QJsonValue firstPresent(const QJsonObject& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QLatin1String name(key);
        if (object.contains(name))
            return object.value(name);
    }
    return QJsonValue(QJsonValue::Undefined);
}

// An array is read longitude first, and entries after the second are ignored: [13.4, 52.5, 30] is
// longitude 13.4, latitude 52.5.
std::optional<CoordinateWGS84> wgs84Point(const QJsonValue& element)
{
    QJsonValue longitude;
    QJsonValue latitude;
    if (element.isArray()) {
        const QJsonArray entries = element.toArray();
        if (entries.size() < 2)
            return std::nullopt;
        longitude = entries.at(0);
        latitude = entries.at(1);
    } else if (element.isObject()) {
        const QJsonObject object = element.toObject();
        // The first key present decides, even if its value is unusable. With a null "longitude"
        // and a valid "x", the "x" is not consulted.
        longitude = firstPresent(object, {"longitude", "lon", "x"});
        latitude = firstPresent(object, {"latitude", "lat", "y"});
    }
    const std::optional<double> lon = EpanetJsConversionCommon::finiteDouble(longitude);
    const std::optional<double> lat = EpanetJsConversionCommon::finiteDouble(latitude);
    if (!lon || !lat || *lon < -180 || *lon > 180 || *lat < -90 || *lat > 90)
        return std::nullopt;
    return CoordinateWGS84 {*lon, *lat, std::nullopt};
}

// An offset in degrees from the searched point, which is therefore the origin; x is already
// shrunk.
struct PlanePoint {
    double x;
    double y;
};

} // namespace

namespace EpanetJsGeometry {

double approximateDistanceMeters(const CoordinateWGS84& a, const CoordinateWGS84& b)
{
    const double s1 = std::sin((b.latitude - a.latitude) * degrees_to_radians * 0.5);
    const double s2 = std::sin((b.longitude - a.longitude) * degrees_to_radians * 0.5);
    double h = std::cos(a.latitude * degrees_to_radians) * std::cos(b.latitude * degrees_to_radians) * s2 * s2
        + s1 * s1;
    // Rounding can lift h slightly above 1, where asin would return NaN. The negated test also
    // turns a NaN into 1, which gives half the circumference.
    if (!(h < 1))
        h = 1;
    else if (h <= 0)
        h = 0;
    return std::asin(std::sqrt(h)) * earth_diameter_m;
}

std::optional<QList<CoordinateWGS84>> linkCoordinates(const EpanetJsRow& row, qint64 sourceId,
    const QString& table, const QString& kind, EpanetJsProjectConversionResult& result)
{
    const QVariant value = row.value(QStringLiteral("coords"));
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (text.isEmpty())
        return QList<CoordinateWGS84>();

    // Fills both placeholders in one call and returns nullopt, so a caller can report and leave in
    // one statement.
    const auto fail = [&](const QString& message) {
        EpanetJsConversionCommon::appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Error,
            QStringLiteral("invalid-%1-coordinates").arg(kind), message.arg(kind, QString::number(sourceId)),
            table, sourceId);
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return fail(QStringLiteral("epanet-js %1 id %2 has invalid coords JSON."));
    const QJsonArray elements = document.array();
    if (elements.size() < 2)
        return fail(QStringLiteral("epanet-js %1 id %2 has fewer than two coordinates."));
    QList<CoordinateWGS84> points;
    points.reserve(elements.size());
    // One bad element discards the whole polyline; points already read are not returned.
    for (const QJsonValue& element : elements) {
        const std::optional<CoordinateWGS84> point = wgs84Point(element);
        if (!point)
            return fail(QStringLiteral("epanet-js %1 id %2 contains an invalid WGS84 coordinate."));
        points.append(*point);
    }
    return points;
}

// Works in two passes: the first measures the segments and their total, the second finds the
// nearest one and the length before it.
std::optional<double> normalizedPipePosition(const ThrowingHash<QUuid, CoordinateWGS84>& nodeCoordinates,
    const HydraulicLinkPipe& pipe, const CoordinateWGS84& point)
{
    const auto start = nodeCoordinates.find(pipe.node1Uuid);
    const auto end = nodeCoordinates.find(pipe.node2Uuid);
    if (start == nullptr || end == nullptr)
        return std::nullopt;
    QList<CoordinateWGS84> polyline {*start};
    for (const HydraulicLinkVertex& vertex : pipe.vertices)
        polyline.append(vertex.coordinate);
    polyline.append(*end);

    QList<double> lengths;
    double total = 0;
    for (qsizetype i = 1; i < polyline.size(); ++i) {
        lengths.append(approximateDistanceMeters(polyline.at(i - 1), polyline.at(i)));
        total += lengths.constLast();
    }
    // Coinciding points give a total of 0, which could not serve as the divisor at the end.
    if (!std::isfinite(total) || total <= 0)
        return std::nullopt;

    // Nearest segment in a plane of degrees centred on the point, longitudes
    // shrunk by the cosine of its latitude.
    double c = std::abs(std::cos(point.latitude * degrees_to_radians));
    // Keeps the longitude scale above zero near a pole, and the negated test replaces a NaN as
    // well.
    if (!(c > 1e-12))
        c = 1e-12;
    const auto plane = [&](const CoordinateWGS84& q) {
        return PlanePoint {(q.longitude - point.longitude) * c, q.latitude - point.latitude};
    };
    double nearest = std::numeric_limits<double>::infinity();
    double along = 0;
    double before = 0;
    for (qsizetype i = 1; i < polyline.size(); ++i) {
        const PlanePoint a = plane(polyline.at(i - 1));
        const PlanePoint b = plane(polyline.at(i));
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double n = dx * dx + dy * dy;
        // The point is the origin, so its projection needs no further subtraction. From a = (-1,
        // 2) to b = (3, 2), n is 16 and t is 4 / 16 = 0.25, which puts the foot at (0, 2). A
        // segment without extent uses its start.
        const double t = n > 0 ? std::clamp(-(a.x * dx + a.y * dy) / n, 0.0, 1.0) : 0.0;
        const double footX = a.x + t * dx;
        const double footY = a.y + t * dy;
        const double distance = footX * footX + footY * footY;
        // Squared distances are enough for comparing. The strict test keeps the earlier of two
        // equally near segments.
        if (distance < nearest) {
            nearest = distance;
            // With lengths 100 and 300 and t = 0.5 on the second segment, along is 100 + 150 = 250
            // and the result 250 / 400 = 0.625.
            along = before + t * lengths.at(i - 1);
        }
        before += lengths.at(i - 1);
    }
    return std::clamp(along / total, 0.0, 1.0);
}

} // namespace EpanetJsGeometry
