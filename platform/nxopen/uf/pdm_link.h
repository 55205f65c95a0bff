// The session's connection to the data-management server, for the NXOpen PDM classes.
#pragma once

#include "platform/nxopen/pdm/client.h"

#include <string>

namespace nxopen::core {

// Null while the session is not connected.
pdm::Client* PdmClient();
// The session's code for a server status (0 for kOk); a lost server ends the connection.
int PdmCode(pdm::Status status);
// The session's user: the variable USER, else the environment's, else "user".
std::string PdmUser();

} // namespace nxopen::core
