/*
 * Follows a surface from its first show through device start, waiting, restart and failure, then
 * checks which ticks draw a frame and how native window input is routed. Lifecycle tests spin the
 * event loop until a signal, log line or frame count shows the expected state. Frame tests stop
 * the timer and call the tick by hand, in places with a clock of their own, and read the result
 * from the recorded frames. Routing tests pass events to the surface's filter, which needs a
 * running back end before it hands input to the handlers.
 */
#include "map_bgfx_surface_fixture.h"

#include "scoped_environment.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace zarvo::test {
namespace {

using Access = MapBgfxSurfaceTestAccess;

// The start of a surface: device ownership, restarts and failure.
using MapBgfxSurfaceLifecycle = RecordedSurfaceTest;

TEST_F(MapBgfxSurfaceLifecycle, StartsOnceShownAndRestartsAfterHidingWithoutASecondReadySignal)
{
    MapBgfxSurface& surface = addSurface();
    Access access(surface);
    // Connected before the surface is shown, or the only ready signal could be missed.
    QSignalSpy ready(&surface, &MapBgfxSurface::signalRendererReady);
    ASSERT_TRUE(showUntilReady(surface));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(surface.graphicsApiName(), QStringLiteral("bgfx / OpenGL"));
    EXPECT_TRUE(access.globeSurfaceReady());
    EXPECT_TRUE(access.globeNetworkReady());

    surface.hide();
    // Hiding shuts the device down altogether, which is what lets another surface take it.
    EXPECT_EQ(zgfx::getCaps(), nullptr);
    // The surface remembers that it was running, so showing it again is enough to start it.
    EXPECT_TRUE(access.restartPending());
    EXPECT_EQ(surface.graphicsApiName(), QStringLiteral("bgfx (not initialized)"));
    EXPECT_TRUE(surface.startupDiagnostics().startsWith(
        QStringLiteral("initialization did not complete (stuck in: running); visible no")));

    // Taken before the second show, so the wait ends with a frame of the new run and not with one
    // already counted.
    const quint64 before = access.framesPresented();
    surface.show();
    ASSERT_TRUE(spinUntil([&] { return access.framesPresented() > before; }));
    EXPECT_NE(zgfx::getCaps(), nullptr);
    EXPECT_FALSE(access.restartPending());
    // Still one: a listener that sets things up on this signal is not called again after a
    // restart.
    EXPECT_EQ(ready.count(), 1);
    EXPECT_TRUE(surface.startupDiagnostics().startsWith(QStringLiteral("presenting frames; visible yes")));
}

TEST_F(MapBgfxSurfaceLifecycle, SecondVisibleSurfaceWaitsForTheDeviceUntilTheFirstHides)
{
    MapBgfxSurface& first = addSurface();
    MapBgfxSurface& second = addSurface();
    Access firstAccess(first);
    Access secondAccess(second);
    ASSERT_TRUE(showUntilReady(first));

    // Collects from before the show, so that the first attempt is in the log too.
    MessageLog log;
    second.show();
    const QString waiting = QStringLiteral("bgfx map: the device is in use by another visible map; waiting");
    // Two attempts: the first start and the first 250 ms retry.
    ASSERT_TRUE(spinUntil([&] { return log.matching({waiting}).size() >= 2; }));
    EXPECT_FALSE(secondAccess.backendRunning());
    // Each attempt logs that it is initializing and then that it waits. Equal counts show that no
    // attempt got past the busy device.
    EXPECT_EQ(log.matching({QStringLiteral("bgfx map: initializing at")}).size(),
              log.matching({waiting}).size());
    // A busy device is not a failure. A failed surface ignores later shows, so it could never take
    // over here.
    EXPECT_FALSE(secondAccess.failed());

    first.hide();
    // Hiding the first surface frees the device but does not start the second within the call;
    // that one gets it from a later attempt in the event loop.
    EXPECT_FALSE(secondAccess.backendRunning());
    ASSERT_TRUE(spinUntil([&] { return secondAccess.framesPresented() > 0; }));
    EXPECT_FALSE(firstAccess.backendRunning());
    EXPECT_TRUE(firstAccess.restartPending());
}

TEST_F(MapBgfxSurfaceLifecycle, ClearedGlobeSwitchStartsWithoutGlobeRenderers)
{
    MapBgfxSurface& surface = addSurface();
    // Cleared before the show, because the globe renderers are made while the back end starts. The
    // surface becomes ready without them.
    surface.setGlobeEnabled(false);
    ASSERT_TRUE(showUntilReady(surface));
    Access access(surface);
    EXPECT_FALSE(access.globeSurfaceReady());
    EXPECT_FALSE(access.globeNetworkReady());
}

TEST_F(MapBgfxSurfaceLifecycle, TriesThePreferenceFirstAndTheNextCandidateWhenItFails)
{
    // Set before the surface is made and shown, so that the choice of back end finds it.
    const ScopedEnvironment preference("ZARVO_BGFX_RENDERER", "d3d11");
    MapBgfxSurface& surface = addSurface();
    MessageLog log;
    ASSERT_TRUE(showUntilReady(surface));
    // Both kinds of message are matched in one list, so it gives the order of the attempts as
    // well. Automatic selection has no failure line after it, and no third candidate is tried.
    EXPECT_EQ(log.matching({QStringLiteral("bgfx::init() for"), QStringLiteral("bgfx init failed for")}),
              (QStringList{QStringLiteral("bgfx map: bgfx::init() for Direct3D 11"),
                           QStringLiteral("bgfx init failed for Direct3D 11"),
                           QStringLiteral("bgfx map: bgfx::init() for automatic selection")}));
}

// Installs a recorder whose initialization fails, so that the surface runs through its candidates
// and gives up.
class MapBgfxSurfaceFailedLayer : public RecordedSurfaceTest {
protected:
    void installRecorder() override
    {
        zgfx::RecorderSettings settings;
        // Makes OpenGL the supported back end, which gives the surface a second candidate after
        // automatic selection.
        settings.reportAs = zgfx::RendererType::OpenGL;
        settings.failInit = true;
        zgfx::installRecorder(settings);
    }
};

TEST_F(MapBgfxSurfaceFailedLayer, FailsOnceNamingTheStageAndIgnoresLaterShows)
{
    MapBgfxSurface& surface = addSurface();
    QSignalSpy failedSpy(&surface, &MapBgfxSurface::signalRendererFailed);
    MessageLog log;
    surface.show();
    ASSERT_TRUE(spinUntil([&] { return failedSpy.count() > 0; }));
    const QString text = failedSpy.at(0).at(0).toString();
    // The text names the stage that was under way, bgfx::init(), so that a report of the failure
    // shows how far the start came.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "bgfx initialization failed (initialization did not complete (stuck in: bgfx::init()); visible yes")))
        << text.toStdString();
    // Automatic selection, then OpenGL from the supported list.
    EXPECT_EQ(log.matching({QStringLiteral("bgfx init failed for")}).size(), 2);

    // The surface is hidden and shown again, and the events are processed twice to let a queued
    // start run. Failure is final for this surface: no second signal and no new back end.
    surface.hide();
    surface.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(failedSpy.count(), 1);
    EXPECT_FALSE(Access(surface).backendRunning());
    EXPECT_TRUE(surface.startupDiagnostics().startsWith(QStringLiteral("failed; visible yes")));
}

TEST(MapBgfxSurfaceDiagnostics, NeverShownSurfaceReportsNotVisibleAndNoFrames)
{
    zarvo::test::usePrivateConfigurationFolder();
    MapModel model;
    MapBgfxSurface surface(&model);
    const QSize size = Access(surface).physicalSize();
    // At least one pixel each way even before the first show, so the size can be used without a
    // check for zero.
    EXPECT_GE(size.width(), 1);
    EXPECT_GE(size.height(), 1);
    // The size is read from the surface and not written out, since it depends on the platform and
    // its device pixel ratio.
    EXPECT_EQ(surface.startupDiagnostics(),
              QStringLiteral("not initialized: map surface not visible; visible no, size %1x%2 px, frame callbacks 0, "
                             "frames 0")
                  .arg(size.width())
                  .arg(size.height()));
    EXPECT_EQ(surface.graphicsApiName(), QStringLiteral("bgfx (not initialized)"));
}

// The surface is not shown here, so the images and keys must already be in place when the
// constructor returns.
TEST(MapBgfxSurfaceConstruction, HudGetsItsFiveImagesAndNavigationKeys)
{
    zarvo::test::usePrivateConfigurationFolder();
    MapModel model;
    MapBgfxSurface surface(&model);
    EXPECT_EQ(surface.objectName(), QStringLiteral("zarvo-bgfx-monitor-surface"));
    const MapBgfxHud& hud = Access(surface).hud();
    for (const QImage* image : {&hud.crosshairImage, &hud.fullscreenImage, &hud.leaveFullscreenImage,
                                &hud.zoomInImage, &hud.zoomOutImage}) {
        ASSERT_FALSE(image->isNull());
        EXPECT_EQ(image->width(), image->height());
        // Drawn strokes on a transparent ground.
        EXPECT_EQ(image->pixelColor(0, 0).alpha(), 0);
    }
    // QImage compares pixel contents, so the two images of each pair must really look different.
    EXPECT_NE(hud.fullscreenImage, hud.leaveFullscreenImage);
    EXPECT_NE(hud.zoomInImage, hud.zoomOutImage);
    EXPECT_FALSE(hud.navigationKeys.zoomIn.isEmpty());
    EXPECT_FALSE(hud.navigationKeys.panLeft.isEmpty());
}

// Frames driven by hand once the first has been presented.
class MapBgfxSurfaceFrames : public RecordedSurfaceTest {
protected:
    void SetUp() override
    {
        RecordedSurfaceTest::SetUp();
        surface = &addSurface();
        // The test body does not run if this fails, so access is set in each test.
        ASSERT_TRUE(showUntilReady(*surface));
        access = std::make_unique<Access>(*surface);
        // From here on a frame comes from a call in the test, which makes the frame counts exact.
        access->stopTimer();
        // Let any pending expose through before counting frames.
        QCoreApplication::processEvents();
        // Uses up a redraw that is still pending, so that a test begins with nothing left to draw.
        access->renderFrameAt(0.0);
    }

    // Runs one tick and returns how many frames it presented: 1 if it drew, 0 if it found nothing
    // to draw.
    quint64 framesAfter(double dt)
    {
        const quint64 before = access->framesPresented();
        access->renderFrameAt(dt);
        return access->framesPresented() - before;
    }

    MapBgfxSurface* surface = nullptr;
    std::unique_ptr<Access> access;
};

TEST_F(MapBgfxSurfaceFrames, IdleTicksSubmitNothingButReachTheFrameHandler)
{
    QList<double> steps;
    surface->setNavigationFrameHandler([&](double dt) { steps.append(dt); });
    const size_t recorded = zgfx::recordedFrames().size();
    EXPECT_EQ(framesAfter(1.0 / 60.0), 0u);
    EXPECT_EQ(framesAfter(0.0), 0u);
    EXPECT_EQ(framesAfter(2.0 / 60.0), 0u);
    EXPECT_EQ(zgfx::recordedFrames().size(), recorded);
    // Navigation has to advance on idle ticks as well, or a movement could not start. The tick
    // with a zero step is not passed on, so two of the three steps arrive.
    EXPECT_EQ(steps, (QList<double>{1.0 / 60.0, 2.0 / 60.0}));

    surface->requestRedraw();
    // One request pays for one frame; the next tick is idle again.
    EXPECT_EQ(framesAfter(1.0 / 60.0), 1u);
    EXPECT_EQ(framesAfter(1.0 / 60.0), 0u);
}

TEST_F(MapBgfxSurfaceFrames, FrameClearsViewZeroWithTheMapColour)
{
    surface->requestRedraw();
    ASSERT_EQ(framesAfter(0.0), 1u);
    const zgfx::RecordedFrame& frame = zgfx::recordedFrames().back();
    ASSERT_FALSE(frame.views.empty());
    const zgfx::RecordedView& view = frame.views.front();
    EXPECT_EQ(view.id, 0);
    // Red 0x16, green 0x32 and blue 0x4A are 22, 50 and 74, the colour that the OpenGL test reads
    // back from the window.
    EXPECT_EQ(view.clearRgba, 0x16324AFFu);
    EXPECT_EQ(view.clearFlags, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH);
    // Sequential mode keeps the draws in the order of submission, where bgfx would otherwise sort
    // them.
    EXPECT_EQ(view.mode, zgfx::ViewMode::Sequential);
    // bgfx clears a view only if something is submitted to it. The touch makes sure of that when
    // the map has nothing to draw.
    EXPECT_TRUE(view.touched);
    // The view is measured in device pixels, not in the widget's logical size.
    const QSize physical = access->physicalSize();
    EXPECT_EQ(view.width, physical.width());
    EXPECT_EQ(view.height, physical.height());
}

TEST_F(MapBgfxSurfaceFrames, GlobeViewClearsToTheGlobeColour)
{
    model.setViewMode(MapViewMode::Globe, QSize(160, 120));
    // The change of mode is enough to have the next tick draw; no redraw is requested.
    ASSERT_EQ(framesAfter(1.0 / 60.0), 1u);
    EXPECT_EQ(zgfx::recordedFrames().back().views.front().clearRgba, 0x05050DFFu);
    model.setViewMode(MapViewMode::Map2d, QSize(160, 120));
    ASSERT_EQ(framesAfter(1.0 / 60.0), 1u);
    EXPECT_EQ(zgfx::recordedFrames().back().views.front().clearRgba, 0x16324AFFu);
}

// Zoom and centre are each changed on the model alone, and the next tick must notice. The last
// tick finds the camera unchanged and draws nothing.
TEST_F(MapBgfxSurfaceFrames, CameraChangesRedraw)
{
    model.setView2dContinuousZoom(model.cameraViewState().view2dContinuousZoom - 1.0, QSize());
    EXPECT_EQ(framesAfter(1.0 / 60.0), 1u);
    model.setCenter(model.centerLon() + 0.001, model.centerLat(), QSize());
    EXPECT_EQ(framesAfter(1.0 / 60.0), 1u);
    EXPECT_EQ(framesAfter(1.0 / 60.0), 0u);
}

// Downloads in progress keep three frames a second coming with nothing else
// changing; the counters' last change is shown once, and anything else
// draws at the next tick.
TEST_F(MapBgfxSurfaceFrames, DownloadsInProgressKeepAFewFramesASecondComing)
{
    qint64 now = 1'000'000'000;
    // Replaces the clock, so that the pace of the download frames follows the test's own time and
    // not the speed of the machine.
    access->monotonicNs() = [&] { return now; };
    const auto framesOverASecond = [&] {
        quint64 frames = 0;
        for (int tick = 0; tick < 60; ++tick) {
            // Integer division gives 16,666,666 ns, so sixty ticks advance the clock by
            // 999,999,960 ns, just under a second. The clock moves before the tick that reads it.
            now += 1'000'000'000 / 60;
            frames += framesAfter(1.0 / 60.0);
        }
        return frames;
    };
    surface->requestRedraw();
    ASSERT_EQ(framesAfter(1.0 / 60.0), 1u);
    surface->setHudDownloadActivity(1, 2, 0, 0);
    EXPECT_EQ(framesOverASecond(), 3u);
    surface->setHudDownloadActivity(3, 0, 1, 0);
    EXPECT_EQ(framesOverASecond(), 3u);
    // A camera change does not wait for the slower pace of the download frames.
    model.setCenter(model.centerLon() + 0.001, model.centerLat(), QSize());
    EXPECT_EQ(framesAfter(1.0 / 60.0), 1u);
    // With the counters at zero, one last frame shows their end; after it the surface is idle, as
    // the second count of 0 confirms.
    surface->setHudDownloadActivity(0, 0, 0, 0);
    EXPECT_EQ(framesOverASecond(), 1u);
    EXPECT_EQ(framesOverASecond(), 0u);
}

// A frame that put back a kept scene and drew only the HUD over it.
bool hudAlone(const zgfx::RecordedFrame& frame)
{
    // View 0 holds the scene. Its CLEAR_KEPT flag marks a frame that put the kept pixels back
    // instead of clearing.
    const bool restored = std::any_of(frame.views.begin(), frame.views.end(), [](const zgfx::RecordedView& view) {
        return view.id == 0 && view.clearFlags == zgfx::CLEAR_KEPT;
    });
    const bool sceneDrawn = std::any_of(frame.draws.begin(), frame.draws.end(),
                                        [](const zgfx::RecordedDraw& draw) { return draw.view == 0; });
    // The last condition is needed because a frame without draws has none in view 0 either, and
    // would pass for one that drew the HUD.
    return restored && !sceneDrawn && !frame.draws.empty();
}

// In either view, counters that change alone redraw the HUD, within the row
// of download panels, over the band of the scene kept under the row: the
// row's first frame draws the map and keeps the band, and anything else
// draws the map again and keeps it anew.
TEST_F(MapBgfxSurfaceFrames, CountersAloneDrawOnlyTheHudOverTheKeptBand)
{
    qint64 now = 1'000'000'000;
    access->monotonicNs() = [&] { return now; };
    const auto framesOverASecond = [&] {
        // Value-initialized to (0, 0). The first number counts frames that drew the HUD alone, the
        // second those that drew the map.
        std::pair<int, int> hudAloneAndScene;
        for (int tick = 0; tick < 60; ++tick) {
            now += 1'000'000'000 / 60;
            if (framesAfter(1.0 / 60.0) == 1)
                ++(hudAlone(zgfx::recordedFrames().back()) ? hudAloneAndScene.first : hudAloneAndScene.second);
        }
        return hudAloneAndScene;
    };
    const QSize physical = access->physicalSize();
    surface->requestRedraw();
    ASSERT_EQ(framesAfter(1.0 / 60.0), 1u);
    surface->setHudDownloadActivity(1, 2, 0, 0);
    // Three frames in the second: the first draws the map and keeps the band, the other two draw
    // only the HUD over it.
    EXPECT_EQ(framesOverASecond(), std::make_pair(2, 1)) << "the row's first frame draws the map";

    // The globe, then the 2D map that leaves it and keeps its own band in
    // place of the globe's.
    for (const MapViewMode mode : {MapViewMode::Globe, MapViewMode::Map2d}) {
        SCOPED_TRACE(int(mode));
        model.setViewMode(mode, QSize(160, 120));
        ASSERT_EQ(framesAfter(1.0 / 60.0), 1u);
        // A copy, as later frames are added to the record. In the Map2d round the counters stand
        // at zero when the mode changes, yet the band is kept, so the counter frames that follow
        // need no map.
        const QRect band = zgfx::recordedFrames().back().views.front().keep;
        EXPECT_EQ(band.left(), 0);
        EXPECT_EQ(band.width(), physical.width());
        EXPECT_GT(band.height(), 0);
        EXPECT_LT(band.height(), physical.height() / 2) << "a band under the row, not the window";

        surface->setHudDownloadActivity(2, 2, 0, 0);
        // All three frames are HUD only, the first included, because the frame after the mode
        // change has already kept the band.
        EXPECT_EQ(framesOverASecond(), std::make_pair(3, 0));
        const zgfx::RecordedFrame& counters = zgfx::recordedFrames().back();
        const zgfx::RecordedView& restored = counters.views.front();
        EXPECT_TRUE(restored.keep.isEmpty()) << "the band stays as the map left it";
        // What is put back must lie within what was kept, or the frame would show pixels that the
        // band does not hold.
        EXPECT_TRUE(band.contains(QRect(restored.x, restored.y, restored.width, restored.height)));
        for (const zgfx::RecordedDraw& draw : counters.draws)
            EXPECT_EQ(draw.view, 5) << "the HUD's own view";

        if (mode == MapViewMode::Globe)
            model.setViewGlobeYawDeg(model.viewGlobeYawDeg() + 10.0);
        else
            model.setCenter(model.centerLon() + 0.001, model.centerLat(), QSize());
        ASSERT_EQ(framesAfter(1.0 / 60.0), 1u);
        EXPECT_FALSE(hudAlone(zgfx::recordedFrames().back())) << "a camera change draws the map";
        // The same rectangle is kept again with the new map beneath it. Otherwise the next counter
        // frame would put back the band of the old camera.
        EXPECT_EQ(zgfx::recordedFrames().back().views.front().keep, band);
        surface->setHudDownloadActivity(0, 0, 0, 0);
        // The last counter frame also draws only the HUD, and the second after it brings no frame
        // at all.
        EXPECT_EQ(framesOverASecond(), std::make_pair(1, 0)) << "the counters' end is shown";
        EXPECT_EQ(framesOverASecond(), std::make_pair(0, 0));
    }
}

TEST_F(MapBgfxSurfaceFrames, TicksArePacedFromTheClockSeam)
{
    qint64 now = 1'000'000'000;
    access->monotonicNs() = [&] { return now; };
    QList<double> steps;
    surface->setNavigationFrameHandler([&](double dt) { steps.append(dt); });
    // The first tick starts the clock and renders a zero step.
    access->renderFrame();
    now += 300'000'000;
    access->renderFrame();
    // Only the second tick reaches the handler, since the zero step of the first is not passed on.
    ASSERT_EQ(steps.size(), 1);
    // The gap of 300,000,000 ns arrives whole as 0.3 s, although it is many frames long.
    EXPECT_NEAR(steps[0], 0.3, 1e-12);
}

class MapBgfxSurfaceDebugText : public RecordedSurfaceTest {
protected:
    // A member, so that it is set when the fixture is constructed, before SetUp() and before the
    // surface is made.
    ScopedEnvironment debug{"ZARVO_BGFX_DEBUG", "1"};
};

TEST_F(MapBgfxSurfaceDebugText, DebugRowsNameTheMapAndKeepFramesComing)
{
    MapBgfxSurface& surface = addSurface();
    // Room for sixteen rows of 16 pixels.
    surface.resize(480, 256);
    ASSERT_TRUE(showUntilReady(surface));
    Access access(surface);
    access.stopTimer();
    const quint64 before = access.framesPresented();
    // Nothing has asked for a redraw, so the additional frame is due to the debug text alone.
    access.renderFrameAt(1.0 / 60.0);
    EXPECT_EQ(access.framesPresented(), before + 1);
    const std::vector<std::string>& rows = zgfx::recordedFrames().back().debugText;
    // Asserted first because the rows are indexed up to 10 below.
    ASSERT_GT(rows.size(), 14u);
    // The text starts in the third column, so substr(2) drops the first two characters of the row.
    EXPECT_EQ(rows[2].substr(2), "ZARVO bgfx map");
    EXPECT_EQ(rows[4].substr(2), "2D network, imagery, heatmap, picking, HUD active");
    EXPECT_EQ(rows[8].substr(2, 16), "Continuous zoom ");
    EXPECT_EQ(rows[10].substr(2), "Links 0 (0 segments) Nodes 0 Attachments 0");
}

// Input on the native window.
class MapBgfxSurfaceRouting : public RecordedSurfaceTest {
protected:
    // The surface is made but not shown, so that a test can send input before the back end runs.
    // The first key handler records each key and takes it, which lets a test tell handled keys
    // from refused ones.
    void SetUp() override
    {
        RecordedSurfaceTest::SetUp();
        surface = &addSurface();
        surface->setNavigationHandlers(
            [this](QKeyEvent* event) {
                keys.append(event->key());
                return true;
            },
            [](QKeyEvent*) { return false; }, [this] { ++focusLost; });
    }

    // Goes straight to the surface's event filter, with no window system in between. True means
    // that the event was taken.
    bool sendKey(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return Access(*surface).filter(&event);
    }

    bool sendWheel()
    {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        return Access(*surface).filter(&event);
    }

    // At (10, 10) the press reaches the navigation handler, so the point is clear of the HUD's
    // controls.
    bool sendPress()
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        return Access(*surface).filter(&event);
    }

    MapBgfxSurface* surface = nullptr;
    QList<int> keys;
    int focusLost = 0;
};

TEST_F(MapBgfxSurfaceRouting, NothingReachesTheHandlersWhileTheBackEndIsDown)
{
    int presses = 0;
    // Counts the press and returns true in one expression, since the incremented count is above
    // zero.
    surface->setNavigationMouseHandlers([&](QMouseEvent*) { return ++presses > 0; }, {}, {});
    EXPECT_FALSE(sendKey(Qt::Key_Left));
    EXPECT_FALSE(sendPress());
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(presses, 0);

    ASSERT_TRUE(showUntilReady(*surface));
    EXPECT_TRUE(sendKey(Qt::Key_Left));
    EXPECT_TRUE(sendPress());
    EXPECT_EQ(keys, QList<int>{Qt::Key_Left});
    EXPECT_EQ(presses, 1);

    surface->hide();
    // Hiding stops the back end, and the handlers are cut off again although they are still
    // installed.
    EXPECT_FALSE(sendKey(Qt::Key_Right));
    EXPECT_EQ(keys, QList<int>{Qt::Key_Left});
}

TEST_F(MapBgfxSurfaceRouting, EscapeClosesAnOpenHudPopupBeforeReachingTheHandler)
{
    ASSERT_TRUE(showUntilReady(*surface));
    MapBgfxHud& hud = Access(*surface).hud();
    // Opens the row directly; -1 means that no row is open.
    hud.openComboRow = 0;
    EXPECT_TRUE(sendKey(Qt::Key_Escape));
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(hud.openComboRow, -1);
    // The popup is closed by now, so the same key goes on to the navigation handler.
    EXPECT_TRUE(sendKey(Qt::Key_Escape));
    EXPECT_EQ(keys, QList<int>{Qt::Key_Escape});
}

TEST_F(MapBgfxSurfaceRouting, WheelWithoutAHandlerSkipsTheHud)
{
    ASSERT_TRUE(showUntilReady(*surface));
    Access access(*surface);
    // Stopped so that no tick can use up the redraw flag between an event and its check.
    access.stopTimer();
    access.redrawRequested() = false;
    EXPECT_FALSE(sendWheel());
    // The HUD's wheel step asks for a redraw; it was not consulted.
    EXPECT_FALSE(access.redrawRequested());

    int wheels = 0;
    surface->setNavigationWheelHandler([&](QWheelEvent*) { ++wheels; });
    // The wheel handler returns nothing, so an event handed to it counts as taken.
    EXPECT_TRUE(sendWheel());
    EXPECT_EQ(wheels, 1);
    EXPECT_TRUE(access.redrawRequested());
}

TEST_F(MapBgfxSurfaceRouting, PressGivesTheFocusToTheFocusWidgetAndTheNativeWindowRefusesIt)
{
    QLineEdit editor;
    editor.show();
    surface->setKeyboardFocusWidget(&editor);
    // The flag follows setKeyboardFocusWidget() at once, even before the surface is shown. With it
    // the native window leaves the keyboard focus to the editor's window.
    EXPECT_TRUE(surface->nativeInputWindow()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    surface->setNavigationMouseHandlers([](QMouseEvent*) { return true; }, {}, {});
    ASSERT_TRUE(showUntilReady(*surface));
    EXPECT_TRUE(sendPress());
    // Asks the window for its focus widget instead of calling hasFocus(), which would also need
    // the platform to have activated that window.
    EXPECT_EQ(editor.window()->focusWidget(), &editor);

    // Without a focus widget the surface itself takes the focus on a press, so the native window
    // must accept it again.
    surface->setKeyboardFocusWidget(nullptr);
    EXPECT_FALSE(surface->nativeInputWindow()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(sendPress());
    EXPECT_EQ(surface->window()->focusWidget(), surface);
}

TEST_F(MapBgfxSurfaceRouting, LosingFocusCallsTheHandlerAndClosesTheHudPopupOnScreenToo)
{
    ASSERT_TRUE(showUntilReady(*surface));
    MapBgfxHud& hud = Access(*surface).hud();
    hud.openPaletteRow = 1;
    Access(*surface).redrawRequested() = false;
    QFocusEvent event(QEvent::FocusOut);
    // Not taken, so that the window still gets its own handling of the focus change.
    EXPECT_FALSE(Access(*surface).filter(&event));
    EXPECT_EQ(focusLost, 1);
    EXPECT_EQ(hud.openPaletteRow, -1);
    EXPECT_TRUE(Access(*surface).redrawRequested()) << "the next frame removes the popup";
}

} // namespace
} // namespace zarvo::test
