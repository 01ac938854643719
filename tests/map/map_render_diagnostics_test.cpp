/*
 * Checks the render diagnostics by running this same test program again as a child process, once
 * per value of the environment switch. The child test does a fixed bit of map work and prints the
 * switch state and the JSON snapshot; runChild sets up the environment, starts it and parses those
 * two lines for the parent tests to compare.
 */
#include "map/map_model.h"
#include "map/map_render_diagnostics.h"

#include "private_configuration.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Set by runChild alone; without it the child test skips itself in a normal run of the program.
constexpr char kChildMarker[] = "ZARVO_TEST_RENDER_DIAGNOSTICS_CHILD";

// Runs in a child process only: the switch is read once per process. One
// zoom change and one pan of a map model, then the switch and the snapshot
// on stdout.
TEST(MapRenderDiagnosticsChild, ZoomAndPanOnce)
{
    if (!qEnvironmentVariableIsSet(kChildMarker))
        GTEST_SKIP() << "run by MapRenderDiagnostics in a child process";
    zarvo::test::usePrivateConfigurationFolder();
    MapModel model;
    model.setView2dContinuousZoom(model.cameraViewState().view2dContinuousZoom - 1.0, QSize());
    model.setCenter(model.centerLon() + 0.01, model.centerLat(), QSize());
    {
        // The inner block ends the frame's scope before the snapshot is taken.
        const MapRenderDiagnostics::Scope frame(MapRenderDiagnostics::Frames);
    }
    // Compact form keeps the JSON on one line, which the parent needs because it splits the output
    // at line breaks.
    const QByteArray snapshot = QJsonDocument(MapRenderDiagnostics::snapshot()).toJson(QJsonDocument::Compact);
    std::printf("enabled=%d\nsnapshot=%s\n", MapRenderDiagnostics::enabled() ? 1 : 0, snapshot.constData());
}

struct ChildResult {
    bool enabled = false;
    QJsonObject snapshot;
};

// value null: the variable is unset.
ChildResult runChild(const char* value)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildMarker, "1");
    // Drops a value inherited from the caller's shell, so that the null case really runs with the
    // variable unset.
    environment.remove("ZARVO_MAP_RENDER_DIAGNOSTICS");
    if (value)
        environment.insert("ZARVO_MAP_RENDER_DIAGNOSTICS", QString::fromLatin1(value));
    QProcess child;
    child.setProcessEnvironment(environment);
    // The filter matches the child suite only, so the child never starts children of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MapRenderDiagnosticsChild.*"), QStringLiteral("--gtest_brief=1")});
    EXPECT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    ChildResult result;
    // Lines printed by the test framework match neither prefix and are ignored. If a line is
    // missing, its field keeps the default: false or an empty object.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("enabled="))
            result.enabled = line.endsWith("1");
        else if (line.startsWith("snapshot="))
            result.snapshot = QJsonDocument::fromJson(line.mid(9)).object();
    }
    return result;
}

TEST(MapRenderDiagnostics, SwitchIsOnForAnyValueNotEmptyAndNotStartingWithZero)
{
    // Only the first character decides, so "off" switches the diagnostics on while "00" leaves
    // them off.
    const struct {
        const char* value;
        bool enabled;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"00", false},
                 {"1", true},      {"yes", true}, {"off", true}};
    for (const auto& c : cases) {
        const ChildResult result = runChild(c.value);
        EXPECT_EQ(result.enabled, c.enabled) << (c.value ? c.value : "unset");
        const QJsonObject counts = result.snapshot.value("counts").toObject();
        // All six counters are present even when the switch is off; they just stay at zero.
        EXPECT_EQ(counts.size(), 6) << (c.value ? c.value : "unset");
        if (!c.enabled) {
            for (const QString& name : counts.keys())
                EXPECT_EQ(counts.value(name).toDouble(), 0.0) << name.toStdString();
            EXPECT_TRUE(result.snapshot.value("max_duration_ms").toObject().isEmpty());
        }
    }
}

TEST(MapRenderDiagnostics, CountsOneZoomChangeAndOnePanWithoutDurations)
{
    const ChildResult result = runChild("1");
    ASSERT_TRUE(result.enabled);
    EXPECT_EQ(result.snapshot.value("kind").toString(), QStringLiteral("zarvo_map_render_diagnostics"));
    const QJsonObject counts = result.snapshot.value("counts").toObject();
    EXPECT_EQ(counts.value("zoom_change").toDouble(), 1.0);
    EXPECT_EQ(counts.value("center_change").toDouble(), 1.0);
    EXPECT_EQ(counts.value("frames").toDouble(), 1.0);
    EXPECT_EQ(counts.value("globe_geometry_rebuilt").toDouble(), 0.0);
    // Zoom and centre changes are counted but not timed, so neither duration object may have an
    // entry for them.
    for (const char* durations : {"total_duration_ms", "max_duration_ms"}) {
        const QJsonObject object = result.snapshot.value(durations).toObject();
        EXPECT_FALSE(object.contains("zoom_change")) << durations;
        EXPECT_FALSE(object.contains("center_change")) << durations;
    }
    EXPECT_GE(result.snapshot.value("elapsed_ms").toDouble(), 0.0);
}

} // namespace
