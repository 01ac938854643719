#pragma once

// The graphics benchmarks' OpenGL renderer: Mesa's software OpenGL on a
// private Xvfb server, one display, application, window and renderer for
// the whole process.

#include <cstdint>

namespace zarvo::bench {

inline constexpr uint16_t kGfxWidth = 1024;
inline constexpr uint16_t kGfxHeight = 768;

// Starts the renderer on first use; false when it could not start.
bool gfxRendererReady();
// Resizes the frame (4x multisampled, as at start) for the frames that
// follow; a benchmark that changes it sets it back to kGfxWidth x kGfxHeight.
void setGfxFrameSize(uint16_t width, uint16_t height);
// Resizes the window with the frame, so that a frame is shown as it is and a
// region of it can be shown alone; a benchmark that calls it sets both back
// to kGfxWidth x kGfxHeight.
void setGfxWindowSize(uint16_t width, uint16_t height);
// View 0 over the whole frame, cleared, run in submission order.
void beginGfxFrame();
// Seconds of a frame with nothing drawn, measured once.
double emptyGfxFrameSeconds();
// Seconds of one frame with nothing drawn, timed now.
double timedEmptyGfxFrameSeconds();
// Processor seconds of all the process's threads so far, the rasteriser's
// too.
double processCpuSeconds();

} // namespace zarvo::bench
