/*
 * Finds the shape nearest to a screen point, where a shape is a segment with a tolerance and a
 * half width and height. append enters each shape into the grid cells it can be hit from, and
 * nearest then tests a single cell. reset has to come first, as it sizes the grid and drops the
 * old shapes.
 */
#include "map/render/map_bgfx_screen_hit_layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // A segment of almost no length counts as the point a, which avoids dividing by zero.
    // Otherwise the projection is clamped to the ends: for a (0, 0), b (10, 0) and p (13, 4) it is
    // 1.3, cut to 1, and the distance is 5.
    const QPointF nearest = lengthSquared <= 1e-12
        ? a
        : a + ab * std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0);
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

} // namespace

void MapBgfxScreenHitLayer::reset(const QSize& viewport)
{
    shapes_.clear();
    columns_ = std::max(1, int(std::ceil(viewport.width() / kCellPx)));
    rows_ = std::max(1, int(std::ceil(viewport.height() / kCellPx)));
    cells_ = QList<QList<quint32>>(qsizetype(columns_) * rows_);
}

void MapBgfxScreenHitLayer::append(const Shape& shape)
{
    const auto index = quint32(shapes_.size());
    shapes_.append(shape);
    // A hit must pass both the tolerance and the half size, so the smaller one bounds the reach.
    const double rx = std::min(shape.tolerance, shape.halfWidth);
    const double ry = std::min(shape.tolerance, shape.halfHeight);
    const double left = (std::min(shape.a.x(), shape.b.x()) - rx) / kCellPx;
    const double right = (std::max(shape.a.x(), shape.b.x()) + rx) / kCellPx;
    const double top = (std::min(shape.a.y(), shape.b.y()) - ry) / kCellPx;
    const double bottom = (std::max(shape.a.y(), shape.b.y()) + ry) / kCellPx;
    // Written as a negation so that NaN bounds return here too. The shape stays in shapes_, where
    // a query off the viewport still finds it.
    if (!(right >= 0.0 && left < columns_ && bottom >= 0.0 && top < rows_))
        return;
    const int firstColumn = int(std::max(std::floor(left), 0.0));
    const int lastColumn = int(std::min(std::floor(right), double(columns_ - 1)));
    const int firstRow = int(std::max(std::floor(top), 0.0));
    const int lastRow = int(std::min(std::floor(bottom), double(rows_ - 1)));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            cells_[qsizetype(row) * columns_ + column].append(index);
    }
}

// Returns null when nothing is hit. The pointer leads into shapes_, so the next append or reset
// may invalidate it.
const MapBgfxScreenHitLayer::Shape* MapBgfxScreenHitLayer::nearest(const QPointF& point) const
{
    double best = std::numeric_limits<double>::infinity();
    const Shape* found = nullptr;
    const auto consider = [&](const Shape& shape) {
        const double d = distanceToSegment(point, shape.a, shape.b);
        // The half sizes are measured from a, not from the segment. With equal distances the shape
        // appended first wins, because a later one must be strictly nearer.
        if (std::abs(point.x() - shape.a.x()) <= shape.halfWidth
            && std::abs(point.y() - shape.a.y()) <= shape.halfHeight && d <= shape.tolerance && d < best) {
            best = d;
            found = &shape;
        }
    };
    const double column = std::floor(point.x() / kCellPx);
    const double row = std::floor(point.y() / kCellPx);
    if (column >= 0.0 && column < columns_ && row >= 0.0 && row < rows_) {
        for (const quint32 index : cells_[qsizetype(row) * columns_ + qsizetype(column)])
            consider(shapes_[index]);
        return found;
    }
    // Off the viewport: no cell holds the areas there.
    for (const Shape& shape : shapes_)
        consider(shape);
    return found;
}
