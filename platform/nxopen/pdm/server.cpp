#include "platform/nxopen/pdm/server.h"

#include "platform/base/little_endian.h"
#include "platform/nxopen/pdm/service.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

namespace nxopen::pdm {

namespace {

volatile sig_atomic_t g_stop = 0;
void OnStop(int) {
    g_stop = 1;
}

// Requests one connection may have answered in one round of the loop, so that a client sending
// many at once shares the server with the others.
constexpr int kRequestsPerRound = 64;
// How long the listener rests after the descriptor table was full, unless a connection closes first.
constexpr long kFullTableRestNs = 200'000'000;

// How long a refused client has to read why.
constexpr auto kRefusalGrace = std::chrono::seconds(2);

using Clock = std::chrono::steady_clock;

struct Connection {
    int fd = -1;
    std::string in;  // bytes received, not yet answered
    std::string out; // reply bytes not yet written
    size_t written = 0;
    // Told why it is refused: closed once that went out, or at closeBy.
    bool closing = false;
    Clock::time_point closeBy{};

    bool Pending() const { return written < out.size(); }
    // Whether the input holds a request to answer (or a length to refuse), so that no more is read.
    bool Complete() const {
        if (in.size() < 4) return false;
        const uint32_t length = platform::base::LoadU32(reinterpret_cast<const uint8_t*>(in.data()));
        return length > kMaxFrame || in.size() >= size_t{length} + 4;
    }
};

// Writes what the socket takes now; false when the connection failed.
bool Flush(Connection& c) {
    while (c.Pending()) {
        const ssize_t n =
            ::send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    c.out.clear();
    c.written = 0;
    return true;
}

// Tells the client why it is refused and marks it to be closed.
void Refuse(Connection& c, int32_t status, std::string why) {
    c.out = EncodeReply(Reply{status, {Value::Text(std::move(why))}});
    c.written = 0;
    c.in.clear();
    c.closing = true;
    c.closeBy = Clock::now() + kRefusalGrace;
    Flush(c);
}

std::string TooLong(size_t limit) {
    return "the message is longer than the server takes (" + std::to_string(limit) +
           " bytes with its length)";
}

// Answers whole requests of the input while the replies go out at once; false when the
// connection is to be closed.
bool Answer(Store& store, Connection& c, const ServerLimits& limits) {
    for (int round = 0; round < kRequestsPerRound && !c.Pending() && !c.closing; ++round) {
        if (c.in.size() < 4) return true;
        const uint32_t length = platform::base::LoadU32(reinterpret_cast<const uint8_t*>(c.in.data()));
        const size_t framed = size_t{length} + 4;
        if (length > kMaxFrame || framed > limits.maxBufferedBytes) {
            Refuse(c, kBadRequest, TooLong(std::min(size_t{kMaxFrame} + 4, limits.maxBufferedBytes)));
            return true;
        }
        if (c.in.size() < framed) return true;
        Request request;
        std::string error;
        const platform::base::ByteView payload(reinterpret_cast<const uint8_t*>(c.in.data() + 4), length);
        if (!ReadRequest(payload, &request, &error)) {
            Refuse(c, kBadRequest, "malformed request: " + error);
            return true;
        }
        c.in.erase(0, framed);
        std::string reply = EncodeReply(Serve(store, request));
        if (reply.size() > limits.maxBufferedBytes) {
            Refuse(c, static_cast<int32_t>(Status::kStorage),
                   "the reply is longer than the server holds for a connection (" +
                       std::to_string(reply.size()) + " bytes, at most " +
                       std::to_string(limits.maxBufferedBytes) + ")");
            return true;
        }
        c.out = std::move(reply);
        c.written = 0;
        if (!Flush(c)) return false;
    }
    return true;
}

bool FullTable(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

} // namespace

bool RunServer(Store& store, const std::string& socketPath, std::string* error, const ServerLimits& limits) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        *error = "the socket path is empty or longer than " + std::to_string(sizeof address.sun_path - 1) +
                 " bytes";
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // A socket left by a server that was killed is replaced; any other file is left alone.
    struct stat existing {};
    if (::lstat(socketPath.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            *error = socketPath + " exists and is not a socket";
            return false;
        }
        ::unlink(socketPath.c_str());
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Only the user who runs the server may connect.
    const mode_t mask = ::umask(0077);
    const bool bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(listener, 64) != 0) {
        *error = socketPath + ": " + std::strerror(errno);
        ::close(listener);
        return false;
    }
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    ::sigaction(SIGTERM, &stop, nullptr);
    ::sigaction(SIGINT, &stop, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // The stop signals stay blocked except inside ppoll, which unblocks them atomically: a signal
    // arriving between the flag test and the wait would otherwise leave the server waiting forever.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigset_t waitMask;
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, &waitMask);
    const sigset_t previousMask = waitMask;
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);

    std::vector<Connection> connections;
    std::vector<pollfd> polls;
    std::vector<char> buffer(65536);
    // After accept found the descriptor table full, the listener (which stays readable) is left
    // out of the wait until a connection closes or a short rest has passed, instead of waking the
    // loop at once again and again.
    Clock::time_point restUntil{};
    while (!g_stop) {
        const bool listenerResting = Clock::now() < restUntil;
        polls.clear();
        polls.push_back(pollfd{listener, static_cast<short>(listenerResting ? 0 : POLLIN), 0});
        // The wait ends at once while a connection has a request to answer, at the first refusal
        // deadline, after the listener's rest, or else when something happens.
        bool answerNow = false;
        Clock::time_point wakeAt = Clock::time_point::max();
        if (listenerResting) wakeAt = restUntil;
        for (const Connection& c : connections) {
            // A connection with replies to write waits for the socket; its requests wait for them.
            short events = POLLIN;
            if (c.closing) {
                events = c.Pending() ? POLLOUT : 0;
                wakeAt = std::min(wakeAt, c.closeBy);
            } else if (c.Pending()) {
                events = POLLOUT;
            } else if (c.Complete()) {
                events = 0;
                answerNow = true;
            }
            polls.push_back(pollfd{c.fd, events, 0});
        }
        timespec timeout{0, 0};
        if (!answerNow && wakeAt != Clock::time_point::max()) {
            const auto wait = std::max(wakeAt - Clock::now(), Clock::duration::zero());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout =
                timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        }
        const bool waitForever = !answerNow && wakeAt == Clock::time_point::max();
        const int ready = ::ppoll(polls.data(), polls.size(), waitForever ? nullptr : &timeout, &waitMask);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const Clock::time_point now = Clock::now();
        std::vector<Connection> kept;
        kept.reserve(connections.size());
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            const short revents = polls[i + 1].revents;
            bool open = !(revents & (POLLERR | POLLNVAL));
            if (open && (revents & POLLOUT)) open = Flush(c);
            if (open && !c.closing && !c.Pending() && !c.Complete() && (revents & (POLLIN | POLLHUP))) {
                // Never more than the connection may hold.
                const size_t room = limits.maxBufferedBytes - std::min(limits.maxBufferedBytes, c.in.size());
                const ssize_t n =
                    ::recv(c.fd, buffer.data(), std::min(buffer.size(), std::max<size_t>(room, 1)), 0);
                if (n > 0)
                    c.in.append(buffer.data(), static_cast<size_t>(n));
                else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                    open = false;
            }
            // Requests held back while replies were written are answered once they are out.
            if (open && !c.closing && !c.Pending()) open = Answer(store, c, limits);
            if (open && c.closing && (!c.Pending() || now >= c.closeBy || (revents & POLLHUP))) open = false;
            if (open) {
                kept.push_back(std::move(c));
            } else {
                ::close(c.fd);
                restUntil = {}; // a descriptor is free again
            }
        }
        connections = std::move(kept);
        if (polls[0].revents & POLLIN) {
            for (;;) {
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0) {
                    if (FullTable(errno))
                        restUntil = Clock::now() + std::chrono::nanoseconds(kFullTableRestNs);
                    break;
                }
                Connection c;
                c.fd = fd;
                if (connections.size() >= limits.maxConnections) {
                    Refuse(c, static_cast<int32_t>(Status::kNoServer),
                           "the server serves at most " + std::to_string(limits.maxConnections) +
                               " connections at once");
                    ::close(fd);
                    continue;
                }
                connections.push_back(std::move(c));
            }
        }
    }
    for (const Connection& c : connections)
        ::close(c.fd);
    ::close(listener);
    ::unlink(socketPath.c_str());
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return true;
}

} // namespace nxopen::pdm
