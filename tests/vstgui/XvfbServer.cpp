#include "XvfbServer.h"

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace keltor::test {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

bool displayInUse(int number)
{
    std::error_code error;
    return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number), error)
           || std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock", error);
}

bool accepts(const std::string& display)
{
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
    for (int number = 90 + (getpid() % 200); number < 400; ++number) {
        if (displayInUse(number))
            continue;
        char display[16];
        std::snprintf(display, sizeof display, ":%d", number);
        name = display;
        const pid_t child = fork();
        if (child == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0) {
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            execl(kXvfb, "Xvfb", name.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "1024x768x24", nullptr);
            _exit(127);
        }
        if (child < 0) {
            reason = "fork failed";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool exited = false;
        while (!exited && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                exited = true; // the display was taken meanwhile: try the next one
                break;
            }
            if (accepts(name)) {
                pid = child;
                if (const char* current = std::getenv("DISPLAY")) {
                    hadDisplay = true;
                    previousDisplay = current;
                }
                setenv("DISPLAY", name.c_str(), 1);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    reason = "no Xvfb display could be started";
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
