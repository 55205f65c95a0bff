#include "framework/util/transform_helpers.h"

#include "api/wrappers/wrapper_helpers.h"
#include "platform/com/objbase.h"

#include <cmath>
#include <tuple>

namespace persistence::util {

void ComposeTransform2D(D3DXMATRIX* out, float angle, float tx, float ty, float sx, float sy) {
    D3DXMATRIX scaling, rotation, translation;
    D3DXMatrixScaling(&scaling, sx, sy, 1.0f);
    D3DXMatrixRotationZ(&rotation, angle);
    D3DXMatrixTranslation(&translation, tx, ty, 0.0f);
    *out = scaling * rotation * translation;
}

void DecomposeTransform2D(const D3DXMATRIX& m, float* angle, D3DXVECTOR2* origin, D3DXVECTOR2* scale) {
    *origin = D3DXVECTOR2(m._41, m._42);
    *scale = D3DXVECTOR2(std::hypot(m._11, m._12), std::hypot(m._21, m._22));
    *angle = std::atan2(m._12, m._11);
}

void ComposeTransform3D(D3DXMATRIX* out, float angleZ, float angleX, float tx, float ty, float tz, float sx,
                        float sy, float sz) {
    D3DXMATRIX scaling, rotationX, rotationZ, translation;
    D3DXMatrixScaling(&scaling, sx, sy, sz);
    D3DXMatrixRotationX(&rotationX, angleX);
    D3DXMatrixRotationZ(&rotationZ, angleZ);
    D3DXMatrixTranslation(&translation, tx, ty, tz);
    *out = scaling * rotationX * rotationZ * translation;
}

void DecomposeTransform3D(const D3DXMATRIX& m, float* angleZ, float* angleX, D3DXVECTOR3* translation,
                          D3DXVECTOR2* scale) {
    D3DXVECTOR3 scale3;
    D3DXMATRIX rotation;
    DecomposeMatrix(m, &scale3, &rotation, translation);
    const D3DXVECTOR3 angles = MatrixToEuler(rotation);
    *angleZ = angles.z;
    *angleX = angles.x;
    *scale = D3DXVECTOR2(scale3.x, scale3.y);
}

D3DXVECTOR2* WeightedSum2D(D3DXVECTOR2* out, const D3DXVECTOR2& a, const D3DXVECTOR2& b, float weightA,
                           float weightB) {
    *out = D3DXVECTOR2(a.x * weightA + b.x * weightB, a.y * weightA + b.y * weightB);
    return out;
}

void CartesianToSpherical(const D3DXVECTOR3& v, double* length, double* azimuth, double* elevation) {
    const double x = v.x, y = v.y, z = v.z;
    *length = std::sqrt(x * x + y * y + z * z);
    if (*length <= 1e-15) {
        *length = *azimuth = *elevation = 0.0;
        return;
    }
    *azimuth = std::atan2(y, x);
    const double r = std::sqrt(x * x + y * y);
    *elevation = r > 1e-15 ? std::atan2(z, r) : (z > 0 ? M_PI / 2 : -M_PI / 2);
}

D3DXVECTOR3* ProjectPointOnLine(D3DXVECTOR3* out, const D3DXVECTOR3& p, const D3DXVECTOR3& a,
                                const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d(b.x - a.x, b.y - a.y, b.z - a.z);
    const float dd = d.x * d.x + d.y * d.y + d.z * d.z;
    if (dd <= 1e-16f) {
        *out = a;
        return out;
    }
    const float t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z) / dd;
    *out = D3DXVECTOR3(a.x + t * d.x, a.y + t * d.y, a.z + t * d.z);
    return out;
}

bool MakeGUID(GUID* out, bool create) {
    *out = GUID{};
    if (!create) return true;
    GUID made{};
    if (FAILED(CoCreateGuid(&made))) return false;
    *out = made;
    return true;
}

bool GUIDLess(const GUID& a, const GUID& b) {
    const auto key = [](const GUID& g) {
        return std::tie(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                        g.Data4[5], g.Data4[6], g.Data4[7]);
    };
    return key(a) < key(b);
}

} // namespace persistence::util
