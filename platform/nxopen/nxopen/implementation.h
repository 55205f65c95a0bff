// The names the implementation files of the NXOpen classes share: the session's model, the objects
// of its tags and the core's error codes. Included by those files only, never by a header.
#pragma once

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/wrap.h"

namespace nxopen::geom {}

namespace NXOpen {

using namespace nxopen::model;
using nxopen::cxx::As;
using nxopen::cxx::Keep;
using nxopen::cxx::NewBuilder;
using nxopen::cxx::Throw;
namespace core = nxopen::core;
namespace geom = nxopen::geom;

} // namespace NXOpen
