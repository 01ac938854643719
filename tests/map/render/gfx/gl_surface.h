#pragma once

#include "gfx_scenes.h"

#include <QWindow>

namespace zarvo::test {

// A shown window with the OpenGL renderer running on it and the scene
// programs loaded; everything goes when it does.
class GlSurface {
public:
    explicit GlSurface(uint32_t resetFlags = zgfx::RESET_NONE);
    ~GlSurface();

    bool started() const { return started_; }
    QWindow& window() { return window_; }
    ScenePrograms programs;

private:
    QWindow window_;
    bool started_ = false;
};

zgfx::Init openGlInit(QWindow* window, uint32_t resetFlags);

} // namespace zarvo::test
