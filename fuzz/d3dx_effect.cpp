// Effect sources through D3DXCreateEffect, then every parameter and technique of what it made.
#include "fuzz/fuzz_device.h"
#include "platform/d3dx9/d3dx9effect.h"

#include <cstddef>
#include <cstdint>

namespace {

// Visits a parameter and, recursively, its elements or members. A handle without a description
// ends the branch, and so does a depth above 4, which bounds the recursion for deeply nested
// types.
void Walk(ID3DXEffect* effect, D3DXHANDLE parameter, int depth) {
    D3DXPARAMETER_DESC desc{};
    if (FAILED(effect->GetParameterDesc(parameter, &desc)) || depth > 4) return;
    float values[64] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // All 64 floats are passed whatever the parameter's type or size, so counts that don't match
    // it are tried too; the array has room for the full count on the way back.
    effect->SetFloatArray(parameter, values, 64);
    effect->GetFloatArray(parameter, values, 64);
    D3DXMATRIX m;
    effect->SetMatrix(parameter, D3DXMatrixIdentity(&m));
    effect->GetMatrixTranspose(parameter, &m);
    BYTE bytes[256] = {};
    // The size is capped by the local buffer: a parameter of 400 bytes is set with 256, one of 16
    // with 16.
    effect->SetValue(parameter, bytes, desc.Bytes < sizeof bytes ? desc.Bytes : sizeof bytes);
    for (UINT i = 0; i < desc.Elements && i < 8; ++i)
        Walk(effect, effect->GetParameterElement(parameter, i), depth + 1);
    // An array of structs reaches its members through its elements, so they are skipped on the
    // array itself.
    for (UINT i = 0; i < desc.StructMembers && !desc.Elements; ++i)
        Walk(effect, effect->GetParameter(parameter, i), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    D3DXCreateEffect(FuzzDevice(), data, static_cast<UINT>(size), nullptr, nullptr, 0, nullptr, &effect,
                     &errors);
    // Messages may accompany a successful creation too, so they are released before the check on
    // effect.
    if (errors) errors->Release();
    if (!effect) return 0;
    D3DXEFFECT_DESC desc{};
    effect->GetDesc(&desc);
    for (UINT i = 0; i < desc.Parameters; ++i)
        Walk(effect, effect->GetParameter(nullptr, i), 0);
    for (UINT i = 0; i < desc.Techniques; ++i) {
        UINT passes = 0;
        // Begin runs only once the technique is set, and a failure of either skips End, which
        // needs a successful Begin.
        if (FAILED(effect->SetTechnique(effect->GetTechnique(i))) || FAILED(effect->Begin(&passes, 0)))
            continue;
        for (UINT p = 0; p < passes; ++p) {
            effect->BeginPass(p);
            effect->CommitChanges();
            effect->EndPass();
        }
        effect->End();
    }
    effect->Release();
    return 0;
}
