/*
 * Turns uneven tick intervals into steps that are whole multiples of a display period where one is
 * usable. step sorts out invalid and very long intervals, maintains the estimate and picks the
 * period; snap rounds and leaves the rest in residual for the next call.
 */
#include "map/render/map_bgfx_frame_pacing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinRateHz = 20.0;
constexpr double kMaxRateHz = 500.0;
constexpr int kFallbackIntervalMs = 15;
constexpr double kShortestEstimated = 0.002;
constexpr double kLongestEstimated = 0.05;
constexpr double kStall = 0.25;
constexpr double kSmoothing = 0.05;

bool estimable(double seconds)
{
    return seconds >= kShortestEstimated && seconds <= kLongestEstimated;
}

} // namespace

double MapBgfxFramePacing::periodForRefreshRate(double rateHz)
{
    if (!std::isfinite(rateHz) || rateHz < kMinRateHz || rateHz > kMaxRateHz)
        return 0.0;
    return 1.0 / rateHz;
}

int MapBgfxFramePacing::timerIntervalMs(double periodSeconds)
{
    if (!(periodSeconds > 0.0))
        return kFallbackIntervalMs;
    return std::max(1, int(periodSeconds * 1000.0) - 1);
}

double MapBgfxFramePacing::step(double dt, double period)
{
    if (!std::isfinite(dt) || dt <= 0.0)
        return 0.0;
    if (dt > kStall) {
        residual = 0.0;
        return dt;
    }
    if (estimable(dt)) {
        if (estimatedPeriod <= 0.0) {
            estimatedPeriod = dt;
            if (period <= 0.0)
                return snap(dt, dt);
        } else {
            const double ratio = dt / estimatedPeriod;
            // An interval 25% or more off the estimate, such as a skipped frame, does not pull it
            // away.
            if (ratio > 0.75 && ratio < 1.25)
                estimatedPeriod += kSmoothing * (dt - estimatedPeriod);
        }
    }
    if (period > 0.0)
        return period < kShortestEstimated ? dt : snap(dt, period);
    return estimable(estimatedPeriod) ? snap(dt, estimatedPeriod) : dt;
}

double MapBgfxFramePacing::snap(double dt, double period)
{
    // With a 10 ms period, 14 ms returns 10 and carries 4; a following 6 ms returns 10 and carries
    // nothing. A short tick can return 0 and is then carried whole.
    const double x = residual + dt;
    const double n = std::max(0.0, std::floor(x / period + 0.5));
    const double snapped = n * period;
    residual = std::clamp(x - snapped, -period, period);
    return snapped;
}
