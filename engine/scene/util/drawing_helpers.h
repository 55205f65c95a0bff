// Matrix and GDI+ drawing helpers of the converter line: matrix inversion with an identity short
// cut, a shared identity matrix, and checkerboard backgrounds.
#pragma once

#include "engine/scene/util/image_codecs.h"
#include "platform/d3dx9/d3dx9math.h"

// The identity when the input is exactly the identity, else D3DXMatrixInverse (null for a singular
// matrix, the output untouched).
D3DXMATRIX* InvertMatrix(D3DXMATRIX* out, const D3DXMATRIX* in);
// One identity matrix shared by every caller, built on first use.
const D3DXMATRIX& IdentityMatrix();

// Fills (0, 0, width, height) with a tiled 2 x 2-cell pattern: cells (0, 0) and (1, 1) in the
// second colour (default 0xFF808080), the others in the first (default 0xFFFFFFFF). A failed draw
// leaves its status in the graphics; sizes of 0 or less draw nothing.
void FillCheckerboard(Gdiplus::Graphics& graphics, INT width, INT height, INT cellSize,
                      const Gdiplus::Color* first, const Gdiplus::Color* second);
// The same over the whole image of the holder, through a graphics on the image.
void FillImageCheckerboard(Gdiplus::CqpImageWrapper& image, INT cellSize, const Gdiplus::Color* first,
                           const Gdiplus::Color* second);
