#pragma once

#include <QtGlobal>

#include <limits>

// The engine holds times as 32-bit seconds.
inline constexpr quint64 kMaximumEngineTimeS = quint64(std::numeric_limits<qint32>::max());
