// The converter's material file: the layout reader must keep the part table and the material
// array inside the input whatever its header says, and applying the file (the material array is
// read whole) must not touch anything outside it.
#include "converter/app/material_file.h"

#include "engine/render/all_globals.h"

#include <cstdlib>

namespace {

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    if (InitEngine(nullptr) != S_OK) abort();
    std::atexit([] { ExitEngine(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    StartOnce();
    MaterialFileLayout layout;
    if (ReadMaterialFileLayout(data, size, &layout) == MaterialFileRead::kOk) {
        const BYTE* end = data + size;
        if (layout.materialArray < data || layout.materialArray + layout.materialArraySize != end) abort();
        if (layout.identified && (layout.partTable != data + kMaterialFileHeaderSize ||
                                  layout.partTable + size_t{layout.partWords} * 4 != layout.materialArray))
            abort();
    }
    qornvis::ObjectWrapperVector none;
    ApplyMaterialFile(data, size, none);
    return 0;
}
