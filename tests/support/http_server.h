// A small HTTP/1.1 server on 127.0.0.1 for the download tests: real sockets, scripted answers.
//
// Each path answers as its route says: a fixed body (Content-Length) or a chunked one, a status and
// extra headers (a redirect's Location), a body sent at a set rate, a connection cut after some
// bytes, or an answer that stalls after its header until the client goes. Every request is
// recorded with its method, headers and body (a POST's bytes). The server is bounded: it answers
// at most `maxRequests` and stops by itself after `lifetime`, so a test cannot hang on it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wq5::test {

struct HttpResponse {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    // The body: `body`, or `generatedSize` bytes of GeneratedByte when that is set.
    std::string body;
    uint64_t generatedSize = 0;
    bool chunked = false;
    size_t chunkSize = 4096;
    uint64_t bytesPerSecond = 0;    // 0: as fast as the socket takes it
    uint64_t cutAfter = UINT64_MAX; // the connection is closed after this many body bytes
    bool stall = false;             // after the header, nothing more until the client closes
    // After `holdAfter` body bytes nothing more is sent until `release` is set (or the client goes),
    // so a test can look at what a client made of a known part of the body.
    uint64_t holdAfter = UINT64_MAX;
    std::shared_ptr<std::atomic<bool>> release;
};

// The byte at `offset` of a generated body.
inline char GeneratedByte(uint64_t offset) {
    return static_cast<char>(((offset * 7) ^ (offset >> 13)) & 0xFF);
}
std::string GeneratedBody(uint64_t size);

struct HttpRequestRecord {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    bool clientClosedEarly = false; // the client went before the answer was complete
};

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(size_t maxRequests = 64,
                                std::chrono::milliseconds lifetime = std::chrono::seconds(60));
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Route(const std::string& path, HttpResponse response);
    // "http://127.0.0.1:port" followed by `path`.
    std::string Url(const std::string& path) const;
    uint16_t Port() const { return port_; }

    std::vector<HttpRequestRecord> Requests();
    // Waits (at most `timeout`) until a request to `path` was answered or abandoned; false if none.
    bool WaitForEnd(const std::string& path, std::chrono::milliseconds timeout,
                    HttpRequestRecord* out = nullptr);
    void Stop();

private:
    void AcceptLoop();
    void Serve(int socket);
    // Appends what arrives next (waiting in steps, so that a stop is seen); false when the client
    // closed or the server stops.
    bool ReceiveMore(int socket, std::string* buffer);
    bool Answer(int socket, const HttpResponse& response, bool* closedEarly);

    int listener_ = -1;
    uint16_t port_ = 0;
    size_t maxRequests_;
    std::chrono::steady_clock::time_point deadline_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, HttpResponse> routes_;
    std::vector<HttpRequestRecord> requests_;
    std::vector<std::string> ended_; // targets whose answer is over, in order
    size_t served_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A TLS listener on 127.0.0.1 whose certificate (for 127.0.0.1 and localhost, made at start) is
// signed by nobody the client trusts: it records each handshake, which a verifying client must
// refuse. It serves nothing after a handshake.
class LoopbackTlsServer {
public:
    LoopbackTlsServer();
    ~LoopbackTlsServer();
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    // "https://127.0.0.1:port" followed by `path`.
    std::string Url(const std::string& path) const;
    // Handshakes begun and completed so far; waits (at most `timeout`) for `begun` handshakes to end.
    bool WaitForHandshakes(size_t begun, std::chrono::milliseconds timeout, size_t* completed);

private:
    struct Context;
    Context* context_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t ended_ = 0, completed_ = 0;
    bool stopping_ = false;
    std::thread acceptor_;
};

// A socket listening on 127.0.0.1 at a port the system chose (written to *port); throws when none.
int ListenOnLoopback(uint16_t* port);

} // namespace wq5::test
