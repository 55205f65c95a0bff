// The server's loop: one store, one Unix-domain socket, any number of client connections served
// one request at a time (so each request is one transaction, in the order they arrive).
//
// Replies are written without blocking: each connection has its own buffer of replies not yet
// written, and a connection's next request is taken only once its replies have all gone out, so
// a client that does not read stalls itself, never another client.
#pragma once

#include "platform/nxopen/pdm/protocol.h"
#include "platform/nxopen/pdm/store.h"

#include <cstddef>
#include <string>

namespace nxopen::pdm {

struct ServerLimits {
    // Connections served at once; a client beyond them is told so and closed.
    size_t maxConnections = 64;
    // Bytes held for one connection: the request being received, or the reply it has not read.
    // A request or reply that does not fit is refused, with the reason, and the connection closed.
    // The default holds the largest message.
    size_t maxBufferedBytes = size_t{kMaxFrame} + 4;
};

// Serves until SIGTERM or SIGINT; false with the reason when the socket cannot be made.
bool RunServer(Store& store, const std::string& socketPath, std::string* error,
               const ServerLimits& limits = {});

} // namespace nxopen::pdm
