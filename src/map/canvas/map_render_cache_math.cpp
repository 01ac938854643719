/*
 * Sizes an off-screen cache larger than the view, places its world rectangle around a centre, and
 * tells whether that rectangle still covers a moved view.
 */
#include "map/canvas/map_render_cache_math.h"

#include <algorithm>
#include <cmath>

namespace MapRenderCacheMath {
namespace {

constexpr double kMaxSide = 4096.0;
constexpr double kMaxArea = 8388608.0;
constexpr double kMaxFactor = 3.0;
constexpr double kMaxMarginPx = 256.0;

double axisMargin(double coverage, double view, double scale)
{
    // Half of the spare space on one side, capped at 256 pixels in world units. Coverage 300 and
    // view 100 at scale 1 leave 100 a side, so the margin is 50.
    return std::min(std::max((coverage - view) / 2.0, 0.0) / 2.0, kMaxMarginPx / scale);
}

} // namespace

QSize boundedCacheLogicalSize(QSize viewSize, double devicePixelRatio)
{
    if (viewSize.width() < 0 || viewSize.height() < 0)
        return {-1, -1};
    const double r = std::max(devicePixelRatio, 1.0);
    const double w = viewSize.width() * r;
    const double h = viewSize.height() * r;
    // The tightest limit wins, but never below 1, so a view already past the limits keeps its
    // size. A 1000 by 800 view at ratio 2 is limited by area to about 1.619, giving 1619 by 1295.
    const double g = std::max(1.0, std::min({kMaxFactor, kMaxSide / std::max(w, 1.0),
                                             kMaxSide / std::max(h, 1.0),
                                             std::sqrt(kMaxArea / std::max(w * h, 1.0))}));
    return {std::max(1, int(std::floor(viewSize.width() * g))),
            std::max(1, int(std::floor(viewSize.height() * g)))};
}

QRectF centeredWorldRect(QPointF centre, QSize viewSize, double scale)
{
    if (viewSize.width() < 0 || viewSize.height() < 0 || !(scale > 0.0))
        return {};
    const double w = viewSize.width() / scale;
    const double h = viewSize.height() / scale;
    return {centre.x() - w / 2.0, centre.y() - h / 2.0, w, h};
}

bool coverageCoversView(const QRectF& coverage, const QRectF& view, double scale, bool withMargin)
{
    // Written as negated comparisons so that NaN is rejected too.
    if (!(coverage.width() > 0.0) || !(coverage.height() > 0.0) || !(scale > 0.0))
        return false;
    if (!withMargin)
        return coverage.contains(view);
    const double mx = axisMargin(coverage.width(), view.width(), scale);
    const double my = axisMargin(coverage.height(), view.height(), scale);
    return coverage.contains(view.adjusted(-mx, -my, mx, my));
}

} // namespace MapRenderCacheMath
