// Matrix and GDI+ drawing helpers of the converter line: matrix inversion with an identity short
// cut, a shared identity matrix, checkerboard backgrounds, a world-transform saver for painting a
// parent's background behind a child window, and an off-screen canvas in world units.
#pragma once

#include "engine/scene/imaging/image_codecs.h"
#include "platform/d3dx9/d3dx9math.h"

#include <memory>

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

namespace Gdiplus {

// Moves the graphics' origin to the child window's position in the parent's client area, so that
// the parent's background drawn in parent coordinates lands behind the child; the saved world
// transform comes back when the saver ends. Failed calls leave their status in the graphics.
class CqpTransformSaver {
public:
    CqpTransformSaver(Graphics& graphics, HWND child, HWND parent);
    ~CqpTransformSaver();
    CqpTransformSaver(const CqpTransformSaver&) = delete;
    CqpTransformSaver& operator=(const CqpTransformSaver&) = delete;

    Graphics* GetGraphics() const { return graphics_; }

private:
    Graphics* graphics_; // first: shared accessors read it through GetFirstField
    Matrix* saved_;
};

} // namespace Gdiplus

// The name the dialog and control framework knows the saver by: a child lets its parent paint the
// parent's background behind it through one.
using ChildBackgroundTransform = Gdiplus::CqpTransformSaver;

// An off-screen 32-bit ARGB picture of a pixel rectangle whose graphics draws in world units: the
// world rectangle between the two corners (y upwards) is fitted, centred, into the pixel frame
// (the sub-rectangle when given, in the same coordinates as the rectangle, else the rectangle
// itself), then scaled about the world origin by zoom / 1000 (0 counts as 1000). The region is
// the picture's area in world units. Failed GDI+ calls leave their status in the graphics or the
// region; a frame or world rectangle without extent leaves the world transform at the identity.
class TransformedCanvas {
public:
    TransformedCanvas(const RECT& pixels, int zoomPerMille, const Gdiplus::PointF& corner1,
                      const Gdiplus::PointF& corner2, const RECT* subRect = nullptr);
    ~TransformedCanvas();
    TransformedCanvas(const TransformedCanvas&) = delete;
    TransformedCanvas& operator=(const TransformedCanvas&) = delete;

    // Null once the picture has been drawn.
    Gdiplus::Graphics* GetGraphics() const { return graphics_.get(); }
    Gdiplus::Region* GetRegion() const { return region_.get(); }
    // Flushes and ends the drawing, then draws the picture into the target at the pixel rectangle
    // (a failed draw leaves its status in the target).
    void DrawTo(Gdiplus::Graphics& target);

private:
    RECT rect_;
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
    std::unique_ptr<Gdiplus::Region> region_;
};
