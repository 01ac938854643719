/*
 * Starts a headless weston in a child process and waits until its socket file appears. The
 * constructor prepares the folder, forks and then polls through waitForSocket(). The value of pid_
 * tells the destructor whether there is still a child to stop. Both output streams of the child go
 * to the file that log() reads.
 */
#include "weston_display.h"

#include "stop_child_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zarvo::test {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(30);

// No screen blanking, no on-screen keyboard, no panel over the clients.
constexpr char kConfiguration[] = "[core]\nidle-time=0\n"
                                  "[input-method]\npath=\n"
                                  "[shell]\npanel-position=none\nbackground-color=0xff000000\n";

} // namespace

WestonDisplay::WestonDisplay(const std::filesystem::path& folder)
    : folder_(folder), runtime_(folder / "runtime")
{
    std::filesystem::create_directories(runtime_);
    // XDG_RUNTIME_DIR has to belong to its user alone (mode 0700), whatever the umask gave the new
    // folder.
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    const std::filesystem::path configuration = folder_ / "weston.ini";
    std::ofstream(configuration) << kConfiguration;
    const std::string configArgument = "--config=" + configuration.string();
    const std::string width = "--width=" + std::to_string(kWidth);
    const std::string height = "--height=" + std::to_string(kHeight);
    const std::string socket = std::string("--socket=") + socketName();
    const std::string logPath = (folder_ / "weston.log").string();
    pid_ = fork();
    if (pid_ == 0) {
        // The setting survives the exec, so weston gets SIGTERM even when the test dies without
        // running the destructor.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        // --debug lets clients take screenshots.
        execlp("weston", "weston", configArgument.c_str(), "--backend=headless-backend.so", "--use-pixman",
               width.c_str(), height.c_str(), socket.c_str(), "--debug", static_cast<char*>(nullptr));
        // Reached when execlp fails. _exit skips the exit handlers and buffered output that the
        // fork copied from the test; waitForSocket() then finds an ended child.
        _exit(127);
    }
    // After a failed fork pid_ is -1, which waitpid would take as "any child", so the wait is
    // skipped.
    running_ = pid_ > 0 && waitForSocket();
}

WestonDisplay::~WestonDisplay()
{
    if (pid_ > 0)
        stopChildProcess(pid_);
}

bool WestonDisplay::waitForSocket()
{
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    const std::filesystem::path socket = runtime_ / socketName();
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child has been reaped and its number may be reused, so the destructor must not
            // signal it.
            pid_ = -1;
            return false;
        }
        if (std::filesystem::exists(socket))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On a timeout pid_ stays set, and the destructor stops the slow child.
    return false;
}

std::string WestonDisplay::log() const
{
    std::ostringstream text;
    text << std::ifstream(folder_ / "weston.log").rdbuf();
    return text.str();
}

} // namespace zarvo::test
