#include "xvfb_display.h"

#include "stop_child_process.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace zarvo::test {

XvfbDisplay::XvfbDisplay()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes down with the test, even when the test is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number once it accepts clients; a closed pipe
    // without a number means it did not start.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (pid_ > 0 && !number.empty()) {
        display_ = ":" + number;
        if (const char* previous = std::getenv("DISPLAY"))
            previousDisplay_ = previous;
        setenv("DISPLAY", display_.c_str(), 1);
    }
}

XvfbDisplay::~XvfbDisplay()
{
    if (pid_ <= 0)
        return;
    stopChildProcess(pid_);
    if (!running())
        return;
    if (previousDisplay_)
        setenv("DISPLAY", previousDisplay_->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace zarvo::test
