// A listing of a P3D file for people: the header, each chunk with its CRC state, each record with
// a short reading of its known fields, how reading ended and the digest. The text is stable (no
// addresses, no locale), so tests and scripts can compare it.
#pragma once

#include "formats/p3d/p3d_file.h"
#include "platform/win32/base.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct P3DDumpResult {
    std::string text;
    bool refused = false; // the header checks refused the file (its chunks are not listed)
    bool whole = false;   // accepted, every chunk sound, end chunk and digest valid
};

// Any format GUID is listed; the header line says whether it is one of the system's writers'.
P3DDumpResult DumpP3DFile(const BYTE* data, size_t size);
// The whole-file unpack floor of the dump tool (the file's own ratio budget still applies).
constexpr size_t kP3DDumpUnpackFloor = size_t{16} << 20;
// Streams the listing: the sink gets it in pieces, and the result's text stays empty.
using P3DDumpSink = std::function<void(std::string_view)>;
P3DDumpResult DumpP3DFile(const BYTE* data, size_t size, const P3DDumpSink& sink,
                          const P3DReadLimits& limits = {});
