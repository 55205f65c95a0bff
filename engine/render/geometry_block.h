// Geometry block assembly: a model's geometry as it lies on the engine's main device, packed into
// one "QPGY" geometry container (64-byte header, the model's 28-byte points, one length-prefixed
// encoded stream per mesh section) for the object file and model blob writers.
#pragma once

#include "platform/win32/base.h"

class Model_;

// Encodes every section of the model with the section encoder (bit counts of 0 take the encoder's
// defaults; untexturedSubsets stores no texture coordinates for parts whose material has no
// colour texture) and assembles the container; creaseAngle is stored in the header for the
// reader. A section without a Direct3D mesh is stored with length 0. The drop-out data (each
// section's second stream as u32 length and bytes) is made only when both of its outputs are
// given. Outputs are new[] arrays the caller frees with delete[]; every output is cleared first.
// E_INVALIDARG for a null model or block output; E_FAIL for a model without sections; a section
// the encoder cannot code fails the whole call with the encoder's result and no output.
HRESULT EncodeGeometryBlock(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                            BOOL untexturedSubsets, float creaseAngle, BYTE** block, DWORD* blockSize,
                            BYTE** dropOut, DWORD* dropOutSize);
