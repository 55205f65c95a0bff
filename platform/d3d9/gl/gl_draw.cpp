// The OpenGL back end: draw calls. Device states map onto GL state, the pipeline key and the
// uniform array of the generated fixed-function shaders.
#include "platform/d3d9/gl/gl_backend.h"

#include "platform/d3d9/draw_rules.h"
#include "platform/d3d9/vertex_format.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform::d3d9::gl {
namespace {

// Turns one D3D9 fixed-function draw into GL calls. Draw binds the targets, loads the vertex
// layout into the one vertex array object, and collects everything that affects shader code in a
// PipelineKey, which picks a cached or newly generated program. Numeric state such as matrices,
// lights and fog goes into one flat uniform array, while blending, depth, stencil and rasteriser
// states are set on GL directly. The key and the uniforms are built from the same DeviceState and
// must agree, above all on the number and order of the lights. Layouts, programs and samplers are
// cached in the backend, so repeated draws mostly compare and look up.
constexpr GLenum kMaxAnisotropy = 0x84FE; // GL_TEXTURE_MAX_ANISOTROPY

// Float-valued states (fog range, depth bias, point size, bump matrix) are stored as the bit
// pattern of a float in a DWORD, so they are reinterpreted here and not converted.
float F(DWORD bits) {
    return std::bit_cast<float>(bits);
}

// D3DCOLOR is packed as 0xAARRGGBB and comes out as r, g, b, a in 0..1. For example 0x80FF0000
// gives 1, 0, 0, 0.502.
void Colour(D3DCOLOR c, float* out) {
    out[0] = static_cast<float>((c >> 16) & 0xff) / 255.f;
    out[1] = static_cast<float>((c >> 8) & 0xff) / 255.f;
    out[2] = static_cast<float>(c & 0xff) / 255.f;
    out[3] = static_cast<float>(c >> 24) / 255.f;
}

// A slot is four floats, so slot n starts at u[4 * n]. Components that are not passed are written
// as 0, which overwrites whatever the slot held.
void Put(float* u, int slot, float x, float y = 0, float z = 0, float w = 0) {
    u[4 * slot] = x, u[4 * slot + 1] = y, u[4 * slot + 2] = z, u[4 * slot + 3] = w;
}
void Put(float* u, int slot, const D3DCOLORVALUE& c) {
    Put(u, slot, c.r, c.g, c.b, c.a);
}
// Fills four consecutive slots, with row i of the D3D matrix in slot + i.
void Put(float* u, int slot, const D3DMATRIX& m) {
    std::memcpy(u + 4 * slot, &m, sizeof m);
}

// D3D transforms row vectors, so the product applies a first and b second: world times view takes
// object space to camera space. Sums run in double to keep rounding error out of long matrix
// chains.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += static_cast<double>(a.m[i][k]) * b.m[k][j];
            r.m[i][j] = static_cast<float>(s);
        }
    return r;
}

// The inverse of the upper 3 x 3 of the world-view matrix (the identity for a singular one).
// Normals go through its transpose: column c of the GLSL normal matrix is (inv[0][c], inv[1][c],
// inv[2][c]).
void NormalInverse(const D3DMATRIX& worldView, double inv[3][3]) {
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The result starts as the identity so that the early return for a zero determinant
            // leaves a usable matrix.
            a[i][j] = worldView.m[i][j];
            inv[i][j] = i == j ? 1 : 0;
        }
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (det == 0) return;
    // Cofactors over the determinant. A world-view matrix that scales by 2 has det 8 and gives
    // inv[0][0] = 4 / 8 = 0.5, so normals shrink by the factor that positions grow.
    inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
}

// The scale s when the normal matrix is s times a rotation (its columns orthogonal and of one
// length, to float precision), else 0. Only then does normalising the turned normal equal
// normalising the vertex's own and dividing by s.
double RotationScale(const double inv[3][3]) {
    // g holds the dot products of the columns of inv. For a scaled rotation it is t on the
    // diagonal and 0 elsewhere, where t is the squared scale. A uniform world scale of 2 gives inv
    // = 0.5 I, t = 0.25 and the result 0.5; a scale of (2, 1, 1) gives diagonal 0.25, 1, 1 and the
    // result 0.
    double g[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            g[i][j] = inv[0][i] * inv[0][j] + inv[1][i] * inv[1][j] + inv[2][i] * inv[2][j];
    const double t = (g[0][0] + g[1][1] + g[2][2]) / 3, eps = 1e-6 * t;
    // Written as a negation so that a NaN on the diagonal also returns 0 and does not pass the
    // comparisons below.
    if (!(t > 0)) return 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::abs(g[i][j] - (i == j ? t : 0)) > eps) return 0;
    return std::sqrt(t);
}

// Triangle lists, and values outside the enumeration, take the default.
GLenum Mode(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// D3DCMP_NEVER..ALWAYS are in GL's order.
GLenum Compare(DWORD f) {
    // The two enumerations differ by a constant: D3DCMP_LESSEQUAL (4) gives GL_NEVER + 3, which is
    // GL_LEQUAL. Values out of range, 0 included, always pass.
    return f >= D3DCMP_NEVER && f <= D3DCMP_ALWAYS ? GL_NEVER + (f - 1) : GL_ALWAYS;
}

// The names cross over between the APIs: D3D's INCR wraps and its INCRSAT saturates, while GL's
// INCR saturates and INCR_WRAP wraps. Unknown values keep the stencil as it is.
GLenum StencilOp(DWORD op) {
    switch (op) {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

// D3DBLEND_ONE has no case of its own and shares the default with unknown values. The BOTH* values
// are not factors and must go through BlendPair.
GLenum BlendFactor(DWORD b) {
    switch (b) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

// Source and destination factors; the BOTH* values set both from the source value.
void BlendPair(DWORD src, DWORD dst, GLenum& s, GLenum& d) {
    if (src == D3DBLEND_BOTHSRCALPHA) {
        s = GL_SRC_ALPHA, d = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        s = GL_ONE_MINUS_SRC_ALPHA, d = GL_SRC_ALPHA;
    } else {
        s = BlendFactor(src), d = BlendFactor(dst);
    }
}

// D3DBLENDOP_ADD and unknown values share the default.
GLenum BlendOp(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// D3DTADDRESS_WRAP and unknown values repeat.
GLint Address(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRROR_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

// How GL fetches one vertex element. size is what GL wants, which may be the token GL_BGRA or the
// 4 that packed types demand; components is the number of values the element really carries, which
// Draw puts into the pipeline key.
struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
    int components;
};

// A size of 0 in the result marks a type with no GL equivalent here, and SetupVertexLayout skips
// such elements.
AttributeFormat FormatOf(BYTE type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        return {1, GL_FLOAT, GL_FALSE, 1};
    case D3DDECLTYPE_FLOAT2:
        return {2, GL_FLOAT, GL_FALSE, 2};
    case D3DDECLTYPE_FLOAT3:
        return {3, GL_FLOAT, GL_FALSE, 3};
    case D3DDECLTYPE_FLOAT4:
        return {4, GL_FLOAT, GL_FALSE, 4};
    case D3DDECLTYPE_D3DCOLOR:
        // A D3DCOLOR lies in memory as b, g, r, a. GL_BGRA makes GL swap it into r, g, b, a, and
        // GL allows that token only with normalised data.
        return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4};
    case D3DDECLTYPE_UBYTE4:
        return {4, GL_UNSIGNED_BYTE, GL_FALSE, 4};
    case D3DDECLTYPE_SHORT2:
        return {2, GL_SHORT, GL_FALSE, 2};
    case D3DDECLTYPE_SHORT4:
        return {4, GL_SHORT, GL_FALSE, 4};
    case D3DDECLTYPE_UBYTE4N:
        return {4, GL_UNSIGNED_BYTE, GL_TRUE, 4};
    case D3DDECLTYPE_SHORT2N:
        return {2, GL_SHORT, GL_TRUE, 2};
    case D3DDECLTYPE_SHORT4N:
        return {4, GL_SHORT, GL_TRUE, 4};
    case D3DDECLTYPE_USHORT2N:
        return {2, GL_UNSIGNED_SHORT, GL_TRUE, 2};
    case D3DDECLTYPE_USHORT4N:
        return {4, GL_UNSIGNED_SHORT, GL_TRUE, 4};
    case D3DDECLTYPE_UDEC3:
        // GL takes this packed type only with a size of 4, so the two spare bits arrive as a
        // fourth value that components = 3 leaves out.
        return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE, 3};
    case D3DDECLTYPE_DEC3N:
        return {4, GL_INT_2_10_10_10_REV, GL_TRUE, 3};
    case D3DDECLTYPE_FLOAT16_2:
        return {2, GL_HALF_FLOAT, GL_FALSE, 2};
    case D3DDECLTYPE_FLOAT16_4:
        return {4, GL_HALF_FLOAT, GL_FALSE, 4};
    default:
        return {0, 0, GL_FALSE, 0};
    }
}

// Attribute location of an element; -1 for elements the pipeline does not read.
int LocationOf(const D3DVERTEXELEMENT9& e) {
    // Both position usages share one location, since a vertex is either transformed or not.
    // Texture coordinate sets from 8 up are rejected, which also keeps UsageIndex within setSize
    // in Draw.
    switch (e.Usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
        return e.UsageIndex == 0 ? kAttrPosition : -1;
    case D3DDECLUSAGE_NORMAL:
        return e.UsageIndex == 0 ? kAttrNormal : -1;
    case D3DDECLUSAGE_PSIZE:
        return e.UsageIndex == 0 ? kAttrPointSize : -1;
    case D3DDECLUSAGE_COLOR:
        return e.UsageIndex == 0 ? kAttrDiffuse : e.UsageIndex == 1 ? kAttrSpecular : -1;
    case D3DDECLUSAGE_TEXCOORD:
        return e.UsageIndex < 8 ? kAttrTexCoord0 + e.UsageIndex : -1;
    default:
        return -1;
    }
}

// One past the last texture coordinate location, so each location that LocationOf returns is a
// valid index below this.
constexpr int kAttributeCount = kAttrTexCoord0 + 8;

// The rest of the pipeline key from the device's states, after the vertex layout gave its
// attributes: lighting, material sources, fog, the texture stages, alpha test, shading and
// clip planes.
void KeyFromStates(PipelineKey& key, const DrawCall& call, const DeviceState& st, const uint8_t (&setSize)[8],
                   DWORD maxUserClipPlanes) {
    const auto& rs = st.renderStates;
    // Vertices that arrive already transformed are never lit. This needs key.transformed, so the
    // vertex elements must have been walked before.
    key.lighting = rs[D3DRS_LIGHTING] && !key.transformed;
    if (key.lighting)
        for (const auto& [index, slot] : st.lights) {
            // Enabled lights fill the key in the iteration order of st.lights, up to kMaxLights.
            // FillUniforms walks the same container in the same order, so that entry j of
            // lightType describes uniform light j.
            if (!slot.enabled || key.lightCount == kMaxLights) continue;
            key.lightType[key.lightCount++] = static_cast<uint8_t>(slot.light.Type);
        }
    key.points = call.type == D3DPT_POINTLIST;
    key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
    key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
    // Picks where a material colour comes from. A vertex colour counts only if D3DRS_COLORVERTEX
    // is on and the layout really has that colour; otherwise the material stands in, so the shader
    // never depends on a missing attribute.
    const auto source = [&](D3DRENDERSTATETYPE state) {
        if (!rs[D3DRS_COLORVERTEX]) return ColourSource::Material;
        if (rs[state] == D3DMCS_COLOR1 && key.hasDiffuse) return ColourSource::Diffuse;
        if (rs[state] == D3DMCS_COLOR2 && key.hasSpecular) return ColourSource::Specular;
        return ColourSource::Material;
    };
    key.diffuseSource = source(D3DRS_DIFFUSEMATERIALSOURCE);
    key.ambientSource = source(D3DRS_AMBIENTMATERIALSOURCE);
    key.specularSource = source(D3DRS_SPECULARMATERIALSOURCE);
    key.emissiveSource = source(D3DRS_EMISSIVEMATERIALSOURCE);
    if (key.lighting) {
        // Alpha is left out, because only r, g and b can add visible specular light. With black
        // specular on the lights or on the material, the specular term is dropped from the key.
        const auto nonzero = [](const D3DCOLORVALUE& c) { return c.r != 0 || c.g != 0 || c.b != 0; };
        bool lightSpecular = false;
        for (const auto& [index, slot] : st.lights)
            if (slot.enabled && nonzero(slot.light.Specular)) lightSpecular = true;
        // A vertex colour as the source may be anything; the material's is known.
        key.specularLight =
            lightSpecular && (key.specularSource != ColourSource::Material || nonzero(st.material.Specular));
    }
    // Decides whether lighting can run in object space, with the light directions turned once per
    // draw in place of the normal once per vertex. That works for directional lights without
    // specular, and material-only colours let FillUniforms fold the material into the light
    // colours.
    if (key.lighting && key.hasNormal && !key.specularLight) {
        bool object =
            key.diffuseSource == ColourSource::Material && key.ambientSource == ColourSource::Material &&
            key.specularSource == ColourSource::Material && key.emissiveSource == ColourSource::Material;
        for (int j = 0; j < key.lightCount; ++j)
            object = object && key.lightType[j] == D3DLIGHT_DIRECTIONAL;
        // The high word of the index selects generated coordinates. 0 passes a vertex set through
        // and 2 is the camera-space position, neither of which needs a normal; the others need it
        // in camera space, which object lighting would not compute.
        for (int i = 0; i < kMaxStages; ++i) {
            const DWORD gen = st.stageStates[i][D3DTSS_TEXCOORDINDEX] >> 16;
            // Coordinates from the camera-space normal or its reflection
            if (st.textures[i] && gen != 0 && gen != 2) object = false;
        }
        // Without normalising, moving the matrix from the normal to the light gives the same dot
        // product for any matrix. With it, the length of the turned normal must be the same factor
        // for each vertex, which holds only for a uniformly scaled rotation.
        if (object && key.normalizeNormals) {
            double inv[3][3];
            NormalInverse(Multiply(st.transforms[D3DTS_WORLD], st.transforms[D3DTS_VIEW]), inv);
            object = RotationScale(inv) > 0;
        }
        key.objectLighting = object;
    }
    key.fogEnable = rs[D3DRS_FOGENABLE] != 0;
    // The fog details stay zero while fog is off, so draws that differ only in unused fog states
    // share one program.
    if (key.fogEnable) {
        // D3DFOG_LINEAR is the highest mode, and anything above it counts as no fog.
        key.tableFog =
            rs[D3DRS_FOGTABLEMODE] <= D3DFOG_LINEAR ? static_cast<uint8_t>(rs[D3DRS_FOGTABLEMODE]) : 0;
        key.vertexFog =
            rs[D3DRS_FOGVERTEXMODE] <= D3DFOG_LINEAR ? static_cast<uint8_t>(rs[D3DRS_FOGVERTEXMODE]) : 0;
        key.rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0;
        // A perspective projection gives eye-distance fog, any other depth fog, as D3D does.
        key.tableFogW = st.transforms[D3DTS_PROJECTION].m[3][3] == 0.f;
    }
    for (int i = 0; i < kMaxStages; ++i) {
        const auto& ss = st.stageStates[i];
        const DWORD op = ss[D3DTSS_COLOROP];
        // The first disabled or unsupported colour operation ends the cascade, and later stages
        // are ignored even if they are set. With MODULATE, DISABLE, ADD in stages 0 to 2,
        // stageCount ends at 1.
        if (op == D3DTOP_DISABLE || op < D3DTOP_DISABLE || op > D3DTOP_LERP) break;
        StageKey& sk = key.stages[i];
        sk.colourOp = static_cast<uint8_t>(op);
        // The low six bits hold the argument selector and the complement and alpha-replicate
        // modifiers.
        sk.colourArg[0] = static_cast<uint8_t>(ss[D3DTSS_COLORARG0] & 0x3f);
        sk.colourArg[1] = static_cast<uint8_t>(ss[D3DTSS_COLORARG1] & 0x3f);
        sk.colourArg[2] = static_cast<uint8_t>(ss[D3DTSS_COLORARG2] & 0x3f);
        const DWORD alphaOp = ss[D3DTSS_ALPHAOP];
        // Unlike the colour operation, an alpha operation out of range only disables alpha in this
        // stage and does not end the cascade.
        sk.alphaOp = static_cast<uint8_t>(
            alphaOp >= D3DTOP_DISABLE && alphaOp <= D3DTOP_LERP ? alphaOp : DWORD{D3DTOP_DISABLE});
        sk.alphaArg[0] = static_cast<uint8_t>(ss[D3DTSS_ALPHAARG0] & 0x3f);
        sk.alphaArg[1] = static_cast<uint8_t>(ss[D3DTSS_ALPHAARG1] & 0x3f);
        sk.alphaArg[2] = static_cast<uint8_t>(ss[D3DTSS_ALPHAARG2] & 0x3f);
        sk.resultTemp = (ss[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
        sk.texture = st.textures[i] != nullptr;
        // Without a texture the coordinate fields stay zero, so leftover coordinate states do not
        // split the cache into equivalent programs.
        if (sk.texture) {
            const DWORD index = ss[D3DTSS_TEXCOORDINDEX];
            sk.coordSet = static_cast<uint8_t>(index & 7);
            sk.coordGen = static_cast<uint8_t>(std::min<DWORD>(index >> 16, 4));
            // The number of components the vertex supplies for this set, or 0 if the layout has no
            // such set.
            sk.coordSize = setSize[sk.coordSet];
            const DWORD flags = ss[D3DTSS_TEXTURETRANSFORMFLAGS];
            // The count sits in the low byte and the projected flag just above it: D3DTTFF_COUNT3
            // | D3DTTFF_PROJECTED is 259, which gives a count of 3 and projected set.
            sk.transformCount = static_cast<uint8_t>(std::min<DWORD>(flags & 0xff, 4));
            sk.projected = (flags & D3DTTFF_PROJECTED) != 0;
            static const D3DMATRIX kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            // Compared byte by byte, so a matrix holding -0.f does not count as the identity. The
            // matrix values themselves stay out of the key and travel as uniforms.
            sk.identityTransform = sk.transformCount && std::memcmp(&st.transforms[D3DTS_TEXTURE0 + i],
                                                                    &kIdentity, sizeof kIdentity) == 0;
        }
        key.stageCount = static_cast<uint8_t>(i + 1);
    }
    key.specularEnable = rs[D3DRS_SPECULARENABLE] != 0;
    // A test that always passes leaves alphaFunc at 0, the same as a test that is switched off, so
    // both use one program.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER &&
        rs[D3DRS_ALPHAFUNC] < D3DCMP_ALWAYS)
        key.alphaFunc = static_cast<uint8_t>(rs[D3DRS_ALPHAFUNC]);
    key.flatShading = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    // Transformed vertices get no user clip planes. The mask drops bits past the supported count:
    // with 6 planes it is (1 << 6) - 1 = 0x3f.
    if (!key.transformed)
        key.clipPlanes = static_cast<uint8_t>(
            rs[D3DRS_CLIPPLANEENABLE] & ((1u << std::min<DWORD>(kMaxClipPlanes, maxUserClipPlanes)) - 1));
}
} // namespace

// Loads a vertex layout into the vertex array object. Attribute formats persist there, so nothing
// is done when the elements equal the last ones byte for byte; the buffers themselves are attached
// by Draw.
void GlBackend::SetupVertexLayout(const std::vector<D3DVERTEXELEMENT9>& elements) {
    if (layoutValid_ && elements.size() == layout_.size() &&
        std::memcmp(elements.data(), layout_.data(), elements.size() * sizeof(D3DVERTEXELEMENT9)) == 0)
        return;
    const Api& gl = GL();
    // Attributes of the previous layout must go first, or one that the new layout lacks would
    // still be fetched from a stream that may no longer fit.
    for (int i = 0; i < kAttributeCount; ++i)
        gl.DisableVertexArrayAttrib(vao_, static_cast<GLuint>(i));
    bool used[kAttributeCount] = {};
    for (const D3DVERTEXELEMENT9& e : elements) {
        const int location = LocationOf(e);
        const AttributeFormat f = FormatOf(e.Type);
        // The first element to claim a location wins, and later ones with the same location are
        // ignored.
        if (location < 0 || f.size == 0 || used[location]) continue;
        used[location] = true;
        const GLuint l = static_cast<GLuint>(location);
        gl.VertexArrayAttribFormat(vao_, l, f.size, f.type, f.normalized, e.Offset);
        // The binding index is the D3D stream number, which is why Draw can attach the buffer of
        // stream s to binding s without knowing the layout.
        gl.VertexArrayAttribBinding(vao_, l, e.Stream);
        gl.EnableVertexArrayAttrib(vao_, l);
    }
    // Kept as a copy, because the caller's vector may be fvfElements_, which Draw rewrites when
    // the FVF changes.
    layout_ = elements;
    layoutValid_ = true;
}

// Returns the program for a key, generating and linking it on first use, or null if that failed.
// Consecutive draws with the same key skip the hash lookup.
Program* GlBackend::ProgramFor(const PipelineKey& key) {
    if (lastProgram_ && key == lastKey_) return lastProgram_;
    auto [it, inserted] = programs_.try_emplace(key);
    Program& p = it->second;
    if (inserted) {
        const Api& gl = GL();
        const ShaderSources sources = GenerateShaders(key);
        const auto compile = [&](GLenum type, const std::string& text) {
            const GLuint shader = gl.CreateShader(type);
            const char* source = text.c_str();
            gl.ShaderSource(shader, 1, &source, nullptr);
            gl.CompileShader(shader);
            GLint ok = 0;
            gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            // A compile error is only reported here. Linking then fails as well, and that is where
            // the program is given up.
            if (!ok) {
                char log[2048] = {};
                gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
                std::fprintf(stderr, "d3d9 gl: shader does not compile: %s\n%s\n", log, source);
            }
            return shader;
        };
        const GLuint vs = compile(GL_VERTEX_SHADER, sources.vertex);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, sources.fragment);
        p.name = gl.CreateProgram();
        gl.AttachShader(p.name, vs);
        gl.AttachShader(p.name, fs);
        gl.LinkProgram(p.name);
        // Deleting an attached shader only flags it; GL frees it when the program goes.
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        GLint linked = 0;
        gl.GetProgramiv(p.name, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[2048] = {};
            gl.GetProgramInfoLog(p.name, sizeof log, nullptr, log);
            std::fprintf(stderr, "d3d9 gl: program does not link: %s\n", log);
            gl.DeleteProgram(p.name);
            // The entry stays in the map with name 0, so a key that failed once returns null from
            // then on and is not compiled again at each draw.
            p.name = 0;
        } else {
            // All uniforms live in the single array U, so one location and one upload cover
            // everything.
            p.uniforms = gl.GetUniformLocation(p.name, "U");
        }
    }
    if (!p.name) return nullptr;
    lastKey_ = key;
    // Elements of an unordered_map keep their address when it rehashes, so this pointer survives
    // later insertions.
    lastProgram_ = &p;
    return &p;
}

// Returns a GL sampler object for these states, creating one for each distinct combination. The
// key holds only the states read below, and its order must match the key[...] indices used there.
GLuint GlBackend::SamplerFor(const std::array<DWORD, kSamplerStateSlots>& s) {
    const std::array<DWORD, 10> key{s[D3DSAMP_ADDRESSU],     s[D3DSAMP_ADDRESSV],      s[D3DSAMP_ADDRESSW],
                                    s[D3DSAMP_BORDERCOLOR],  s[D3DSAMP_MAGFILTER],     s[D3DSAMP_MINFILTER],
                                    s[D3DSAMP_MIPFILTER],    s[D3DSAMP_MIPMAPLODBIAS], s[D3DSAMP_MAXMIPLEVEL],
                                    s[D3DSAMP_MAXANISOTROPY]};
    auto found = samplers_.find(key);
    if (found != samplers_.end()) return found->second;
    const Api& gl = GL();
    GLuint sampler = 0;
    gl.CreateSamplers(1, &sampler);
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(key[0]));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(key[1]));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, Address(key[2]));
    float border[4];
    Colour(key[3], border);
    gl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    const DWORD mag = key[4], min = key[5], mip = key[6];
    // Anisotropic and higher filter values count as linear, since GL sets anisotropy separately.
    gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    const bool linear = min >= D3DTEXF_LINEAR;
    // With D3DTEXF_NONE as the mip filter this value stands, and GL samples only the base level.
    // Otherwise the first half of the chosen GL name is the filter within a level and the second
    // the one between levels.
    GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
        minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= D3DTEXF_LINEAR)
        minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    gl.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, F(key[7]));
    // D3D's largest level used is GL's smallest level of detail.
    gl.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(key[8]));
    // Clamped to at least 1 because GL rejects a smaller anisotropy.
    if (min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC)
        gl.SamplerParameterf(sampler, kMaxAnisotropy, static_cast<float>(std::max<DWORD>(1, key[9])));
    samplers_.emplace(key, sampler);
    return sampler;
}

// Sets the GL state that needs no shader code. Each feature is explicitly enabled or disabled on
// each call, so nothing left over from an earlier draw leaks in; parameters of a disabled feature
// are left alone.
void GlBackend::ApplyStates(const DeviceState& st, bool hasDepth, bool hasStencil) {
    const Api& gl = GL();
    const auto& rs = st.renderStates;
    const D3DVIEWPORT9& v = st.viewport;
    // The rectangle is passed without flipping y: rows are stored top-down, and FillUniforms
    // negates y in the clip matrix to match.
    gl.Viewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                static_cast<GLsizei>(v.Height));
    gl.DepthRangef(v.MinZ, v.MaxZ);
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        gl.Enable(GL_SCISSOR_TEST);
        // An inverted rectangle becomes an empty one, because GL raises an error for negative
        // sizes.
        gl.Scissor(st.scissor.left, st.scissor.top, std::max<LONG>(0, st.scissor.right - st.scissor.left),
                   std::max<LONG>(0, st.scissor.bottom - st.scissor.top));
    } else {
        gl.Disable(GL_SCISSOR_TEST);
    }
    // With the depth test disabled GL writes no depth either, so the depth mask needs no setting
    // in the other branch.
    if (hasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(Compare(rs[D3DRS_ZFUNC]));
        gl.DepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
        gl.Disable(GL_DEPTH_TEST);
    }
    if (hasStencil && rs[D3DRS_STENCILENABLE]) {
        gl.Enable(GL_STENCIL_TEST);
        const GLint ref = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xff);
        const GLuint mask = rs[D3DRS_STENCILMASK];
        gl.StencilFuncSeparate(GL_FRONT, Compare(rs[D3DRS_STENCILFUNC]), ref, mask);
        gl.StencilOpSeparate(GL_FRONT, StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                             StencilOp(rs[D3DRS_STENCILPASS]));
        // D3D's counter-clockwise faces are GL's back faces.
        const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        // With two-sided mode off the back faces get the same settings as the front. They must
        // still be set, or GL would keep those of an earlier two-sided draw.
        gl.StencilFuncSeparate(GL_BACK, Compare(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]),
                               ref, mask);
        gl.StencilOpSeparate(GL_BACK, StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                             StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                             StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
        gl.StencilMaskSeparate(GL_FRONT_AND_BACK, rs[D3DRS_STENCILWRITEMASK]);
    } else {
        gl.Disable(GL_STENCIL_TEST);
    }
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        gl.Enable(GL_BLEND);
        GLenum s, d, sa, da;
        BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], s, d);
        GLenum op = BlendOp(rs[D3DRS_BLENDOP]), opAlpha = op;
        // Without separate alpha blending the colour factors and operation also apply to alpha.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], sa, da);
            opAlpha = BlendOp(rs[D3DRS_BLENDOPALPHA]);
        } else {
            sa = s, da = d;
        }
        gl.BlendFuncSeparate(s, d, sa, da);
        gl.BlendEquationSeparate(op, opAlpha);
        float factor[4];
        Colour(rs[D3DRS_BLENDFACTOR], factor);
        gl.BlendColor(factor[0], factor[1], factor[2], factor[3]);
    } else {
        gl.Disable(GL_BLEND);
    }
    // The negated y reverses winding, so a triangle that is clockwise on D3D's screen is
    // counter-clockwise to GL, which is its default front face. D3DCULL_CW therefore culls the
    // front.
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CW:
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_FRONT);
        break;
    case D3DCULL_CCW:
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        break;
    default:
        gl.Disable(GL_CULL_FACE);
        break;
    }
    const DWORD fill = rs[D3DRS_FILLMODE];
    gl.PolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                      : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                  : GL_FILL);
    static constexpr D3DRENDERSTATETYPE kMasks[kMaxRenderTargets] = {
        D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
    // Each target has its own write mask, and slots without a target are set too, with alpha off.
    for (size_t i = 0; i < kMaxRenderTargets; ++i) {
        const DWORD m = rs[kMasks[i]];
        // X formats keep alpha at one.
        const bool alpha = st.renderTargets[i] && GlFormatOf(st.renderTargets[i]->desc().Format).hasAlpha;
        gl.ColorMaski(static_cast<GLuint>(i), (m & D3DCOLORWRITEENABLE_RED) != 0,
                      (m & D3DCOLORWRITEENABLE_GREEN) != 0, (m & D3DCOLORWRITEENABLE_BLUE) != 0,
                      alpha && (m & D3DCOLORWRITEENABLE_ALPHA) != 0);
    }
    const float bias = F(rs[D3DRS_DEPTHBIAS]), slope = F(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    if (bias != 0.f || slope != 0.f) {
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.Enable(GL_POLYGON_OFFSET_LINE);
        gl.Enable(GL_POLYGON_OFFSET_POINT);
        // D3D's bias is in depth units; GL's in steps of the depth buffer.
        const bool d16 = st.depthStencil && (st.depthStencil->desc().Format == D3DFMT_D16 ||
                                             st.depthStencil->desc().Format == D3DFMT_D16_LOCKABLE);
        // The factor is the largest value of the depth format, with 24 bits assumed for anything
        // but D16. A bias of 0.0001 becomes about 1678 units at 24 bits and 6.6 at 16.
        gl.PolygonOffset(slope, bias * (d16 ? 65535.f : 16777215.f));
    } else {
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.Disable(GL_POLYGON_OFFSET_LINE);
        gl.Disable(GL_POLYGON_OFFSET_POINT);
    }
    if (rs[D3DRS_MULTISAMPLEANTIALIAS])
        gl.Enable(GL_MULTISAMPLE);
    else
        gl.Disable(GL_MULTISAMPLE);
}

// Computes the whole uniform array for a draw from the device state and the finished key. It
// touches no GL state; Draw decides whether the result has to be uploaded.
void GlBackend::FillUniforms(const DeviceState& st, const PipelineKey& key, float* u) const {
    // Slots this draw does not use must be zero and not stack garbage, or the comparison with the
    // last upload in Draw would see changes that are not there.
    std::memset(u, 0, sizeof(float) * 4 * Slot::kCount);
    const auto& rs = st.renderStates;
    const D3DMATRIX& world = st.transforms[D3DTS_WORLD];
    const D3DMATRIX& view = st.transforms[D3DTS_VIEW];
    const D3DMATRIX& proj = st.transforms[D3DTS_PROJECTION];
    const D3DVIEWPORT9& v = st.viewport;
    // At least 1, so that a viewport of size zero does not divide by zero.
    const float w = static_cast<float>(std::max<DWORD>(1, v.Width)),
                h = static_cast<float>(std::max<DWORD>(1, v.Height));
    Put(u, Slot::kScreen, static_cast<float>(v.X) - 0.5f, static_cast<float>(v.Y) - 0.5f, 2.f / w, 2.f / h);
    double inv[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (!key.transformed) {
        const D3DMATRIX worldView = Multiply(world, view);
        // GL's y runs the other way (rows are stored top-down), and D3D's pixel centres are half
        // a pixel off GL's: clip (x, y, z, w) becomes (x + w / W, -y + w / H, z, w).
        D3DMATRIX clip = Multiply(worldView, proj);
        // Column 0 produces x, column 1 y and column 3 w, so adding a share of column 3 moves the
        // result by a fixed amount after the divide. At W = 640 that is 1/640, and a pixel spans
        // 2/640 of clip space, hence half a pixel.
        for (int i = 0; i < 4; ++i) {
            clip.m[i][0] = clip.m[i][0] + clip.m[i][3] / w;
            clip.m[i][1] = -clip.m[i][1] + clip.m[i][3] / h;
        }
        Put(u, Slot::kWorldViewProj, clip);
        Put(u, Slot::kWorldView, worldView);
        Put(u, Slot::kWorld, world);
        // inv is needed again below, where object lighting turns the light directions with it.
        NormalInverse(worldView, inv);
        for (int c = 0; c < 3; ++c)
            Put(u, Slot::kNormal + c, static_cast<float>(inv[0][c]), static_cast<float>(inv[1][c]),
                static_cast<float>(inv[2][c]));
    }
    Put(u, Slot::kMaterialDiffuse, st.material.Diffuse);
    Put(u, Slot::kMaterialAmbient, st.material.Ambient);
    Put(u, Slot::kMaterialSpecular, st.material.Specular);
    Put(u, Slot::kMaterialEmissive, st.material.Emissive);
    Put(u, Slot::kMaterialPower, st.material.Power);
    Colour(rs[D3DRS_AMBIENT], u + 4 * Slot::kGlobalAmbient);
    const float start = F(rs[D3DRS_FOGSTART]), end = F(rs[D3DRS_FOGEND]);
    // The fourth value is the reciprocal of the fog range, so the shader needs no division: start
    // 10 and end 50 give 0.025. An empty range gives 0 and not infinity.
    Put(u, Slot::kFog, start, end, F(rs[D3DRS_FOGDENSITY]), end != start ? 1.f / (end - start) : 0.f);
    Colour(rs[D3DRS_FOGCOLOR], u + 4 * Slot::kFogColour);
    Colour(rs[D3DRS_TEXTUREFACTOR], u + 4 * Slot::kTextureFactor);
    // Kept in 0..255 and not scaled to 0..1 like the colours.
    Put(u, Slot::kAlphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xff));
    Put(u, Slot::kPointSize, F(rs[D3DRS_POINTSIZE]), F(rs[D3DRS_POINTSIZE_MIN]), F(rs[D3DRS_POINTSIZE_MAX]));
    if (key.lighting) {
        // A normal matrix of scale s also stretches the light direction turned through it by s.
        // Dividing by s makes it unit length again: a world scale of 2 gives s = 0.5, and 0.5 d /
        // 0.5 = d. Without normalising, the stretch is part of the result and stays.
        const double scale = key.objectLighting && key.normalizeNormals ? RotationScale(inv) : 1;
        const D3DCOLORVALUE& md = st.material.Diffuse;
        float ambient[3] = {};
        int j = 0;
        for (const auto& [index, slot] : st.lights) {
            if (!slot.enabled) continue;
            // Stops at the number of lights the key counted, which keeps j within the light slots
            // the shader was generated for.
            if (j == key.lightCount) break;
            const D3DLIGHT9& l = slot.light;
            const int b = Slot::kLights + j * Slot::kLightSlots;
            Put(u, b, l.Diffuse);
            Put(u, b + 1, l.Specular);
            Put(u, b + 2, l.Ambient);
            // Lights are given in world space; the pipeline lights in camera space.
            float p[3], d[3];
            for (int c = 0; c < 3; ++c) {
                // A position takes the view matrix's translation in row 3, while a direction below
                // takes only its rotation part.
                p[c] = l.Position.x * view.m[0][c] + l.Position.y * view.m[1][c] +
                       l.Position.z * view.m[2][c] + view.m[3][c];
                d[c] = l.Direction.x * view.m[0][c] + l.Direction.y * view.m[1][c] +
                       l.Direction.z * view.m[2][c];
            }
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // Point lights may leave the direction at zero, which stays zero and does not become
            // NaN.
            if (len > 0)
                for (float& c : d)
                    c /= len;
            Put(u, b + 3, p[0], p[1], p[2], l.Range);
            Put(u, b + 4, d[0], d[1], d[2], l.Falloff);
            if (key.objectLighting) {
                // Towards the light, through the transpose of the normal matrix.
                float o[3];
                for (int c = 0; c < 3; ++c)
                    o[c] = static_cast<float>(-(inv[0][c] * d[0] + inv[1][c] * d[1] + inv[2][c] * d[2]) /
                                              (scale > 0 ? scale : 1));
                // Replaces the camera-space direction written above, and the next line replaces
                // the light's diffuse colour with its product with the material's.
                Put(u, b + 4, o[0], o[1], o[2], l.Falloff);
                Put(u, b, md.r * l.Diffuse.r, md.g * l.Diffuse.g, md.b * l.Diffuse.b);
                // Directional lights have no attenuation, so their ambient parts are the same for
                // each vertex and can be summed once here.
                for (int c = 0; c < 3; ++c)
                    ambient[c] += (&l.Ambient.r)[c];
            }
            Put(u, b + 5, l.Attenuation0, l.Attenuation1, l.Attenuation2);
            // Cosines of the half angles of the inner and outer cone, so that the shader can
            // compare them with a dot product.
            Put(u, b + 6, std::cos(l.Theta / 2), std::cos(l.Phi / 2));
            ++j;
        }
        if (key.objectLighting) {
            const D3DCOLORVALUE &me = st.material.Emissive, &ma = st.material.Ambient;
            const float* global = u + 4 * Slot::kGlobalAmbient;
            // Everything in the lit colour that does not depend on the normal. With no emissive,
            // material ambient 0.5, global ambient 0.2 and two lights of ambient 0.1, a channel is
            // 0.5 * (0.2 + 0.2) = 0.2. The fourth value is the material's diffuse alpha, clamped
            // to 0..1.
            Put(u, Slot::kLitConstant, me.r + ma.r * (global[0] + ambient[0]),
                me.g + ma.g * (global[1] + ambient[1]), me.b + ma.b * (global[2] + ambient[2]),
                std::clamp(md.a, 0.f, 1.f));
        }
    }
    // Only the active stages are filled. A texture matrix takes four slots per stage, the constant
    // and the bump matrix one each.
    for (int i = 0; i < key.stageCount; ++i) {
        Put(u, Slot::kTextureMatrix + 4 * i, st.transforms[D3DTS_TEXTURE0 + i]);
        Colour(st.stageStates[i][D3DTSS_CONSTANT], u + 4 * (Slot::kStageConstant + i));
        Put(u, Slot::kBumpMatrix + i, F(st.stageStates[i][D3DTSS_BUMPENVMAT00]),
            F(st.stageStates[i][D3DTSS_BUMPENVMAT01]), F(st.stageStates[i][D3DTSS_BUMPENVMAT10]),
            F(st.stageStates[i][D3DTSS_BUMPENVMAT11]));
    }
    for (int p = 0; p < kMaxClipPlanes; ++p)
        if (key.clipPlanes & (1u << p))
            Put(u, Slot::kClipPlanes + p, st.clipPlanes[p][0], st.clipPlanes[p][1], st.clipPlanes[p][2],
                st.clipPlanes[p][3]);
}

// Runs one draw call. The order matters: the vertex elements start the key, the states complete
// it, the key selects the program, and only then are uniforms, textures and GL states set. Any
// failure returns before GL draws, so the targets are not marked as written.
HRESULT GlBackend::Draw(const DrawCall& call, const DeviceState& st) {
    Context::Scope scope(*context_);
    if (!scope.ok()) return D3DERR_DRIVERINTERNALERROR;
    const Api& gl = GL();
    GLuint fbo = 0;
    Image* depth = nullptr;
    if (!BindTargets(st, fbo, &depth)) return D3DERR_INVALIDCALL;

    // Vertex layout and streams
    const std::vector<D3DVERTEXELEMENT9>* elements = nullptr;
    // A vertex declaration takes precedence over the FVF code.
    if (st.declaration) {
        elements = &st.declaration->elements();
    } else {
        // The test for an empty list covers the first draw, when fvfCached_ is still 0 and an FVF
        // of 0 would look cached.
        if (fvfCached_ != st.fvf || fvfElements_.empty()) {
            DeclarationFromFvf(st.fvf, fvfElements_);
            fvfCached_ = st.fvf;
        }
        elements = &fvfElements_;
    }
    SetupVertexLayout(*elements);
    PipelineKey key;
    // Clears padding as well as fields, so equal pipelines also have equal bytes.
    std::memset(&key, 0, sizeof key);
    uint8_t setSize[8] = {};
    DWORD streamsUsed = 0;
    UINT stream0Size = 0;
    for (const D3DVERTEXELEMENT9& e : *elements) {
        const AttributeFormat f = FormatOf(e.Type);
        // Noted before the location test, so a stream counts as used even if the pipeline reads
        // none of its elements, and it must then have a buffer.
        if (e.Stream < 16) streamsUsed |= 1u << e.Stream;
        // The end of the last element in stream 0, which may be less than the stride.
        if (e.Stream == 0) stream0Size = std::max<UINT>(stream0Size, e.Offset + DeclTypeSize(e.Type));
        if (LocationOf(e) < 0) continue;
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITIONT:
            key.transformed = 1;
            // Transformed positions are taken as four components (x, y, z and rhw) whatever type
            // is declared.
            key.positionSize = 4;
            break;
        case D3DDECLUSAGE_POSITION:
            key.positionSize = static_cast<uint8_t>(f.components);
            break;
        case D3DDECLUSAGE_NORMAL:
            key.hasNormal = 1;
            break;
        case D3DDECLUSAGE_PSIZE:
            key.hasPointSize = 1;
            break;
        case D3DDECLUSAGE_COLOR:
            (e.UsageIndex == 0 ? key.hasDiffuse : key.hasSpecular) = 1;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            setSize[e.UsageIndex] = static_cast<uint8_t>(f.components);
            break;
        default:
            break;
        }
    }
    for (UINT s = 0; s < 16; ++s) {
        if (!(streamsUsed & (1u << s))) continue;
        if (call.userVertices && s == 0) {
            // Indices count from the start of the caller's array, so an indexed draw needs all
            // vertices up to minIndex + numVertices, not just the range used.
            const UINT vertices = call.indexed ? call.minIndex + call.numVertices
                                               : PrimitiveVertexCount(call.type, call.primitiveCount);
            // The last vertex is counted only up to its last element, so nothing past the caller's
            // data is read. Three vertices with stride 32 and elements ending at 24 need 2 * 32 +
            // 24 = 88 bytes, not 96.
            const size_t bytes = static_cast<size_t>(vertices - 1) * call.userStride + stream0Size;
            // Respecifying the whole buffer gives it fresh storage, so an earlier draw still using
            // the old contents does not force a wait.
            gl.NamedBufferData(streamVertices_, static_cast<GLsizeiptr>(bytes), call.userVertices,
                               GL_STREAM_DRAW);
            gl.VertexArrayVertexBuffer(vao_, 0, streamVertices_, 0, static_cast<GLsizei>(call.userStride));
            continue;
        }
        const StreamSource& source = st.streams[s];
        if (!source.buffer) return D3DERR_INVALIDCALL;
        const GLuint buffer = BufferOf(*source.buffer, source.buffer->storage());
        gl.VertexArrayVertexBuffer(vao_, s, buffer, source.offset, static_cast<GLsizei>(source.stride));
    }

    // Must follow the walk over the elements, since it reads transformed, hasNormal, the vertex
    // colour flags and setSize.
    KeyFromStates(key, call, st, setSize, device_.caps().MaxUserClipPlanes);

    Program* program = ProgramFor(key);
    if (!program) return D3DERR_DRIVERINTERNALERROR;
    float uniforms[4 * Slot::kCount];
    FillUniforms(st, key, uniforms);
    // Uniforms belong to the GL program and survive switching to another one, so each Program
    // remembers its own last upload. A fresh program has none, which uploaded records.
    if (!program->uploaded || std::memcmp(uniforms, program->last.data(), sizeof uniforms) != 0) {
        gl.ProgramUniform4fv(program->name, program->uniforms, Slot::kCount, uniforms);
        std::memcpy(program->last.data(), uniforms, sizeof uniforms);
        program->uploaded = true;
    }
    gl.UseProgram(program->name);
    for (int i = 0; i < key.stageCount; ++i) {
        if (!key.stages[i].texture) continue;
        Texture& texture = *st.textures[i];
        // Brings the GL texture up to date before it is bound for sampling.
        PrepareTexture(texture);
        gl.BindTextureUnit(static_cast<GLuint>(i), TextureOf(texture).name);
        // A bound sampler object overrides the texture's own parameters, so one texture can be
        // used with different filters in two stages.
        gl.BindSampler(static_cast<GLuint>(i), SamplerFor(st.samplerStates[i]));
    }
    ApplyStates(st, depth != nullptr, depth && depth->format->stencil);
    // Unused planes are switched off explicitly, because GL keeps the enables of earlier draws and
    // a shader that does not write a distance would clip unpredictably.
    for (int p = 0; p < kMaxClipPlanes; ++p) {
        if (key.clipPlanes & (1u << p))
            gl.Enable(static_cast<GLenum>(GL_CLIP_DISTANCE0 + p));
        else
            gl.Disable(static_cast<GLenum>(GL_CLIP_DISTANCE0 + p));
    }

    const GLenum mode = Mode(call.type);
    // Also the number of indices in an indexed draw, since each vertex of a primitive takes one.
    const GLsizei count = static_cast<GLsizei>(PrimitiveVertexCount(call.type, call.primitiveCount));
    if (!call.indexed) {
        gl.DrawArrays(mode, static_cast<GLint>(call.startVertex), count);
    } else if (call.userIndices) {
        const size_t size = call.userIndexFormat == D3DFMT_INDEX32 ? 4 : 2;
        gl.NamedBufferData(streamIndices_, static_cast<GLsizeiptr>(size * count), call.userIndices,
                           GL_STREAM_DRAW);
        // The element buffer is part of the vertex array object, so both indexed paths attach
        // their own each time.
        gl.VertexArrayElementBuffer(vao_, streamIndices_);
        // The caller's indices start at the beginning of the upload, so both the offset and the
        // base vertex are 0.
        gl.DrawElementsBaseVertex(mode, count, size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr, 0);
    } else {
        // 16-bit index buffers are held as 32-bit ones: llvmpipe splits 32-bit index lists into
        // vertex batches faster, on the drawing thread (a sixth less time in that step, about 3 %
        // of the thread in frames of the engine's 16-bit sections).
        IndexBuffer& ib = *st.indices;
        gl.VertexArrayElementBuffer(vao_, BufferOf(ib, ib.storage(), ib.indexSize() == 2));
        // Byte offsets use 4 per index even if the D3D buffer holds 16-bit ones: start index 6 is
        // byte 24 in the widened GL buffer.
        gl.DrawElementsBaseVertex(mode, count, GL_UNSIGNED_INT,
                                  reinterpret_cast<const void*>(size_t{call.startIndex} * 4),
                                  call.baseVertex);
    }
    // Marked only after the draw was issued. Each bound target and the depth surface count as
    // written, whatever the write masks say, so the CPU copy is refreshed when next asked for.
    for (Surface* rt : st.renderTargets)
        if (rt) GpuWrote(*ImageOf(*rt), *rt);
    if (depth) GpuWrote(*depth, *st.depthStencil);
    return D3D_OK;
}

} // namespace platform::d3d9::gl
