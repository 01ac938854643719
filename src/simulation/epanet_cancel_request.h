#pragma once

#include <functional>

// Whether the caller asked a run to stop; callers may give no request.
inline bool cancelRequested(const std::function<bool()>& cancel)
{
    return cancel && cancel();
}
