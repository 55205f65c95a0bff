// A listing of a P3D file for people: the header, each chunk with its CRC state, each record with
// a short reading of its known fields, how reading ended and the digest. The text is stable (no
// addresses, no locale), so tests and scripts can compare it.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <string>

struct P3DDumpResult {
    std::string text;
    bool refused = false; // the header checks refused the file (its chunks are not listed)
    bool whole = false;   // accepted, every chunk sound, end chunk and digest valid
};

// Any format GUID is listed; the header line says whether it is one of the system's writers'.
P3DDumpResult DumpP3DFile(const BYTE* data, size_t size);
