/*
 * Checks when the overlay frame calls its build function and when it gets by with shifting the
 * last build. Each request carries camera, viewport and state flags; the build callback records
 * what it was asked for and returns a vertex count, which in turn decides whether a build with a
 * margin is kept. The builds list and the offset returned by update are the evidence.
 */
#include "app/map_editor_overlay_frame.h"

#include <gtest/gtest.h>

namespace {

// A 1000 x 600 viewport at device pixel ratio 1; the scale is 1000 pixels per
// world unit, so a centre step of 0.001 is one pixel.
class MapEditorOverlayFrameTest : public ::testing::Test {
protected:
    static constexpr double kScale = 1000.0;

    // Places the camera by pixels from the centre 0.5: at(10, 0) gives centerX 0.51. The fields
    // not set here keep their defaults, and tests change them afterwards.
    MapEditorOverlayFrame::Request at(double pixelsX, double pixelsY)
    {
        MapEditorOverlayFrame::Request request;
        request.camera.centerX = 0.5 + pixelsX / kScale;
        request.camera.centerY = 0.5 + pixelsY / kScale;
        request.camera.scale = kScale;
        request.camera.viewportWidth = 1000.0;
        request.camera.viewportHeight = 600.0;
        request.viewport = QSizeF(1000.0, 600.0);
        request.devicePixelRatio = 1.0;
        return request;
    }

    // Runs one update. The callback may be called several times or not at all within it, and each
    // call adds an entry to builds.
    QPointF frame(const MapEditorOverlayFrame::Request& request)
    {
        return overlay.update(request, [this](const MapBgfx2d::Camera& camera, QSizeF viewport,
                                              double margin) {
            builds.push_back({margin, viewport, camera.viewportWidth});
            return vertices;
        });
    }

    struct BuildCall {
        double margin;
        QSizeF viewport;
        double cameraWidth;
    };

    MapEditorOverlayFrame overlay;
    std::vector<BuildCall> builds;
    qsizetype vertices = 1000;
};

TEST_F(MapEditorOverlayFrameTest, PanBuildsOnceWithMarginThenOnlyShifts)
{
    MapEditorOverlayFrame::Request first = at(0, 0);
    first.stateDirty = true;
    EXPECT_EQ(frame(first), QPointF(0, 0));
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].margin, 0.0);

    // A still camera re-uses the build as it is.
    EXPECT_EQ(frame(at(0, 0)), QPointF(0, 0));
    EXPECT_EQ(builds.size(), 1u);

    // The camera moves 10 px right: a build with 20 % of the larger side.
    EXPECT_EQ(frame(at(10, 0)), QPointF(-200, -200));
    ASSERT_EQ(builds.size(), 2u);
    // 20 % of 1000 is 200 on each side, so 1000 x 600 grows to 1400 x 1000. The build starts 200
    // px left of and above the viewport, hence the offset (-200, -200).
    EXPECT_EQ(builds[1].margin, 200.0);
    EXPECT_EQ(builds[1].viewport, QSizeF(1400, 1000));
    EXPECT_EQ(builds[1].cameraWidth, 1400.0);

    // (centre - camera) * scale = (30, -50): shifted, not built.
    const QPointF shift = frame(at(10 - 30, 50));
    // The border's -200 plus the shift: -200 + 30 = -170 and -200 - 50 = -250.
    EXPECT_NEAR(shift.x(), -170.0, 1e-9);
    EXPECT_NEAR(shift.y(), -250.0, 1e-9);
    EXPECT_EQ(builds.size(), 2u);

    // Beyond the border on either axis: built again.
    frame(at(10, 201));
    // The last build is centred at (10, 0) and reaches 200 px further; 201 is one pixel too far.
    // The rebuild moves the centre to (10, 201), so the next step leaves the border in x alone.
    EXPECT_EQ(builds.size(), 3u);
    frame(at(10 - 201, 201));
    EXPECT_EQ(builds.size(), 4u);
}

TEST_F(MapEditorOverlayFrameTest, ZoomResizeAtlasResetAndEditorStateForceABuild)
{
    MapEditorOverlayFrame::Request first = at(0, 0);
    first.stateDirty = true;
    frame(first);
    frame(at(10, 0));
    ASSERT_EQ(builds.size(), 2u);

    struct Case {
        const char* name;
        std::function<void(MapEditorOverlayFrame::Request&)> change;
    };
    const std::vector<Case> cases = {
        {"zoom", [](auto& r) { r.camera.scale *= 2.0; }},
        {"resize", [](auto& r) { r.viewport = QSizeF(900, 600); }},
        {"text cache reset", [](auto& r) { r.atlasGeneration = 1; }},
        {"state", [](auto& r) { r.stateDirty = true; }},
    };
    for (const Case& c : cases) {
        frame(at(10, 0));  // settle on the unchanged view
        const size_t before = builds.size();
        // Two pixels lie well within the border, so without the change this request would just be
        // shifted; the extra build is due to the change.
        MapEditorOverlayFrame::Request request = at(12, 0);
        c.change(request);
        frame(request);
        EXPECT_EQ(builds.size(), before + 1) << c.name;
    }
}

TEST_F(MapEditorOverlayFrameTest, HeavyMarginBuildIsDroppedUntilTheScaleChanges)
{
    MapEditorOverlayFrame::Request first = at(0, 0);
    first.stateDirty = true;
    frame(first);
    vertices = 600001;
    EXPECT_EQ(frame(at(10, 0)), QPointF(0, 0));
    // One update made two builds: the one with a margin came to 600001 vertices and was dropped,
    // then one without a margin took its place.
    ASSERT_EQ(builds.size(), 3u);
    EXPECT_EQ(builds[1].margin, 200.0);
    EXPECT_EQ(builds[2].margin, 0.0);
    EXPECT_EQ(builds[2].viewport, QSizeF(1000, 600));

    // Same scale: panning builds without a margin.
    frame(at(20, 0));
    ASSERT_EQ(builds.size(), 4u);
    EXPECT_EQ(builds[3].margin, 0.0);

    // A new scale may use a margin again.
    MapEditorOverlayFrame::Request zoomed = at(20, 0);
    zoomed.camera.scale = 2 * kScale;
    frame(zoomed);
    // At the doubled scale 0.005 world units are 10 px, a pan like the first one. With the count
    // down to 10 the margin build is kept.
    zoomed.camera.centerX += 0.005;
    vertices = 10;
    EXPECT_EQ(frame(zoomed), QPointF(-200, -200));
}

TEST_F(MapEditorOverlayFrameTest, EditorFollowingTheMouseBuildsWithoutMargin)
{
    MapEditorOverlayFrame::Request first = at(0, 0);
    first.stateDirty = true;
    frame(first);
    // The same 10 px step gets a margin in the pan test; here editorStatic alone makes the
    // difference.
    MapEditorOverlayFrame::Request placing = at(10, 0);
    placing.editorStatic = false;
    EXPECT_EQ(frame(placing), QPointF(0, 0));
    EXPECT_EQ(builds.back().margin, 0.0);
}

} // namespace
