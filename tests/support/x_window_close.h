#pragma once

#include <cstdint>
#include <string>

namespace zarvo::test {

// Asks a top-level window to close as a window manager's close button does:
// a WM_DELETE_WINDOW client message sent by an X client of its own to the
// display. False when the display cannot be reached.
bool sendWindowManagerClose(const std::string& display, std::uint32_t window);

// A top-level window that the process shows on the display (its
// _NET_WM_PID), of that title when one is given, or 0 while it shows none.
std::uint32_t shownWindowOfProcess(const std::string& display, std::int64_t pid, const std::string& title = {});

// The window with the keyboard focus when it is one of the process's, or 0.
std::uint32_t focusedWindowOfProcess(const std::string& display, std::int64_t pid);

} // namespace zarvo::test
