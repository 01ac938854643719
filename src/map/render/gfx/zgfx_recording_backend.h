#pragma once

#include "map/render/gfx/zgfx_backend.h"
#include "map/render/gfx/zgfx_recording.h"

#include <memory>

namespace zgfx::detail {

// Null unless installRecorder was called.
const RecorderSettings* installedRecorder();
std::unique_ptr<Backend> createRecordingBackend(const RecorderSettings& settings);

} // namespace zgfx::detail
