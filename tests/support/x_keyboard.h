#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

namespace zarvo::test {

// Keyboard input on an X display as a user gives it: xdotool's XTEST events,
// which the server hands to the window with the focus.

// Gives the window the keyboard focus. Without a window manager, the
// pointer is moved over it first, or Qt takes no key from the server for it.
bool focusWindow(const std::string& display, std::uint32_t window);
// Presses and releases each key in turn (xdotool's names: "Tab", "ctrl+r").
bool pressKeys(const std::string& display, const QStringList& keys);
// Types the text, key by key.
bool typeText(const std::string& display, const QString& text);

} // namespace zarvo::test
