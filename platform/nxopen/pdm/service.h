// What the server does with one request: checks its values against the operation's shape, runs
// it on the store (one transaction) and gives the reply.
#pragma once

#include "platform/nxopen/pdm/protocol.h"
#include "platform/nxopen/pdm/store.h"

namespace nxopen::pdm {

// The status of a request whose operation is unknown or whose values do not fit it.
inline constexpr int32_t kBadRequest = static_cast<int32_t>(Status::kBadRequest);

Reply Serve(Store& store, const Request& request);

} // namespace nxopen::pdm
