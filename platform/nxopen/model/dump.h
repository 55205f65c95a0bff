// A part as text for people and tests (nxdump): stable across saving and opening, free of tags.
#pragma once

#include "platform/nxopen/model/model.h"

#include <string>

namespace nxopen::model {

// With bodies, each body's volume and mass (at its own density, else the default), its faces
// and edges counted by type; that needs the kernel. Without, only the records.
std::string DumpPart(Tag part, bool bodies);

} // namespace nxopen::model
