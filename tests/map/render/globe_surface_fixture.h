/*
 * Lets globe surface tests run without a network or a real GPU. One part feeds a tile repository
 * generated PNGs by answering the calls its recording server collects; the other draws frames into
 * a recorder, whose last frame the test then inspects. A test either aims the camera and renders,
 * or hands the surface a window of tiles directly.
 */
#pragma once

#include "map/map_globe_camera.h"
#include "map/map_model.h"
#include "map/map_tile_repository.h"
#include "map/render/gfx/zgfx_recording.h"
#include "map/render/map_bgfx_2d_imagery_gpu.h"
#include "map/render/map_bgfx_globe_surface.h"

#include "../../maplib/tile_images.h"
#include "private_configuration.h"
#include "recording_map_server.h"
#include "spin_until.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace zarvo::test {

// A map tile repository over the recording back end; the test fills its
// memory cache with generated PNGs.
class HeldTiles {
public:
    HeldTiles()
    {
        MapRepositoryServices services;
        // The lambda keeps this pointer, so the object must stay at its address for as long as the
        // repository may call the factory.
        services.serverFactory = [this](MapServerMode, QObject* parent) -> InterfaceServerMap* {
            server = new RecordingMapServer(parent);
            return server;
        };
        repository = std::make_unique<MapTileRepository>(nullptr, services);
    }

    // Requests the tiles and answers every call until all are cached.
    bool hold(const QStringList& keys)
    {
        const quint64 batch = repository->beginTileRequestBatch(this, QStringLiteral("held"));
        for (const QString& key : keys)
            repository->requestTile("/" + key + ".png", key, 0, 0, 0, batch, true);
        // Answering inside the polled condition also serves calls that reach the server only after
        // the requests were made. With no keys the condition holds at once.
        return spinUntil([&] {
            answerCalls();
            for (const QString& key : keys) {
                if (!repository->tile(key))
                    return false;
            }
            return true;
        });
    }

    std::unique_ptr<MapTileRepository> repository;
    RecordingMapServer* server = nullptr;

private:
    void answerCalls()
    {
        // The size is read again on each pass, so a call added while a signal is being handled is
        // answered too.
        for (; answered < server->tileCalls.size(); ++answered) {
            const QString key = server->tileCalls[answered].key;
            emit server->signalTileDataReceived(key, pngTile(key));
        }
    }

    // Index of the next call to answer, kept between holds: after three answered calls, two new
    // ones are taken at 3 and 4, and none is answered twice.
    qsizetype answered = 0;
};

// The globe surface on the recording back end, which reports OpenGL so that
// the "glsl" shaders load.
class RecordedGlobeSurface : public ::testing::Test {
protected:
    RecordedGlobeSurface() { zarvo::test::usePrivateConfigurationFolder(); }

    void SetUp() override
    {
        // The reported renderer has to be set before the recorder is installed, and the recorder
        // before init.
        settings.reportAs = zgfx::RendererType::OpenGL;
        zgfx::installRecorder(settings);
        ASSERT_TRUE(zgfx::init());
        ASSERT_TRUE(surface.initialize());
        ASSERT_TRUE(imagery.initialize());
    }

    void TearDown() override
    {
        // GPU resources go while zgfx still runs, and the recorder goes last. GoogleTest also
        // comes here when an assertion in SetUp has failed.
        surface.release();
        imagery.release();
        zgfx::shutdown();
        zgfx::removeRecorder();
    }

    // A globe camera looking at (lon, lat) from the given distance.
    void look(double lon, double lat, double pitch, double distance)
    {
        model.setViewMode(MapViewMode::Globe, viewport);
        model.setViewGlobeFocusAnchor(lon, lat, 0.0, 0.0, pitch, distance, 0.0, QSize());
        camera.setViewportSize(viewport);
        camera.syncFromMapModel(model);
        camera.updateRenderOrigin();
    }

    MapBgfxGlobeSurface::FrameInputs inputs() const
    {
        MapBgfxGlobeSurface::FrameInputs in;
        in.viewportSize = viewport;
        in.backgroundColor = QColor(10, 20, 30);
        in.backgroundOpacity = 0.25;
        return in;
    }

    // The reference points into the recorder's own frames, so read it before rendering the next
    // one.
    const zgfx::RecordedFrame& renderFrame(const MapBgfxGlobeSurface::FrameInputs& in,
                                           MapBgfxGlobeSurface::FrameResult* result = nullptr)
    {
        zgfx::touch(0);
        const MapBgfxGlobeSurface::FrameResult r = surface.render(0, camera, &imagery, in);
        if (result)
            *result = r;
        imagery.endFrame();
        zgfx::frame();
        return zgfx::recordedFrames().back();
    }

    // The window of flat tiles, as if the camera had selected them.
    void windowOf(const QList<MapGlobeQuadtreeLeaf>& leaves)
    {
        surface.preparation.setRenderOriginEcef(GeoWgs84Ellipsoid::geodeticToEcefD(13.4, 52.5, 0.0));
        surface.preparation.rebuildWindow(leaves, viewport);
    }

    zgfx::RecorderSettings settings;
    QSize viewport{320, 240};
    MapModel model;
    MapGlobeCamera camera;
    // Holds a pointer to the model, which is declared earlier and therefore outlives it.
    MapBgfxGlobeSurface surface{&model};
    MapBgfx2dImageryGpu imagery;
};

} // namespace zarvo::test
