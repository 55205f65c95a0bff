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

#include <cerrno>
#include <cstring>
#include <vector>

namespace nxopen::pdm {

namespace {

volatile sig_atomic_t g_stop = 0;
void OnStop(int) {
    g_stop = 1;
}

struct Connection {
    int fd = -1;
    std::string in;
};

// Writes the whole reply, waiting at most a few seconds for a client that does not read.
bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Answers every whole request in the buffer; false when the connection is to be closed.
bool Drain(Store& store, Connection& c) {
    size_t at = 0;
    bool keep = true;
    while (c.in.size() - at >= 4) {
        const uint32_t length = platform::base::LoadU32(reinterpret_cast<const uint8_t*>(c.in.data() + at));
        if (length > kMaxFrame) {
            Reply refused{kBadRequest, {Value::Text("the message is longer than the server takes")}};
            SendAll(c.fd, EncodeReply(refused));
            return false;
        }
        if (c.in.size() - at - 4 < length) break;
        Request request;
        std::string error;
        const platform::base::ByteView payload(reinterpret_cast<const uint8_t*>(c.in.data() + at + 4),
                                               length);
        Reply reply;
        if (ReadRequest(payload, &request, &error)) {
            reply = Serve(store, request);
        } else {
            reply = {kBadRequest, {Value::Text("malformed request: " + error)}};
            keep = false;
        }
        at += 4 + static_cast<size_t>(length);
        if (!SendAll(c.fd, EncodeReply(reply)) || !keep) return false;
    }
    c.in.erase(0, at);
    return true;
}

} // namespace

bool RunServer(Store& store, const std::string& socketPath, std::string* error) {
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
    char buffer[65536];
    while (!g_stop) {
        polls.assign(1, pollfd{listener, POLLIN, 0});
        for (const Connection& c : connections)
            polls.push_back(pollfd{c.fd, POLLIN, 0});
        if (::ppoll(polls.data(), polls.size(), nullptr, &waitMask) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        std::vector<Connection> kept;
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            bool open = true;
            if (polls[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    c.in.append(buffer, static_cast<size_t>(n));
                    open = Drain(store, c);
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    open = false;
                }
            }
            if (open) {
                kept.push_back(std::move(c));
            } else {
                ::close(c.fd);
            }
        }
        connections = std::move(kept);
        if (polls[0].revents & POLLIN) {
            for (;;) {
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0) break;
                connections.push_back(Connection{fd, {}});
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
