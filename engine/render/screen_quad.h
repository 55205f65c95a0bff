// Quads of pre-transformed vertices that the engine draws over the screen (light textures, part
// backgrounds, overlay pictures, stencil fills), each from a managed vertex buffer of its own.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <cstring>

struct ScreenTexVertex {
    float x, y, z, rhw;
    float u, v;
};
static_assert(sizeof(ScreenTexVertex) == 24);
constexpr DWORD kScreenTexFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

struct ScreenColourVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kScreenColourFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// A managed vertex buffer holding the four vertices (a fan), or null when it cannot be made or
// filled.
template <class Vertex>
IDirect3DVertexBuffer9* MakeQuadBuffer(IDirect3DDevice9* device, const Vertex (&quad)[4], DWORD fvf) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(sizeof quad, 0, fvf, D3DPOOL_MANAGED, &buffer, nullptr)) || !buffer)
        return nullptr;
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, sizeof quad, &data, 0)) || !data) {
        buffer->Release();
        return nullptr;
    }
    std::memcpy(data, quad, sizeof quad);
    buffer->Unlock();
    return buffer;
}
