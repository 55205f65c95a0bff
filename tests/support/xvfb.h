// An Xvfb server of a test's own, on the display number the server picks (-displayfd).
//
// Xvfb started beside others at the same moment can stall before it names its display, so the wait
// is bounded; a server that stalls or ends early is killed and reaped and started once more. A
// test skips when neither start gives a display:
//     wq5::test::XvfbServer server;
//     if (server.display().empty()) GTEST_SKIP() << server.failure();
// The server is ended and reaped when the object goes, and dies with the test process should that
// crash (construct it on a thread that lives as long as the server: the test's own).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace wq5::test {

class XvfbServer {
public:
    // `program` stands in for Xvfb in the helper's own tests; it gets Xvfb's arguments.
    explicit XvfbServer(std::chrono::milliseconds wait = std::chrono::seconds(10),
                        std::string program = "Xvfb");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when no server runs.
    const std::string& display() const { return display_; }
    // Why no server runs: one line per start tried.
    const std::string& failure() const { return failure_; }

private:
    bool Start(std::chrono::milliseconds wait);
    void Stop();

    std::string program_;
    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

} // namespace wq5::test
