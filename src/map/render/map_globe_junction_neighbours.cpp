#include "map/render/map_globe_junction_neighbours.h"

#include <QVector2D>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// Cells searched round a junction's own, in each direction.
constexpr int kRings = 2;
// Centres looked at per junction at most, nearest rings first: where many
// crowd together the farther ones hide nothing the nearer do not.
constexpr qsizetype kMaxCandidates = 64;
// Points sharing a point's cell, on average, that make cells too coarse.
constexpr float kCrowded = 2.0f;
constexpr int kMaxRefinements = 8;
constexpr float kMinCellM = 0.25f;
// Of neighbours at most 45 degrees apart in direction the farther adds
// little to what the nearer hides.
const float kMinAngleCosine = std::cos(float(M_PI) / 4.0f) - 1e-4f;
// Centres closer than this are the same place: no plane between them.
constexpr float kSamePlaceM = 1e-3f;
constexpr float kWidestGap = 0.75f * float(M_PI);

bool finite(const QVector2D& g)
{
    return std::isfinite(g.x()) && std::isfinite(g.y());
}

// Occupied cells by key, open addressing: the cells a network occupies,
// however far apart, cost as much as the points in them.
class CellTable {
public:
    explicit CellTable(size_t count)
    {
        size_t capacity = 16;
        while (capacity < 2 * count)
            capacity *= 2;
        m_keys.resize(capacity);
        m_buckets.assign(capacity, -1);
        m_mask = capacity - 1;
    }

    // The bucket of the key, a new one when the key is new.
    int insert(quint64 key)
    {
        for (size_t slot = hash(key);; slot = (slot + 1) & m_mask) {
            if (m_buckets[slot] < 0) {
                m_keys[slot] = key;
                return m_buckets[slot] = m_count++;
            }
            if (m_keys[slot] == key)
                return m_buckets[slot];
        }
    }
    // The bucket of the key, -1 when none.
    int find(quint64 key) const
    {
        for (size_t slot = hash(key);; slot = (slot + 1) & m_mask) {
            if (m_buckets[slot] < 0 || m_keys[slot] == key)
                return m_buckets[slot];
        }
    }
    int count() const { return m_count; }

private:
    size_t hash(quint64 key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & m_mask; }

    std::vector<quint64> m_keys;
    std::vector<int> m_buckets;
    size_t m_mask = 0;
    int m_count = 0;
};

// Centres hashed into square cells of one side across the network's plane.
class PlaneGrid {
public:
    PlaneGrid(const QList<QVector3D>& points, const QVector3D& east, const QVector3D& north,
              const QVector2D& origin, float side)
        : m_east(east), m_north(north), m_origin(origin), m_side(side),
          m_table(size_t(points.size()))
    {
        // Counting sort of the centres by cell.
        std::vector<int> buckets(size_t(points.size()), -1);
        std::vector<int> counts;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QVector2D g = across(points[i]);
            if (!finite(g))
                continue;
            buckets[size_t(i)] = m_table.insert(key(cellOf(g)));
            counts.resize(size_t(m_table.count()), 0);
            ++counts[size_t(buckets[size_t(i)])];
        }
        m_starts.assign(counts.size() + 1, 0);
        for (size_t b = 0; b < counts.size(); ++b) {
            m_starts[b + 1] = m_starts[b] + counts[b];
            m_crowding += double(counts[b]) * counts[b];
        }
        m_crowding /= std::max(m_starts.back(), 1);
        m_centres.resize(size_t(m_starts.back()));
        std::vector<int> filled(m_starts.begin(), m_starts.end() - 1);
        for (qsizetype i = 0; i < points.size(); ++i) {
            if (buckets[size_t(i)] >= 0)
                m_centres[size_t(filled[size_t(buckets[size_t(i)])]++)] = points[i];
        }
    }

    float side() const { return m_side; }
    // How many centres share a centre's cell, on average.
    double crowding() const { return m_crowding; }

    // Centres within kRings cells of p's cell, ring by ring, at most
    // kMaxCandidates of them; returns how many were visited.
    template <typename Visit>
    qsizetype around(const QVector3D& p, Visit&& visit) const
    {
        const QVector2D g = across(p);
        if (!finite(g))
            return 0;
        const std::array<qint64, 2> home = cellOf(g);
        qsizetype visited = 0;
        for (int ring = 0; ring <= kRings; ++ring) {
            for (int dy = -ring; dy <= ring; ++dy) {
                const int step = std::abs(dy) == ring ? 1 : 2 * ring;
                for (int dx = -ring; dx <= ring; dx += step) {
                    const int bucket = m_table.find(key({home[0] + dx, home[1] + dy}));
                    if (bucket < 0)
                        continue;
                    for (int i = m_starts[size_t(bucket)]; i < m_starts[size_t(bucket) + 1]; ++i) {
                        visit(m_centres[size_t(i)]);
                        if (++visited == kMaxCandidates)
                            return visited;
                    }
                }
            }
        }
        return visited;
    }

private:
    QVector2D across(const QVector3D& p) const
    {
        return QVector2D(QVector3D::dotProduct(p, m_east), QVector3D::dotProduct(p, m_north));
    }
    std::array<qint64, 2> cellOf(const QVector2D& g) const
    {
        const QVector2D cell = (g - m_origin) / m_side;
        return {qint64(std::floor(cell.x())), qint64(std::floor(cell.y()))};
    }
    static quint64 key(const std::array<qint64, 2>& cell)
    {
        return quint64(quint32(cell[0])) << 32 | quint32(cell[1]);
    }

    QVector3D m_east;
    QVector3D m_north;
    QVector2D m_origin;
    float m_side;
    CellTable m_table;
    std::vector<int> m_starts;
    std::vector<QVector3D> m_centres;
    double m_crowding = 0.0;
};

// The grid whose cells hold a few centres each where they lie densest: from
// the side an even spread over the extent would take, finer until the
// centres no longer crowd.
PlaneGrid densityGrid(const QList<QVector3D>& points, const QVector3D& east,
                      const QVector3D& north)
{
    QVector2D min(1e30f, 1e30f);
    QVector2D max(-1e30f, -1e30f);
    qsizetype count = 0;
    for (const QVector3D& p : points) {
        const QVector2D g(QVector3D::dotProduct(p, east), QVector3D::dotProduct(p, north));
        if (!finite(g))
            continue;
        min = QVector2D(std::min(min.x(), g.x()), std::min(min.y(), g.y()));
        max = QVector2D(std::max(max.x(), g.x()), std::max(max.y(), g.y()));
        ++count;
    }
    if (count == 0)
        min = max = QVector2D();
    const float span = std::max(max.x() - min.x(), max.y() - min.y());
    float side = std::max(span / std::sqrt(float(std::max<qsizetype>(count, 1))), 1.0f);
    for (int refinement = 0;; ++refinement) {
        PlaneGrid grid(points, east, north, min, side);
        if (grid.crowding() <= kCrowded || refinement == kMaxRefinements || side <= kMinCellM)
            return grid;
        side = std::max(side / float(std::sqrt(grid.crowding())), kMinCellM);
    }
}

// The nearest candidates, each in a direction of its own.
JunctionNeighbours pickNeighbours(std::vector<std::pair<float, QVector3D>>* candidates)
{
    // Ties broken by place, so that the cells' visiting order does not matter.
    std::sort(candidates->begin(), candidates->end(), [](const auto& a, const auto& b) {
        return std::tuple(a.first, a.second.x(), a.second.y(), a.second.z())
            < std::tuple(b.first, b.second.x(), b.second.y(), b.second.z());
    });
    JunctionNeighbours picked{};
    int count = 0;
    for (const auto& [distance, offset] : *candidates) {
        const QVector3D direction = offset / distance;
        const bool apart = std::all_of(picked.begin(), picked.begin() + count, [&](const QVector3D& o) {
            return QVector3D::dotProduct(direction, o.normalized()) < kMinAngleCosine;
        });
        if (!apart)
            continue;
        picked[count++] = offset;
        if (count == kJunctionNeighbours)
            break;
    }
    return picked;
}

// Neighbours all round the plane: no gap between their directions wider
// than kWidestGap, so that the sphere's rim lies under them.
bool enclosedBy(const JunctionNeighbours& neighbours, const QVector3D& east, const QVector3D& north)
{
    std::array<float, kJunctionNeighbours> angles;
    for (int n = 0; n < kJunctionNeighbours; ++n) {
        if (neighbours[n].isNull())
            return false;
        angles[n] = std::atan2(QVector3D::dotProduct(neighbours[n], north),
                               QVector3D::dotProduct(neighbours[n], east));
    }
    std::sort(angles.begin(), angles.end());
    float widest = angles.front() + 2.0f * float(M_PI) - angles.back();
    for (int n = 1; n < kJunctionNeighbours; ++n)
        widest = std::max(widest, angles[n] - angles[n - 1]);
    return widest < kWidestGap;
}

QList<JunctionNeighbours> neighboursAmong(const QList<QVector3D>& centres,
                                          const QList<QVector3D>& among, const QVector3D& east,
                                          const QVector3D& north, qsizetype* visited)
{
    QList<JunctionNeighbours> result(centres.size(), JunctionNeighbours{});
    if (among.isEmpty())
        return result;
    const PlaneGrid grid = densityGrid(among, east, north);
    std::vector<std::pair<float, QVector3D>> candidates;
    for (qsizetype i = 0; i < centres.size(); ++i) {
        candidates.clear();
        *visited += grid.around(centres[i], [&](const QVector3D& c) {
            const QVector3D offset = c - centres[i];
            const float distance = offset.length();
            if (distance > kSamePlaceM && std::isfinite(distance))
                candidates.emplace_back(distance, offset);
        });
        result[i] = pickNeighbours(&candidates);
    }
    return result;
}

} // namespace

QList<JunctionNeighbours> mapGlobeJunctionNeighbours(const QList<QVector3D>& centres,
                                                     const QList<QVector3D>& opaque,
                                                     const QVector3D& east, const QVector3D& north,
                                                     qsizetype* candidatesVisited)
{
    qsizetype visited = 0;
    // A sphere hides only with its inside: where its antialiased rim shows,
    // what lies behind shows through. Only spheres whose rims their own
    // neighbours cover hide others.
    const QList<JunctionNeighbours> ofOpaque =
        neighboursAmong(opaque, opaque, east, north, &visited);
    QList<QVector3D> enclosed;
    for (qsizetype i = 0; i < opaque.size(); ++i) {
        if (enclosedBy(ofOpaque[i], east, north))
            enclosed.append(opaque[i]);
    }
    QList<JunctionNeighbours> result = neighboursAmong(centres, enclosed, east, north, &visited);
    if (candidatesVisited)
        *candidatesVisited = visited;
    return result;
}

float mapGlobePointSpacing(const QList<QVector3D>& points, const QVector3D& east,
                           const QVector3D& north)
{
    return densityGrid(points, east, north).side();
}
