// The link chunk of an exported object: recognising it, reading its two texts through the object's
// strings and writing new string ids into a copy. Nothing is read or written outside the data, and
// a chunk that reads back after writing carries exactly the ids the saver handed out.
#include "converter/dbui/db_exporter.h"

#include "platform/base/little_endian.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
struct Strings final : CQORNLoaderInterface {
    bool GetString(uint32_t id, CString& text) override {
        if (id % 3 == 0) return false;
        text.Format("text %u", id);
        return true;
    }
    bool GetMaterial(uint16_t, Material_**) override { return false; }
    bool LoadReference(uint32_t, CString&, void**, uint32_t*) override { return false; }
    void ReleaseReference(void*, uint32_t) override {}
};
struct Saver final : CQORNSaverInterface {
    uint32_t next = 100;
    uint32_t GetStringID(const char* text) override { return text && *text ? next++ : 0; }
    uint16_t AddMaterial(Material_*) override { return 0; }
    bool Finish() override { return true; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that a read past the end is seen.
    std::vector<uint8_t> chunk(data, data + size);
    const uint32_t n = static_cast<uint32_t>(size);
    Strings strings;
    CString reference, second;
    const bool link = IsLinkChunk(chunk.data(), n);
    if (link != (size >= 24 && std::memcmp(data, kLinkChunkSignature, 16) == 0)) abort();
    if (ReadLinkChunk(chunk.data(), n, strings, reference, second) && !link) abort();
    Saver saver;
    if (WriteLinkChunk(second, reference, chunk.data(), n, saver)) {
        if (!link) abort();
        if (platform::base::LoadU32(chunk.data() + 16) != 100 ||
            platform::base::LoadU32(chunk.data() + 20) != 101)
            abort();
        if (std::memcmp(chunk.data() + 24, data + 24, size - 24) != 0) abort();
    } else if (size && std::memcmp(chunk.data(), data, size) != 0) {
        abort(); // a refused write changes nothing
    }
    return 0;
}
