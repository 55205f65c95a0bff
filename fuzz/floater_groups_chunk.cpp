// The multi-dialog container's floater groups come back from a toolbar configuration file as a
// user chunk, so outside bytes: a chunk is taken whole or not at all, and what is written from a
// taken chunk reads back the same.
#include "framework/dialogs/multi_dialog_container.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

using Entries = std::map<int, std::map<int, int>>;

Entries EntriesOf(CQFMultiDlgContainer& multi) {
    Entries out;
    for (auto& [key, group] : multi.Groups())
        if (!group.entries.empty()) out[key] = group.entries;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Entries parsed{{9, {{1, 2}}}};
    const bool ok = ParseFloaterGroupsChunk(size, data, &parsed);
    if (!ok) Check(parsed.size() == 1 && parsed[9][1] == 2);

    // Through the container (no windows): a refused chunk leaves the groups it had.
    CQFMultiDlgContainer multi(2090);
    multi.Groups()[7].entries[0] = 5;
    const bool taken =
        multi.RestoreChunk(CQFMultiDlgContainer::kChunkGroup, CQFMultiDlgContainer::kGroupsChunk, size, data);
    Check(taken == ok);
    Entries now = EntriesOf(multi);
    if (!taken) {
        Check(now.size() == 1 && now[7].size() == 1 && now[7][0] == 5);
        return 0;
    }
    std::vector<uint8_t> written;
    Check(multi.SaveChunk(CQFMultiDlgContainer::kChunkGroup, CQFMultiDlgContainer::kGroupsChunk, &written));
    CQFMultiDlgContainer again(2090);
    Check(again.RestoreChunk(CQFMultiDlgContainer::kChunkGroup, CQFMultiDlgContainer::kGroupsChunk,
                             written.size(), written.data()));
    Check(EntriesOf(again) == now);
    return 0;
}
