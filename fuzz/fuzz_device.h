// The Direct3D 9 device the fuzz targets hand to the readers: windowed, 16 x 16, software vertex
// processing, on the null back end. Made once per program and kept to its end.
#pragma once

#include "platform/d3d9/d3d9.h"

inline IDirect3DDevice9* FuzzDevice() {
    static IDirect3DDevice9* device = [] {
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = pp.BackBufferHeight = 16;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        IDirect3DDevice9* d = nullptr;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &d);
        d3d->Release();
        return d;
    }();
    return device;
}
