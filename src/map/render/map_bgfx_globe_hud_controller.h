#pragma once

// Turns the globe HUD's slider, reset, compass and compass-wheel commands
// into changes of the globe view, animates resets and the return to north,
// and fills the HUD's globe record from the model every frame. Every rotate
// interaction it begins on the model is ended exactly once, also when the
// view mode changes in the middle of a gesture. GUI thread only.

#include "map/render/map_bgfx_hud.h"

#include <QObject>
#include <QSize>
#include <QTimer>

#include <array>

class MapModel;
class QVariantAnimation;

class MapBgfxGlobeHudController : public QObject {
public:
    MapBgfxGlobeHudController(MapModel* model, QObject* parent = nullptr);
    ~MapBgfxGlobeHudController() override;

    void handleCommand(const MapBgfxHud::Command& command);
    // An index outside 0..3 acts as the exaggeration slider.
    void setSliderFraction(int slider, double fraction);
    void resetSlider(int slider);
    void compassPressed();
    void compassDragged(double pixels);
    void compassReleased(bool click);
    void compassWheel(double steps);
    void animateNorth();
    void stopNorthAnimation();
    void finishWheelRotation();
    void stopEverything();
    bool globeShown() const;

    static void fillHudState(const MapModel& model, const QSize& viewport, MapBgfxHud::Globe* globe);

private:
    void connectAnimations();
    void handleSlider(const MapBgfxHud::Command& command);

    MapModel* model = nullptr;
    std::array<QVariantAnimation*, 4> resetAnimations{};
    QVariantAnimation* northAnimation = nullptr;
    double northDelta = 0.0;
    double northProgress = 0.0;
    int activeSlider = -1;
    bool compassDragging = false;
    double compassRemainder = 0.0;
    QTimer wheelTimer;
    bool wheelRotating = false;
};
