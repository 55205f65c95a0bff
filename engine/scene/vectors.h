// Small value forms of the D3DX vector calls the engine and the layers above it share: the result
// comes back instead of going through an out pointer.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

// The unit vector along v; the zero vector stays zero.
inline D3DXVECTOR3 Normalised(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

inline D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}

inline float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return D3DXVec3Dot(&a, &b);
}
