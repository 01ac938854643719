#pragma once

// Process-wide counters with timings of the map's rendering work, switched
// on by the environment variable ZARVO_MAP_RENDER_DIAGNOSTICS (not empty and
// not starting with '0'). When off, a feeder pays one read of the cached
// switch. Counters are never reset; any thread may feed them.

#include <QJsonObject>

#include <chrono>

class MapRenderDiagnostics {
public:
    enum Counter : int {
        ZoomChange = 0,
        CenterChange = 1,
        Frames = 2,
        DemandAttachmentsPrepared = 3,
        GlobeGeometryRebuilt = 4,
        GlobeFlowRebuilt = 5,
        CounterCount = 6,
    };

    static constexpr const char* CounterNames[CounterCount] = {
        "zoom_change",
        "center_change",
        "frames",
        "demand_attachments_prepared",
        "globe_geometry_rebuilt",
        "globe_flow_rebuilt",
    };

    // Times its own lifetime into the counter: one more count, the elapsed
    // time added to the total and raised into the maximum.
    class Scope {
    public:
        explicit Scope(Counter counter);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Counter counter_;
        bool enabled_;
        std::chrono::steady_clock::time_point start_;
    };

    static bool enabled();
    static void increment(Counter counter, quint64 n = 1);
    static QJsonObject snapshot();
    // True, and the line written, when the 5 s log period has run out; at
    // most one caller wins each period.
    static bool logIfDue();
};
