#pragma once

#include <functional>

class QLockFile;

namespace Zarvo::Map {

enum class LockWait { Locked, Failed, Stopped };

// Tries to take the lock for at most waitMs (negative: without limit), and
// gives up as soon as stop() turns true, so that a cancel or a closing store
// need not sit out another filler's whole download. Failed: the time ran
// out or the lock file cannot be used.
LockWait waitForLock(QLockFile& lock, int waitMs, const std::function<bool()>& stop);

} // namespace Zarvo::Map
