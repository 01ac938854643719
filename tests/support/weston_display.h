#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace zarvo::test {

// A private Wayland compositor (weston, headless, drawing with its CPU
// renderer) with its runtime folder, configuration and log in a folder of
// the test's. Clients may take screenshots of it. It goes when the object
// does, or with the test process.
class WestonDisplay {
public:
    // The output's size in pixels.
    static constexpr int kWidth = 1600;
    static constexpr int kHeight = 900;

    explicit WestonDisplay(const std::filesystem::path& folder);
    ~WestonDisplay();
    WestonDisplay(const WestonDisplay&) = delete;
    WestonDisplay& operator=(const WestonDisplay&) = delete;

    // True once the compositor accepts clients on its socket.
    bool running() const { return running_; }
    // For a client's WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    static constexpr const char* socketName() { return "zarvo-test-wayland"; }
    const std::filesystem::path& runtimeFolder() const { return runtime_; }
    // What weston logged, to explain a start that failed.
    std::string log() const;

private:
    bool waitForSocket();

    std::filesystem::path folder_;
    std::filesystem::path runtime_;
    pid_t pid_ = -1;
    bool running_ = false;
};

} // namespace zarvo::test
