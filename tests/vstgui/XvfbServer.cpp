/*
 * Runs Xvfb as a child process for the object's lifetime. The constructor forks and execs Xvfb
 * with -displayfd naming the write end of a pipe, then reads the display number from the read end,
 * polling in 100 ms steps for up to 10 s. The display is kept only after a test connection through
 * xcb succeeds; then pid, name and DISPLAY are set, and any earlier DISPLAY is remembered. Every
 * failure leaves a message in reason and pid at -1, so the destructor does nothing; otherwise it
 * terminates and reaps the child and restores DISPLAY.
 */
#include "XvfbServer.h"

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace keltor::test {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr int kStartTimeoutMs = 10000;

bool accepts(const std::string& display)
{
    // xcb_connect returns a connection object even when connecting fails, so the error is read
    // with xcb_connection_has_error and the object is disconnected either way.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

} // namespace

XvfbServer::XvfbServer()
{
    if (access(kXvfb, X_OK) != 0) {
        reason = "Xvfb is not installed (scripts/setup.sh installs xvfb)";
        return;
    }
    // Xvfb picks a free display itself (its lock file settles races with other servers
    // starting at the same time) and writes the number to a pipe once it accepts clients.
    int ready[2];
    if (pipe(ready) != 0) {
        reason = "pipe failed";
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        const std::string fd = std::to_string(ready[1]);
        // The pipe's write end is not close-on-exec, so Xvfb inherits it under the same number
        // that is passed to -displayfd.
        execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0",
              "1024x768x24", nullptr);
        // Reached only if execl fails; _exit leaves the parent's copied stdio buffers and exit
        // handlers alone.
        _exit(127);
    }
    // The parent closes its copy of the write end, so read returns 0 once Xvfb exits, and the loop
    // stops instead of waiting out the deadline.
    close(ready[1]);
    if (child < 0) {
        close(ready[0]);
        reason = "fork failed";
        return;
    }
    std::string number;
    pollfd waiting {ready[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // A timeout or a poll error alike just goes back to checking the deadline.
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        char buffer[16];
        const ssize_t count = read(ready[0], buffer, sizeof buffer);
        if (count <= 0)
            break; // the server exited
        number.append(buffer, static_cast<size_t>(count));
    }
    close(ready[0]);
    const size_t end = number.find('\n');
    // For the text 99 followed by a newline, end is 2 and display becomes ":99"; without a newline
    // nothing is appended, and the check below rejects it.
    const std::string display = std::string(":").append(number, 0, end == std::string::npos ? 0 : end);
    if (end == std::string::npos || end == 0 || !accepts(display)) {
        // SIGKILL followed by waitpid reaps the child, so no zombie outlives the failed start.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        reason = "no Xvfb display could be started";
        return;
    }
    name = display;
    pid = child;
    if (const char* current = std::getenv("DISPLAY")) {
        hadDisplay = true;
        previousDisplay = current;
    }
    setenv("DISPLAY", name.c_str(), 1);
}

XvfbServer::~XvfbServer()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (hadDisplay)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace keltor::test
