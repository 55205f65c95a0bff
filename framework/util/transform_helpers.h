// Transforms the material selector edits (a 2D one of an angle, an offset and two scales; a 3D one
// of two angles, an offset and three scales), small vector helpers, and the GUIDs the databases
// create and order. Matrices are row-vector D3DX matrices: the translation is the fourth row.
#pragma once

#include "platform/d3dx9/d3dx9math.h"
#include "platform/win32/base.h"

namespace persistence::util {

// Scaling(sx, sy, 1) x RotationZ(angle) x Translation(tx, ty, 0).
void ComposeTransform2D(D3DXMATRIX* out, float angle, float tx, float ty, float sx, float sy);
// Inverts ComposeTransform2D for positive scales: origin (m41, m42), scales the lengths of
// (m11, m12) and (m21, m22), angle atan2(m12, m11).
void DecomposeTransform2D(const D3DXMATRIX& m, float* angle, D3DXVECTOR2* origin, D3DXVECTOR2* scale);
// Scaling(sx, sy, sz) x RotationX(angleX) x RotationZ(angleZ) x Translation(tx, ty, tz).
void ComposeTransform3D(D3DXMATRIX* out, float angleZ, float angleX, float tx, float ty, float tz, float sx,
                        float sy, float sz);
// The engine's decomposition and rotation angles: angle z is the third angle, angle x the
// first; the z scale is not returned.
void DecomposeTransform3D(const D3DXMATRIX& m, float* angleZ, float* angleX, D3DXVECTOR3* translation,
                          D3DXVECTOR2* scale);

// a * weightA + b * weightB; returns out.
D3DXVECTOR2* WeightedSum2D(D3DXVECTOR2* out, const D3DXVECTOR2& a, const D3DXVECTOR2& b, float weightA,
                           float weightB);
// Length, azimuth atan2(y, x) and elevation above the x-y plane; all 0 for a vector of length at
// most 1e-15, elevation +-pi/2 on the z axis.
void CartesianToSpherical(const D3DXVECTOR3& v, double* length, double* azimuth, double* elevation);
// The foot of p on the unbounded line through a and b; a when a and b (nearly) coincide.
D3DXVECTOR3* ProjectPointOnLine(D3DXVECTOR3* out, const D3DXVECTOR3& p, const D3DXVECTOR3& a,
                                const D3DXVECTOR3& b);

// The zero GUID, or with create a new one. False (out left zero) when no GUID could be created,
// so that no zero GUID becomes an identity.
bool MakeGUID(GUID* out, bool create);
// Strict order for maps keyed by GUID: Data1, Data2, Data3 unsigned, then the bytes of Data4.
bool GUIDLess(const GUID& a, const GUID& b);

} // namespace persistence::util
