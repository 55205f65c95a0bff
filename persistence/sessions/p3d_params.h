// The object file write parameters as the converter keeps them.
//
// The field names are the encoder's own; the converter stores thirteen of them in its profile and
// leaves the others at the encoder's defaults.
#pragma once

#include "platform/win32/base.h"

struct P3DParams {
    int32_t XYZBitCnt = 0;
    int32_t BlendWBitCnt = 0;
    int32_t UVBitCnt = 0;
    BYTE IgnoreUntexturedUVs = 0;
    BYTE NonLocalDrivePathsAbs = 0;
    BYTE FavorSmallSize = 0;
    float jpegCompression = 0;
    float geoSizeIncThreshold = 0;
    float SharpEdgeThreshold = 0;
    int32_t SharpEdgeOpt = 0;
    uint32_t valid = 0;
    int32_t TextureHideOpts = 0;
    int32_t maxTextureWidth = 0;
    int32_t maxTextureHeight = 0;
    int32_t maxTextureRecordSize = 0;
    BYTE StoreDropOutOpt = 0;
    BYTE UseJpeg2000 = 0;
};

// The encoder's defaults.
constexpr int32_t kDefaultXYZBitCnt = 12;
constexpr int32_t kDefaultBlendWBitCnt = 10;
constexpr int32_t kDefaultUVBitCnt = 10;
constexpr float kDefaultJpegCompression = 0.1f;
constexpr float kDefaultGeoSizeIncThreshold = 3.0f;
constexpr float kDefaultSharpEdgeThreshold = 0.5235988f; // 30 degrees
constexpr int32_t kDefaultMaxTextureSide = 1024;
constexpr int32_t kDefaultMaxTextureRecordSize = 204800;

// Clears the record and sets the encoder's defaults; E_FAIL for null.
HRESULT InitP3DParams(P3DParams* params);
