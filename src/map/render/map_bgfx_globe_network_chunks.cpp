#include "map/render/map_bgfx_globe_network_chunks.h"

#include "map/map_view_limits.h"

#include <QHash>
#include <QVector2D>
#include <QVector4D>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr int kGridCells = 8;
// A cell of the grid over the network's extent that holds more than one in
// kMaxShareOfItems of the segments and junctions, and more than
// kMinSplitItems, splits in four, again and again: a town with one node far
// away still comes in as many chunks as an even network.
constexpr qsizetype kMaxShareOfItems = 64;
constexpr qsizetype kMinSplitItems = 1024;
constexpr int kMaxSplits = 12;
constexpr float kFar = std::numeric_limits<float>::infinity();
// Pixels a covered segment keeps inside a sphere's silhouette: the
// ribbon's own pixel of antialiasing, the sphere's antialiased rim and half
// a pixel to spare.
constexpr double kCoverMarginPx = 2.5;

// Opaque junction centres by cell, to find the one nearest to a segment's end.
class CentreGrid {
public:
    CentreGrid(const QList<QVector3D>& centres, float cellM)
        : m_centres(centres), m_cell(cellM)
    {
        for (qsizetype i = 0; i < centres.size(); ++i)
            m_cells[key(cellOf(centres[i]))].append(i);
    }

    // The nearest centre within half a cell, or some farther one, or none.
    const QVector3D* nearest(const QVector3D& p) const
    {
        const std::array<qint64, 3> home = cellOf(p);
        std::array<qint64, 3> step;
        for (int axis = 0; axis < 3; ++axis)
            step[axis] = p[axis] / m_cell - float(home[axis]) < 0.5f ? -1 : 1;
        const QVector3D* best = nullptr;
        float bestDistance = kFar;
        for (int corner = 0; corner < 8; ++corner) {
            std::array<qint64, 3> cell = home;
            for (int axis = 0; axis < 3; ++axis)
                cell[axis] += (corner >> axis & 1) ? step[axis] : 0;
            const auto found = m_cells.constFind(key(cell));
            if (found == m_cells.constEnd())
                continue;
            for (qsizetype i : *found) {
                const float d = (m_centres[i] - p).lengthSquared();
                if (d < bestDistance) {
                    bestDistance = d;
                    best = &m_centres[i];
                }
            }
        }
        return best;
    }

private:
    std::array<qint64, 3> cellOf(const QVector3D& p) const
    {
        return {qint64(std::floor(p.x() / m_cell)), qint64(std::floor(p.y() / m_cell)),
                qint64(std::floor(p.z() / m_cell))};
    }
    static quint64 key(const std::array<qint64, 3>& c)
    {
        const auto bits = [](qint64 v) { return quint64(v) & 0x1fffff; };
        return bits(c[0]) << 42 | bits(c[1]) << 21 | bits(c[2]);
    }

    const QList<QVector3D>& m_centres;
    float m_cell;
    QHash<quint64, QList<qsizetype>> m_cells;
};

// The farthest any point of segment ab lies from the nearer of the two
// centres: the sphere radius that covers the whole segment.
float reachFromCentres(const QVector3D& a, const QVector3D& b, const QVector3D* c1,
                       const QVector3D* c2)
{
    if (!c1 && !c2)
        return kFar;
    const auto distance = [&](const QVector3D& x) {
        float d = kFar;
        for (const QVector3D* c : {c1, c2}) {
            if (c)
                d = std::min(d, (x - *c).length());
        }
        return d;
    };
    float reach = std::max(distance(a), distance(b));
    if (c1 && c2) {
        // Where the nearer centre changes, on the plane halfway between them.
        const QVector3D axis = *c2 - *c1;
        const float along = QVector3D::dotProduct(b - a, axis);
        if (std::abs(along) > 1e-12f) {
            const float t = QVector3D::dotProduct((*c1 + *c2) * 0.5f - a, axis) / along;
            if (t > 0.0f && t < 1.0f)
                reach = std::max(reach, distance(a + (b - a) * t));
        }
    }
    return reach;
}

// Cells of the network's area: an even grid across the up direction over
// the extent of the points it is given.
class AreaGrid {
public:
    explicit AreaGrid(const QVector3D& up)
    {
        m_east = QVector3D::crossProduct(QVector3D(0, 0, 1), up);
        if (m_east.lengthSquared() < 1e-8f)
            m_east = QVector3D(1, 0, 0);
        m_east.normalize();
        m_north = QVector3D::crossProduct(up, m_east).normalized();
    }

    void add(const QVector3D& p)
    {
        const QVector2D g = across(p);
        m_min = QVector2D(std::min(m_min.x(), g.x()), std::min(m_min.y(), g.y()));
        m_max = QVector2D(std::max(m_max.x(), g.x()), std::max(m_max.y(), g.y()));
    }
    bool isEmpty() const { return m_min.x() > m_max.x(); }
    const QVector3D& east() const { return m_east; }
    const QVector3D& north() const { return m_north; }

    // Where p lies across the extent, each coordinate 0 to 1.
    QVector2D place(const QVector3D& p) const
    {
        const QVector2D g = across(p);
        QVector2D out;
        for (int axis = 0; axis < 2; ++axis) {
            const float span = m_max[axis] - m_min[axis];
            const float t = span > 0.0f ? (g[axis] - m_min[axis]) / span : 0.0f;
            out[axis] = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
        }
        return out;
    }

private:
    QVector2D across(const QVector3D& p) const
    {
        return QVector2D(QVector3D::dotProduct(p, m_east), QVector3D::dotProduct(p, m_north));
    }

    QVector3D m_east;
    QVector3D m_north;
    QVector2D m_min{1e30f, 1e30f};
    QVector2D m_max{-1e30f, -1e30f};
};

// A segment (by its middle) or a drawn junction, placed across the extent.
struct Item {
    QVector2D place;
    quint32 index;
    bool junction;
};

// A square of the extent: its corner and side, each 0 to 1.
struct Square {
    float x;
    float y;
    float side;
};

// Splits the square's items into quarters while they are more than `most`,
// keeping their order within each; appends the ranges that are chunks.
void splitSquare(std::vector<Item>::iterator begin, std::vector<Item>::iterator end,
                 const Square& square, qsizetype most, int splits,
                 QList<std::pair<qsizetype, qsizetype>>* chunks, qsizetype offset)
{
    if (begin == end)
        return;
    if (end - begin <= most || splits == kMaxSplits) {
        chunks->append({offset, end - begin});
        return;
    }
    const float half = square.side / 2.0f;
    const auto below = [&](float limit, int axis) {
        return [=](const Item& item) { return item.place[axis] < limit; };
    };
    const auto lower = std::stable_partition(begin, end, below(square.y + half, 1));
    const std::array<std::vector<Item>::iterator, 5> bounds = {
        begin, std::stable_partition(begin, lower, below(square.x + half, 0)), lower,
        std::stable_partition(lower, end, below(square.x + half, 0)), end};
    for (int quarter = 0; quarter < 4; ++quarter)
        splitSquare(bounds[quarter], bounds[quarter + 1],
                    {square.x + (quarter & 1) * half, square.y + (quarter >> 1) * half, half},
                    most, splits + 1, chunks, offset + (bounds[quarter] - begin));
}

// The items of each chunk, as ranges of the reordered items: the cells of
// an even grid over the extent, in turn, those that crowd split further.
QList<std::pair<qsizetype, qsizetype>> chunkItems(std::vector<Item>* items)
{
    const auto cellOf = [](const Item& item) {
        int cell = 0;
        for (int axis = 0; axis < 2; ++axis)
            cell = cell * kGridCells
                + std::clamp(int(item.place[axis] * kGridCells), 0, kGridCells - 1);
        return cell;
    };
    std::stable_sort(items->begin(), items->end(),
                     [&](const Item& a, const Item& b) { return cellOf(a) < cellOf(b); });
    const qsizetype most =
        std::max<qsizetype>(qsizetype(items->size()) / kMaxShareOfItems, kMinSplitItems);
    QList<std::pair<qsizetype, qsizetype>> chunks;
    for (auto begin = items->begin(); begin != items->end();) {
        const int cell = cellOf(*begin);
        const auto end = std::find_if(begin, items->end(),
                                      [&](const Item& item) { return cellOf(item) != cell; });
        const float side = 1.0f / kGridCells;
        splitSquare(begin, end, {(cell / kGridCells) * side, (cell % kGridCells) * side, side},
                    most, 0, &chunks, begin - items->begin());
        begin = end;
    }
    return chunks;
}

// How far a segment reaches from the opaque junction centres nearest to its
// ends. Attachment lines have widths of their own: they reach everywhere.
float segmentReach(const MapNetworkLinkVertex& v, const CentreGrid& centres)
{
    if (v.halfWidthAdjustmentPx != 0.0f)
        return kFar;
    const float reach = reachFromCentres(v.position, v.segmentEnd, centres.nearest(v.position),
                                         centres.nearest(v.segmentEnd));
    return std::isnan(reach) ? kFar : reach;
}

} // namespace

void MapBgfxGlobeNetworkChunks::Box::add(const QVector3D& p)
{
    for (int axis = 0; axis < 3; ++axis) {
        min[axis] = std::min(min[axis], p[axis]);
        max[axis] = std::max(max[axis], p[axis]);
    }
}

void MapBgfxGlobeNetworkChunks::appendLevel(Chunk* chunk, const QList<Segment>& segments,
                                            float reach)
{
    Level level;
    level.reach = reach;
    level.indices.first = quint32(m_linkIndices.size());
    for (const Segment& segment : segments) {
        if (!(segment.reach > reach))
            continue;
        // The quad's two triangles share two corners: four vertices to shade.
        const quint32 base = 6 * segment.index;
        for (quint32 corner : {0u, 1u, 2u, 0u, 2u, 5u})
            m_linkIndices.append(base + corner);
    }
    level.indices.count = quint32(m_linkIndices.size()) - level.indices.first;
    chunk->levels.append(level);
}

void MapBgfxGlobeNetworkChunks::appendLevels(Chunk* chunk, const QList<Segment>& segments)
{
    // Each level holds at most half the segments of the one before, so all
    // of them together hold at most twice the chunk.
    QList<float> reaches;
    for (const Segment& segment : segments) {
        if (segment.reach < kFar)
            reaches.append(segment.reach);
    }
    std::sort(reaches.begin(), reaches.end());
    const qsizetype n = segments.size();
    for (qsizetype kept = n / 2; !reaches.isEmpty(); kept /= 2) {
        const qsizetype at = std::min(n - kept, reaches.size()) - 1;
        const float reach = reaches[std::max<qsizetype>(at, 0)];
        if (reach > chunk->levels.last().reach)
            appendLevel(chunk, segments, reach);
        if (reach == reaches.last())
            break;
    }
}

void MapBgfxGlobeNetworkChunks::build(const QList<MapNetworkLinkVertex>& links,
                                      const QList<MapGlobeJunctionInstance>& junctions,
                                      const QList<JunctionDrawn>& drawn, const QVector3D& up)
{
    m_chunks.clear();
    m_linkIndices.clear();
    m_junctionOrder.clear();
    m_junctionNeighbours.clear();
    const qsizetype segments = links.size() / 6;
    AreaGrid grid(up);
    QList<QVector3D> opaqueCentres;
    QList<qsizetype> drawnJunctions;
    for (qsizetype j = 0; j < junctions.size() && j < drawn.size(); ++j) {
        if (drawn[j] == JunctionDrawn::No)
            continue;
        grid.add(junctions[j].position);
        drawnJunctions.append(j);
        if (drawn[j] == JunctionDrawn::Opaque)
            opaqueCentres.append(junctions[j].position);
    }
    for (qsizetype s = 0; s < segments; ++s)
        grid.add((links[6 * s].position + links[6 * s].segmentEnd) * 0.5f);
    if (grid.isEmpty())
        return;

    std::vector<Item> items;
    items.reserve(size_t(segments + drawnJunctions.size()));
    for (qsizetype s = 0; s < segments; ++s)
        items.push_back({grid.place((links[6 * s].position + links[6 * s].segmentEnd) * 0.5f),
                         quint32(s), false});
    for (qsizetype j : drawnJunctions)
        items.push_back({grid.place(junctions[j].position), quint32(j), true});
    const QList<std::pair<qsizetype, qsizetype>> ranges = chunkItems(&items);

    // Nearest centres are looked for within a few of their spacings.
    const float spacing = mapGlobePointSpacing(opaqueCentres, grid.east(), grid.north());
    const CentreGrid centres(opaqueCentres, std::max(spacing * 0.5f, 16.0f));
    QList<QList<Segment>> segmentsOfChunk(ranges.size());
    QList<QVector3D> orderedCentres;
    orderedCentres.reserve(drawnJunctions.size());
    m_linkIndices.reserve(6 * segments);
    for (qsizetype c = 0; c < ranges.size(); ++c) {
        Chunk chunk;
        for (qsizetype i = ranges[c].first; i < ranges[c].first + ranges[c].second; ++i) {
            const Item& item = items[size_t(i)];
            if (item.junction) {
                const QVector3D& centre = junctions[item.index].position;
                if (chunk.junctionCount++ == 0)
                    chunk.firstJunction = quint32(m_junctionOrder.size());
                chunk.junctionBox.add(centre);
                m_junctionOrder.append(item.index);
                orderedCentres.append(centre);
                continue;
            }
            const MapNetworkLinkVertex& v = links[6 * item.index];
            chunk.linkBox.add(v.position);
            chunk.linkBox.add(v.segmentEnd);
            chunk.longestSegmentM =
                std::max(chunk.longestSegmentM, (v.segmentEnd - v.position).length());
            chunk.widestAdjustmentPx =
                std::max(chunk.widestAdjustmentPx, std::abs(v.halfWidthAdjustmentPx));
            segmentsOfChunk[c].append({item.index, segmentReach(v, centres)});
        }
        // Every chunk's whole level first, so that whole chunks in view draw as one.
        if (!segmentsOfChunk[c].isEmpty())
            appendLevel(&chunk, segmentsOfChunk[c], -kFar);
        m_chunks.append(chunk);
    }
    for (qsizetype c = 0; c < ranges.size(); ++c) {
        if (!segmentsOfChunk[c].isEmpty())
            appendLevels(&m_chunks[c], segmentsOfChunk[c]);
    }
    m_junctionNeighbours =
        mapGlobeJunctionNeighbours(orderedCentres, opaqueCentres, grid.east(), grid.north());
}

namespace {

// Where the box, grown by growM in every direction and by marginPx on
// screen, lies against the view, and the least and greatest clip w (view
// depth) of its corners.
struct BoxInView {
    bool visible = false;
    // Every corner inside the view without the margin, in front of the eye.
    bool inside = false;
    double nearW = 0.0;
    double farW = 0.0;
};

BoxInView boxInView(const QVector3D& min, const QVector3D& max, float growM, double marginPx,
                    const MapBgfxGlobeNetworkChunks::View& view)
{
    const double kx = 1.0 + 2.0 * marginPx / std::max(view.viewport.width(), 1);
    const double ky = 1.0 + 2.0 * marginPx / std::max(view.viewport.height(), 1);
    // Bits of the planes each corner lies outside of; the box is out when
    // all corners share one.
    int outsideAll = 0x3f;
    int outsideAny = 0;
    BoxInView result;
    result.nearW = std::numeric_limits<double>::infinity();
    result.farW = -std::numeric_limits<double>::infinity();
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D p((corner & 1) ? max.x() + growM : min.x() - growM,
                          (corner & 2) ? max.y() + growM : min.y() - growM,
                          (corner & 4) ? max.z() + growM : min.z() - growM);
        const QVector4D c = view.viewProjection * QVector4D(p, 1.0f);
        const double w = c.w();
        result.nearW = std::min(result.nearW, w);
        result.farW = std::max(result.farW, w);
        const int outside = (c.x() < -kx * w ? 0x01 : 0) | (c.x() > kx * w ? 0x02 : 0)
            | (c.y() < -ky * w ? 0x04 : 0) | (c.y() > ky * w ? 0x08 : 0)
            | (c.z() < -w ? 0x10 : 0) | (c.z() > w ? 0x20 : 0);
        outsideAll &= outside;
        outsideAny |= outside | (std::abs(c.x()) > w || std::abs(c.y()) > w ? 1 : 0);
    }
    result.visible = outsideAll == 0;
    result.inside = outsideAny == 0 && result.nearW > 0.0;
    return result;
}

// The most viewport pixels a metre spans anywhere in a box wholly inside
// the view: off the view's axis a length looks longer by up to the secant
// of the angle to the axis, which the view's corners bound.
double mostPixelsPerMetre(const BoxInView& box, const MapBgfxGlobeNetworkChunks::View& view)
{
    const double width = std::max(view.viewport.width(), 1);
    const double height = std::max(view.viewport.height(), 1);
    const double tanHalf = MapViewLimits::kTanHalfFieldOfView;
    const double secant =
        std::sqrt(1.0 + tanHalf * tanHalf * (1.0 + width * width / (height * height)));
    const double focalPx = height / (2.0 * tanHalf);
    return focalPx * secant / box.nearW;
}

// Whether every sphere of a chunk wholly inside the view fits a point
// primitive.
bool spheresFitPoints(const BoxInView& box, const MapBgfxGlobeNetworkChunks::View& view)
{
    const double radius = view.junctionRadiusM;
    if (!(view.maxPointSide > 0.0) || !box.inside || !(box.nearW > 2.0 * radius))
        return false;
    // Beyond twice its radius from the eye a quad reaches 1.16 radii.
    const double side =
        2.0 * 1.16 * radius * mostPixelsPerMetre(box, view) * view.framebufferScale + 1.0;
    return side <= view.maxPointSide;
}

// Whether every segment of a chunk wholly inside the view fits a point
// primitive: the square round its ribbon, which reaches a pixel past the
// half width all round, is at most its length and twice that reach
// diagonally wide.
bool segmentsFitPoints(float longestM, float widestAdjustmentPx, const BoxInView& box,
                       const MapBgfxGlobeNetworkChunks::View& view)
{
    if (!(view.maxLinkPointSide > 0.0) || !box.inside)
        return false;
    const double pixelsPerMetre = mostPixelsPerMetre(box, view);
    const double reach =
        view.linkHalfWidthPx + view.linkHalfWidthM * pixelsPerMetre + widestAdjustmentPx + 1.0;
    const double side =
        (longestM * pixelsPerMetre + 2.0 * std::numbers::sqrt2 * reach) * view.framebufferScale + 2.0;
    return side <= view.maxLinkPointSide;
}

void appendRange(QList<MapBgfxGlobeNetworkChunks::Range>* ranges, quint32 first, quint32 count,
                 bool points = false)
{
    if (count == 0)
        return;
    if (!ranges->isEmpty() && ranges->last().first + ranges->last().count == first
        && ranges->last().points == points)
        ranges->last().count += count;
    else
        ranges->append({first, count, points});
}

} // namespace

const MapBgfxGlobeNetworkChunks::Level& MapBgfxGlobeNetworkChunks::levelInView(
    const Chunk& chunk, const View& view, double nearW, double farW) const
{
    const double radius = view.junctionRadiusM;
    // Close to the eye a sphere's silhouette grows past its radius.
    if (!(radius > 0.0) || !(nearW > 2.0 * radius))
        return chunk.levels.first();
    const double metresPerPixel =
        farW * 2.0 * MapViewLimits::kTanHalfFieldOfView / std::max(view.viewport.height(), 1);
    // With room for rounding and for the perspective across a metre width.
    const double coverM = radius * 0.999 - view.linkHalfWidthM * 1.02
        - (view.linkHalfWidthPx + kCoverMarginPx) * metresPerPixel;
    const auto beyond = std::find_if(chunk.levels.cbegin(), chunk.levels.cend(),
                                     [&](const Level& level) { return level.reach > coverM; });
    return *(beyond - 1);
}

MapBgfxGlobeNetworkChunks::Draws MapBgfxGlobeNetworkChunks::draws(const View& view) const
{
    Draws out;
    for (const Chunk& chunk : m_chunks) {
        if (!chunk.levels.isEmpty()) {
            const BoxInView box =
                boxInView(chunk.linkBox.min, chunk.linkBox.max, float(view.linkHalfWidthM),
                          view.linkHalfWidthPx + kCoverMarginPx, view);
            if (box.visible) {
                const Range& indices = levelInView(chunk, view, box.nearW, box.farW).indices;
                appendRange(&out.links, indices.first, indices.count,
                            segmentsFitPoints(chunk.longestSegmentM, chunk.widestAdjustmentPx,
                                              box, view));
            }
        }
        if (chunk.junctionCount == 0)
            continue;
        // Beyond twice its radius from the eye a sphere's quad reaches at
        // most 1.16 radii from its centre; nearer, the grown box holds the eye.
        const BoxInView box = boxInView(chunk.junctionBox.min, chunk.junctionBox.max,
                                        float(2.0 * view.junctionRadiusM), kCoverMarginPx, view);
        if (box.visible)
            appendRange(&out.junctions, 6 * chunk.firstJunction, 6 * chunk.junctionCount,
                        spheresFitPoints(box, view));
    }
    return out;
}
