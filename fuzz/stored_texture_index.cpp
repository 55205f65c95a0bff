// The texture index a document's storage keeps for the control's object: every record read has a
// name that ends inside its field, and no record comes from a cut one.
#include "player/control/control.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const std::vector<player::StoredTexture> records = player::ReadStoredTextureIndex({data, size});
    if (records.size() > size / player::kStoredTextureRecordSize) abort();
    for (const player::StoredTexture& t : records)
        if (t.name.size() >= player::kStoredTextureRecordSize - 4 || t.name.find('\0') != std::string::npos)
            abort();
    return 0;
}
