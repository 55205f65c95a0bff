// The description of a scene background and its serialised forms: the 172-byte "QVBG" record that
// object files carry, and the older settings record (model data records of type 279) that the
// viewer turns into a description. Plain data, usable without an engine instance.
#pragma once

#include "platform/d3d9/d3d9types.h"

#include <string>

class Material_;
class Texture_;

// Background kinds.
constexpr int32_t kBackgroundColor = 0;            // the clear colour only
constexpr int32_t kBackgroundGradient = 1;         // gradient sky and ground on a sphere
constexpr int32_t kBackgroundPicture = 2;          // a flat picture
constexpr int32_t kBackgroundSphere = 3;           // a textured sphere
constexpr int32_t kBackgroundCylinder = 4;         // a textured cylinder (panorama)
constexpr int32_t kBackgroundCube = 5;             // a textured cube, one texture per side
constexpr int32_t kBackgroundPictureMirror = 1002; // flat picture modes of a texture-matrix projection
constexpr int32_t kBackgroundPictureWrap = 1003;
constexpr int32_t kBackgroundPictureOffset = 1004;
// Kinds of the settings record, read as 0 and 1.
constexpr int32_t kBackgroundSettingsBase = 1000;
constexpr int32_t kBackgroundSettingsColor = 1000;
constexpr int32_t kBackgroundSettingsGradient = 1001;

// Whether the kind shows a flat picture (kind 2 and the picture modes).
constexpr bool IsFlatBackgroundKind(int32_t kind) {
    return kind == kBackgroundPicture ||
           (kind >= kBackgroundPictureMirror && kind <= kBackgroundPictureOffset);
}

// A flat object drawn over the viewport; the rectangle is in viewport pixels, y downwards.
struct OverlayItem {
    float x0, x1, y0, y1;
    Material_* material;
};

struct BackgroundDesc {
    int32_t kind;
    // A: clear colour and zenith; B: sky at the horizon; C: ground at the horizon; D: nadir.
    D3DCOLORVALUE colorA, colorB, colorC, colorD;
    uint32_t textureCount;
    Texture_** textures;      // the background takes references of its own
    float zOffset;            // along z, times the geometry scale
    float rotation;           // radians about z
    float angle;              // vertical opening of the cylinder and of a perspective picture
    float pictureAngle;       // flat kinds: 0 fills the view, else the angle the picture spreads over
    BYTE stretch;             // kind 2: fill the view whatever the picture's aspect
    BYTE useTextureRect;      // kind 2: only the texture rectangle
    float textureRect[4];     // u min, u max, v min, v max
    Texture_* overlayPicture; // drawn at its own pixel size; the background takes a reference
    int32_t overlayPictureX;  // lower left corner from the viewport's left and bottom edges
    int32_t overlayPictureY;
    BYTE textureMatrixMode; // picture modes: projection by texture matrix
    int32_t pictureOffsetU; // added to the texture translation of kind 1004
    int32_t pictureOffsetV;
    uint32_t backgroundOverlayCount;
    OverlayItem* backgroundOverlays;
    uint32_t foregroundOverlayCount;
    OverlayItem* foregroundOverlays;
};

constexpr BYTE kBackgroundRecordMagic[4] = {'Q', 'V', 'B', 'G'};
constexpr DWORD kBackgroundRecordSize = 172;
// The settings record: the fields up to the texture flag at 92; the texture name follows at 96.
constexpr DWORD kBackgroundSettingsMinSize = 96;

// What a background record says beyond the description: it counts the textures and tells whether
// there is an overlay picture; the textures themselves are named elsewhere.
struct BackgroundRecordInfo {
    uint32_t textureCount;
    BYTE hasOverlayPicture;
    DWORD size; // the record's size field: the bytes it takes
};

// The defaults: a gradient sphere from blue sky to green ground; E_INVALIDARG for null.
HRESULT InitBackgroundDesc(BackgroundDesc* desc);
// The 172-byte record in a new[] buffer that the caller deletes. E_INVALIDARG for a null
// description or record pointer, and (after the record pointer was set to null) for a null size.
// Only the counts of the description's pointers are read.
HRESULT CreateBackgroundRecord(const BackgroundDesc* desc, BYTE** record, DWORD* size);
// Reads a record from the start of size bytes into a description without textures, overlay picture
// or overlays (their counts are 0), and the record's counts into info. E_INVALIDARG for null
// arguments; E_FAIL when the data do not begin with the magic or the record is shorter than 172
// bytes or reaches past the data.
HRESULT DecodeBackgroundRecord(const BYTE* data, DWORD size, BackgroundDesc* desc,
                               BackgroundRecordInfo* info);
// Reads a settings record (type 279) into a description without textures, and the name of its
// texture (empty when it names none; it ends at the first zero byte or at the end of the record).
// E_FAIL for a null record or description or a record of fewer than 96 bytes; textureName may be
// null.
HRESULT ReadBackgroundSettingsRecord(const BYTE* record, DWORD size, BackgroundDesc* desc,
                                     std::string* textureName);
