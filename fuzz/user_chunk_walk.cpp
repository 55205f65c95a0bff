// Outside bytes as the user-chunk block of a toolbar configuration, walked for three registered
// clients. Every client is called exactly once, with the bytes of the first complete record of
// its keys, or with nothing when there is none (a record longer than what follows it ends the
// walk).
#include "framework/controls/toolbar/user_chunk_clients.h"
#include "framework/toolbars/toolbar_manager.h"

#include <cstdint>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

uint32_t U32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

class Client : public CQFTBCUserChunkClient {
public:
    bool SaveChunk(intptr_t, int32_t, std::vector<uint8_t>*) override { return false; }
    bool RestoreChunk(intptr_t, int32_t, size_t size, const uint8_t* data) override {
        ++calls;
        Require(size == 0 || data != nullptr);
        bytes.assign(data, data + size);
        return true;
    }
    int calls = 0;
    std::vector<uint8_t> bytes;
};

// What the walk should hand the client of (a, b).
std::vector<uint8_t> Expected(const uint8_t* data, size_t size, uint32_t a, uint32_t b) {
    size_t at = 0;
    while (size - at > 12) {
        const uint32_t keyA = U32(data + at), keyB = U32(data + at + 4), length = U32(data + at + 8);
        at += 12;
        if (length > size - at) break;
        if (keyA == a && keyB == b) return {data + at, data + at + length};
        at += length;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The block inside a configuration: magic, version, tag 100 and its length.
    std::vector<uint8_t> file = {0xF1, 0x04, 0x91, 0xF7, 3, 0, 0, 0, 100, 0, 0, 0};
    const auto length = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<uint8_t>(length >> (8 * i)));
    file.insert(file.end(), data, data + size);

    CQFToolBarManager manager;
    Client clients[3];
    const uint32_t keys[3][2] = {{1, 2}, {1, 3}, {0x7FFF0001, 0xFFFFFFFF}};
    for (int i = 0; i < 3; ++i)
        manager.RegisterUserChunkClient(keys[i][0], static_cast<int32_t>(keys[i][1]), &clients[i]);
    manager.ParseConfiguration(file.data(), file.size());
    for (int i = 0; i < 3; ++i) {
        Require(clients[i].calls == 1);
        Require(clients[i].bytes == Expected(data, size, keys[i][0], keys[i][1]));
        manager.UnregisterUserChunkClient(keys[i][0], static_cast<int32_t>(keys[i][1]), &clients[i]);
    }
    return 0;
}
