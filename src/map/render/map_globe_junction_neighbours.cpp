#include "map/render/map_globe_junction_neighbours.h"

#include <QVector2D>

#include <algorithm>
#include <cmath>

namespace {

// Cells searched round a junction's own, in each direction.
constexpr int kRings = 2;
// Of neighbours at most 45 degrees apart in direction the farther adds
// little to what the nearer hides.
const float kMinAngleCosine = std::cos(float(M_PI) / 4.0f) - 1e-4f;
// Centres closer than this are the same place: no plane between them.
constexpr float kSamePlaceM = 1e-3f;
constexpr float kWidestGap = 0.75f * float(M_PI);

// Opaque centres in an even grid across the network's plane, cell by cell.
class PlaneGrid {
public:
    PlaneGrid(const QList<QVector3D>& opaque, const QVector3D& east, const QVector3D& north)
        : m_east(east), m_north(north)
    {
        for (const QVector3D& c : opaque) {
            const QVector2D g = across(c);
            m_min = QVector2D(std::min(m_min.x(), g.x()), std::min(m_min.y(), g.y()));
            m_max = QVector2D(std::max(m_max.x(), g.x()), std::max(m_max.y(), g.y()));
        }
        const float span = std::max(m_max.x() - m_min.x(), m_max.y() - m_min.y());
        m_cell = std::max(span / std::sqrt(float(std::max<qsizetype>(opaque.size(), 1))), 1.0f);
        m_columns = int((m_max.x() - m_min.x()) / m_cell) + 1;
        m_rows = int((m_max.y() - m_min.y()) / m_cell) + 1;
        // Counting sort of the centres by cell.
        m_starts.assign(size_t(m_columns) * m_rows + 1, 0);
        QList<int> cells(opaque.size());
        for (qsizetype i = 0; i < opaque.size(); ++i) {
            cells[i] = cellIndex(cellOf(opaque[i]));
            ++m_starts[size_t(cells[i]) + 1];
        }
        for (size_t c = 1; c < m_starts.size(); ++c)
            m_starts[c] += m_starts[c - 1];
        m_centres.resize(opaque.size());
        std::vector<int> filled(m_starts.begin(), m_starts.end() - 1);
        for (qsizetype i = 0; i < opaque.size(); ++i)
            m_centres[filled[size_t(cells[i])]++] = opaque[i];
    }

    // Every opaque centre within kRings cells of p's cell.
    template <typename Visit>
    void around(const QVector3D& p, Visit&& visit) const
    {
        const std::pair<int, int> home = cellOf(p);
        for (int row = std::max(home.second - kRings, 0);
             row <= std::min(home.second + kRings, m_rows - 1); ++row) {
            for (int column = std::max(home.first - kRings, 0);
                 column <= std::min(home.first + kRings, m_columns - 1); ++column) {
                const int cell = cellIndex({column, row});
                for (int i = m_starts[size_t(cell)]; i < m_starts[size_t(cell) + 1]; ++i)
                    visit(m_centres[i]);
            }
        }
    }

private:
    QVector2D across(const QVector3D& p) const
    {
        return QVector2D(QVector3D::dotProduct(p, m_east), QVector3D::dotProduct(p, m_north));
    }
    std::pair<int, int> cellOf(const QVector3D& p) const
    {
        const QVector2D g = (across(p) - m_min) / m_cell;
        return {std::clamp(int(std::floor(g.x())), 0, m_columns - 1),
                std::clamp(int(std::floor(g.y())), 0, m_rows - 1)};
    }
    int cellIndex(const std::pair<int, int>& cell) const { return cell.second * m_columns + cell.first; }

    QVector3D m_east;
    QVector3D m_north;
    QVector2D m_min{1e30f, 1e30f};
    QVector2D m_max{-1e30f, -1e30f};
    float m_cell = 1.0f;
    int m_columns = 1;
    int m_rows = 1;
    std::vector<int> m_starts;
    std::vector<QVector3D> m_centres;
};

// The nearest candidates, each in a direction of its own.
JunctionNeighbours pickNeighbours(std::vector<std::pair<float, QVector3D>>* candidates)
{
    std::sort(candidates->begin(), candidates->end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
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
                                          const QVector3D& north)
{
    QList<JunctionNeighbours> result(centres.size(), JunctionNeighbours{});
    if (among.isEmpty())
        return result;
    const PlaneGrid grid(among, east, north);
    std::vector<std::pair<float, QVector3D>> candidates;
    for (qsizetype i = 0; i < centres.size(); ++i) {
        candidates.clear();
        grid.around(centres[i], [&](const QVector3D& c) {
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
                                                     const QVector3D& east, const QVector3D& north)
{
    // A sphere hides only with its inside: where its antialiased rim shows,
    // what lies behind shows through. Only spheres whose rims their own
    // neighbours cover hide others.
    const QList<JunctionNeighbours> ofOpaque = neighboursAmong(opaque, opaque, east, north);
    QList<QVector3D> enclosed;
    for (qsizetype i = 0; i < opaque.size(); ++i) {
        if (enclosedBy(ofOpaque[i], east, north))
            enclosed.append(opaque[i]);
    }
    return neighboursAmong(centres, enclosed, east, north);
}
