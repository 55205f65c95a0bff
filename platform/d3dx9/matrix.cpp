// D3DX matrix and quaternion functions.
#include "platform/d3dx9/d3dx9math.h"

#include <cmath>

namespace {

// Builds and combines matrices and quaternions for row vectors: a vector stands left of the
// matrix, translation sits in the fourth row, and in a product the left factor acts first. The
// constructors start from the zero or identity matrix and fill in what differs, and the composite
// functions chain the simple ones. Quaternion products follow the same left-to-right order, so
// both forms of yaw, pitch and roll agree. Determinant and inverse share the cofactor helpers,
// which work in double. Most functions return `out` to allow nesting.
D3DXMATRIX Zero() {
    D3DXMATRIX m;
    std::memset(&m, 0, sizeof m);
    return m;
}

// Determinant and adjugate in double precision, so that nearly singular matrices keep their digits.
double Minor3(const double a[4][4], int r0, int r1, int r2, int c0, int c1, int c2) {
    // Expands the 3 x 3 determinant along its first chosen row; the index arguments pick the rows
    // and columns to keep.
    return a[r0][c0] * (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) -
           a[r0][c1] * (a[r1][c0] * a[r2][c2] - a[r1][c2] * a[r2][c0]) +
           a[r0][c2] * (a[r1][c0] * a[r2][c1] - a[r1][c1] * a[r2][c0]);
}

void ToDouble(const D3DXMATRIX& m, double a[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[r][c] = m.m[r][c];
}

// Cofactor of element (r, c).
double Cofactor(const double a[4][4], int r, int c) {
    // Lists the three rows other than r, in order: r = 1 gives 0, 2, 3. The columns follow the
    // same way.
    int rows[3], cols[3];
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != r) rows[k++] = i;
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != c) cols[k++] = i;
    const double minor = Minor3(a, rows[0], rows[1], rows[2], cols[0], cols[1], cols[2]);
    // Signs alternate like a chessboard, with plus at (0, 0).
    return ((r + c) & 1) ? -minor : minor;
}

// Shared by both hands, which differ only in the direction of zaxis. That axis must have unit
// length, and `up` must not be parallel to it, or the cross product is zero and no x axis exists.
// The axes form the columns, and the fourth row moves the eye to the origin.
D3DXMATRIX* LookAt(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& zaxis, const D3DXVECTOR3& up) {
    D3DXVECTOR3 x, y;
    D3DXVec3Cross(&x, &up, &zaxis);
    D3DXVec3Normalize(&x, &x);
    // Needs no normalising, being the product of two perpendicular unit vectors.
    D3DXVec3Cross(&y, &zaxis, &x);
    *out = D3DXMATRIX(x.x, y.x, zaxis.x, 0.f, x.y, y.y, zaxis.y, 0.f, x.z, y.z, zaxis.z, 0.f,
                      -D3DXVec3Dot(&x, &eye), -D3DXVec3Dot(&y, &eye), -D3DXVec3Dot(&zaxis, &eye), 1.f);
    return out;
}

} // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = Zero();
    out->_11 = out->_22 = out->_33 = out->_44 = 1.f;
    return out;
}

BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    return *m == id ? TRUE : FALSE;
}

// Expands along the first row.
float D3DXMatrixDeterminant(const D3DXMATRIX* m) {
    double a[4][4];
    ToDouble(*m, a);
    double det = 0;
    for (int c = 0; c < 4; ++c)
        det += a[0][c] * Cofactor(a, 0, c);
    return static_cast<float>(det);
}

// Applies `a` first, then `b`. The product is built in a local matrix so that `out` may be one of
// the factors, which the yaw-pitch-roll and affine functions rely on.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

// The local copy allows transposing in place; writing straight into `out` would overwrite elements
// still to be read.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, a, b);
    return D3DXMatrixTranspose(out, &r);
}

// Divides the transposed cofactor matrix by the determinant. For a singular matrix it returns null
// and leaves `out` alone, though the determinant is still reported.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    double a[4][4];
    ToDouble(*m, a);
    double cof[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cof[r][c] = Cofactor(a, r, c);
    // Reuses the first row of cofactors instead of expanding again.
    double det = 0;
    for (int c = 0; c < 4; ++c)
        det += a[0][c] * cof[0][c];
    if (determinant) *determinant = static_cast<float>(det);
    // Compares with exact zero, so a nearly singular matrix is still inverted.
    if (det == 0.0) return nullptr;
    // The indices of `cof` are swapped below because the inverse takes the transposed cofactors.
    // The local result lets `out` be the same matrix as `m`.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = static_cast<float>(cof[j][i] / det);
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    D3DXMatrixIdentity(out);
    out->_11 = sx, out->_22 = sy, out->_33 = sz;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    // The point (0, 0, 0, 1) picks out the fourth row and so lands on (x, y, z).
    out->_41 = x, out->_42 = y, out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    // The second row is the image of the y axis: at a quarter turn it becomes (0, 0, 1), so
    // positive angles turn y towards z.
    out->_22 = c, out->_23 = s, out->_32 = -s, out->_33 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    // Positive angles turn z towards x, hence the minus sign in the first row rather than the
    // third.
    out->_11 = c, out->_13 = -s, out->_31 = s, out->_33 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    // Positive angles turn x towards y.
    out->_11 = c, out->_12 = s, out->_21 = -s, out->_22 = c;
    return out;
}

// The axis may have any length but zero. For the z axis the formula reduces to
// D3DXMatrixRotationZ: _12 becomes s, _21 becomes -s and _33 becomes t + c = 1.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.f - c;
    D3DXMatrixIdentity(out);
    out->_11 = t * v.x * v.x + c;
    out->_12 = t * v.x * v.y + s * v.z;
    out->_13 = t * v.x * v.z - s * v.y;
    out->_21 = t * v.x * v.y - s * v.z;
    out->_22 = t * v.y * v.y + c;
    out->_23 = t * v.y * v.z + s * v.x;
    out->_31 = t * v.x * v.z + s * v.y;
    out->_32 = t * v.y * v.z - s * v.x;
    out->_33 = t * v.z * v.z + c;
    return out;
}

// Expects a unit quaternion and does not normalise it; another length would distort the result.
// For (0, 0, 0.7071, 0.7071), _11 = 1 - 2 * 0.5 = 0 and _12 = 2 * 0.5 = 1, a quarter turn about z.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    D3DXMatrixIdentity(out);
    out->_11 = 1.f - 2.f * (y * y + z * z);
    out->_12 = 2.f * (x * y + z * w);
    out->_13 = 2.f * (x * z - y * w);
    out->_21 = 2.f * (x * y - z * w);
    out->_22 = 1.f - 2.f * (x * x + z * z);
    out->_23 = 2.f * (y * z + x * w);
    out->_31 = 2.f * (x * z + y * w);
    out->_32 = 2.f * (y * z - x * w);
    out->_33 = 1.f - 2.f * (x * x + y * y);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    // Roll acts first, then pitch, then yaw. `out` holds the intermediate product and is also a
    // factor of the next one.
    D3DXMatrixMultiply(out, &z, &x);
    return D3DXMatrixMultiply(out, out, &y);
}

// Scales about the origin, rotates about `center`, then translates. Each pointer but `out` may be
// null. The centre matters only together with a rotation, since the scaling does not use it.
D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* out, float scaling, const D3DXVECTOR3* center,
                                           const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, scaling, scaling, scaling);
    if (rotation) {
        D3DXMATRIX r, t;
        D3DXMatrixRotationQuaternion(&r, rotation);
        if (center) {
            // Moves the centre to the origin before the rotation; the opposite move follows it.
            D3DXMatrixTranslation(&t, -center->x, -center->y, -center->z);
            D3DXMatrixMultiply(&m, &m, &t);
        }
        D3DXMatrixMultiply(&m, &m, &r);
        if (center) {
            D3DXMatrixTranslation(&t, center->x, center->y, center->z);
            D3DXMatrixMultiply(&m, &m, &t);
        }
    }
    // Adding to the fourth row equals multiplying by a translation matrix, because the fourth
    // column is still (0, 0, 0, 1).
    if (translation) {
        m._41 += translation->x;
        m._42 += translation->y;
        m._43 += translation->z;
    }
    *out = m;
    return out;
}

// Undoes a product of scaling, rotation and translation, in that order. Scaling on the left
// multiplies whole rows of the rotation, so the row lengths are the scales and the divided rows
// are the rotation.
HRESULT D3DXMatrixDecompose(D3DXVECTOR3* scale, D3DXQUATERNION* rotation, D3DXVECTOR3* translation,
                            const D3DXMATRIX* m) {
    const D3DXVECTOR3 rows[3] = {
        {m->_11, m->_12, m->_13}, {m->_21, m->_22, m->_23}, {m->_31, m->_32, m->_33}};
    const D3DXVECTOR3 s(D3DXVec3Length(&rows[0]), D3DXVec3Length(&rows[1]), D3DXVec3Length(&rows[2]));
    // A zero row has no direction to recover and would divide by zero below. The results are not
    // written in this case.
    if (s.x == 0.f || s.y == 0.f || s.z == 0.f) return D3DERR_INVALIDCALL;
    *translation = {m->_41, m->_42, m->_43};
    *scale = s;
    D3DXMATRIX r;
    D3DXMatrixIdentity(&r);
    for (int i = 0; i < 3; ++i) {
        // Reads x, y and z of `s` as consecutive floats.
        const float len = (&s.x)[i];
        r.m[i][0] = rows[i].x / len;
        r.m[i][1] = rows[i].y / len;
        r.m[i][2] = rows[i].z / len;
    }
    // The conversion expects a pure rotation, hence the division by the scales first.
    D3DXQuaternionRotationMatrix(rotation, &r);
    return S_OK;
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    // Points from the target back to the eye, so the view looks along negative z.
    D3DXVECTOR3 z = *eye - *at;
    D3DXVec3Normalize(&z, &z);
    return LookAt(out, *eye, z, *up);
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    // Points from the eye to the target, so the view looks along positive z.
    D3DXVECTOR3 z = *at - *eye;
    D3DXVec3Normalize(&z, &z);
    return LookAt(out, *eye, z, *up);
}

// w and h are the size of the view volume at the near plane. The fourth column copies -z into w,
// and the division by it gives the perspective. Depth runs from 0 to 1: with zn = 1 and zf = 11,
// _33 and _43 are both -1.1, so z = -1 gives 0 and z = -11 gives 11 / 11 = 1.
D3DXMATRIX* D3DXMatrixPerspectiveRH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = Zero();
    out->_11 = 2.f * zn / w;
    out->_22 = 2.f * zn / h;
    out->_33 = zf / (zn - zf);
    out->_34 = -1.f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = Zero();
    out->_11 = 2.f * zn / w;
    out->_22 = 2.f * zn / h;
    // The sign is opposite to the right-handed form because visible z is positive here and w takes
    // z itself; _43 is the same in both.
    out->_33 = zf / (zf - zn);
    out->_34 = 1.f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
    // The cotangent of half the vertical angle: 90 degrees gives 1. The aspect is width over
    // height, so an aspect of 2 halves the x scale to 0.5.
    const float yScale = 1.f / std::tan(fovy / 2.f);
    *out = Zero();
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    out->_33 = zf / (zn - zf);
    out->_34 = -1.f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
    const float yScale = 1.f / std::tan(fovy / 2.f);
    *out = Zero();
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    out->_33 = zf / (zf - zn);
    out->_34 = 1.f;
    // Equal to zn * zf / (zn - zf) in the other left-handed forms, with both signs turned.
    out->_43 = -zn * zf / (zf - zn);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                             float zf) {
    *out = Zero();
    out->_11 = 2.f * zn / (r - l);
    out->_22 = 2.f * zn / (t - b);
    // The shift that centres the volume is multiplied by z, so that it survives the division by w.
    // At z = -zn, x = r comes out as zn / zn = 1.
    out->_31 = (l + r) / (r - l);
    out->_32 = (t + b) / (t - b);
    out->_33 = zf / (zn - zf);
    out->_34 = -1.f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                             float zf) {
    *out = Zero();
    out->_11 = 2.f * zn / (r - l);
    out->_22 = 2.f * zn / (t - b);
    // Negated against the right-handed form, since w is +z instead of -z.
    out->_31 = (l + r) / (l - r);
    out->_32 = (t + b) / (b - t);
    out->_33 = zf / (zf - zn);
    out->_34 = 1.f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

// w stays 1, so there is no perspective and depth is linear in z: -zn maps to 0 and -zf to 1.
D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    D3DXMatrixIdentity(out);
    out->_11 = 2.f / w;
    out->_22 = 2.f / h;
    out->_33 = 1.f / (zn - zf);
    out->_43 = zn / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    D3DXMatrixIdentity(out);
    out->_11 = 2.f / w;
    out->_22 = 2.f / h;
    // Positive z is in front here: zn maps to 0 and zf to 1.
    out->_33 = 1.f / (zf - zn);
    out->_43 = zn / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                       float zf) {
    D3DXMatrixIdentity(out);
    out->_11 = 2.f / (r - l);
    out->_22 = 2.f / (t - b);
    out->_33 = 1.f / (zn - zf);
    // Moves the middle of the volume to the origin. With l = 0 and r = 800, _11 is 1/400 and _41
    // is -1, so x = 0 gives -1 and x = 800 gives 1. Passing t = 0 and b = 600 makes _22 negative
    // and turns y over.
    out->_41 = (l + r) / (l - r);
    out->_42 = (t + b) / (b - t);
    out->_43 = zn / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                       float zf) {
    D3DXMatrixIdentity(out);
    out->_11 = 2.f / (r - l);
    out->_22 = 2.f / (t - b);
    // Differs from the right-handed form in this sign alone.
    out->_33 = 1.f / (zf - zn);
    out->_41 = (l + r) / (l - r);
    out->_42 = (t + b) / (b - t);
    out->_43 = zn / (zn - zf);
    return out;
}

// Flattens geometry onto the plane along rays from the light. A light with w = 0 is a direction,
// one with w = 1 a point. Points on the plane are only multiplied by d, which the division by w
// cancels. For the plane y = 0 and light (0, 1, 0, 0), (x, y, z) ends at (x, 0, z).
D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* out, const D3DXVECTOR4* light, const D3DXPLANE* plane) {
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, plane);
    const float d = -(p.a * light->x + p.b * light->y + p.c * light->z + p.d * light->w);
    const float pv[4] = {p.a, p.b, p.c, p.d};
    const float lv[4] = {light->x, light->y, light->z, light->w};
    D3DXMATRIX m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = pv[i] * lv[j] + (i == j ? d : 0.f);
    *out = m;
    return out;
}

// Subtracts twice the signed distance along the normal, which must therefore have unit length. For
// the plane y = 2, stored as (0, 1, 0, -2), _22 is -1 and _42 is 4, so y = 3 becomes 1.
D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane) {
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, plane);
    *out = D3DXMATRIX(1.f - 2.f * p.a * p.a, -2.f * p.b * p.a, -2.f * p.c * p.a, 0.f, //
                      -2.f * p.a * p.b, 1.f - 2.f * p.b * p.b, -2.f * p.c * p.b, 0.f, //
                      -2.f * p.a * p.c, -2.f * p.b * p.c, 1.f - 2.f * p.c * p.c, 0.f, //
                      -2.f * p.a * p.d, -2.f * p.b * p.d, -2.f * p.c * p.d, 1.f);
    return out;
}

// --- Quaternions

float D3DXQuaternionLength(const D3DXQUATERNION* q) {
    return std::sqrt(D3DXQuaternionLengthSq(q));
}
float D3DXQuaternionLengthSq(const D3DXQUATERNION* q) {
    return q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
}
float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
    *out = {0.f, 0.f, 0.f, 1.f};
    return out;
}

BOOL D3DXQuaternionIsIdentity(const D3DXQUATERNION* q) {
    // Exact comparison: (0, 0, 0, -1) fails although it describes the same rotation.
    return q->x == 0.f && q->y == 0.f && q->z == 0.f && q->w == 1.f ? TRUE : FALSE;
}

D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    *out = {-q->x, -q->y, -q->z, q->w};
    return out;
}

// The axis is the plain vector part, with length sin(angle / 2) for a unit quaternion, and is not
// normalised. Either result may be null.
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle) {
    if (axis) *axis = {q->x, q->y, q->z};
    // Rounding can push w slightly past 1, where acos would give NaN.
    if (angle) *angle = 2.f * std::acos(std::fmax(-1.f, std::fmin(1.f, q->w)));
}

// Picks a component that is well away from zero, gets it from the diagonal and divides by four
// times its value to find the rest. `m` must be a pure rotation. The identity has trace 3, so s =
// 4 and w = 1.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
    const float trace = m->_11 + m->_22 + m->_33;
    D3DXQUATERNION q;
    if (trace > 0.f) {
        const float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, s / 4.f};
    } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
        // x is the largest of the vector parts here. A half turn about x has the diagonal 1, -1,
        // -1, so s = 4 and x = 1, while w is 0 and could not serve as divisor.
        const float s = std::sqrt(1.f + m->_11 - m->_22 - m->_33) * 2.f;
        q = {s / 4.f, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s};
    } else if (m->_22 >= m->_33) {
        const float s = std::sqrt(1.f + m->_22 - m->_11 - m->_33) * 2.f;
        q = {(m->_12 + m->_21) / s, s / 4.f, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s};
    } else {
        const float s = std::sqrt(1.f + m->_33 - m->_11 - m->_22) * 2.f;
        q = {(m->_13 + m->_31) / s, (m->_23 + m->_32) / s, s / 4.f, (m->_12 - m->_21) / s};
    }
    *out = q;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    // Half the angle, because a quaternion acts twice when it rotates a vector.
    const float s = std::sin(angle / 2.f);
    *out = {v.x * s, v.y * s, v.z * s, std::cos(angle / 2.f)};
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll) {
    // Roll, then pitch, then yaw, as the matrix form.
    const D3DXVECTOR3 x(1.f, 0.f, 0.f), y(0.f, 1.f, 0.f), z(0.f, 0.f, 1.f);
    D3DXQUATERNION qr, qp, qy;
    D3DXQuaternionRotationAxis(&qr, &z, roll);
    D3DXQuaternionRotationAxis(&qp, &x, pitch);
    D3DXQuaternionRotationAxis(&qy, &y, yaw);
    D3DXQuaternionMultiply(out, &qr, &qp);
    return D3DXQuaternionMultiply(out, out, &qy);
}

// The result rotates by q1 first and then by q2, as D3DXMatrixMultiply does with its factors. Both
// are copied before writing, so `out` may be either.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                       const D3DXQUATERNION* q2) {
    // Hamilton product a b with a = q2, b = q1.
    const D3DXQUATERNION a = *q2, b = *q1;
    *out = {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    // A zero quaternion stays zero instead of turning into NaN.
    const float len = D3DXQuaternionLength(q);
    *out = len == 0.f ? D3DXQUATERNION(0.f, 0.f, 0.f, 0.f) : *q / len;
    return out;
}

// Dividing the conjugate by the squared length also inverts quaternions that are not of unit
// length: (0, 0, 0, 2) gives (0, 0, 0, 0.5).
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    const float n = D3DXQuaternionLengthSq(q);
    D3DXQUATERNION c;
    D3DXQuaternionConjugate(&c, q);
    *out = n == 0.f ? D3DXQUATERNION(0.f, 0.f, 0.f, 0.f) : c / n;
    return out;
}

// Expects unit quaternions; the result is not normalised afterwards.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2,
                                    float t) {
    float dot = D3DXQuaternionDot(q1, q2);
    D3DXQUATERNION end = *q2;
    // q and -q are the same rotation, so turning the end over when the dot product is negative
    // takes the shorter way round.
    if (dot < 0.f) {
        dot = -dot;
        end = -end;
    }
    float w1 = 1.f - t, w2 = t;
    // For nearly equal ends sin(theta) approaches zero, so the linear weights above are kept. At a
    // dot product of 0 and t = 0.5, theta is 90 degrees and both weights are 0.7071.
    if (dot < 0.9999f) {
        const float theta = std::acos(dot), s = std::sin(theta);
        w1 = std::sin((1.f - t) * theta) / s;
        w2 = std::sin(t * theta) / s;
    }
    *out = *q1 * w1 + end * w2;
    return out;
}
