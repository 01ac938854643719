#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>

// Sizing and coverage checks of an off-screen render cache.
namespace MapRenderCacheMath {

// Up to three times the view, at most 4096 device pixels a side and 2^23 in
// area; (-1, -1) for a negative size.
QSize boundedCacheLogicalSize(QSize viewSize, double devicePixelRatio);
// A null rectangle for a negative size or a scale that is not positive.
QRectF centeredWorldRect(QPointF centre, QSize viewSize, double scale);
bool coverageCoversView(const QRectF& coverage, const QRectF& view, double scale,
                        bool withMargin);

} // namespace MapRenderCacheMath
