/*
 * Runs a small HTTP server on threads of the test process: one thread accepts, and every accepted
 * connection gets its own thread that parses requests, finds the scripted response and streams it
 * back. Routes, the request log, the list of ended answers and the stop flag are shared under one
 * mutex, which is not held while a connection is read or written. Waits for input are cut into
 * short polls, so a stop or the deadline is noticed soon. Stop() joins the acceptor first, then
 * the connection threads.
 */
#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace wq5::test {
namespace {

constexpr size_t kMaxHeader = 64 * 1024;
constexpr size_t kMaxBody = 64 * 1024 * 1024;
constexpr int kStepMs = 50;

// Folds ASCII letters only, whatever the locale, which is enough for header names and the value of
// Connection.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Strips blanks at both ends and a carriage return at the end; a string of blanks alone gives an
// empty one.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// True when the peer has closed its side (or the socket failed).
bool PeerClosed(int socket) {
    pollfd p{socket, POLLIN, 0};
    // Nothing to read means the peer is still there: an orderly close shows up as readable input
    // of zero bytes.
    if (poll(&p, 1, 0) <= 0) return false;
    char c;
    // Peeking leaves the byte in the socket, so a request the client sent ahead is still there for
    // ReceiveMore.
    const ssize_t n = recv(socket, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool SendAll(int socket, const char* data, size_t size) {
    while (size) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return, where SIGPIPE would by
        // default end the whole test process. send() may take only part of the data, hence the
        // loop.
        const ssize_t n = send(socket, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int ListenOnLoopback(uint16_t* port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) throw std::runtime_error("loopback server: no socket");
    // The zeroed address leaves the port at 0, which asks the system to pick a free one;
    // getsockname() below reads back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        throw std::runtime_error("loopback server: cannot listen");
    }
    *port = ntohs(address.sin_port);
    return listener;
}

// Gives the same bytes that Answer streams for a response with this generatedSize, so a test can
// compare a download with it. Byte 1 is 7; at 8192 the product's low byte is 0 and the shifted
// offset is 1, so the byte is 1.
std::string GeneratedBody(uint64_t size) {
    std::string body(size, '\0');
    for (uint64_t i = 0; i < size; ++i)
        body[i] = GeneratedByte(i);
    return body;
}

LoopbackHttpServer::LoopbackHttpServer(size_t maxRequests, std::chrono::milliseconds lifetime)
    : maxRequests_(maxRequests), deadline_(std::chrono::steady_clock::now() + lifetime) {
    // The socket is listening before the constructor returns, so a client may connect at once,
    // even if the acceptor thread has not run yet.
    listener_ = ListenOnLoopback(&port_);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

void LoopbackHttpServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // A second call, such as the destructor's after an explicit Stop(), finds the acceptor
        // already joined and has nothing left to do.
        if (stopping_ && !acceptor_.joinable()) return;
        stopping_ = true;
    }
    changed_.notify_all();
    // Joined without the mutex, since the threads take it to see stopping_. The acceptor goes
    // first because it appends to connections_, which must not grow while it is walked here.
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : connections_)
        if (t.joinable()) t.join();
    connections_.clear();
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
}

// Replaces an earlier response for the same path. An answer under way works on its own copy, so
// the change shows from the next request on.
void LoopbackHttpServer::Route(const std::string& path, HttpResponse response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpRequestRecord> LoopbackHttpServer::Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Compares the full target, query included, and returns at once if such a request ended before the
// call.
bool LoopbackHttpServer::WaitForEnd(const std::string& path, std::chrono::milliseconds timeout,
                                    HttpRequestRecord* out) {
    std::unique_lock lock(mutex_);
    const bool ended = changed_.wait_for(
        lock, timeout, [&] { return std::find(ended_.begin(), ended_.end(), path) != ended_.end(); });
    // Later matches overwrite earlier ones, so `out` gets the latest recorded request to that
    // target.
    if (ended && out)
        for (const HttpRequestRecord& r : requests_)
            if (r.target == path) *out = r;
    return ended;
}

void LoopbackHttpServer::AcceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || served_ >= maxRequests_ || std::chrono::steady_clock::now() >= deadline_) {
                close(listener_); // later clients are refused rather than left waiting
                listener_ = -1;
                return;
            }
        }
        pollfd p{listener_, POLLIN, 0};
        // The timeout brings an idle loop back to the checks above about every 50 ms.
        if (poll(&p, 1, kStepMs) <= 0) continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        connections_.emplace_back([this, connection] {
            Serve(connection);
            close(connection);
        });
    }
}

bool LoopbackHttpServer::ReceiveMore(int socket, std::string* buffer) {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || std::chrono::steady_clock::now() >= deadline_) return false;
        }
        pollfd p{socket, POLLIN, 0};
        if (poll(&p, 1, kStepMs) <= 0) continue;
        char block[65536];
        const ssize_t n = recv(socket, block, sizeof block, 0);
        if (n <= 0) return false;
        buffer->append(block, static_cast<size_t>(n));
        return true;
    }
}

void LoopbackHttpServer::Serve(int socket) {
    std::string buffer;
    for (;;) {
        // The request's header.
        size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
            if (buffer.size() > kMaxHeader || !ReceiveMore(socket, &buffer)) return;
        HttpRequestRecord request;
        // Keeps the last line's "\r\n" so that every field line has an end to find. "GET /
        // HTTP/1.1\r\n\r\n" has end = 14 and a head of 16 bytes, so the field loop does not run.
        const std::string head = buffer.substr(0, end + 2);
        // What stays in the buffer is the body's start or a following request, which the next
        // round picks up.
        buffer.erase(0, end + 4);
        size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        // Splits at the first and last space: "GET /a HTTP/1.1" has them at 3 and 6, giving the
        // target "/a". With fewer than two spaces the connection is dropped and nothing is
        // recorded.
        const size_t s1 = line.find(' '), s2 = line.rfind(' ');
        if (s1 == std::string::npos || s2 == s1) return;
        request.method = line.substr(0, s1);
        request.target = line.substr(s1 + 1, s2 - s1 - 1);
        for (size_t at = lineEnd + 2; at < head.size();) {
            const size_t next = head.find("\r\n", at);
            const std::string field = head.substr(at, next - at);
            at = next + 2;
            const size_t colon = field.find(':');
            if (colon == std::string::npos) continue;
            // A repeated header keeps its last value.
            request.headers[Lower(Trim(field.substr(0, colon)))] = Trim(field.substr(colon + 1));
        }
        // Its body (Content-Length only: the clients under test send no chunked requests).
        size_t length = 0;
        if (auto it = request.headers.find("content-length"); it != request.headers.end()) {
            length = std::stoul(it->second);
            if (length > kMaxBody) return;
        }
        while (buffer.size() < length)
            if (!ReceiveMore(socket, &buffer)) return;
        request.body = buffer.substr(0, length);
        buffer.erase(0, length);

        HttpResponse response;
        size_t index;
        {
            std::lock_guard lock(mutex_);
            // Checked and counted under one lock, so two connections cannot both take the last
            // permitted request.
            if (served_ >= maxRequests_) return;
            ++served_;
            const std::string path = request.target.substr(0, request.target.find('?'));
            // The exact target goes first, so a route may name a query; otherwise "/a?x=1" falls
            // back to "/a".
            auto route = routes_.find(request.target);
            if (route == routes_.end()) route = routes_.find(path);
            if (route != routes_.end()) {
                response = route->second;
            } else {
                response.status = 404;
                response.reason = "Not Found";
                response.body = "no such path";
            }
            requests_.push_back(request);
            // An index, not a reference, because other connections may append and move the records
            // while this answer is sent.
            index = requests_.size() - 1;
        }
        bool closedEarly = false;
        // Called without the lock: Answer takes the same non-recursive mutex to check for a stop.
        const bool keep = Answer(socket, response, &closedEarly);
        {
            std::lock_guard lock(mutex_);
            // Set together with the entry in ended_, so whoever WaitForEnd wakes already sees the
            // final flag.
            requests_[index].clientClosedEarly = closedEarly;
            ended_.push_back(request.target);
        }
        changed_.notify_all();
        if (!keep || Lower(request.headers["connection"]) == "close") return;
    }
}

// Sends one answer; false when the connection is to be closed after it.
bool LoopbackHttpServer::Answer(int socket, const HttpResponse& response, bool* closedEarly) {
    const uint64_t size = response.generatedSize ? response.generatedSize : response.body.size();
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // The full size is announced even when cutAfter is smaller, so the client can tell that the
    // body is short.
    head += response.chunked ? "Transfer-Encoding: chunked\r\n"
                             : "Content-Length: " + std::to_string(size) + "\r\n";
    head += "\r\n";
    if (!SendAll(socket, head.data(), head.size())) {
        *closedEarly = true;
        return false;
    }
    auto stopped = [&] {
        std::lock_guard lock(mutex_);
        return stopping_ || std::chrono::steady_clock::now() >= deadline_;
    };
    if (response.stall) {
        while (!stopped()) {
            if (PeerClosed(socket)) {
                *closedEarly = true;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Slices: a rate is kept in steps of kStepMs; else blocks of 64 KiB (a chunk each when chunked).
    const uint64_t slice = response.bytesPerSecond
                               ? std::max<uint64_t>(1, response.bytesPerSecond * kStepMs / 1000)
                               : (response.chunked ? response.chunkSize : 65536);
    std::string block;
    uint64_t sent = 0;
    while (sent < size) {
        if (stopped()) return false;
        if (PeerClosed(socket)) {
            *closedEarly = true;
            return false;
        }
        if (sent == response.holdAfter && response.release) {
            while (!response.release->load()) {
                if (stopped()) return false;
                if (PeerClosed(socket)) {
                    *closedEarly = true;
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // The difference cannot wrap, since the loop is left as soon as `sent` reaches cutAfter.
        uint64_t n = std::min({slice, size - sent, response.cutAfter - sent});
        // Ends the slice exactly at holdAfter, because the test above is for equality. With
        // holdAfter 100000 and 64 KiB slices, the second slice is 34464 bytes.
        if (sent < response.holdAfter) n = std::min(n, response.holdAfter - sent);
        if (response.generatedSize) {
            block.resize(n);
            for (uint64_t i = 0; i < n; ++i)
                block[i] = GeneratedByte(sent + i);
        } else {
            block.assign(response.body, sent, n);
        }
        if (response.chunked) {
            char size_line[32];
            // The chunk's size in hexadecimal, 4096 as "1000". It counts the payload only, as
            // `sent` does, not this framing.
            std::snprintf(size_line, sizeof size_line, "%llx\r\n", static_cast<unsigned long long>(n));
            block = size_line + block + "\r\n";
        }
        if (!SendAll(socket, block.data(), block.size())) {
            *closedEarly = true;
            return false;
        }
        sent += n;
        if (sent >= response.cutAfter) return false; // the cut: close with the body unfinished
        if (response.bytesPerSecond) std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    // The zero-length chunk ends a chunked body; without it the client would go on waiting on the
    // open connection.
    if (response.chunked && !SendAll(socket, "0\r\n\r\n", 5)) {
        *closedEarly = true;
        return false;
    }
    return true;
}

} // namespace wq5::test
