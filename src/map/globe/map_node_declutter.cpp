#include "map/globe/map_node_declutter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>
#include <span>
#include <tuple>
#include <vector>
#include <utility>

namespace {

struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;

    auto operator<=>(const Cell&) const = default;
};

// Indices stay far from the integer limits so that the neighbours at +-2
// exist. Clamping is monotone, so two nodes in neighbouring cells stay in
// neighbouring (or the same) cells.
constexpr std::int64_t cellLimit = std::int64_t(1) << 62;

std::int64_t cellIndex(double coordinate, double side)
{
    constexpr double limit = static_cast<double>(cellLimit);
    return static_cast<std::int64_t>(std::clamp(std::floor(coordinate / side), -limit, limit));
}

// A clamped cell gathers nodes from beyond the grid, however far apart.
bool clamped(const Cell& cell)
{
    return cell.x == cellLimit || cell.x == -cellLimit || cell.y == cellLimit
        || cell.y == -cellLimit;
}

// The occupied cells of a grid whose cells have a diagonal just under the
// separation, ordered by x then y, each with its nodes (positions in the
// id-sorted list). The nodes of one cell are all closer together than the
// separation, so a cell is one group without comparing its pairs: thousands
// of nodes stacked on one spot, as a file without coordinates gives, cost no
// more than spread ones. Two nodes closer than the separation lie at most two
// cells apart. The ordered layout lets the neighbours be found by a forward
// sweep instead of a lookup per cell, which keeps large inputs cache-friendly.
struct Grid {
    struct Member {
        Cell cell;
        int position = 0;
        double x = 0.0;
        double y = 0.0;
    };
    struct Occupied {
        Cell cell;
        int first = 0; // range in members
        int end = 0;
    };
    // Ordered by cell, then by id. Coordinates travel with the members so
    // that the sweep reads memory in order.
    std::vector<Member> members;
    std::vector<Occupied> cells;

    Grid(const QList<MapNodeDeclutterInput>& nodes, double separation)
    {
        // Just under separation / sqrt(2), so that rounding cannot make a
        // cell's diagonal reach the separation.
        const double side = separation * (std::numbers::sqrt2 / 2.0) * (1.0 - 0x1p-40);
        members.reserve(nodes.size());
        for (int i = 0; i < nodes.size(); ++i) {
            const MapNodeDeclutterInput& node = nodes.at(i);
            // A node without a position is never close to another.
            if (std::isfinite(node.x) && std::isfinite(node.y))
                members.push_back({Cell {cellIndex(node.x, side),
                                         cellIndex(node.y, side)},
                                   i, node.x, node.y});
        }
        std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
            return std::tie(a.cell, a.position) < std::tie(b.cell, b.position);
        });
        for (int m = 0; m < static_cast<int>(members.size()); ++m) {
            if (cells.empty() || cells.back().cell != members[m].cell)
                cells.push_back({members[m].cell, m, m});
            cells.back().end = m + 1;
        }
    }
};

class DisjointSets {
public:
    explicit DisjointSets(qsizetype count) : parent_(static_cast<std::size_t>(count))
    {
        std::iota(parent_.begin(), parent_.end(), 0);
    }

    // Path halving keeps the trees flat.
    int root(int i)
    {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }

    void unite(int i, int j)
    {
        const int rootI = root(i);
        const int rootJ = root(j);
        if (rootI != rootJ)
            parent_[rootI] = rootJ;
    }

private:
    std::vector<int> parent_;
};

class CloseNodeUnion {
public:
    CloseNodeUnion(double separation, const Grid& grid, DisjointSets& sets)
        : separation_(separation), grid_(grid), sets_(sets)
    {
    }

    // Each pair of cells close enough is visited once, from the cell that
    // comes first: the cell itself, the two above it, and five cells of
    // each of the next two columns.
    void run()
    {
        const std::vector<Grid::Occupied>& cells = grid_.cells;
        std::size_t columnStart[2] = {0, 0};
        for (std::size_t a = 0; a < cells.size(); ++a) {
            const Cell own = cells.at(a).cell;
            uniteWithin(cells.at(a));
            for (std::size_t b = a + 1; b < cells.size() && cells.at(b).cell.x == own.x
                                         && cells.at(b).cell.y <= own.y + 2;
                 ++b)
                uniteBetween(cells.at(a), cells.at(b));
            for (std::int64_t dx = 1; dx <= 2; ++dx) {
                std::size_t& b = columnStart[dx - 1];
                while (b < cells.size() && cells.at(b).cell < Cell {own.x + dx, own.y - 2})
                    ++b;
                for (std::size_t c = b; c < cells.size() && cells.at(c).cell.x == own.x + dx
                                        && cells.at(c).cell.y <= own.y + 2;
                     ++c)
                    uniteBetween(cells.at(a), cells.at(c));
            }
        }
    }

private:
    int position(int member) const { return grid_.members[member].position; }

    void uniteWithin(const Grid::Occupied& cell)
    {
        if (clamped(cell.cell)) {
            for (int m = cell.first; m < cell.end; ++m) {
                for (int n = m + 1; n < cell.end; ++n)
                    uniteIfClose(grid_.members[m], grid_.members[n]);
            }
            return;
        }
        for (int m = cell.first + 1; m < cell.end; ++m)
            sets_.unite(position(m), position(cell.first));
    }

    bool uniteIfClose(const Grid::Member& a, const Grid::Member& b)
    {
        const bool close = std::hypot(b.x - a.x, b.y - a.y) < separation_;
        if (close)
            sets_.unite(a.position, b.position);
        return close;
    }

    // Each cell is one group by now (a clamped one aside), so the first close
    // pair joins them.
    void uniteBetween(const Grid::Occupied& one, const Grid::Occupied& other)
    {
        const bool groups = !clamped(one.cell) && !clamped(other.cell);
        if (groups && sets_.root(position(one.first)) == sets_.root(position(other.first)))
            return;
        for (int m = one.first; m < one.end; ++m) {
            for (int n = other.first; n < other.end; ++n) {
                if (uniteIfClose(grid_.members[m], grid_.members[n]) && groups)
                    return;
            }
        }
    }

    const double separation_;
    const Grid& grid_;
    DisjointSets& sets_;
};

// (root, position) of every node in a group of two or more, ordered by
// group and then by id.
std::vector<std::pair<int, int>> groupedNodes(int count, DisjointSets& sets)
{
    std::vector<int> roots(count);
    std::vector<int> sizes(count, 0);
    for (int i = 0; i < count; ++i) {
        roots[i] = sets.root(i);
        ++sizes[roots[i]];
    }
    std::vector<std::pair<int, int>> grouped;
    for (int i = 0; i < count; ++i) {
        if (sizes[roots[i]] > 1)
            grouped.emplace_back(roots[i], i);
    }
    std::sort(grouped.begin(), grouped.end());
    return grouped;
}

// members: one group's (root, position) pairs in ascending id order.
void spreadOnCircle(const QList<MapNodeDeclutterInput>& nodes,
                    std::span<const std::pair<int, int>> members, double separation,
                    QHash<unsigned int, QPointF>& offsets)
{
    const double n = static_cast<double>(members.size());
    double cx = 0.0;
    double cy = 0.0;
    for (const auto& member : members) {
        cx += nodes.at(member.second).x;
        cy += nodes.at(member.second).y;
    }
    cx /= n;
    cy /= n;
    // Neighbours on the circle end exactly one separation apart.
    const double radius = separation / (2.0 * std::sin(std::numbers::pi / n));
    for (std::size_t k = 0; k < members.size(); ++k) {
        const MapNodeDeclutterInput& node = nodes.at(members[k].second);
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / n;
        offsets.insert(node.id, QPointF(cx + radius * std::cos(angle) - node.x,
                                        cy + radius * std::sin(angle) - node.y));
    }
}

} // namespace

QHash<unsigned int, QPointF> computeNodeDeclutterOffsets(const QList<MapNodeDeclutterInput>& nodes,
                                                         double separation)
{
    QHash<unsigned int, QPointF> offsets;
    // An infinite separation would put every node at infinity.
    if (nodes.size() < 2 || !(separation > 0.0) || !std::isfinite(separation))
        return offsets;

    QList<MapNodeDeclutterInput> sorted = nodes;
    std::sort(sorted.begin(), sorted.end(),
              [](const MapNodeDeclutterInput& a, const MapNodeDeclutterInput& b) {
                  return a.id < b.id;
              });

    const Grid grid(sorted, separation);
    DisjointSets sets(sorted.size());
    CloseNodeUnion(separation, grid, sets).run();

    const std::vector<std::pair<int, int>> grouped =
        groupedNodes(static_cast<int>(sorted.size()), sets);
    offsets.reserve(static_cast<qsizetype>(grouped.size()));
    for (auto group = grouped.begin(); group != grouped.end();) {
        const int root = group->first;
        const auto groupEnd = std::find_if(group, grouped.end(),
                                           [root](const auto& m) { return m.first != root; });
        spreadOnCircle(sorted, std::span(group, groupEnd), separation, offsets);
        group = groupEnd;
    }
    return offsets;
}

double nodeDeclutterSeparation(const QList<MapNodeDeclutterInput>& nodes, double separation)
{
    constexpr double kSeparationsPerNetwork = 100.0;
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const MapNodeDeclutterInput& node : nodes) {
        if (!std::isfinite(node.x) || !std::isfinite(node.y))
            continue;
        minX = std::min(minX, node.x);
        maxX = std::max(maxX, node.x);
        minY = std::min(minY, node.y);
        maxY = std::max(maxY, node.y);
    }
    const double side = std::max(maxX - minX, maxY - minY);
    return side > 0.0 ? std::min(separation, side / kSeparationsPerNetwork) : separation;
}
