// Models from outside bytes: the first byte chooses DirectX mesh data or a geometry container (and
// whether the container's crease angle is applied); the rest is the data. Whatever builds must be
// consistent: every part lies inside its section, and the crease-angle rebuild and an object's
// bounds work on it.
#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/object.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

void Check(const Model_& model) {
    for (const ModelPartEntry& part : model.parts) {
        if (part.triangleCount == 0) continue;
        const QPXMesh_* section = model.Section(part.meshIndex);
        if (!section || !section->mesh) __builtin_trap();
        if (uint64_t{part.firstTriangle} + part.triangleCount > section->mesh->GetNumFaces())
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = InitEngine(nullptr) == S_OK;
    if (!started || size < 1 || size > 0x1000000) return 0;
    // A block of exactly the data's size, so that any read past it is seen.
    const size_t length = size - 1;
    std::unique_ptr<BYTE[]> block(new BYTE[length ? length : 1]);
    if (length) std::memcpy(block.get(), data + 1, length);
    HRESULT hr = E_FAIL;
    Model_* model = (data[0] & 1) ? new Model_(block.get(), static_cast<DWORD>(length), nullptr, &hr)
                                  : new Model_(static_cast<BYTE>(data[0] & 2), block.get(),
                                               static_cast<DWORD>(length), nullptr, 0, nullptr, nullptr, &hr);
    if (FAILED(hr) && (model->PartCount() != 0 || model->SectionCount() != 0)) __builtin_trap();
    Check(*model);
    if (SUCCEEDED(hr)) {
        Model_* split = nullptr;
        if (model->RecomputeNormals(0.5f, &split) && split) {
            Check(*split);
            split->Release();
        }
        auto* object = new Object_(model, nullptr, nullptr, 0);
        object->ComputeBoundingBox(nullptr);
        object->Release();
    }
    model->Release();
    return 0;
}
