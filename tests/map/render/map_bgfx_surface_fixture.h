/*
 * Gives tests a real map surface that draws into a recording back end instead of a graphics
 * device. The fixture installs the recorder, builds surfaces on one shared model and removes the
 * recorder after the last surface is gone. An access struct reads and changes the surface's inner
 * state, and a message log collects what is logged while it lives. A test adds a surface, shows it
 * until it is ready and then drives frames through the access struct.
 */
#pragma once

#include "map/map_model.h"
#include "map/render/gfx/zgfx_recording.h"
#include "map/render/map_bgfx_surface.h"

#include "private_configuration.h"
#include "spin_until.h"

#include <QSignalSpy>
#include <QStringList>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct MapBgfxSurfaceTestAccess {
    explicit MapBgfxSurfaceTestAccess(MapBgfxSurface& s) : surface(s) {}

    bool backendRunning() const { return surface.backendRunning; }
    bool restartPending() const { return surface.restartPending; }
    bool failed() const { return surface.failed; }
    bool globeSurfaceReady() const { return surface.globeSurfaceReady; }
    bool globeNetworkReady() const { return surface.globeNetworkReady; }
    quint64 framesPresented() const { return surface.framesPresented; }
    quint64 hudOnlyFramesPresented() const { return surface.hudOnlyFramesPresented; }
    quint64 labelLayoutsBuilt() const { return surface.labelLayoutsBuilt; }
    QSize physicalSize() const { return surface.physicalSize(); }
    bool& redrawRequested() { return surface.redrawRequested; }
    bool& labelsDirty() { return surface.labelsDirty; }
    MapLabelSettings& labelSettings() { return surface.labelSettings; }
    MapBgfxHud& hud() { return surface.hud; }
    InfrastructureEntity selectedKind() const { return surface.selectedKind; }
    MapUndergroundMode undergroundMode() const { return surface.undergroundMode; }
    // Returned by reference so that a test can put its own clock in place and control the time the
    // surface sees.
    std::function<qint64()>& monotonicNs() { return surface.monotonicNs; }
    void stopTimer() { surface.frameTimer.stop(); }
    void renderFrame() { surface.renderFrame(); }
    // Takes the time step as an argument, so a test can advance by an exact amount without a
    // clock.
    void renderFrameAt(double dt) { surface.renderFrameAt(dt); }
    // The surface's filter on its native window: true when consumed.
    bool filter(QEvent* event) { return surface.eventFilter(surface.nativeWindow, event); }
    // What a host page handed over, as the next frame would use it.
    MapBgfxSurface::OverlayBuilder& overlayBuilder() { return surface.overlayBuilder; }
    const QSet<QUuid>& hiddenEntities() const { return surface.hiddenEntities; }
    QPointF networkScreenTranslation() const { return surface.networkScreenTranslation; }

    MapBgfxSurface& surface;
};

namespace zarvo::test {

// Every message logged while it lives, warnings and infos alike.
class MessageLog {
public:
    // Logging is caught through one static pointer, so only one log may live at a time: a second
    // would take over the messages, and its end would leave the first without any.
    MessageLog() : previous_(qInstallMessageHandler(&MessageLog::handle)) { lines_ = &lines; }
    ~MessageLog()
    {
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    // A copy would restore the message handler twice, and the static pointer would still refer to
    // the first object's list.
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // The lines that contain one of the fragments, in log order.
    QStringList matching(const QStringList& fragments) const
    {
        QStringList result;
        for (const QString& line : lines) {
            for (const QString& fragment : fragments) {
                if (line.contains(fragment)) {
                    result.append(line);
                    // Stops at the first hit, so a line that contains two of the fragments is
                    // listed once.
                    break;
                }
            }
        }
        return result;
    }

    QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        // Covers the moments in construction and destruction when the handler is installed but the
        // pointer is not set. Messages are not passed on to the previous handler.
        if (lines_)
            lines_->append(message);
    }
    static inline QStringList* lines_ = nullptr;
    QtMessageHandler previous_;
};

// A surface over the recording back end, reporting OpenGL.
class RecordedSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { installRecorder(); }
    void TearDown() override
    {
        // The surfaces go first because they still use the recorder while they shut down.
        surfaces.clear();
        zgfx::removeRecorder();
    }

    // Called from SetUp and not from a constructor, so an override in a derived fixture takes
    // effect.
    virtual void installRecorder()
    {
        zgfx::RecorderSettings settings;
        settings.reportAs = zgfx::RendererType::OpenGL;
        zgfx::installRecorder(settings);
    }

    // The returned reference stays valid when more surfaces are added, because the vector holds
    // pointers and moves only those.
    MapBgfxSurface& addSurface()
    {
        surfaces.push_back(std::make_unique<MapBgfxSurface>(&model));
        surfaces.back()->resize(160, 120);
        return *surfaces.back();
    }

    // Shows the surface and runs the event loop until its first frame.
    bool showUntilReady(MapBgfxSurface& surface)
    {
        // The spy is connected before the surface is shown, otherwise a signal sent during show
        // would be missed.
        QSignalSpy ready(&surface, &MapBgfxSurface::signalRendererReady);
        surface.show();
        return spinUntil([&] { return ready.count() > 0; });
    }

    // Before the model: settings, shortcuts and unit profiles come from a
    // private folder.
    struct PrivateConfiguration {
        PrivateConfiguration() { zarvo::test::usePrivateConfigurationFolder(); }
    } configuration;
    // Declared before the surfaces, which hold a pointer to it, so it is destroyed after them.
    MapModel model;
    std::vector<std::unique_ptr<MapBgfxSurface>> surfaces;
};

} // namespace zarvo::test
