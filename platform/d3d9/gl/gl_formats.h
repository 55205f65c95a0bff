// Internal to the OpenGL back end: how each Direct3D 9 surface format is stored in OpenGL.
//
// Texture memory keeps Direct3D's row order (row 0 is the top row), because the back end renders
// upside down in OpenGL's terms; uploads and read-backs therefore copy rows unchanged.
#pragma once

#include "platform/d3d9/d3d9types.h"

#include <GL/glcorearb.h>

namespace platform::d3d9::gl {

enum class Conversion {
    None,       // the CPU bytes are uploaded as they are
    A8R3G3B2,   // to B8G8R8A8
    A4L4,       // to L8A8
    L6V5U5,     // to signed U8V8L8 (L unsigned / 2) and 127
    X8L8V8U8,   // to signed U8V8L8 (L unsigned / 2) and 127
    Unsupported // no GL form: the texture reads as transparent black
};

struct GlFormat {
    GLenum internal = 0; // sized internal format
    GLenum format = 0;   // pixel transfer format (uncompressed) of the converted bytes
    GLenum type = 0;     // pixel transfer type
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool compressed = false;
    bool depth = false;
    bool stencil = false;
    bool hasAlpha = true; // false: render targets keep alpha at one (X formats)
    UINT uploadBytes = 0; // bytes per pixel of the converted upload rows (uncompressed)
    Conversion conversion = Conversion::None;
};

// The GL storage of a format; Unsupported (internal RGBA8) for formats without one.
const GlFormat& GlFormatOf(D3DFORMAT format);

// Converts one row of width pixels into the upload layout.
void ConvertRow(Conversion conversion, const BYTE* from, BYTE* to, UINT width);

} // namespace platform::d3d9::gl
