#pragma once

// Snaps the measured time between frame ticks to whole display periods, so
// that animations advance in even steps when ticks jitter, carrying the
// difference to the next tick. Without a usable screen rate the period is
// estimated from the ticks themselves.

class MapBgfxFramePacing {
public:
    // 1 / rate for a finite rate of 20..500 Hz; 0 otherwise.
    static double periodForRefreshRate(double rateHz);
    // One millisecond below the period (at least 1 ms), 15 ms without one.
    static int timerIntervalMs(double periodSeconds);

    // Forgets the carried difference (the estimate is kept).
    void restart() { residual = 0.0; }
    // The step to render for a tick interval of dt seconds; period is the
    // screen's (0 without one).
    double step(double dt, double period);

    double residual = 0.0;
    double estimatedPeriod = 0.0;

private:
    double snap(double dt, double period);
};
