// P3D statistics scan: any file, as it comes and repaired so that the header, CRCs and digest
// pass. For a whole file (with a plain end chunk) the overhead, the chunks' stored bytes and the digest add
// up to its size.
#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_statistics.h"
#include "fuzz/p3d_repair.h"

#include <cstdlib>

namespace {

void Scan(const BYTE* data, size_t size) {
    P3DStatistics statistics;
    const HRESULT hr = P3DScanStatistics(data, size, kP3DSystemFormats, &statistics);
    if (statistics.fileSize != size) abort();
    if (SUCCEEDED(hr)) {
        P3DFileReader reader(data, size);
        reader.CheckHeader(kP3DSystemFormats);
        P3DChunkInfo info;
        P3DCursor records;
        uint64_t stored = 0;
        while (reader.NextChunk(&info, &records))
            stored += info.header.storedSize;
        // The chunk that ends the scan counts with the sizes it claims; the end chunk claims none.
        const P3DChunkHeader& end = reader.End().stopHeader;
        if (reader.IsWhole() && end.storedSize == 0 && end.unpackedSize == 0 &&
            statistics.overhead + stored + kP3DDigestSize != size)
            abort();
        for (INT m = 0; m < statistics.meshCount; ++m)
            if (statistics.meshes[m].estimatedSize > size || statistics.meshes[m].subRecordCount < 0) abort();
    } else if (statistics.meshes || statistics.textures || statistics.materials) {
        abort();
    }
    P3DFreeStatistics(&statistics);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Scan(data, size);
    const std::vector<BYTE> repaired = p3dfuzz::Repaired(data, size);
    Scan(repaired.data(), repaired.size());
    return 0;
}
