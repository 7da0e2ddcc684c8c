// A private X server (Xvfb) for a test: started on a free display number, ready
// once it accepts connections, stopped with the object. DISPLAY points at it meanwhile.
#pragma once

#include <string>
#include <sys/types.h>

namespace keltor::test {

class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid > 0; }
    // Why the server could not start (empty when it runs).
    const std::string& failure() const { return reason; }
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
    std::string reason;
    std::string previousDisplay;
    bool hadDisplay = false;
};

} // namespace keltor::test
