// The server's loop: one store, one Unix-domain socket, any number of client connections served
// one request at a time (so each request is one transaction, in the order they arrive).
#pragma once

#include "platform/nxopen/pdm/store.h"

#include <string>

namespace nxopen::pdm {

// Serves until SIGTERM or SIGINT; false with the reason when the socket cannot be made.
bool RunServer(Store& store, const std::string& socketPath, std::string* error);

} // namespace nxopen::pdm
