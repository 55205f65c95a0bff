// The built-in path service: path texts over the standard filesystem library, for a core module
// that offers no path service. It answers whether a path exists, removes and makes folders and
// forms paths; it does not answer whether a path is a file or a folder, copy, or make temporary
// names.
#pragma once

#include "platform/catalog/api/file_services.h"

// Creates a built-in path service holding one reference; the shape of the core module's export.
void pathFallback(void** service);
