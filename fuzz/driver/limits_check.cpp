// A target for checking the replay's limits: the input "spin" never returns (and keeps the CPU
// busy), "grow" takes and touches 512 MiB; anything else returns at once.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 4 && std::memcmp(data, "spin", 4) == 0) {
        std::atomic<uint64_t> n{0};
        for (;;)
            n.fetch_add(1, std::memory_order_relaxed);
    }
    if (size == 4 && std::memcmp(data, "grow", 4) == 0) {
        std::vector<char> block(size_t{512} << 20, 1);
        return block[block.size() / 2] == 1 ? 0 : 1;
    }
    return 0;
}
