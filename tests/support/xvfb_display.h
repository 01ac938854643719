#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace zarvo::test {

// A private X server (Xvfb) on a display number it picks itself, so that
// tests running in parallel never share or need a display of the machine.
// DISPLAY names it while the object lives and is put back afterwards, so
// that later tests in the same process never reach a server that is gone.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::optional<std::string> previousDisplay_;
};

} // namespace zarvo::test
