/*
 * Keeps one process-wide string and returns it by reference, so a later set shows through
 * references already held.
 */
#include "formats/collada/collada_archive.h"

#include "platform/testing/seams.h"

namespace {
std::string g_archiveBase;
const bool g_reset = (platform::testing::RegisterReset([] { g_archiveBase.clear(); }), true);
} // namespace

const std::string& ArchiveBase() {
    return g_archiveBase;
}

void SetArchiveBase(const char* base) {
    g_archiveBase = base ? base : "";
}
