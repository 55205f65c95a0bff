// Light textures of planar parts: the hidden window a light buffer renders into, the projection
// that lays a part onto its own light texture (and writes the second texture coordinates of its
// vertices), and the tinted full-target draw with which light textures are accumulated.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/user32/user32.h"

#include <cstdint>

class Object_;
class View_;
struct PartLightBuffer;

// The render target window of a light buffer: a hidden pop-up of the given size, titled
// "LIGTHBUFFER" (so spelled), never shown.
class CQVBackBWnd {
public:
    CQVBackBWnd(int32_t width, int32_t height);
    virtual ~CQVBackBWnd(); // destroys the window
    CQVBackBWnd(const CQVBackBWnd&) = delete;
    CQVBackBWnd& operator=(const CQVBackBWnd&) = delete;

    HWND Window() const { return window_; } // null when both creations failed
    int32_t width;
    int32_t height;

private:
    HWND window_ = nullptr;
};

constexpr char kLightBufferWindowTitle[] = "LIGTHBUFFER";

// Texel size of a light texture in model units, by quality kind (any other kind: 0.015).
float LightTexelSize(int32_t kind);
// Texels on one axis for a world length: powers of two from 2, 512 from 513 texels, 1024 above
// 3000; then 512 when the result is above the limit.
UINT LightTextureSize(float worldLength, int32_t kind, uint32_t limit);

// Lays the object's part onto the unit box of its light texture: fills the record's four
// matrices, width and height, gives it its plane view (one reference, replacing the one it held;
// the orthographic view straight down the part's normal onto its rectangle) and writes every
// vertex of the part's triangles u2 = x and v2 = 1 - y of its position in the unit box. vertices
// and indices are the locked vertex buffer (stride bytes per vertex, the 40-byte model vertex) and
// 16-bit index buffer of the part's section. False (nothing written) for a part not below the
// model's part count, a null argument, or a part whose extent is shorter than 0.001.
bool ProjectPartToLightBuffer(Object_& object, int32_t part, int32_t kind, UINT stride, BYTE* vertices,
                              const uint16_t* indices, PartLightBuffer& record);

// Draws the texture, tinted by the colour (red, green, blue), over (0, 0, width, height) of the
// render target with the depth-stencil surface; added to what is there with additive set,
// replacing it otherwise. False when the main device is lost or the quad's buffer fails.
bool DrawLightTextureQuad(IDirect3DSurface9* renderTarget, IDirect3DSurface9* depthStencil,
                          IDirect3DBaseTexture9* texture, const float color[3], UINT width, UINT height,
                          BOOL additive);
