#include "map/render/map_bgfx_2d_mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
constexpr float kQuadCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

struct PolylineStop {
    MapBgfx2d::WorldPoint point;
    MapBgfx2d::WorldPoint direction;
};

double polylineLength(const QList<MapBgfx2d::WorldPoint>& points)
{
    double length = 0.0;
    for (qsizetype i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return length;
}

// The point at a distance along the polyline, and the direction of its
// segment; zero-length segments are skipped, and nothing is found when the
// walk runs out of them.
std::optional<PolylineStop> stopAt(const QList<MapBgfx2d::WorldPoint>& points, double distance)
{
    double walked = 0.0;
    const qsizetype last = points.size() - 1;
    for (qsizetype i = 1; i <= last; ++i) {
        const MapBgfx2d::WorldPoint a = points[i - 1];
        const double dx = points[i].x - a.x;
        const double dy = points[i].y - a.y;
        const double s = std::hypot(dx, dy);
        if (s <= 0.0)
            continue;
        if (walked + s < distance && i != last) {
            walked += s;
            continue;
        }
        const double t = std::clamp((distance - walked) / s, 0.0, 1.0);
        return PolylineStop{{a.x + t * dx, a.y + t * dy}, {dx / s, dy / s}};
    }
    return std::nullopt;
}

} // namespace

std::optional<MapBgfx2d::WorldPoint> mapBgfx2dPolylineMiddle(const QList<MapBgfx2d::WorldPoint>& points)
{
    const auto stop = stopAt(points, 0.5 * polylineLength(points));
    return stop ? std::optional(stop->point) : std::nullopt;
}

namespace {

void appendQuadIndices(QList<quint32>& indices, quint32 c)
{
    indices.append({c, c + 1, c + 2, c, c + 2, c + 3});
}

float offsetOf(double value, double origin)
{
    return float(value - origin);
}

void grow(MapBgfx2dMeshChunk& chunk, const MapBgfx2d::WorldPoint& p)
{
    chunk.minX = std::min(chunk.minX, p.x);
    chunk.minY = std::min(chunk.minY, p.y);
    chunk.maxX = std::max(chunk.maxX, p.x);
    chunk.maxY = std::max(chunk.maxY, p.y);
}

template <typename T>
void appendTimes(QList<T>& list, const T& value, int times)
{
    for (int i = 0; i < times; ++i)
        list.append(value);
}

float lengthOf(const MapBgfx2dLineVertex& v)
{
    return std::hypot(v.otherEnd[0] - v.position[0], v.otherEnd[1] - v.position[1]);
}

// The widest box round the ends of two link segments.
float pairWidth(const MapBgfx2dLineVertex& a, const MapBgfx2dLineVertex& b)
{
    const auto [minX, maxX] = std::minmax({a.position[0], a.otherEnd[0], b.position[0], b.otherEnd[0]});
    const auto [minY, maxY] = std::minmax({a.position[1], a.otherEnd[1], b.position[1], b.otherEnd[1]});
    return std::max(maxX - minX, maxY - minY);
}

// Runs hold the straight lines from some on to the last and the bent links'
// segments from the first on to some: each segment's extent gathers those
// of its part towards where that part meets the other, and the bent part
// counts the pair across the meeting too.
QList<MapBgfx2dLineExtent> lineExtentsOf(const QList<MapBgfx2dLineVertex>& vertices, qsizetype chordCount)
{
    const qsizetype count = vertices.size() / 4;
    QList<MapBgfx2dLineExtent> extents(count);
    const auto at = [&](qsizetype i) -> const MapBgfx2dLineVertex& { return vertices[4 * i]; };
    for (qsizetype i = chordCount - 1; i >= 0; --i) {
        extents[i].longest = lengthOf(at(i));
        if (i + 1 < chordCount)
            extents[i] = {std::max(extents[i].longest, extents[i + 1].longest),
                          std::max(extents[i + 1].widestPair, pairWidth(at(i), at(i + 1)))};
    }
    for (qsizetype i = chordCount; i < count; ++i) {
        extents[i].longest = lengthOf(at(i));
        extents[i].widestPair = i > 0 ? pairWidth(at(i - 1), at(i)) : 0.0f;
        if (i > chordCount)
            extents[i] = {std::max(extents[i].longest, extents[i - 1].longest),
                          std::max(extents[i].widestPair, extents[i - 1].widestPair)};
    }
    return extents;
}

double distanceToSegment(MapBgfx2d::WorldPoint p, MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// How far the polyline strays from the straight line between its ends: the
// farthest of its inner vertices, as the segments between them stay as
// close.
double deviationFromChord(const QList<MapBgfx2d::WorldPoint>& points)
{
    double farthest = 0.0;
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        farthest = std::max(farthest, distanceToSegment(points[i], points.first(), points.last()));
    return farthest;
}

} // namespace

bool MapBgfx2dMesh::prepare(const MapBgfx2dScene& scene, const MapBgfx2dIconSpriteFn& iconSprite)
{
    if (prepared && scene.preparationId == preparationId)
        return false;
    clear();
    appendLinks(scene);
    for (const MapBgfx2dPolyline& polyline : scene.polylines) {
        if (chevronsEnabled)
            appendChevrons(polyline);
        if (polyline.kind == InfrastructureEntity::Pipe || !iconSprite || polyline.points.size() < 2)
            continue;
        const MapBgfx2dIconSprite sprite = iconSprite(polyline.kind);
        if (!sprite.valid)
            continue;
        if (const auto middle = mapBgfx2dPolylineMiddle(polyline.points))
            appendIcon(*middle, sprite, polyline.index, polyline.kind, true);
    }
    sortChevrons();
    for (const MapBgfx2dSegment& segment : scene.segments)
        appendLine({segment.ax, segment.ay}, {segment.bx, segment.by}, segment.index, true, {});
    QList<quint64> markerOfPoint;
    markerOfPoint.reserve(scene.points.size());
    for (const MapBgfx2dPoint& point : scene.points) {
        markerOfPoint.append(appendMarker(point));
        if (point.kind == InfrastructureEntity::Junction || !iconSprite)
            continue;
        const MapBgfx2dIconSprite sprite = iconSprite(point.kind);
        if (sprite.valid)
            appendIcon({point.x, point.y}, sprite, point.index, point.kind, false);
    }
    resolveLineEnds(markerOfPoint);
    sourceRevision = scene.sourceRevision;
    preparationId = scene.preparationId;
    ++revision;
    prepared = true;
    return true;
}

void MapBgfx2dMesh::appendLinks(const MapBgfx2dScene& scene)
{
    QHash<std::pair<double, double>, quint64> pointAt;
    pointAt.reserve(scene.points.size());
    for (qsizetype i = 0; i < scene.points.size(); ++i)
        pointAt.insert({scene.points[i].x, scene.points[i].y}, quint64(i));
    const auto pointThere = [&](MapBgfx2d::WorldPoint p) { return pointAt.value({p.x, p.y}, kNoMarker); };
    struct Link {
        float deviation;
        qsizetype index;
        quint64 first;
        quint64 last;
    };
    QList<Link> links;
    links.reserve(scene.polylines.size());
    for (qsizetype i = 0; i < scene.polylines.size(); ++i) {
        const QList<MapBgfx2d::WorldPoint>& points = scene.polylines[i].points;
        if (points.size() >= 2)
            links.append({float(deviationFromChord(points)), i, pointThere(points.first()), pointThere(points.last())});
    }
    std::stable_sort(links.begin(), links.end(), [](const Link& a, const Link& b) { return a.deviation > b.deviation; });
    for (const Link& link : links) {
        const MapBgfx2dPolyline& polyline = scene.polylines[link.index];
        appendLine(polyline.points.first(), polyline.points.last(), polyline.index, false,
                   {link.first, link.last, link.deviation});
    }
    for (MapBgfx2dMeshChunk& chunk : chunks)
        chunk.chordCount = chunk.lineIds.size();
    // Inner vertices are taken as lying beside any node: two ends on
    // markers only hide a segment, and the line between the ends stands for
    // the link wherever its markers hide it.
    for (const Link& link : links) {
        const MapBgfx2dPolyline& polyline = scene.polylines[link.index];
        const qsizetype last = polyline.points.size() - 1;
        for (qsizetype i = 1; last > 1 && i <= last; ++i)
            appendLine(polyline.points[i - 1], polyline.points[i], polyline.index, false,
                       {i == 1 ? link.first : kNoMarker, i == last ? link.last : kNoMarker, link.deviation});
    }
    for (MapBgfx2dMeshChunk& chunk : chunks)
        chunk.lineExtents = lineExtentsOf(chunk.lineVertices, chunk.chordCount);
}

void MapBgfx2dMesh::resolveLineEnds(const QList<quint64>& markerOfPoint)
{
    for (MapBgfx2dMeshChunk& chunk : chunks) {
        for (quint64& end : chunk.lineEndMarkers) {
            if (end != kNoMarker)
                end = markerOfPoint[qsizetype(end)];
        }
    }
}

void MapBgfx2dMesh::clear()
{
    chunks.clear();
    chunkIndex.clear();
    prepared = false;
}

QList<MapBgfx2dChunkColors> MapBgfx2dMesh::buildColors(const MapBgfx2dColorFn& colour,
                                                       const MapBgfx2dFlowFn& flow) const
{
    QList<MapBgfx2dChunkColors> result;
    result.reserve(chunks.size());
    for (const MapBgfx2dMeshChunk& chunk : chunks) {
        MapBgfx2dChunkColors colors;
        colors.lineColors.reserve(chunk.lineVertices.size());
        for (quint32 id : chunk.lineIds)
            appendTimes(colors.lineColors, colour(MapBgfx2dPrimitive::LinkLine, id, InfrastructureEntity::None), 4);
        colors.attachmentColors.reserve(chunk.attachmentVertices.size());
        for (quint32 id : chunk.attachmentIds)
            appendTimes(colors.attachmentColors,
                        colour(MapBgfx2dPrimitive::AttachmentLine, id, InfrastructureEntity::DemandPoint), 4);
        colors.markerColors.reserve(chunk.markerVertices.size());
        colors.heatmapColors.reserve(chunk.markerVertices.size());
        for (qsizetype j = 0; j < chunk.markerIds.size(); ++j) {
            const quint32 id = chunk.markerIds[j];
            const InfrastructureEntity kind = chunk.markerKinds[j];
            appendTimes(colors.markerColors, colour(MapBgfx2dPrimitive::NodeMarker, id, kind), 6);
            appendTimes(colors.heatmapColors, colour(MapBgfx2dPrimitive::HeatmapDisc, id, kind), 6);
        }
        colors.iconColors.reserve(chunk.iconVertices.size());
        for (qsizetype j = 0; j < chunk.iconIds.size(); ++j) {
            const auto primitive = chunk.iconOnLink[j] ? MapBgfx2dPrimitive::LinkIcon : MapBgfx2dPrimitive::NodeIcon;
            appendTimes(colors.iconColors, colour(primitive, chunk.iconIds[j], chunk.iconKinds[j]), 6);
        }
        colors.chevronAttributes.reserve(chunk.chevronVertices.size());
        for (quint32 id : chunk.chevronLinkIds)
            appendTimes(colors.chevronAttributes, flow ? flow(id) : MapBgfx2dFlowAttribute(), 4);
        result.append(colors);
    }
    return result;
}

qint64 MapBgfx2dMesh::chevronCount() const
{
    qint64 count = 0;
    for (const MapBgfx2dMeshChunk& chunk : chunks)
        count += chunk.chevronLinkIds.size();
    return count;
}

MapBgfx2dMeshChunk& MapBgfx2dMesh::chunkFor(double x, double y)
{
    qint64 column = qint64(std::floor(x * kGrid)) % kGrid;
    if (column < 0)
        column += kGrid;
    const qint64 row = std::clamp<qint64>(qint64(std::floor(std::clamp(y * kGrid, -1.0, double(kGrid)))), 0, kGrid - 1);
    const quint64 key = (quint64(column) << 32) | quint64(row);
    const auto found = chunkIndex.constFind(key);
    if (found != chunkIndex.constEnd())
        return chunks[*found];
    constexpr double inf = std::numeric_limits<double>::infinity();
    MapBgfx2dMeshChunk chunk;
    // The first point of the chunk, in the chunk's copy of the world: offsets
    // from a point of the network stay exact however close the network's
    // points lie, where offsets from the cell centre would round to a
    // fraction of a millimetre.
    chunk.originX = x + std::round((double(column) + 0.5) / kGrid - x);
    chunk.originY = y;
    chunk.minX = inf;
    chunk.minY = inf;
    chunk.maxX = -inf;
    chunk.maxY = -inf;
    chunkIndex.insert(key, int(chunks.size()));
    chunks.append(chunk);
    return chunks.last();
}

MapBgfx2dMeshChunk& MapBgfx2dMesh::place(MapBgfx2d::WorldPoint& p)
{
    MapBgfx2dMeshChunk& chunk = chunkFor(p.x, p.y);
    p.x += std::round(chunk.originX - p.x);
    grow(chunk, p);
    return chunk;
}

void MapBgfx2dMesh::appendLine(MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b, quint32 id, bool attachment,
                               const LinkSegment& link)
{
    b.x += std::round(a.x - b.x);
    MapBgfx2dMeshChunk& chunk = chunkFor(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
    a.x += std::round(chunk.originX - a.x);
    b.x += std::round(a.x - b.x);
    grow(chunk, a);
    grow(chunk, b);
    const float ax = offsetOf(a.x, chunk.originX), ay = offsetOf(a.y, chunk.originY);
    const float bx = offsetOf(b.x, chunk.originX), by = offsetOf(b.y, chunk.originY);
    if (!attachment) {
        chunk.lineEndMarkers.append(link.startPoint);
        chunk.lineEndMarkers.append(link.endPoint);
        chunk.lineDeviations.append(link.deviation);
    }
    QList<MapBgfx2dLineVertex>& vertices = attachment ? chunk.attachmentVertices : chunk.lineVertices;
    const auto c = quint32(vertices.size());
    vertices.append({{{ax, ay}, {bx, by}, 1.0f, 0.0f},
                     {{ax, ay}, {bx, by}, -1.0f, 0.0f},
                     {{bx, by}, {ax, ay}, 1.0f, 0.0f},
                     {{bx, by}, {ax, ay}, -1.0f, 0.0f}});
    appendQuadIndices(attachment ? chunk.attachmentIndices : chunk.lineIndices, c);
    (attachment ? chunk.attachmentIds : chunk.lineIds).append(id);
}

quint64 MapBgfx2dMesh::appendMarker(const MapBgfx2dPoint& point)
{
    MapBgfx2d::WorldPoint p{point.x, point.y};
    MapBgfx2dMeshChunk& chunk = place(p);
    const auto where = (quint64(&chunk - chunks.constData()) << 32) | quint64(chunk.markerIds.size());
    const float x = offsetOf(p.x, chunk.originX), y = offsetOf(p.y, chunk.originY);
    for (const auto& corner : kCorners)
        chunk.markerVertices.append(MapBgfx2dGpuVertex{{x, y}, {corner[0], corner[1]}});
    chunk.markerIds.append(point.index);
    chunk.markerKinds.append(point.kind);
    return where;
}

void MapBgfx2dMesh::appendIcon(MapBgfx2d::WorldPoint anchor, const MapBgfx2dIconSprite& sprite, quint32 id,
                               InfrastructureEntity kind, bool onLink)
{
    MapBgfx2dMeshChunk& chunk = place(anchor);
    const float x = offsetOf(anchor.x, chunk.originX), y = offsetOf(anchor.y, chunk.originY);
    for (const auto& corner : kCorners)
        chunk.iconVertices.append(MapBgfx2dIconVertex{{x, y},
                                   {corner[0] * sprite.halfWidth, corner[1] * sprite.halfHeight},
                                   corner[0] < 0 ? sprite.uMin : sprite.uMax,
                                   corner[1] < 0 ? sprite.vMin : sprite.vMax});
    chunk.iconIds.append(id);
    chunk.iconKinds.append(kind);
    chunk.iconOnLink.append(onLink);
}

void MapBgfx2dMesh::appendChevrons(const MapBgfx2dPolyline& polyline)
{
    const double length = polylineLength(polyline.points);
    if (polyline.points.size() < 2 || !(length > 0.0))
        return;
    int k = 0;
    while (k < 30 && length / 2.0 > 8.0 * kChevronBase * std::exp2(k))
        ++k;
    const double spacing = kChevronBase * std::exp2(k);
    const double centre = (polyline.kind == InfrastructureEntity::Pipe ? 0.5 : 0.3) * length;
    for (int m = -8; m <= 8; ++m) {
        const double d = centre + m * spacing;
        if (m != 0 && (d < 0.5 * spacing || d > length - 0.5 * spacing))
            continue;
        const float level = m == 0 ? kAlwaysShown : float(k + std::countr_zero(unsigned(std::abs(m))));
        const auto stop = stopAt(polyline.points, d);
        if (!stop)
            continue;
        MapBgfx2d::WorldPoint p = stop->point;
        MapBgfx2dMeshChunk& chunk = place(p);
        const float x = offsetOf(p.x, chunk.originX), y = offsetOf(p.y, chunk.originY);
        const auto c = quint32(chunk.chevronVertices.size());
        for (const auto& corner : kQuadCorners)
            chunk.chevronVertices.append(MapBgfx2dChevronVertex{{x, y},
                                          {float(stop->direction.x), float(stop->direction.y)},
                                          {corner[0], corner[1]},
                                          level,
                                          float(length)});
        appendQuadIndices(chunk.chevronIndices, c);
        chunk.chevronLinkIds.append(polyline.index);
    }
}

namespace {

// The flow shader shows an arrow when level + 1 exceeds log2(spacing px /
// (base * scale)) and the link is at least the minimum length on screen.
float revealScale(const MapBgfx2dChevronVertex& vertex)
{
    const double byLevel = MapBgfx2dMesh::kChevronSpacingPx
        / (MapBgfx2dMesh::kChevronBase * std::exp2(double(vertex.level) + 1.0));
    return float(std::max(byLevel, MapBgfx2dMesh::kMinChevronLinkPx / double(vertex.linkLength)));
}

} // namespace

void MapBgfx2dMesh::sortChevrons()
{
    for (MapBgfx2dMeshChunk& chunk : chunks) {
        const qsizetype count = chunk.chevronLinkIds.size();
        QList<float> scales(count);
        QList<qsizetype> order(count);
        for (qsizetype i = 0; i < count; ++i) {
            scales[i] = revealScale(chunk.chevronVertices[4 * i]);
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return scales[a] < scales[b]; });
        QList<MapBgfx2dChevronVertex> vertices;
        vertices.reserve(chunk.chevronVertices.size());
        QList<quint32> ids;
        ids.reserve(count);
        chunk.chevronRevealScales.clear();
        chunk.chevronRevealScales.reserve(count);
        for (const qsizetype i : order) {
            vertices.append(chunk.chevronVertices.mid(4 * i, 4));
            ids.append(chunk.chevronLinkIds[i]);
            chunk.chevronRevealScales.append(scales[i]);
        }
        chunk.chevronVertices = vertices;
        chunk.chevronLinkIds = ids;
    }
}

MapBgfx2dMesh::LineRun MapBgfx2dMesh::drawnLines(const MapBgfx2dMeshChunk& chunk, double tolerance)
{
    const auto strays = [tolerance](float deviation) { return double(deviation) > tolerance; };
    const auto begin = chunk.lineDeviations.cbegin();
    const auto chordsEnd = begin + std::min(chunk.chordCount, chunk.lineDeviations.size());
    const qsizetype first = std::partition_point(begin, chordsEnd, strays) - begin;
    const qsizetype end = std::partition_point(chordsEnd, chunk.lineDeviations.cend(), strays) - begin;
    return {first, end - first};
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

qsizetype MapBgfx2dMesh::revealedChevrons(const MapBgfx2dMeshChunk& chunk, double scale)
{
    // A little more than the scale, so that float rounding in the shader
    // never shows an arrow that was left out.
    const auto limit = float(scale * 1.001);
    return std::upper_bound(chunk.chevronRevealScales.cbegin(), chunk.chevronRevealScales.cend(), limit)
        - chunk.chevronRevealScales.cbegin();
}

namespace MapBgfx2dChunking {

bool chunkVisible(const MapBgfx2dMeshChunk& chunk, const MapBgfx2d::Camera& camera, double margin)
{
    if (!(camera.scale > 0.0))
        return false;
    const double shift = std::round(camera.centerX - chunk.originX);
    const double halfX = (0.5 * camera.viewportWidth + margin) / camera.scale;
    const double halfY = (0.5 * camera.viewportHeight + margin) / camera.scale;
    return chunk.maxX + shift >= camera.centerX - halfX && chunk.minX + shift <= camera.centerX + halfX
        && chunk.maxY >= camera.centerY - halfY && chunk.minY <= camera.centerY + halfY;
}

} // namespace MapBgfx2dChunking
