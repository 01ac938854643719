#include "map/globe/map_node_declutter.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>

namespace {

struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const Cell&) const = default;
};

size_t qHash(const Cell& cell, size_t seed = 0)
{
    return qHashMulti(seed, cell.x, cell.y);
}

// Indices stay far from the integer limits so that the neighbours at +-1
// exist. Clamping is monotone, so two nodes in neighbouring cells stay in
// neighbouring (or the same) cells.
std::int64_t cellIndex(double coordinate, double separation)
{
    constexpr double limit = 4611686018427387904.0; // 2^62
    return static_cast<std::int64_t>(
        std::clamp(std::floor(coordinate / separation), -limit, limit));
}

bool hasPosition(const MapNodeDeclutterInput& node)
{
    return std::isfinite(node.x) && std::isfinite(node.y);
}

// The nodes of each cell as a chain: the cell's first node, then each
// node's successor in its cell, -1 ending the chain.
struct Grid {
    QHash<Cell, int> firstInCell;
    QVector<int> nextInCell;
    QVector<Cell> cells;

    Grid(const QList<MapNodeDeclutterInput>& nodes, double separation)
        : nextInCell(nodes.size(), -1), cells(nodes.size())
    {
        firstInCell.reserve(nodes.size());
        for (int i = 0; i < nodes.size(); ++i) {
            // A node without a position is never close to another.
            if (!hasPosition(nodes.at(i)))
                continue;
            const Cell cell {cellIndex(nodes.at(i).x, separation),
                             cellIndex(nodes.at(i).y, separation)};
            cells[i] = cell;
            const auto first = firstInCell.find(cell);
            if (first == firstInCell.end()) {
                firstInCell.insert(cell, i);
            } else {
                nextInCell[i] = *first;
                *first = i;
            }
        }
    }
};

class DisjointSets {
public:
    explicit DisjointSets(qsizetype count) : parent_(count)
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
    QVector<int> parent_;
};

void uniteCloseNodes(const QList<MapNodeDeclutterInput>& nodes, double separation,
                     const Grid& grid, DisjointSets& sets)
{
    for (int i = 0; i < nodes.size(); ++i) {
        if (!hasPosition(nodes.at(i)))
            continue;
        const Cell own = grid.cells.at(i);
        for (std::int64_t cx = own.x - 1; cx <= own.x + 1; ++cx) {
            for (std::int64_t cy = own.y - 1; cy <= own.y + 1; ++cy) {
                for (int j = grid.firstInCell.value(Cell {cx, cy}, -1); j != -1;
                     j = grid.nextInCell.at(j)) {
                    if (j > i
                        && std::hypot(nodes.at(j).x - nodes.at(i).x,
                                      nodes.at(j).y - nodes.at(i).y)
                               < separation)
                        sets.unite(i, j);
                }
            }
        }
    }
}

// Members of every group of two or more, each list in ascending id order.
QHash<int, QVector<int>> groupsOfSeveral(qsizetype count, DisjointSets& sets)
{
    QVector<int> roots(count);
    QVector<int> sizes(count, 0);
    for (int i = 0; i < count; ++i) {
        roots[i] = sets.root(i);
        ++sizes[roots[i]];
    }
    QHash<int, QVector<int>> groups;
    for (int i = 0; i < count; ++i) {
        if (sizes.at(roots.at(i)) > 1)
            groups[roots.at(i)].append(i);
    }
    return groups;
}

void spreadOnCircle(const QList<MapNodeDeclutterInput>& nodes, const QVector<int>& members,
                    double separation, QHash<unsigned int, QPointF>& offsets)
{
    const double n = static_cast<double>(members.size());
    double cx = 0.0;
    double cy = 0.0;
    for (const int member : members) {
        cx += nodes.at(member).x;
        cy += nodes.at(member).y;
    }
    cx /= n;
    cy /= n;
    // Neighbours on the circle end exactly one separation apart.
    const double radius = separation / (2.0 * std::sin(std::numbers::pi / n));
    for (qsizetype k = 0; k < members.size(); ++k) {
        const MapNodeDeclutterInput& node = nodes.at(members.at(k));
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
    uniteCloseNodes(sorted, separation, grid, sets);
    const QHash<int, QVector<int>> groups = groupsOfSeveral(sorted.size(), sets);
    for (const QVector<int>& members : groups)
        spreadOnCircle(sorted, members, separation, offsets);
    return offsets;
}
