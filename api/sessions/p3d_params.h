// The object file write parameters as the converter keeps them: the encoder's record.
#pragma once

#include "formats/p3d/codec/p3d_write_params.h"

using P3DParams = P3DWriteParams;

// Clears the record and sets the encoder's defaults; E_FAIL for null.
inline HRESULT InitP3DParams(P3DParams* params) {
    return InitP3DWriteParams(params);
}
