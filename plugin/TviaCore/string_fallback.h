// The built-in string service, which serves every mzComStringC of the process when the core module
// offers no string service. Texts are heap-allocated UTF-16 strings; 8-bit text is UTF-8 both
// ways. Whole-text case changes and case-insensitive comparisons fold ASCII letters only.
#pragma once

#include "platform/catalog/api/string_service.h"

// Creates one service object and stores its interface in *out without adding a reference.
void stringFallback(mzIStringService** out);
// The process's one built-in service (made by stringFallback on first use, never freed).
mzIStringService* builtInStringService();
