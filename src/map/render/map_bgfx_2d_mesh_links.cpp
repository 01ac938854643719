// The links' lines in the mesh: every line between vertices of a link that
// some tolerance level draws, in the order drawnLines reads them.

#include "map/render/map_bgfx_2d_mesh.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

float segmentLength(const MapBgfx2dLineVertex& v)
{
    const float dx = v.otherEnd[0] - v.position[0], dy = v.otherEnd[1] - v.position[1];
    return std::sqrt(dx * dx + dy * dy);
}

// The widest box round the ends of two link segments.
float pairWidth(const MapBgfx2dLineVertex& a, const MapBgfx2dLineVertex& b)
{
    const auto [minX, maxX] = std::minmax({a.position[0], a.otherEnd[0], b.position[0], b.otherEnd[0]});
    const auto [minY, maxY] = std::minmax({a.position[1], a.otherEnd[1], b.position[1], b.otherEnd[1]});
    return std::max(maxX - minX, maxY - minY);
}

// Each link segment's extent over its part of a run from [first, end) on
// to it; the part's first segment counts the pair with the one before when
// asked.
void growExtents(QList<MapBgfx2dLineExtent>& extents, const QList<MapBgfx2dLineVertex>& vertices, qsizetype first,
                 qsizetype end, bool pairBefore)
{
    const auto at = [&](qsizetype i) -> const MapBgfx2dLineVertex& { return vertices[4 * i]; };
    for (qsizetype i = first; i < end; ++i) {
        extents[i].longest = segmentLength(at(i));
        extents[i].widestPair = i > first || (pairBefore && i > 0) ? pairWidth(at(i - 1), at(i)) : 0.0f;
        if (i > first)
            extents[i] = {std::max(extents[i].longest, extents[i - 1].longest),
                          std::max(extents[i].widestPair, extents[i - 1].widestPair)};
    }
}

// Runs hold the straight lines from some on to the last, the links'
// segments from the first on to some, and the front of buckets: each
// segment's extent gathers those of its part towards where the part meets
// the other or starts, and the links' segments count the pair across the
// meeting too.
QList<MapBgfx2dLineExtent> lineExtentsOf(const MapBgfx2dMeshChunk& chunk)
{
    const QList<MapBgfx2dLineVertex>& vertices = chunk.lineVertices;
    const qsizetype count = vertices.size() / 4;
    QList<MapBgfx2dLineExtent> extents(count);
    const auto at = [&](qsizetype i) -> const MapBgfx2dLineVertex& { return vertices[4 * i]; };
    for (qsizetype i = chunk.chordCount - 1; i >= 0; --i) {
        extents[i].longest = segmentLength(at(i));
        if (i + 1 < chunk.chordCount)
            extents[i] = {std::max(extents[i].longest, extents[i + 1].longest),
                          std::max(extents[i + 1].widestPair, pairWidth(at(i), at(i + 1)))};
    }
    const qsizetype finestEnd = chunk.lineBuckets.isEmpty() ? count : chunk.lineBuckets.first().first;
    growExtents(extents, vertices, chunk.chordCount, finestEnd, true);
    for (const MapBgfx2dLineBucket& bucket : chunk.lineBuckets)
        growExtents(extents, vertices, bucket.first, bucket.first + bucket.count, false);
    return extents;
}

double distanceToSegment(MapBgfx2d::WorldPoint p, MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// A line between two vertices of a link: the farthest of the vertices
// between strays `from` from it, and it stands for them at tolerances from
// there up to below `until`, where the line it is part of is halved.
struct LinkLine {
    int first = 0;
    int last = 0;
    double from = 0.0;
    double until = 0.0;
};

// Halving the polyline at its farthest vertex, and each half likewise:
// every line some tolerance draws, the line between its ends first. A part
// is no farther from its line than the whole was, so that each vertex stays
// from some tolerance on.
void appendLinkLines(const QList<MapBgfx2d::WorldPoint>& points, QList<LinkLine>& lines)
{
    struct Part {
        int first;
        int last;
        double until;
    };
    QVarLengthArray<Part, 32> parts{{0, int(points.size()) - 1, std::numeric_limits<double>::infinity()}};
    while (!parts.isEmpty()) {
        const Part part = parts.last();
        parts.removeLast();
        double farthest = 0.0;
        int at = -1;
        for (int i = part.first + 1; i < part.last; ++i) {
            const double d = distanceToSegment(points[i], points[part.first], points[part.last]);
            if (at < 0 || d > farthest) {
                farthest = d;
                at = i;
            }
        }
        const double from = std::min(farthest, part.until);
        lines.append({part.first, part.last, from, part.until});
        if (at >= 0 && from > 0.0) {
            parts.append({at, part.last, from});
            parts.append({part.first, at, from});
        }
    }
}

// The finest level whose tolerance is at least this.
int levelFrom(double tolerance)
{
    if (!(tolerance > 0.0))
        return MapBgfx2dMesh::kExactLevel;
    const int level = MapBgfx2dMesh::toleranceLevel(tolerance);
    return MapBgfx2dMesh::levelTolerance(level) < tolerance ? std::min(level + 1, MapBgfx2dMesh::kCoarsestLevel) : level;
}

// The coarsest level whose tolerance is below this; below the exact level
// for none.
int levelUntil(double tolerance)
{
    if (std::isinf(tolerance))
        return MapBgfx2dMesh::kCoarsestLevel;
    if (!(tolerance > 0.0))
        return MapBgfx2dMesh::kExactLevel - 1;
    const int level = MapBgfx2dMesh::toleranceLevel(tolerance);
    return MapBgfx2dMesh::levelTolerance(level) < tolerance ? level : level - 1;
}

constexpr quint32 kOrderLevels = 256;

// A line of a link placed in its chunk, and where drawnLines looks for it
// there: lines between link ends by the level they are drawn from, most
// bent first; lines drawn from the exact level by the last level they are
// drawn at, coarsest first; the others by the level they are drawn from,
// ascending, then likewise.
struct PlacedLine {
    MapBgfx2dMesh::LineOffsets offsets;
    quint32 id = 0;
    // The link's position in the scene.
    quint32 polyline = 0;
    quint32 order = 0;
    // As in lineLevels.
    qint8 level = 0;
    // The level it is drawn from.
    qint8 from = 0;

    bool betweenEnds() const { return order < kOrderLevels; }
    bool inBucket() const { return order >= 2 * kOrderLevels; }
};

// Where drawnLines looks for a line drawn from one level up to another, and
// the level it keeps; nothing for a line no level draws.
std::optional<std::pair<quint32, qint8>> orderOf(int from, int until)
{
    if (from > until)
        return std::nullopt;
    const auto descending = [](int level) { return quint32(MapBgfx2dMesh::kCoarsestLevel - level); };
    if (until == MapBgfx2dMesh::kCoarsestLevel)
        return std::pair{descending(from), qint8(from)};
    if (from == MapBgfx2dMesh::kExactLevel)
        return std::pair{kOrderLevels + descending(until), qint8(until)};
    return std::pair{2 * kOrderLevels + quint32(from - MapBgfx2dMesh::kExactLevel) * kOrderLevels + descending(until),
                     qint8(until)};
}

// Per chunk, the lines placed in it, the chunks made as the links come.
QList<QList<PlacedLine>> placedLinkLines(MapBgfx2dMesh& mesh, const MapBgfx2dScene& scene)
{
    QList<QList<PlacedLine>> placed;
    QList<LinkLine> lines;
    for (qsizetype i = 0; i < scene.polylines.size(); ++i) {
        const MapBgfx2dPolyline& polyline = scene.polylines[i];
        if (polyline.points.size() < 2)
            continue;
        lines.clear();
        appendLinkLines(polyline.points, lines);
        for (const LinkLine& line : lines) {
            const int from = levelFrom(line.from);
            const auto order = orderOf(from, levelUntil(line.until));
            if (!order)
                continue;
            const MapBgfx2d::WorldPoint a = polyline.points[line.first], b = polyline.points[line.last];
            MapBgfx2dMeshChunk& chunk = mesh.chunkOfLine(a, b);
            const qsizetype number = &chunk - mesh.chunks.constData();
            placed.resize(std::max(placed.size(), number + 1));
            placed[number].append({MapBgfx2dMesh::placeLine(chunk, a, b), polyline.index, quint32(i), order->first,
                                   order->second, qint8(from)});
        }
    }
    placed.resize(mesh.chunks.size());
    return placed;
}

// The lines in their order, those of one order as they came.
QList<qsizetype> inDrawingOrder(const QList<PlacedLine>& lines)
{
    QList<quint64> keys;
    keys.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        keys.append(quint64(lines[i].order) << 32 | quint64(i));
    std::sort(keys.begin(), keys.end());
    QList<qsizetype> order;
    order.reserve(keys.size());
    for (const quint64 key : keys)
        order.append(qsizetype(key & 0xFFFFFFFFu));
    return order;
}

} // namespace

void MapBgfx2dMesh::appendLinks(const MapBgfx2dScene& scene)
{
    QHash<std::pair<double, double>, quint64> pointAt;
    pointAt.reserve(scene.points.size());
    for (qsizetype i = 0; i < scene.points.size(); ++i)
        pointAt.insert({scene.points[i].x, scene.points[i].y}, quint64(i));
    const auto pointThere = [&](MapBgfx2d::WorldPoint p) { return pointAt.value({p.x, p.y}, kNoMarker); };
    const QList<QList<PlacedLine>> placed = placedLinkLines(*this, scene);
    for (qsizetype c = 0; c < chunks.size(); ++c) {
        MapBgfx2dMeshChunk& chunk = chunks[c];
        const QList<PlacedLine>& lines = placed[c];
        chunk.lineVertices.reserve(4 * lines.size());
        chunk.lineIndices.reserve(6 * lines.size());
        chunk.lineIds.reserve(lines.size());
        chunk.lineLevels.reserve(lines.size());
        for (const qsizetype n : inDrawingOrder(lines)) {
            const PlacedLine& line = lines[n];
            appendLineOffsets(chunk, line.offsets, line.id, false);
            chunk.lineLevels.append(line.level);
            // Only the lines between link ends can end on two markers.
            if (line.betweenEnds()) {
                const QList<MapBgfx2d::WorldPoint>& points = scene.polylines[line.polyline].points;
                chunk.lineEndMarkers.append(pointThere(points.first()));
                chunk.lineEndMarkers.append(pointThere(points.last()));
                chunk.chordCount = chunk.lineIds.size();
            }
            if (!line.inBucket())
                continue;
            if (chunk.lineBuckets.isEmpty() || chunk.lineBuckets.last().level != line.from)
                chunk.lineBuckets.append({line.from, chunk.lineIds.size() - 1, 0});
            ++chunk.lineBuckets.last().count;
        }
        chunk.lineExtents = lineExtentsOf(chunk);
    }
}

double MapBgfx2dMesh::levelTolerance(int level)
{
    static const auto tolerances = [] {
        std::array<double, kCoarsestLevel - kExactLevel + 1> t{};
        for (int l = kExactLevel + 1; l <= kCoarsestLevel; ++l) {
            const int octave = l >= 0 ? l / kLevelsPerOctave : -((kLevelsPerOctave - 1 - l) / kLevelsPerOctave);
            t[std::size_t(l - kExactLevel)] =
                std::ldexp(std::exp2(double(l - kLevelsPerOctave * octave) / kLevelsPerOctave), octave);
        }
        return t;
    }();
    return tolerances[std::size_t(std::clamp(level, kExactLevel, kCoarsestLevel) - kExactLevel)];
}

int MapBgfx2dMesh::toleranceLevel(double tolerance)
{
    if (!(tolerance >= levelTolerance(kExactLevel + 1)))
        return kExactLevel;
    if (tolerance >= levelTolerance(kCoarsestLevel))
        return kCoarsestLevel;
    // tolerance = mantissa * 2^exponent with the mantissa in [0.5, 1): a
    // level of the octave from 2^(exponent - 1).
    int exponent = 0;
    std::frexp(tolerance, &exponent);
    int level = std::max(kLevelsPerOctave * (exponent - 1), kExactLevel + 1);
    while (level < kCoarsestLevel && levelTolerance(level + 1) <= tolerance)
        ++level;
    return level;
}

MapBgfx2dMesh::LineRuns MapBgfx2dMesh::drawnLines(const MapBgfx2dMeshChunk& chunk, int level)
{
    LineRuns runs;
    const auto begin = chunk.lineLevels.cbegin();
    const auto drawnUpTo = [level](qint8 until) { return until >= level; };
    const auto frontOf = [&](qsizetype first, qsizetype end) {
        return qsizetype(std::partition_point(begin + first, begin + end, drawnUpTo) - begin);
    };
    const qsizetype finestEnd = chunk.lineBuckets.isEmpty() ? chunk.lineLevels.size() : chunk.lineBuckets.first().first;
    const qsizetype chords = std::min(chunk.chordCount, finestEnd);
    const qsizetype first =
        std::partition_point(begin, begin + chords, [level](qint8 from) { return from > level; }) - begin;
    const qsizetype end = frontOf(chords, finestEnd);
    if (end > first)
        runs.append({first, end - first});
    for (const MapBgfx2dLineBucket& bucket : chunk.lineBuckets) {
        if (bucket.level > level)
            break;
        const qsizetype bucketEnd = frontOf(bucket.first, bucket.first + bucket.count);
        if (bucketEnd > bucket.first)
            runs.append({bucket.first, bucketEnd - bucket.first});
    }
    return runs;
}

MapBgfx2dLineExtent MapBgfx2dMesh::extentOf(const MapBgfx2dMeshChunk& chunk, LineRun run)
{
    MapBgfx2dLineExtent extent;
    const qsizetype end = run.first + run.count;
    if (run.count <= 0 || end > chunk.lineExtents.size())
        return extent;
    const auto widen = [&](const MapBgfx2dLineExtent& part) {
        extent = {std::max(extent.longest, part.longest), std::max(extent.widestPair, part.widestPair)};
    };
    if (run.first < chunk.chordCount)
        widen(chunk.lineExtents[run.first]);
    if (end > chunk.chordCount)
        widen(chunk.lineExtents[end - 1]);
    return extent;
}
