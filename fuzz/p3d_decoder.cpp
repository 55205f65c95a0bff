// P3D decoder: any file, as it comes and repaired so that the header, CRCs and digest pass, is
// decoded into objects with a started engine; every object, model, material, texture and light
// it made is released again. A decoded file must say whether it was whole, and whole only when its
// reader found it so.
#include "formats/p3d/codec/p3d_decoder.h"
#include "engine/render/engine_api.h"
#include "fuzz/p3d_repair.h"

#include <cstdlib>

namespace {

void Decode(const BYTE* data, size_t size) {
    qornVector<Object_*> objects;
    IP3DLoader* loader = nullptr;
    P3DDecodeReport report;
    const HRESULT hr = P3DDecodeBuffer("fuzz.z3q", kP3DSystemFormats, data, size, &objects, &loader, &report);
    if (FAILED(hr) != (report.header != P3DHeaderCheck::kOk)) abort();
    if (hr == S_OK && !report.whole) abort();
    for (size_t i = 0; i < objects.Size(); ++i) {
        Object_* object = objects.At(i);
        if (object && object->model == nullptr) abort();
        if (object) QVReleaseObject(&object);
    }
    if (loader) {
        std::vector<LightList> lists;
        loader->TakeLightSetLists(&lists);
        for (LightList& list : lists)
            for (Light_*& light : list)
                if (light) QVReleaseLight(&light);
        for (DWORD m = 0; m < 4; ++m)
            if (Model_* model = loader->GetModel(m)) QVReleaseModel(&model);
        loader->Release();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool started = SUCCEEDED(InitEngine(nullptr));
    if (!started) abort();
    Decode(data, size);
    const std::vector<BYTE> repaired = p3dfuzz::Repaired(data, size);
    Decode(repaired.data(), repaired.size());
    return 0;
}
