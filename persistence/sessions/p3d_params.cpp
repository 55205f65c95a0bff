/*
 * Gives a write-parameter record its starting values: everything is zeroed first, then the ten
 * fields whose default is not zero are set.
 */
#include "persistence/sessions/p3d_params.h"

HRESULT InitP3DParams(P3DParams* params) {
    if (!params) return E_FAIL;
    *params = P3DParams{};
    // These follow the clearing, which would otherwise wipe them.
    params->XYZBitCnt = kDefaultXYZBitCnt;
    params->BlendWBitCnt = kDefaultBlendWBitCnt;
    params->UVBitCnt = kDefaultUVBitCnt;
    params->jpegCompression = kDefaultJpegCompression;
    params->geoSizeIncThreshold = kDefaultGeoSizeIncThreshold;
    params->SharpEdgeThreshold = kDefaultSharpEdgeThreshold;
    params->maxTextureWidth = kDefaultMaxTextureSide;
    params->maxTextureHeight = kDefaultMaxTextureSide;
    params->maxTextureRecordSize = kDefaultMaxTextureRecordSize;
    params->StoreDropOutOpt = 1;
    return S_OK;
}
