// wq5dump's reader over "wq5!" containers and bare blocks: header, body, object data head,
// records, part streams and the texture table.
#include "formats/wq5/wq5_dump.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const Wq5Listing listing = ReadWq5Listing(platform::base::ByteView(data, size));
    const size_t body = listing.body.size();
    for (const Wq5RecordListing& r : listing.records)
        if (r.offset > body || r.size > body - r.offset) abort();
    for (const Wq5TextureEntryListing& e : listing.textures)
        if (!(e.sizeWord & 0x80000000u) && (e.imageOffset > body || e.sizeWord > body - e.imageOffset))
            abort();
    for (const Wq5PartListing& p : listing.parts)
        for (const Wq5StreamRecord& r : p.records)
            if (r.closesFace && (r.face[0] >= p.vertices.size() || r.face[1] >= p.vertices.size() ||
                                 r.face[2] >= p.vertices.size()))
                abort();
    if (FormatWq5Listing(listing).empty()) abort();
    return 0;
}
