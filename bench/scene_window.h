// A popup window of the given size at the screen's origin and a back buffer for it, as the scene
// benchmarks draw into or pick from (the back buffer carries one reference for the caller), and
// a model of one part from vertices and triangles.
#pragma once

#include "engine/render/back_buffer.h"
#include "engine/scene/model.h"
#include "platform/user32/user32.h"

#include <vector>

namespace bench {

inline BackBuffer_* SceneBackBuffer(const char* className, int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    HWND window =
        CreateWindowExA(0, className, "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    BackBuffer_* backBuffer = nullptr;
    CreateBackBuffer(window, &backBuffer, nullptr);
    return backBuffer;
}

inline Model_* OnePartModel(const std::vector<ShortVertex>& vertices, const std::vector<uint32_t>& triangles,
                            Material_* material) {
    ModelPartEntry part;
    part.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
    part.material = material;
    HRESULT result = E_FAIL;
    ModelBuildDesc desc;
    desc.shortVertices = vertices.data();
    desc.vertexCount = static_cast<UINT>(vertices.size());
    desc.indices = triangles.data();
    desc.faceCount = part.triangleCount;
    desc.parts = &part;
    desc.partCount = 1;
    desc.result = &result;
    return new Model_(desc, nullptr);
}

} // namespace bench
