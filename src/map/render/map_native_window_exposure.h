#pragma once

class QWindow;

// Qt's Wayland platform sends a child window its first expose only when the
// child's geometry changes while its top-level is exposed: a map shown before
// the compositor configured the top-level stayed unexposed, and black, until
// the user resized the window. Elsewhere this does nothing.
class MapNativeWindowExposure {
public:
    // For a window that is not exposed: once while it stays so, when its
    // top-level is exposed, takes a pixel off its width and gives it back,
    // which makes the platform expose it.
    void whileUnexposed(QWindow* window);
    void exposed() { nudged_ = false; }

private:
    bool nudged_ = false;
};
