// Defaults and presets of the encoder's options.
#include "formats/p3d/codec/p3d_write_params.h"

// Zeroing first leaves `valid` at 0 and the pointers null, so a field that has a bit in `valid` is
// not marked as applying until the caller sets that bit, even where a default is filled in here.
HRESULT InitP3DWriteParams(P3DWriteParams* params) {
    if (!params) return E_FAIL;
    *params = {};
    params->XYZBitCnt = kP3DDefaultXYZBitCnt;
    params->BlendWBitCnt = kP3DDefaultBlendWBitCnt;
    params->UVBitCnt = kP3DDefaultUVBitCnt;
    params->jpegCompression = kP3DDefaultJpegCompression;
    params->geoSizeIncThreshold = kP3DDefaultGeoSizeIncThreshold;
    params->SharpEdgeThreshold = kP3DDefaultSharpEdgeThreshold;
    params->maxTextureWidth = kP3DDefaultMaxTextureWidth;
    params->maxTextureHeight = kP3DDefaultMaxTextureHeight;
    params->maxTextureRecordSize = kP3DDefaultMaxTextureRecordSize;
    params->StoreDropOutOpt = 1;
    return S_OK;
}

// Each record starts from the full defaults, so the two differ just in the bit counts and
// jpegCompression; limits and thresholds are equal in both. A null side is skipped.
HRESULT InitP3DWriteParamPresets(P3DWriteParams* lower, P3DWriteParams* upper) {
    if (!lower && !upper) return E_FAIL;
    if (lower) {
        if (FAILED(InitP3DWriteParams(lower))) return E_FAIL;
        lower->XYZBitCnt = lower->BlendWBitCnt = lower->UVBitCnt = kP3DLowerBitCnt;
        lower->jpegCompression = kP3DLowerJpegCompression;
    }
    if (upper) {
        if (FAILED(InitP3DWriteParams(upper))) return E_FAIL;
        upper->XYZBitCnt = upper->BlendWBitCnt = upper->UVBitCnt = kP3DUpperBitCnt;
        upper->jpegCompression = kP3DUpperJpegCompression;
    }
    return S_OK;
}
