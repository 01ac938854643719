/*
 * Turns a polyline into cumulative lengths, then works in fractions of the total. One public
 * function spreads two end heights over the points, the other finds the point at a given fraction.
 * Both start from cumulativeLengths, so a height and a position along the same line agree on what
 * a fraction means.
 */
#include "network_render_polyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double planarDegreeLength(const CoordinateWGS84& a, const CoordinateWGS84& b)
{
    // Dividing by 360 takes the mean and converts to radians at once. Latitudes 59 and 61 give pi
    // / 3, whose cosine 0.5 makes a degree of longitude count half.
    const double meanLatitudeRadians = (a.latitude + b.latitude) * std::numbers::pi / 360.0;
    return std::hypot((b.longitude - a.longitude) * std::cos(meanLatitudeRadians),
                      b.latitude - a.latitude);
}

// One turn is enough for the difference of two longitudes within -180..180, which is at most 360
// in size. Exactly 180 and -180 stay as they are.
double intoLongitudeRange(double degrees)
{
    if (degrees > 180.0)
        return degrees - 360.0;
    if (degrees < -180.0)
        return degrees + 360.0;
    return degrees;
}

// Cumulative length at every point; the first entry is 0.
QList<double> cumulativeLengths(const QList<CoordinateWGS84>& points)
{
    QList<double> lengths;
    lengths.reserve(points.size());
    double sum = 0.0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0)
            sum += planarDegreeLength(points.at(i - 1), points.at(i));
        lengths.append(sum);
    }
    return lengths;
}

// Across the antimeridian the short way round.
CoordinateWGS84 interpolate(const CoordinateWGS84& a, const CoordinateWGS84& b, double t)
{
    CoordinateWGS84 result;
    result.latitude = a.latitude + t * (b.latitude - a.latitude);
    // From 179 to -179 the raw difference -358 becomes 2; at t = 0.75 the sum 180.5 then wraps to
    // -179.5.
    const double longitudeDifference = intoLongitudeRange(b.longitude - a.longitude);
    result.longitude = intoLongitudeRange(a.longitude + t * longitudeDifference);
    return result;
}

} // namespace

QList<double> renderPolylineHeights(const QList<CoordinateWGS84>& points, double startHeightM,
                                    double endHeightM)
{
    const QList<double> lengths = cumulativeLengths(points);
    const double total = lengths.isEmpty() ? 0.0 : lengths.constLast();
    const qsizetype count = points.size();
    QList<double> heights;
    heights.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Three coincident points get the fractions 0, 0.5 and 1. A NaN total fails the comparison
        // too and also falls back to the index.
        const double fraction = total > 0.0
            ? lengths.at(i) / total
            : static_cast<double>(i) / static_cast<double>(count - 1);
        heights.append(startHeightM + fraction * (endHeightM - startHeightM));
    }
    return heights;
}

std::optional<CoordinateWGS84> renderPolylineCoordinateAt(const QList<CoordinateWGS84>& points,
                                                          double position)
{
    // NaN passes both range comparisons, so isfinite is what rejects it. Two points are needed for
    // a segment to exist.
    if (!std::isfinite(position) || position < 0.0 || position > 1.0 || points.size() < 2)
        return std::nullopt;
    const QList<double> lengths = cumulativeLengths(points);
    const double total = lengths.constLast();
    if (!std::isfinite(total) || total <= 0.0)
        return std::nullopt;

    const double target = position * total;
    qsizetype segment = points.size() - 1;
    // A target on a vertex belongs to the segment that ends there: with lengths 0, 2, 5 and
    // position 0.4 the target is 2, giving segment 1 and t = 1.
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (target <= lengths.at(i)) {
            segment = i;
            break;
        }
    }
    const double segmentLength = lengths.at(segment) - lengths.at(segment - 1);
    // When the first points coincide, position 0 selects a segment of zero length; this avoids
    // dividing 0 by 0.
    const double t = segmentLength > 0.0
        ? std::clamp((target - lengths.at(segment - 1)) / segmentLength, 0.0, 1.0)
        : 0.0;
    return interpolate(points.at(segment - 1), points.at(segment), t);
}
