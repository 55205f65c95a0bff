// MatML material libraries are outside bytes (named by documents).
#include "fuzz/nxopen_material_input.h"
#include "platform/nxopen/model/materials.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_materials::CheckDensityReader(data, size, nxopen::model::MatmlDensity);
}
