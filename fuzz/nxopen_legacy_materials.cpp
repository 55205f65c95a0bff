// Legacy material libraries are outside bytes (a file NX's environment names).
#include "fuzz/nxopen_material_input.h"
#include "platform/nxopen/model/legacy_materials.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_materials::CheckDensityReader(data, size, nxopen::model::LegacyDensity);
}
