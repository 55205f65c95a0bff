// The dialog arrangement block comes back from a toolbar configuration file, so outside bytes: a
// block is taken whole or not at all, and what is written from a taken block reads back the same.
#include "framework/dialogs/arrangement_block.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QFArrangement arrangement;
    arrangement.selectorCount = 3;
    if (!ReadArrangementBlock(data, size, &arrangement)) {
        Check(arrangement.selectorCount == 3 && arrangement.containers.empty());
        return 0;
    }
    Check(arrangement.containers.size() >= arrangement.FirstFloater());
    const std::vector<uint8_t> written = WriteArrangementBlock(arrangement);
    Check(written.size() % 4 == 0);
    QFArrangement again;
    Check(ReadArrangementBlock(written.data(), written.size(), &again));
    Check(again == arrangement);
    return 0;
}
