// Small helpers of the wrapper layer that the viewer, the persistence layer and the converter's
// windows share: an axis-aligned box, the decomposition of a world matrix, resource texts, the
// default label font, a byte
// sum and a bounded field reader for stored chunks, and a holder of one library handle.
#pragma once

#include "platform/d3dx9/d3dx9math.h"
#include "platform/user32/user32.h"
#include "platform/win32/base.h"

#include <cfloat>
#include <string>
#include <type_traits>

// An axis-aligned box: minimum x, y, z, then maximum x, y, z. The empty box has every minimum at
// the largest float and every maximum at the smallest positive normal float.
struct Box3 {
    float minX, minY, minZ, maxX, maxY, maxZ;

    void SetEmpty();
    // Every maximum component at least the matching minimum component.
    bool IsValid() const;
    // Corner i takes x from the maximum when bit 0 of i is set, y by bit 1, z by bit 2.
    void Corners(D3DXVECTOR3 corners[8]) const;
    // The smallest and largest dot products of the (not normalised) axis with the corners; false,
    // outputs untouched, for an invalid box.
    bool ProjectOnAxis(const D3DXVECTOR3& axis, float* low, float* high) const;
};
static_assert(sizeof(Box3) == 24);

constexpr float kBoxEmptyMin = FLT_MAX;
constexpr float kBoxEmptyMax = FLT_MIN;

// Angles (x, y, z) in radians with the matrix's rotation = RotationX(x) * RotationY(y) *
// RotationZ(z) in D3DX's row-vector convention.
D3DXVECTOR3 MatrixToEuler(const D3DXMATRIX& matrix);
// Scale (the lengths of rows 1 to 3), the rotation (rows 1 to 3 normalised, translation cleared)
// and the translation; each output only when given.
void DecomposeMatrix(const D3DXMATRIX& matrix, D3DXVECTOR3* scale, D3DXMATRIX* rotation,
                     D3DXVECTOR3* translation);

// String resources are entries of the engine's resource table of this type, UTF-8 text.
constexpr char kStringResourceType[] = "STRING";
// The string resource; empty when there is none.
std::string LoadResourceString(int id);
// The string resource's second line when it has one, else the whole text.
std::string LoadResourcePrompt(int id);

POINT ScreenToClientPoint(HWND window, POINT screen);

// The font of labels in 3D views: the icon-title font at 11 pixels, normal weight, default
// character set, TrueType only, variable pitch of the Swiss family. Computed once per process.
void GetDefaultLabelFont(LOGFONTA* font);

// The bytes summed as unsigned values, modulo 2^32: the checksum of stored chunks.
uint32_t ByteSum(const BYTE* data, size_t length);

// Reads one stored field of fieldSize bytes at the cursor: false, nothing copied, when the cursor
// is null, the field is shorter than requiredSize or reaches past end; otherwise copies
// min(capacity, fieldSize) bytes and moves the cursor past the whole field.
bool ReadField(void* destination, const BYTE** cursor, const BYTE* end, DWORD fieldSize, DWORD requiredSize,
               DWORD capacity);

// Holds one library handle or interface object and releases it through its own Release; it adds
// no reference when it takes a pointer.
template <class Handle> class LibHandleHolder {
public:
    void Set(Handle* handle) { held_ = handle; }
    Handle* Get() const { return held_; }
    // 0 when empty; otherwise the result of the handle's Release, and the holder is empty.
    int ReleaseLibHandle() {
        if (!held_) return 0;
        Handle* handle = held_;
        held_ = nullptr;
        if constexpr (std::is_void_v<decltype(handle->Release())>) {
            handle->Release();
            return 0;
        } else {
            return static_cast<int>(handle->Release());
        }
    }

private:
    Handle* held_ = nullptr;
};
