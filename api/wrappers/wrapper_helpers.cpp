/*
 * Small helpers for boxes, matrices, resource strings, the label font and byte buffers. They are
 * largely independent: ProjectOnAxis builds on IsValid and Corners, and LoadResourcePrompt cuts
 * its text from LoadResourceString. The only state kept between calls is the font, which is
 * computed once.
 */
#include "api/wrappers/wrapper_helpers.h"

#include "engine/render/resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// IsValid reports the result as empty only as long as kBoxEmptyMin is greater than kBoxEmptyMax.
void Box3::SetEmpty() {
    minX = minY = minZ = kBoxEmptyMin;
    maxX = maxY = maxZ = kBoxEmptyMax;
}

// A single point or a flat box is valid; a NaN bound makes the box invalid.
bool Box3::IsValid() const {
    return maxX >= minX && maxY >= minY && maxZ >= minZ;
}

void Box3::Corners(D3DXVECTOR3 corners[8]) const {
    // Bits 0, 1 and 2 of i choose the maximum of x, y and z: corner 5 is (maxX, minY, maxZ).
    for (int i = 0; i < 8; ++i)
        corners[i] = D3DXVECTOR3((i & 1) ? maxX : minX, (i & 2) ? maxY : minY, (i & 4) ? maxZ : minZ);
}

// The results are distances only for an axis of length 1. For an invalid box low and high stay
// untouched; either may be null.
bool Box3::ProjectOnAxis(const D3DXVECTOR3& axis, float* low, float* high) const {
    if (!IsValid()) return false;
    D3DXVECTOR3 corners[8];
    Corners(corners);
    float lo = FLT_MAX;
    float hi = -FLT_MAX;
    for (const D3DXVECTOR3& c : corners) {
        const float d = c.x * axis.x + c.y * axis.y + c.z * axis.z;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    if (low) *low = lo;
    if (high) *high = hi;
    return true;
}

D3DXVECTOR3 MatrixToEuler(const D3DXMATRIX& m) {
    constexpr float kTolerance = 1e-4f;
    auto near0 = [](float v) { return std::fabs(v) <= kTolerance; };
    auto near1 = [](float v) { return std::fabs(v - 1.0f) <= kTolerance; };

    bool identity = true;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            identity = identity && m.m[r][c] == (r == c ? 1.0f : 0.0f);
    // An exact identity gives exact zeros; the three tests below catch turns about a single axis.
    if (identity) return D3DXVECTOR3(0, 0, 0);
    if (near1(m._11) && near0(m._12) && near0(m._13) && near0(m._21) && near0(m._31))
        return D3DXVECTOR3(std::atan2(m._23, m._22), 0, 0);
    if (near0(m._12) && near0(m._21) && near1(m._22) && near0(m._23) && near0(m._32))
        return D3DXVECTOR3(0, std::atan2(m._31, m._11), 0);
    if (near0(m._13) && near0(m._23) && near0(m._31) && near0(m._32) && near1(m._33))
        return D3DXVECTOR3(0, 0, std::atan2(m._12, m._11));
    if (std::fabs(m._13) != 1.0f) {
        const float x = std::atan2(m._23, m._33);
        const float z = std::atan2(m._12, m._11);
        // Recovers the cosine of the y angle from _11 or _12, dividing by whichever of cos z and
        // sin z goes with the larger element, so a z of 90 degrees does not divide by nearly zero.
        const float c = std::fabs(m._11) >= std::fabs(m._12) ? m._11 / std::cos(z) : m._12 / std::sin(z);
        return D3DXVECTOR3(x, std::atan2(-m._13, c), z);
    }
    // With y at a quarter turn, x and z turn about the same line, so x is set to 0 and z takes the
    // whole turn.
    return D3DXVECTOR3(0, std::atan2(-m._13, 0.0f), std::atan2(-m._21, m._22));
}

// Each output may be null. rotation must not be m itself when translation is wanted, as its last
// row is cleared first.
void DecomposeMatrix(const D3DXMATRIX& m, D3DXVECTOR3* scale, D3DXMATRIX* rotation,
                     D3DXVECTOR3* translation) {
    if (scale) {
        float lengths[3];
        for (int r = 0; r < 3; ++r)
            lengths[r] = std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
        *scale = D3DXVECTOR3(lengths[0], lengths[1], lengths[2]);
    }
    if (rotation) {
        *rotation = m;
        for (int r = 0; r < 3; ++r) {
            D3DXVECTOR3 row(m.m[r][0], m.m[r][1], m.m[r][2]);
            D3DXVec3Normalize(&row, &row);
            rotation->m[r][0] = row.x;
            rotation->m[r][1] = row.y;
            rotation->m[r][2] = row.z;
        }
        rotation->_41 = rotation->_42 = rotation->_43 = 0;
    }
    if (translation) *translation = D3DXVECTOR3(m._41, m._42, m._43);
}

std::string LoadResourceString(int id) {
    const std::vector<BYTE>* bytes = engine::FindResourceBytes(kStringResourceType, id);
    // A missing resource gives an empty string, the same as an empty one.
    if (!bytes) return {};
    std::string text(bytes->begin(), bytes->end());
    // A stored terminator is not part of the text.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.erase(zero);
    return text;
}

std::string LoadResourcePrompt(int id) {
    const std::string text = LoadResourceString(id);
    const size_t line = text.find('\n');
    if (line == std::string::npos) return text;
    // "A\nB" gives "B"; text without a line break is returned whole.
    return text.substr(line + 1);
}

void GetDefaultLabelFont(LOGFONTA* font) {
    static const LOGFONTA computed = [] {
        LOGFONTA f{};
        // Supplies the face and other fields; the lines below override the rest. A negative
        // lfHeight asks for a character height rather than a cell height.
        SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof f, &f, 0);
        f.lfHeight = -11;
        f.lfWeight = FW_NORMAL;
        f.lfCharSet = DEFAULT_CHARSET;
        f.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        f.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        return f;
    }();
    if (font) *font = computed;
}

POINT ScreenToClientPoint(HWND window, POINT screen) {
    ScreenToClient(window, &screen);
    return screen;
}

// The sum wraps at 32 bits and does not depend on the order of the bytes.
uint32_t ByteSum(const BYTE* data, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += data[i];
    return sum;
}

bool ReadField(void* destination, const BYTE** cursor, const BYTE* end, DWORD fieldSize, DWORD requiredSize,
               DWORD capacity) {
    if (!cursor || !*cursor || fieldSize < requiredSize) return false;
    // Compares sizes instead of forming *cursor + fieldSize, which could pass the buffer's end.
    // The order test comes first because a negative difference would turn into a huge size_t.
    if (!end || end < *cursor || static_cast<size_t>(end - *cursor) < fieldSize) return false;
    // Copies what fits, yet the cursor passes the whole field: size 12 with capacity 8 copies 8
    // bytes and advances 12. On failure neither destination nor cursor changes.
    const DWORD n = std::min(capacity, fieldSize);
    if (n > 0) std::memcpy(destination, *cursor, n);
    *cursor += fieldSize;
    return true;
}
