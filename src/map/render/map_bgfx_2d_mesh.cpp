/*
 * Turns a 2D scene into per-chunk vertex, index and id streams, and works out which chunks and
 * arrows a camera can show. A rebuild places links, arrows, icons, attachment lines and markers in
 * turn; each goes to the chunk of its anchor or middle and is stored there as float offsets from
 * that chunk's origin. World x repeats every 1.0, so positions are shifted by whole worlds to lie
 * near what they are measured against. Two steps depend on order: arrows are sorted once the
 * polylines are through, and line ends are resolved once every marker has its place. Colours are
 * built separately, by walking the id lists in the order the geometry was stored.
 */
#include "map/render/map_bgfx_2d_mesh.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Two triangles written out in full, for markers and icons, which have no index list: six vertices
// each, as buildColors counts on.
constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
// The corners in order round the square, as the pattern of appendQuadIndices needs.
constexpr float kQuadCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// The direction has length 1 and is that of the segment the point lies on.
struct PolylineStop {
    MapBgfx2d::WorldPoint point;
    MapBgfx2d::WorldPoint direction;
};

// Empty and one-point lists give 0. The x values are taken as they come, without unwrapping, so
// neighbouring points must lie in the same copy of the world.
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
        // The last segment is taken whatever the distance, so a sum rounded slightly short cannot
        // walk off the end; the clamp below then gives its end point. For (0,0), (3,0), (3,4) and
        // distance 3.5 the first segment is walked, then t = 0.5 / 4 = 0.125 gives (3, 0.5).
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

// Without a list of them, which would be a heap copy per call.
template <typename T, std::size_t N>
void appendAll(QList<T>& list, const T (&values)[N])
{
    const qsizetype at = list.size();
    list.resize(at + qsizetype(N));
    std::copy(std::begin(values), std::end(values), list.begin() + at);
}

// c is the number of the quad's first vertex in its own chunk's list. The two triangles share the
// diagonal from c to c + 2, so the four vertices have to go round the outline.
void appendQuadIndices(QList<quint32>& indices, quint32 c)
{
    const quint32 quad[] = {c, c + 1, c + 2, c, c + 2, c + 3};
    appendAll(indices, quad);
}

float offsetOf(double value, double origin)
{
    return float(value - origin);
}

// p must already be in the chunk's copy of the world; a point one world off would stretch the box
// right across the map.
void grow(MapBgfx2dMeshChunk& chunk, const MapBgfx2d::WorldPoint& p)
{
    chunk.minX = std::min(chunk.minX, p.x);
    chunk.minY = std::min(chunk.minY, p.y);
    chunk.maxX = std::max(chunk.maxX, p.x);
    chunk.maxY = std::max(chunk.maxY, p.y);
}

// Lets a callback run once per primitive and its result serve all of that primitive's vertices.
template <typename T>
void appendTimes(QList<T>& list, const T& value, int times)
{
    for (int i = 0; i < times; ++i)
        list.append(value);
}

} // namespace

// The scene's preparationId alone decides whether to rebuild. A change of chevronsEnabled or of
// the icon callback takes effect only after clear() or with a scene of another id.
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
        appendLine({segment.ax, segment.ay}, {segment.bx, segment.by}, segment.index, true);
    // One entry for each scene point in scene order, junctions included, since line ends refer to
    // points by position in that list.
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
    // Has to follow the marker loop: until then the entries for later points do not exist.
    resolveLineEnds(markerOfPoint);
    sourceRevision = scene.sourceRevision;
    preparationId = scene.preparationId;
    // clear() leaves this counter alone, so the number differs after each rebuild, even of the
    // same scene.
    ++revision;
    prepared = true;
    return true;
}

// Replaces each position by the marker's packed place. It may run only once per build, because a
// second pass would take packed places for positions.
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

// The repeat counts must match the geometry: 4 vertices for indexed quads (lines, arrows), 6 for
// markers and icons. Since the id lists are read in stored order, arrow attributes follow the
// sorted order, and colours built before a rebuild do not fit the mesh after it. The colour
// callback must not be empty if there is anything to colour, as calling an empty std::function
// throws.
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

// Finds or creates the chunk of a position. The reference holds only until the next call, since
// appending a chunk may move the whole list.
MapBgfx2dMeshChunk& MapBgfx2dMesh::chunkFor(double x, double y)
{
    // The remainder keeps the sign of x, hence the correction: x = -0.1 gives -410, then column
    // 3686, the same as x = 0.9.
    qint64 column = qint64(std::floor(x * kGrid)) % kGrid;
    if (column < 0)
        column += kGrid;
    // Rows do not wrap; positions beyond the top or bottom go to the edge rows. The inner clamp
    // keeps a huge y within the range of the integer conversion.
    const qint64 row = std::clamp<qint64>(qint64(std::floor(std::clamp(y * kGrid, -1.0, double(kGrid)))), 0, kGrid - 1);
    const quint64 key = (quint64(column) << 32) | quint64(row);
    const auto found = chunkIndex.constFind(key);
    if (found != chunkIndex.constEnd())
        return chunks[*found];
    constexpr double inf = std::numeric_limits<double>::infinity();
    // For x = 1.25 the column is 1024 with its centre near 0.2501, the rounded difference is -1,
    // and originX becomes 0.25.
    MapBgfx2dMeshChunk chunk;
    // The first point of the chunk, in the chunk's copy of the world: offsets
    // from a point of the network stay exact however close the network's
    // points lie, where offsets from the cell centre would round to a
    // fraction of a millimetre.
    chunk.originX = x + std::round((double(column) + 0.5) / kGrid - x);
    chunk.originY = y;
    // An inverted box, so that the first grow sets all four sides.
    chunk.minX = inf;
    chunk.minY = inf;
    chunk.maxX = -inf;
    chunk.maxY = -inf;
    chunkIndex.insert(key, int(chunks.size()));
    chunks.append(chunk);
    return chunks.last();
}

// Rewrites p, so offsets have to be taken from p after this call, not from the position passed in.
MapBgfx2dMeshChunk& MapBgfx2dMesh::place(MapBgfx2d::WorldPoint& p)
{
    MapBgfx2dMeshChunk& chunk = chunkFor(p.x, p.y);
    p.x += std::round(chunk.originX - p.x);
    grow(chunk, p);
    return chunk;
}

// A line belongs to one chunk however long it is, and the bounds grown by placeLine cover the
// parts outside the cell. From x = 0.99 to 0.01, b becomes 1.01 and the middle 1.0, which is
// column 0; without unwrapping, the middle would be 0.5, half a world away.
MapBgfx2dMeshChunk& MapBgfx2dMesh::chunkOfLine(MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b)
{
    b.x += std::round(a.x - b.x);
    return chunkFor(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
}

void MapBgfx2dMesh::appendLine(MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b, quint32 id, bool attachment)
{
    MapBgfx2dMeshChunk& chunk = chunkOfLine(a, b);
    appendLineOffsets(chunk, placeLine(chunk, a, b), id, attachment);
}

MapBgfx2dMesh::LineOffsets MapBgfx2dMesh::placeLine(MapBgfx2dMeshChunk& chunk, MapBgfx2d::WorldPoint a,
                                                    MapBgfx2d::WorldPoint b)
{
    // First a is brought near the origin, then b near a, so the line takes the short way across
    // the seam. With origin 0, the ends 0.99 and 0.01 become -0.01 and 0.01.
    a.x += std::round(chunk.originX - a.x);
    b.x += std::round(a.x - b.x);
    grow(chunk, a);
    grow(chunk, b);
    return {{offsetOf(a.x, chunk.originX), offsetOf(a.y, chunk.originY)},
            {offsetOf(b.x, chunk.originX), offsetOf(b.y, chunk.originY)}};
}

void MapBgfx2dMesh::appendLineOffsets(MapBgfx2dMeshChunk& chunk, const LineOffsets& line, quint32 id, bool attachment)
{
    const float ax = line.a[0], ay = line.a[1], bx = line.b[0], by = line.b[1];
    QList<MapBgfx2dLineVertex>& vertices = attachment ? chunk.attachmentVertices : chunk.lineVertices;
    const auto c = quint32(vertices.size());
    // At b the two ends change places, so a side told from position towards otherEnd is mirrored
    // there. Read that way, the four vertices go round the outline.
    const MapBgfx2dLineVertex quad[] = {{{ax, ay}, {bx, by}, 1.0f, 0.0f},
                                        {{ax, ay}, {bx, by}, -1.0f, 0.0f},
                                        {{bx, by}, {ax, ay}, 1.0f, 0.0f},
                                        {{bx, by}, {ax, ay}, -1.0f, 0.0f}};
    appendAll(vertices, quad);
    appendQuadIndices(attachment ? chunk.attachmentIndices : chunk.lineIndices, c);
    (attachment ? chunk.attachmentIds : chunk.lineIds).append(id);
}

quint64 MapBgfx2dMesh::appendMarker(const MapBgfx2dPoint& point)
{
    MapBgfx2d::WorldPoint p{point.x, point.y};
    MapBgfx2dMeshChunk& chunk = place(p);
    // Taken before the id is appended, so that the count is this marker's own number: the fourth
    // marker of chunk 2 gives (2 << 32) | 3.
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

// Places up to 17 arrows, evenly spaced about a centre one. Links without length get none.
void MapBgfx2dMesh::appendChevrons(const MapBgfx2dPolyline& polyline)
{
    const double length = polylineLength(polyline.points);
    if (polyline.points.size() < 2 || !(length > 0.0))
        return;
    // Doubles the spacing until eight steps reach at least half the length, or k is 30. A link of
    // 40 base spacings stops at k = 2: 20 exceeds 8 and 16 but not 32.
    int k = 0;
    while (k < 30 && length / 2.0 > 8.0 * kChevronBase * std::exp2(k))
        ++k;
    const double spacing = kChevronBase * std::exp2(k);
    // Other kinds than pipes can carry an icon half way, so their centre arrow sits at 30 percent.
    const double centre = (polyline.kind == InfrastructureEntity::Pipe ? 0.5 : 0.3) * length;
    for (int m = -8; m <= 8; ++m) {
        const double d = centre + m * spacing;
        // Keeps arrows half a spacing from both ends, except the centre one, which even a link
        // shorter than that keeps.
        if (m != 0 && (d < 0.5 * spacing || d > length - 0.5 * spacing))
            continue;
        // The more often m can be halved, the higher the level, so each level leaves every second
        // arrow of the one before. In the pipe of 40 base spacings, m runs from -4 to 4: odd m get
        // level 2, m = 2 and -2 level 3, m = 4 and -4 level 4.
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
    // Level 0 gives 2^26, and each further level halves that. For kAlwaysShown the power overflows
    // to infinity and this term becomes 0, leaving the link's length to decide.
    const double byLevel = MapBgfx2dMesh::kChevronSpacingPx
        / (MapBgfx2dMesh::kChevronBase * std::exp2(double(vertex.level) + 1.0));
    return float(std::max(byLevel, MapBgfx2dMesh::kMinChevronLinkPx / double(vertex.linkLength)));
}

} // namespace

// Moves vertices and ids together. The indices can stay, as quad i uses vertices 4i to 4i + 3
// whichever arrow is stored there.
void MapBgfx2dMesh::sortChevrons()
{
    for (MapBgfx2dMeshChunk& chunk : chunks) {
        const qsizetype count = chunk.chevronLinkIds.size();
        QList<float> scales(count);
        QList<qsizetype> order(count);
        for (qsizetype i = 0; i < count; ++i) {
            // The four vertices of an arrow share level and link length, so the first speaks for
            // all.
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
            for (qsizetype v = 4 * i; v < 4 * i + 4; ++v)
                vertices.append(chunk.chevronVertices[v]);
            ids.append(chunk.chevronLinkIds[i]);
            chunk.chevronRevealScales.append(scales[i]);
        }
        chunk.chevronVertices = vertices;
        chunk.chevronLinkIds = ids;
    }
}

qsizetype MapBgfx2dMesh::revealedChevrons(const MapBgfx2dMeshChunk& chunk, double scale)
{
    // A little more than the scale, so that float rounding in the shader
    // never shows an arrow that was left out.
    const auto limit = float(scale * 1.001);
    // The binary search relies on the order made by sortChevrons. A result of n means the first n
    // arrows, which are the first 6n entries of chevronIndices.
    return std::upper_bound(chunk.chevronRevealScales.cbegin(), chunk.chevronRevealScales.cend(), limit)
        - chunk.chevronRevealScales.cbegin();
}

namespace MapBgfx2dChunking {

bool chunkVisible(const MapBgfx2dMeshChunk& chunk, const MapBgfx2d::Camera& camera, double margin)
{
    // Written this way round so that a NaN scale is refused along with zero and negative ones.
    if (!(camera.scale > 0.0))
        return false;
    // Tests the copy of the chunk nearest to the camera: with the camera at 0.999 and the origin
    // at 0.001 the shift is 1. Rows do not repeat, so y needs none.
    const double shift = std::round(camera.centerX - chunk.originX);
    const double halfX = (0.5 * camera.viewportWidth + margin) / camera.scale;
    const double halfY = (0.5 * camera.viewportHeight + margin) / camera.scale;
    return chunk.maxX + shift >= camera.centerX - halfX && chunk.minX + shift <= camera.centerX + halfX
        && chunk.maxY >= camera.centerY - halfY && chunk.minY <= camera.centerY + halfY;
}

} // namespace MapBgfx2dChunking
