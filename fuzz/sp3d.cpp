// SP3D scenes.
#include "formats/importers/records/sp3d_format.h"

#include <cstdlib>

// Inputs above 1 MiB are skipped; a scene that reads must keep each index below its vertex count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    Sp3dScene scene;
    if (!ReadSP3D(data, size, &scene)) return 0;
    for (uint32_t index : scene.indices)
        if (index >= scene.vertices.size()) abort();
    return 0;
}
