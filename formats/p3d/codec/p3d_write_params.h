// The options of the P3D encoder: bit depths, compression, texture encoding and name hiding, and
// the optional file-level data (viewings, background, information text, light sets and tables).
// A plain record passed by pointer and never kept; `valid` says which fields apply.
#pragma once

#include "engine/render/light_buffer_options.h"
#include "engine/scene/light.h"
#include "engine/scene/records/background_record.h"
#include "platform/win32/base.h"

#include <vector>

class Material_;

// Bits of P3DWriteParams::valid.
constexpr uint32_t kP3DValidXYZBitCnt = 0x1;
constexpr uint32_t kP3DValidBlendWBitCnt = 0x2;
constexpr uint32_t kP3DValidUVBitCnt = 0x4;
constexpr uint32_t kP3DValidJpegCompression = 0x10;
constexpr uint32_t kP3DValidNonLocalDrivePaths = 0x20;
constexpr uint32_t kP3DValidGeoSizeThreshold = 0x40; // with FavorSmallSize 0: the geometry chunk rule
constexpr uint32_t kP3DValidSharpEdge = 0x80;
constexpr uint32_t kP3DValidCurrentViewing = 0x100;
constexpr uint32_t kP3DValidViewings = 0x200;
constexpr uint32_t kP3DValidBackground = 0x4000;
constexpr uint32_t kP3DValidInformation = 0x8000;
constexpr uint32_t kP3DValidLightSets = 0x10000;
constexpr uint32_t kP3DValidLightBufferOptions = 0x20000;
constexpr uint32_t kP3DValidValueList = 0x40000;
constexpr uint32_t kP3DValidStoreDropOut = 0x80000;
constexpr uint32_t kP3DValidJpeg2000 = 0x100000;

// Bits of P3DWriteParams::viewingForm.
constexpr uint32_t kP3DViewingForm60 = 0x1;     // sub-record 281 instead of 273
constexpr uint32_t kP3DViewingPlainNames = 0x2; // names without the language tag

// Defaults.
constexpr int32_t kP3DDefaultXYZBitCnt = 12;
constexpr int32_t kP3DDefaultBlendWBitCnt = 10;
constexpr int32_t kP3DDefaultUVBitCnt = 10;
constexpr float kP3DDefaultJpegCompression = 0.1f;
constexpr float kP3DDefaultGeoSizeIncThreshold = 3.0f;
constexpr float kP3DDefaultSharpEdgeThreshold = 0.5235988f; // pi / 6
constexpr int32_t kP3DDefaultMaxTextureWidth = 1024;
constexpr int32_t kP3DDefaultMaxTextureHeight = 1024;
constexpr int32_t kP3DDefaultMaxTextureRecordSize = 204800;
constexpr float kP3DLowerJpegCompression = 0.0001f;
constexpr float kP3DUpperJpegCompression = 1.0f; // and above: lossless JPEG-2000
constexpr int32_t kP3DLowerBitCnt = 4;
constexpr int32_t kP3DUpperBitCnt = 16;

// The caller's current viewing.
struct P3DCurrentViewingParams {
    float eye[3];
    float target[3];
    BYTE callerBytes[12]; // three values of the caller, stored unchanged
    float fieldOfView;    // radians
};

// One entry of the caller's viewing table.
struct P3DViewingEntry {
    const char* name; // may be null
    float eye[3];
    float target[3];
    float up[3];
    float left, right, bottom, top;
    uint32_t unread[4];
    float nearDistance, farDistance;
    uint32_t unread2;
};

// Six texts, a number and two more texts; the sub-record joins the eight texts.
struct P3DInformationTextParams {
    BYTE unread[16];
    const char* texts[6];
    BYTE unread2[8];
    double value;
    const char* moreTexts[2];
};

// Caller entries of the material tables (records 15 and 14): the values are stored unchanged; the
// materials of one table form one material array.
struct P3DTableEntry76 {
    uint32_t values[4];
    Material_* material;
    uint32_t moreValues[14];
    BYTE flags[7];
};
struct P3DTableEntry36 {
    uint32_t values[5];
    Material_* material;
    uint32_t moreValues[3];
    BYTE flags[2];
};

// The caller's object behind the texture callback: consent for oversized textures and the source
// bytes of textures.
class P3DTextureCallback {
public:
    // True: write the texture although it exceeds a limit; false fails the whole encoding.
    virtual bool AcceptOversizeTexture(const char* name, UINT width, UINT height, DWORD recordSize) = 0;
    // True when the caller supplies the bytes of the texture's source file.
    virtual bool GetTextureSourceBytes(const char* loadName, const BYTE** bytes, DWORD* size) = 0;
    // Gives back what GetTextureSourceBytes supplied.
    virtual void FreeTextureSourceBytes(const BYTE* bytes, DWORD size) = 0;

protected:
    ~P3DTextureCallback() = default;
};

class IP3DMatBlobReplaceName;

struct P3DWriteParams {
    int32_t XYZBitCnt;
    int32_t BlendWBitCnt;
    int32_t UVBitCnt;
    BYTE IgnoreUntexturedUVs; // kept with the options; not used
    BYTE NonLocalDrivePathsAbs;
    BYTE FavorSmallSize;
    float jpegCompression;
    float geoSizeIncThreshold;
    float SharpEdgeThreshold;
    int32_t SharpEdgeOpt;
    P3DCurrentViewingParams currentViewing;
    BYTE hasCurrentViewing;
    const char* currentViewingName;
    uint32_t valid;
    int32_t TextureHideOpts; // 0 names unchanged, 1 folders hidden, 2 whole names hidden
    P3DTextureCallback* textureCallback;
    int32_t maxTextureWidth;
    int32_t maxTextureHeight;
    int32_t maxTextureRecordSize;
    int32_t viewingCount;
    const P3DViewingEntry* viewings;
    uint32_t viewingForm;
    const BackgroundDesc* background;
    IP3DMatBlobReplaceName** replacerSlot;
    const P3DInformationTextParams* information;
    const std::vector<LightList>* lightSets;
    const LightBufOptions* lightBufferOptions;
    int32_t lightSetWord;
    int32_t valueCount;
    const uint32_t* values;
    int32_t entry76Count;
    int32_t entry76Value;
    const P3DTableEntry76* entries76;
    int32_t entry36Count;
    const P3DTableEntry36* entries36;
    BYTE StoreDropOutOpt;
    BYTE jpeg2000;
};

// Zeroes the record and sets the defaults; E_FAIL for null.
HRESULT InitP3DWriteParams(P3DWriteParams* params);
// The ranges of the option pages: defaults, then bit counts 4 (16) and jpegCompression 0.0001 (1.0)
// in the lower (upper) record. Either may be null; E_FAIL when both are.
HRESULT InitP3DWriteParamPresets(P3DWriteParams* lower, P3DWriteParams* upper);
