// The background description's defaults, its record and the settings record.
#include "engine/scene/records/background_record.h"

#include "engine/scene/records/scene_record_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

using scene_records::RecordReader;
using scene_records::RecordWriter;

namespace {

constexpr float kDefaultOpeningAngle = 1.0471976f; // 60 degrees
// Zero tail of the background record. The written fields take 132 bytes: 12 for magic, size and
// kind, 64 for four colours, 20 for the texture count and four floats, 2 flag bytes, 16 for the
// rectangle, 2 more bytes and 16 for four integers.
constexpr DWORD kRecordReservedBytes = 40;

D3DCOLORVALUE Rgb255(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            1.0f};
}

// Offsets of the settings record.
constexpr size_t kSettingsColorA = 4;
// Colours take 12 bytes each, three floats without alpha. Colour A has two places, and the
// record's kind decides which one is read.
constexpr size_t kSettingsGradientColorA = 28;
constexpr size_t kSettingsColorB = 16;
constexpr size_t kSettingsColorD = 40;
constexpr size_t kSettingsColorC = 52;
constexpr size_t kSettingsPictureAngle = 64;
constexpr size_t kSettingsZOffset = 72;
constexpr size_t kSettingsHasTexture = 92;
constexpr size_t kSettingsTextureName = 96;

// Red, green and blue from the offset, alpha 1, brought into 0 to 1 by the largest channel.
D3DCOLORVALUE SettingsColor(RecordReader& r, size_t offset) {
    r.Seek(offset);
    D3DCOLORVALUE c;
    c.r = r.F32();
    c.g = r.F32();
    c.b = r.F32();
    c.a = 1.0f;
    // A channel that is no number does not decide.
    const float largest = std::max({0.0f, c.r, c.g, c.b});
    // Starting from 0.0f keeps largest a number, since comparisons with NaN are false. Dividing
    // all three channels by it keeps their ratios: (2, 1, 0.5) becomes (1, 0.5, 0.25). Colours
    // whose largest channel is at most 1 stay as read.
    if (largest > 1.0f) {
        c.r /= largest;
        c.g /= largest;
        c.b /= largest;
    }
    return c;
}

} // namespace

// The value-initialisation clears every pointer and count, so only nonzero defaults and the
// texture rectangle are set below.
HRESULT InitBackgroundDesc(BackgroundDesc* desc) {
    if (!desc) return E_INVALIDARG;
    *desc = BackgroundDesc{};
    desc->kind = kBackgroundGradient;
    desc->colorA = Rgb255(26, 102, 255);
    desc->colorB = Rgb255(202, 218, 251);
    desc->colorC = Rgb255(21, 74, 0);
    desc->colorD = Rgb255(60, 214, 0);
    desc->angle = kDefaultOpeningAngle;
    desc->stretch = 1;
    // The whole picture, in the order u min, u max, v min, v max.
    desc->textureRect[0] = 0.0f;
    desc->textureRect[1] = 1.0f;
    desc->textureRect[2] = 0.0f;
    desc->textureRect[3] = 1.0f;
    return S_OK;
}

HRESULT CreateBackgroundRecord(const BackgroundDesc* desc, BYTE** record, DWORD* size) {
    if (!desc || !record) return E_INVALIDARG;
    *record = nullptr;
    // Tested after the record pointer is cleared, so from here on a failing call leaves the caller
    // with null and not a stale buffer.
    if (!size) return E_INVALIDARG;
    // The trailing parentheses zero the buffer, which is what fills the reserved tail; nothrow
    // turns a failed allocation into a return code.
    auto* out = new (std::nothrow) BYTE[kBackgroundRecordSize]();
    if (!out) return E_OUTOFMEMORY;
    RecordWriter w(out);
    // The order and width of these writes are the file format. DecodeBackgroundRecord reads the
    // same sequence, so the two must change together.
    w.Bytes(kBackgroundRecordMagic, sizeof kBackgroundRecordMagic);
    w.U32(kBackgroundRecordSize);
    w.I32(desc->kind);
    w.Color(desc->colorA);
    w.Color(desc->colorB);
    w.Color(desc->colorC);
    w.Color(desc->colorD);
    w.U32(desc->textureCount);
    w.F32(desc->zOffset);
    w.F32(desc->rotation);
    w.F32(desc->angle);
    w.F32(desc->pictureAngle);
    w.U8(desc->stretch);
    w.U8(desc->useTextureRect);
    for (float v : desc->textureRect)
        w.F32(v);
    w.U8(desc->textureMatrixMode);
    // Only the presence of the overlay picture is stored, as 0 or 1, never the pointer.
    w.U8(desc->overlayPicture ? 1 : 0);
    w.I32(desc->overlayPictureX);
    w.I32(desc->overlayPictureY);
    w.I32(desc->pictureOffsetU);
    w.I32(desc->pictureOffsetV);
    // The rest stays zero.
    static_assert(kBackgroundRecordSize - kRecordReservedBytes == 132);
    *record = out;
    *size = kBackgroundRecordSize;
    return S_OK;
}

HRESULT DecodeBackgroundRecord(const BYTE* data, DWORD size, BackgroundDesc* desc,
                               BackgroundRecordInfo* info) {
    if (!data || !desc || !info) return E_INVALIDARG;
    RecordReader r(data, size);
    BYTE magic[4];
    r.Bytes(magic, sizeof magic);
    const uint32_t recordSize = r.U32();
    // A record may be longer than 172 bytes, and its extra bytes are ignored: a size field of 200
    // passes if at least 200 bytes are given. The field is returned in info, so a caller can step
    // over the whole record.
    if (!r.Ok() || std::memcmp(magic, kBackgroundRecordMagic, sizeof magic) != 0 ||
        recordSize < kBackgroundRecordSize || recordSize > size)
        return E_FAIL;

    // Decoding goes into a local, so a failure leaves the caller's description and info untouched.
    BackgroundDesc d{};
    d.kind = r.I32();
    d.colorA = r.Color();
    d.colorB = r.Color();
    d.colorC = r.Color();
    d.colorD = r.Color();
    // Kept out of the description, whose textures pointer stays null; a nonzero count there would
    // promise an array that does not exist.
    const uint32_t textureCount = r.U32();
    d.zOffset = r.F32();
    d.rotation = r.F32();
    d.angle = r.F32();
    d.pictureAngle = r.F32();
    d.stretch = r.U8();
    d.useTextureRect = r.U8();
    for (float& v : d.textureRect)
        v = r.F32();
    d.textureMatrixMode = r.U8();
    const BYTE hasOverlayPicture = r.U8();
    d.overlayPictureX = r.I32();
    d.overlayPictureY = r.I32();
    d.pictureOffsetU = r.I32();
    d.pictureOffsetV = r.I32();
    if (!r.Ok()) return E_FAIL;
    *desc = d;
    *info = {textureCount, hasOverlayPicture, recordSize};
    return S_OK;
}

HRESULT ReadBackgroundSettingsRecord(const BYTE* record, DWORD size, BackgroundDesc* desc,
                                     std::string* textureName) {
    // The minimum of 96 bytes covers every fixed field, the last being the four-byte texture flag
    // at 92. Only the name can be cut short or absent.
    if (!record || !desc || size < kBackgroundSettingsMinSize) return E_FAIL;
    RecordReader r(record, size);
    BackgroundDesc d{};
    // The record has no opening angle, stretch flag or texture rectangle, so these keep their
    // defaults.
    InitBackgroundDesc(&d);
    // Wraps instead of overflowing for kinds no writer makes.
    d.kind = static_cast<int32_t>(r.U32() + static_cast<uint32_t>(kBackgroundSettingsBase));
    // The kind now has the base added: a stored 1 becomes 1001 and takes colour A from offset 28,
    // while other kinds take it from 4.
    d.colorA =
        SettingsColor(r, d.kind == kBackgroundSettingsGradient ? kSettingsGradientColorA : kSettingsColorA);
    d.colorB = SettingsColor(r, kSettingsColorB);
    d.colorC = SettingsColor(r, kSettingsColorC);
    d.colorD = SettingsColor(r, kSettingsColorD);
    r.Seek(kSettingsPictureAngle);
    d.pictureAngle = r.F32();
    r.Seek(kSettingsZOffset);
    d.zOffset = r.F32();
    // Reached by a stored kind of 4, as 4 + 1000 is 1004.
    if (d.kind == kBackgroundPictureOffset) d.textureMatrixMode = 1;
    r.Seek(kSettingsHasTexture);
    const uint32_t hasTexture = r.U32();
    if (textureName) {
        // Cleared even when the flag is 0, so a name left from an earlier call does not survive.
        textureName->clear();
        if (hasTexture != 0) {
            r.Seek(kSettingsTextureName);
            *textureName = r.TextUpToEnd();
        }
    }
    *desc = d;
    return S_OK;
}
