// GLSL for the fixed-function pipeline. Matrices arrive as Direct3D stores them (row vectors,
// rows in memory order); read as GLSL's column-major mat4, `M * v` is then Direct3D's `v * M`.
#include "platform/d3d9/gl/ffp_shader.h"

#include <string>

namespace platform::d3d9::gl {
namespace {

std::string N(int v) {
    return std::to_string(v);
}
// Gives the GLSL text of one uniform slot, so U(23) yields "U[23]". The index is fixed when the
// source is generated, and a changed Slot layout therefore needs newly generated programs.
std::string U(int slot) {
    return "U[" + N(slot) + "]";
}

// Stops in the middle of the array declaration; Header appends the size from Slot::kCount,
// currently 141, and closes it. Both stages start with that text and so declare the same array.
const char* kCommon = "#version 450 core\n"
                      "uniform vec4 U[" /* count follows */;

std::string Header() {
    return std::string(kCommon) + N(Slot::kCount) + "];\n";
}

// --- Vertex shader -------------------------------------------------------------------------

std::string ExpandTexCoord(int set, int size) {
    // Missing components are filled with a 1 right after the last one given, then zeros. For a
    // two-component set the 1 lands in z, so the third row of a texture matrix acts as the
    // translation. Size 0 yields a constant that names no attribute, which matters because
    // VertexShader declares none for an absent set.
    const std::string a = "aTex" + N(set);
    switch (size) {
    case 1:
        return "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
    case 2:
        return "vec4(" + a + ".xy, 1.0, 0.0)";
    case 3:
        return "vec4(" + a + ".xyz, 1.0)";
    case 4:
        return a;
    default:
        return "vec4(0.0, 0.0, 1.0, 0.0)";
    }
}

// A vertex colour as material colour, or the material's when the vertex lacks that colour.
std::string MaterialColour(const PipelineKey& k, ColourSource s, const char* material) {
    // Attribute names are returned only when the key says the vertex has them, the same condition
    // under which VertexShader declares them. Otherwise the source would name an undeclared input.
    if (s == ColourSource::Diffuse && k.hasDiffuse) return "aDiffuse";
    if (s == ColourSource::Specular && k.hasSpecular) return "aSpecular";
    return material;
}

// Returns an expression for the share of the pixel's own colour that remains: 1 is no fog, 0 is
// fog only. The linear form needs the reciprocal of end minus start in the slot's w: with end 100
// and w 0.02, a distance of 75 gives 0.5. An unknown or absent mode means no fog.
std::string FogFactor(int mode, const std::string& d) {
    const std::string fog = U(Slot::kFog);
    switch (mode) {
    case D3DFOG_LINEAR:
        return "clamp((" + fog + ".y - " + d + ") * " + fog + ".w, 0.0, 1.0)";
    case D3DFOG_EXP:
        return "clamp(exp(-" + d + " * " + fog + ".z), 0.0, 1.0)";
    case D3DFOG_EXP2:
        return "clamp(exp(-(" + d + " * " + fog + ".z) * (" + d + " * " + fog + ".z)), 0.0, 1.0)";
    default:
        return "1.0";
    }
}

// Decides in both stages whether a stage has a coordinate varying, so that outputs and inputs
// match.
bool StageSamples(const PipelineKey& k, int i) {
    return k.stages[i].texture != 0;
}

// The specular colour as GLSL of the pixel stage when it is the same for every vertex (lit without
// highlights from the material, or unlit without a vertex colour), else empty: it is then no
// output of the vertex stage, which saves llvmpipe's triangle set-up an interpolant.
std::string ConstantSpecular(const PipelineKey& k) {
    // Both generators ask this with the same key: the vertex stage leaves the output out exactly
    // when the pixel stage replaces the input by this expression. In the lit case the colour is
    // black, but the alpha still comes from the material.
    if (k.lighting && !k.transformed) {
        if (k.specularLight || k.specularSource != ColourSource::Material) return "";
        return "vec4(0.0, 0.0, 0.0, clamp(" + U(Slot::kMaterialSpecular) + ".a, 0.0, 1.0))";
    }
    return k.hasSpecular ? "" : "vec4(0.0)";
}

// The pixel stage reads all four coordinates only for a projected lookup.
bool FourCoordinates(const StageKey& st) {
    return st.projected && st.transformCount >= 2;
}

// Appends the source in the order GLSL needs: inputs, outputs, then main with position, colours,
// fog, coordinates, clip distances and point size. The literal attribute locations must equal the
// AttributeLocation values. Later parts use variables set earlier, such as P, N, w and clip.
std::string VertexShader(const PipelineKey& k) {
    std::string s = Header();
    // Only the colours become flat; fog and texture coordinates are still interpolated across the
    // triangle.
    const std::string interp = k.flatShading ? "flat " : "";
    s += "layout(location = 0) in vec4 aPosition;\n";
    if (k.hasNormal) s += "layout(location = 1) in vec3 aNormal;\n";
    if (k.hasPointSize) s += "layout(location = 2) in float aPointSize;\n";
    if (k.hasDiffuse) s += "layout(location = 3) in vec4 aDiffuse;\n";
    if (k.hasSpecular) s += "layout(location = 4) in vec4 aSpecular;\n";
    bool setUsed[8] = {};
    // Collects the sets that the coordinate code below will really read, so one shared by two
    // stages is declared once. Transformed vertices count whatever their coordGen, because
    // generation is ignored for them. coordSet indexes the array and has to be below 8.
    for (int i = 0; i < k.stageCount; ++i)
        if (StageSamples(k, i) && (k.stages[i].coordGen == 0 || k.transformed) && k.stages[i].coordSize)
            setUsed[k.stages[i].coordSet] = true;
    for (int set = 0; set < 8; ++set)
        if (setUsed[set])
            s += "layout(location = " + N(kAttrTexCoord0 + set) + ") in vec4 aTex" + N(set) + ";\n";
    const bool specularOut = ConstantSpecular(k).empty();
    s += interp + "out vec4 vDiffuse;\n";
    if (specularOut) s += interp + "out vec4 vSpecular;\n";
    if (k.fogEnable) s += "out float vFog;\n";
    for (int i = 0; i < k.stageCount; ++i)
        if (StageSamples(k, i))
            s += std::string("out ") + (FourCoordinates(k.stages[i]) ? "vec4" : "vec2") + " vTex" + N(i) +
                 ";\n";
    // The array reaches up to the highest enabled plane: with planes 0 and 2 on, the mask is 5 and
    // the count is 3. The gap at plane 1 is later filled with the constant 1.0, which clips
    // nothing, as an unwritten distance would be undefined.
    int clipCount = 0;
    for (int p = 0; p < kMaxClipPlanes; ++p)
        if (k.clipPlanes & (1u << p)) clipCount = p + 1;
    if (clipCount) s += "out float gl_ClipDistance[" + N(clipCount) + "];\n";
    s += "mat4 M4(int i) { return mat4(U[i], U[i + 1], U[i + 2], U[i + 3]); }\n";
    s += "void main() {\n";
    s += k.positionSize == 4 ? "  vec4 pos = aPosition;\n" : "  vec4 pos = vec4(aPosition.xyz, 1.0);\n";
    // Both start at zero because later code may name them where no branch sets them, for example N
    // when the vertex has no normal.
    s += "  vec3 P = vec3(0.0);\n  vec3 N = vec3(0.0);\n";
    if (k.transformed) {
        // Screen coordinates with D3D's pixel centres; rhw is 1 / w.
        s += "  float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n";
        // The slot holds the viewport origin less half a pixel, and 2 / size. For a viewport at 0
        // that is 640 wide, x = 319.5 gives (319.5 + 0.5) * 2 / 640 - 1 = 0, the centre.
        s += "  vec2 ndc = (aPosition.xy - " + U(Slot::kScreen) + ".xy) * " + U(Slot::kScreen) +
             ".zw - 1.0;\n";
        // Multiplying by w cancels the division the hardware does afterwards, so the position
        // comes out unchanged while varyings are interpolated with perspective.
        s += "  gl_Position = vec4(ndc * w, aPosition.z * w, w);\n";
    } else {
        // The matrix also flips y (rows are stored top-down) and moves D3D's pixel centres onto
        // GL's; z and w are the projection's.
        s += "  vec4 clip = M4(" + N(Slot::kWorldViewProj) + ") * pos;\n  gl_Position = clip;\n";
        // The eye-space position feeds point and spot lights, the local viewer, range fog and
        // generated coordinates.
        s += "  P = (M4(" + N(Slot::kWorldView) + ") * pos).xyz;\n";
        if (k.hasNormal && !k.objectLighting) {
            s += "  N = mat3(" + U(Slot::kNormal) + ".xyz, " + U(Slot::kNormal + 1) + ".xyz, " +
                 U(Slot::kNormal + 2) + ".xyz) * aNormal;\n";
            // Branch-free: a zero normal stays zero.
            if (k.normalizeNormals) s += "  N *= inversesqrt(max(dot(N, N), 1e-37));\n";
        }
    }
    // Colours
    if (k.lighting && !k.transformed && k.objectLighting) {
        // This path needs a vertex normal in the key, since aNormal is declared only then. It uses
        // neither P nor N, which saves turning the normal into eye space.
        s += "  vec3 n = aNormal;\n";
        if (k.normalizeNormals) s += "  n *= inversesqrt(max(dot(n, n), 1e-37));\n";
        s += "  vec3 dif = " + U(Slot::kLitConstant) + ".rgb;\n";
        for (int j = 0; j < k.lightCount; ++j) {
            const int b = Slot::kLights + j * Slot::kLightSlots;
            // Here slot b + 4 points towards the light and the diffuse colour already includes the
            // material's. The eye-space path below expects the opposite direction and the plain
            // light colour in the same slots, so whoever fills the uniforms must follow
            // objectLighting.
            s += "  dif += max(dot(n, " + U(b + 4) + ".xyz), 0.0) * " + U(b) + ".rgb;\n";
        }
        s += "  vDiffuse = vec4(clamp(dif, 0.0, 1.0), " + U(Slot::kLitConstant) + ".a);\n";
    } else if (k.lighting && !k.transformed) {
        s += "  vec4 md = " + MaterialColour(k, k.diffuseSource, U(Slot::kMaterialDiffuse).c_str()) + ";\n";
        s += "  vec4 ma = " + MaterialColour(k, k.ambientSource, U(Slot::kMaterialAmbient).c_str()) + ";\n";
        s += "  vec4 ms = " + MaterialColour(k, k.specularSource, U(Slot::kMaterialSpecular).c_str()) + ";\n";
        s += "  vec4 me = " + MaterialColour(k, k.emissiveSource, U(Slot::kMaterialEmissive).c_str()) + ";\n";
        s += "  vec3 amb = vec3(0.0), dif = vec3(0.0), spe = vec3(0.0);\n";
        if (k.specularLight) {
            // The eye sits at the origin, so -P points at it; a vertex exactly there falls back to
            // the fixed direction instead of normalizing zero. Without a local viewer the fixed
            // direction serves all vertices.
            s += k.localViewer ? "  vec3 V = -P; V = dot(V, V) > 0.0 ? normalize(V) : vec3(0.0, 0.0, -1.0);\n"
                               : "  vec3 V = vec3(0.0, 0.0, -1.0);\n";
            s += "  float power = " + U(Slot::kMaterialPower) + ".x;\n";
        }
        for (int j = 0; j < k.lightCount; ++j) {
            const int b = Slot::kLights + j * Slot::kLightSlots;
            // Each light gets its own GLSL block, so names like L and att can be declared again
            // for the next one. The light's type is settled here, leaving no branch on it in the
            // shader.
            s += "  {\n    vec3 L; float att = 1.0;\n";
            if (k.lightType[j] == D3DLIGHT_DIRECTIONAL) {
                s += "    L = -" + U(b + 4) + ".xyz;\n";
            } else {
                s += "    vec3 d = " + U(b + 3) + ".xyz - P;\n    float dist = length(d);\n";
                // A light exactly at the vertex gives a zero direction, hence no diffuse light,
                // rather than a division by zero.
                s += "    L = dist > 0.0 ? d / dist : vec3(0.0);\n";
                s += "    float den = " + U(b + 5) + ".x + " + U(b + 5) + ".y * dist + " + U(b + 5) +
                     ".z * dist * dist;\n";
                // Beyond the range the light contributes nothing. Inside it the factor is the
                // reciprocal of the polynomial: with coefficients 0, 0.5, 0 and a distance of 4 it
                // is 1 / 2. A polynomial that isn't positive counts as no attenuation.
                s += "    att = dist <= " + U(b + 3) + ".w ? (den > 0.0 ? 1.0 / den : 1.0) : 0.0;\n";
                if (k.lightType[j] == D3DLIGHT_SPOT) {
                    const std::string cones = U(b + 6);
                    s += "    float rho = dot(-L, " + U(b + 4) + ".xyz);\n";
                    // The cone limits are compared as cosines, so a larger rho is nearer the axis.
                    // With limits 0.9 and 0.7 and falloff 1, rho = 0.8 gives half intensity. When
                    // the limits are equal, one of the two comparisons catches every rho and the
                    // division is never used.
                    s += "    float spot = rho > " + cones + ".x ? 1.0 : (rho <= " + cones +
                         ".y ? 0.0 : pow(clamp((rho - " + cones + ".y) / (" + cones + ".x - " + cones +
                         ".y), 0.0, 1.0), " + U(b + 4) + ".w));\n";
                    s += "    att *= spot;\n";
                }
            }
            // Ambient light is added whichever way the surface faces, but distance and spot cone
            // still weaken it.
            s += "    amb += att * " + U(b + 2) + ".rgb;\n";
            s += "    float nl = dot(N, L);\n";
            if (k.specularLight) {
                // A surface turned away from the light gets no highlight. The inner test keeps pow
                // away from zero and negative bases, for which GLSL may leave the result
                // undefined.
                s += "    if (nl > 0.0) {\n      dif += att * nl * " + U(b) + ".rgb;\n";
                s += "      vec3 H = normalize(V + L);\n      float nh = dot(N, H);\n";
                s += "      if (nh > 0.0) spe += att * pow(nh, power) * " + U(b + 1) + ".rgb;\n    }\n";
            } else {
                // Without highlights the diffuse term needs no branch.
                s += "    dif += att * max(nl, 0.0) * " + U(b) + ".rgb;\n";
            }
            s += "  }\n";
        }
        // Lights are summed without limit and clamped once at the end. Alpha comes from the
        // diffuse material colour alone; no light changes it.
        s += "  vDiffuse = vec4(clamp(me.rgb + ma.rgb * (" + U(Slot::kGlobalAmbient) +
             ".rgb + amb) + md.rgb * dif, 0.0, 1.0), clamp(md.a, 0.0, 1.0));\n";
        if (specularOut) s += "  vSpecular = vec4(clamp(ms.rgb * spe, 0.0, 1.0), clamp(ms.a, 0.0, 1.0));\n";
    } else {
        s += k.hasDiffuse ? "  vDiffuse = aDiffuse;\n" : "  vDiffuse = vec4(1.0);\n";
        // When neither lit branch applies, specularOut implies hasSpecular, so aSpecular is sure
        // to be declared.
        if (specularOut) s += "  vSpecular = aSpecular;\n";
    }
    // Fog (the pixel stage reads the factor only with fog on)
    if (k.fogEnable && k.tableFog) {
        // With table fog vFog carries a depth or w, and the pixel stage turns it into a factor; in
        // the other fog branches it carries the factor itself. FragmentShader makes the same
        // distinction through tableFog. Table fog wins when both modes are set.
        if (k.transformed)
            s += k.tableFogW ? "  vFog = w;\n" : "  vFog = aPosition.z;\n";
        else
            s += k.tableFogW ? "  vFog = clip.w;\n" : "  vFog = clip.w != 0.0 ? clip.z / clip.w : clip.z;\n";
    } else if (k.fogEnable && k.vertexFog && !k.transformed) {
        s += std::string("  float fogDistance = ") + (k.rangeFog ? "length(P)" : "P.z") + ";\n";
        s += "  vFog = " + FogFactor(k.vertexFog, "fogDistance") + ";\n";
    } else if (k.fogEnable) {
        // Without a fog mode the factor is the specular alpha, as D3D takes it.
        s += k.hasSpecular ? "  vFog = aSpecular.a;\n" : "  vFog = 1.0;\n";
    }
    // Texture coordinates, one set per sampling stage
    bool needReflection = false;
    // Reflection vectors (3) and sphere maps (4) both start from R, so it is computed once, and
    // only if a sampling stage wants it.
    for (int i = 0; i < k.stageCount; ++i)
        if (StageSamples(k, i) && !k.transformed && (k.stages[i].coordGen == 3 || k.stages[i].coordGen == 4))
            needReflection = true;
    if (needReflection) {
        s += k.localViewer ? "  vec3 eyeDir = dot(P, P) > 0.0 ? normalize(P) : vec3(0.0, 0.0, 1.0);\n"
                           : "  vec3 eyeDir = vec3(0.0, 0.0, 1.0);\n";
        // Mirrors the view direction at the normal: looking along (0, 0, 1) at a normal of (0, 0,
        // -1) gives (0, 0, -1), straight back to the eye.
        s += "  vec3 R = eyeDir - 2.0 * dot(N, eyeDir) * N;\n";
    }
    for (int i = 0; i < k.stageCount; ++i) {
        if (!StageSamples(k, i)) continue;
        const StageKey& st = k.stages[i];
        std::string src;
        switch (k.transformed ? 0 : st.coordGen) {
        case 1:
            src = "vec4(N, 1.0)";
            break;
        case 2:
            src = "vec4(P, 1.0)";
            break;
        case 3:
            src = "vec4(R, 1.0)";
            break;
        case 4:
            // The lower bound of 1e-20 covers R = (0, 0, -1), where the length is zero: the result
            // is then 0.5, the middle of the map, instead of 0 / 0.
            src = "vec4(R.x / max(2.0 * length(vec3(R.xy, R.z + 1.0)), 1e-20) + 0.5, "
                  "R.y / max(2.0 * length(vec3(R.xy, R.z + 1.0)), 1e-20) + 0.5, 1.0, 0.0)";
            break;
        default:
            src = ExpandTexCoord(st.coordSet, st.coordSize);
            break;
        }
        if (st.transformCount && !st.identityTransform && !k.transformed)
            src = "M4(" + N(Slot::kTextureMatrix + 4 * i) + ") * " + src;
        // The parentheses matter: without them .xy would bind to the vector alone, leaving a mat4
        // multiplied by a vec2, which GLSL rejects.
        s += "  vTex" + N(i) + " = " + (FourCoordinates(st) ? src : "(" + src + ").xy") + ";\n";
    }
    if (clipCount) {
        // The planes are given in world space, so the distance needs the world position and not P.
        s += "  vec4 worldPos = M4(" + N(Slot::kWorld) + ") * pos;\n";
        for (int p = 0; p < clipCount; ++p)
            s += "  gl_ClipDistance[" + N(p) + "] = " +
                 ((k.clipPlanes & (1u << p)) ? "dot(" + U(Slot::kClipPlanes + p) + ", worldPos)" : "1.0") +
                 ";\n";
    }
    if (k.points)
        s += std::string("  gl_PointSize = clamp(") +
             (k.hasPointSize ? "aPointSize" : U(Slot::kPointSize) + ".x") + ", " + U(Slot::kPointSize) +
             ".y, " + U(Slot::kPointSize) + ".z);\n";
    s += "}\n";
    return s;
}

// --- Fragment shader -----------------------------------------------------------------------

std::string Argument(uint8_t arg, int stage) {
    // Turns a texture argument into a vec4 expression. The names dif, cur, spe and tmp are locals
    // of the generated main, while t plus the stage number exists only inside that stage's block.
    // Modifier bits wrap the base: diffuse with both set gives (vec4(1.0) - vec4(dif.a)).
    std::string base;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        base = "dif";
        break;
    case D3DTA_CURRENT:
        base = "cur";
        break;
    case D3DTA_TEXTURE:
        base = "t" + N(stage);
        break;
    case D3DTA_TFACTOR:
        base = U(Slot::kTextureFactor);
        break;
    case D3DTA_SPECULAR:
        base = "spe";
        break;
    case D3DTA_TEMP:
        base = "tmp";
        break;
    case D3DTA_CONSTANT:
        base = U(Slot::kStageConstant + stage);
        break;
    default:
        base = "cur";
        break;
    }
    if (arg & D3DTA_ALPHAREPLICATE) base = "vec4(" + base + ".a)";
    if (arg & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
    return base;
}

// The operation on arguments a0, a1, a2 (vec4 names) for the channels sfx (".rgb" or ".a").
std::string Operation(uint8_t op, const std::string& a0, const std::string& a1, const std::string& a2,
                      const std::string& sfx, int stage, bool alpha) {
    // The result is an expression without outer parentheses; FragmentShader puts it straight into
    // clamp, and other uses would have to bracket it. Argument 0 matters only to MULTIPLYADD and
    // LERP. In the mix forms a factor of 1 selects argument 1.
    const std::string x0 = a0 + sfx, x1 = a1 + sfx, x2 = a2 + sfx;
    const std::string tex = "t" + N(stage);
    const std::string one = alpha ? "1.0" : "vec3(1.0)";
    switch (op) {
    case D3DTOP_SELECTARG2:
        return x2;
    case D3DTOP_MODULATE:
        return x1 + " * " + x2;
    case D3DTOP_MODULATE2X:
        return x1 + " * " + x2 + " * 2.0";
    case D3DTOP_MODULATE4X:
        return x1 + " * " + x2 + " * 4.0";
    case D3DTOP_ADD:
        return x1 + " + " + x2;
    case D3DTOP_ADDSIGNED:
        return x1 + " + " + x2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "(" + x1 + " + " + x2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT:
        return x1 + " - " + x2;
    case D3DTOP_ADDSMOOTH:
        return x1 + " + " + x2 + " * (" + one + " - " + x1 + ")";
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + x2 + ", " + x1 + ", dif.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + x2 + ", " + x1 + ", " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + x2 + ", " + x1 + ", " + U(Slot::kTextureFactor) + ".a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        // Argument 1 is taken as already multiplied by the texture's alpha, so only argument 2 is
        // scaled.
        return x1 + " + " + x2 + " * (1.0 - " + tex + ".a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + x2 + ", " + x1 + ", cur.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        // In this and the next three operations the colour also needs the alpha of argument 1,
        // which is why whole vec4 names are passed in besides the suffix. Their alpha form just
        // passes argument 1.
        return alpha ? x1 : x1 + " + " + a1 + ".a * " + x2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return alpha ? x1 : x1 + " * " + x2 + " + " + a1 + ".a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return alpha ? x1 : "(1.0 - " + a1 + ".a) * " + x2 + " + " + x1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return alpha ? x1 : "(vec3(1.0) - " + x1 + ") * " + x2 + " + " + a1 + ".a";
    case D3DTOP_DOTPRODUCT3: {
        // Colours stand for signed vectors stored around 0.5, and the factor 4 undoes the halving
        // of both: (1, 0.5, 0.5) with itself gives 4 * 0.25 = 1.
        const std::string d = "clamp(4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5), 0.0, 1.0)";
        return alpha ? d : "vec3(" + d + ")";
    }
    case D3DTOP_MULTIPLYADD:
        return x0 + " + " + x1 + " * " + x2;
    case D3DTOP_LERP:
        return "mix(" + x2 + ", " + x1 + ", " + x0 + ")";
    case D3DTOP_SELECTARG1:
    case D3DTOP_PREMODULATE: // simplified: the stage passes its first argument
    default:
        return x1;
    }
}

bool IsBump(uint8_t op) {
    return op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE;
}

// Runs the stages as a chain of blocks that share cur, tmp and bump, then applies specular, alpha
// test and fog in that order. The inputs must repeat the vertex stage's outputs, so they are
// chosen by the same helpers.
std::string FragmentShader(const PipelineKey& k) {
    std::string s = Header();
    const std::string interp = k.flatShading ? "flat " : "";
    const std::string constantSpecular = ConstantSpecular(k);
    s += interp + "in vec4 vDiffuse;\n";
    if (constantSpecular.empty()) s += interp + "in vec4 vSpecular;\n";
    if (k.fogEnable) s += "in float vFog;\n";
    for (int i = 0; i < k.stageCount; ++i)
        if (StageSamples(k, i)) {
            s += std::string("in ") + (FourCoordinates(k.stages[i]) ? "vec4" : "vec2") + " vTex" + N(i) +
                 ";\n";
            // The binding is the stage number, so the texture of stage i has to be bound to unit
            // i.
            s += "layout(binding = " + N(i) + ") uniform sampler2D S" + N(i) + ";\n";
        }
    s += "layout(location = 0) out vec4 oColour;\n";
    s += "void main() {\n";
    s += "  vec4 dif = vDiffuse, spe = " +
         (constantSpecular.empty() ? std::string("vSpecular") : constantSpecular) +
         ", cur = vDiffuse, tmp = vec4(0.0);\n";
    s += "  vec2 bump = vec2(0.0);\n";
    // Every stage below stageCount is generated, with no check for a disabled colour operation:
    // that would reach Operation's default and pass argument 1. The count must therefore end
    // before the first disabled stage.
    for (int i = 0; i < k.stageCount; ++i) {
        const StageKey& st = k.stages[i];
        const std::string n = N(i);
        s += "  {\n";
        if (StageSamples(k, i)) {
            std::string uv = "vTex" + n + ".xy";
            if (st.projected && st.transformCount >= 2) {
                // Picks the divisor by transform count: 2 divides by y, 3 by z and 4 by w. The
                // first two entries only pad the table, as the condition above requires at least
                // 2.
                static const char* kComp[] = {"x", "x", "y", "z", "w"};
                uv = "(vTex" + n + ".xy / vTex" + n + "." + kComp[st.transformCount] + ")";
            }
            s += "    vec4 t" + n + " = texture(S" + n + ", " + uv + " + bump);\n";
        } else {
            // A stage without a texture reads white, so that untextured draws keep their colours.
            s += "    vec4 t" + n + " = vec4(1.0);\n";
        }
        // Cleared after the lookup has used it and before this stage may set it anew, so an offset
        // reaches only the next stage.
        s += "    bump = vec2(0.0);\n";
        std::string colour, alphaValue;
        if (IsBump(st.colourOp)) {
            // The uniform holds m00, m01, m10, m11 in x, y, z, w, so the swizzles pick the matrix
            // columns. The bump stage itself leaves the colour alone.
            s += "    bump = vec2(dot(t" + n + ".rg, " + U(Slot::kBumpMatrix + i) + ".xz), dot(t" + n +
                 ".rg, " + U(Slot::kBumpMatrix + i) + ".yw));\n";
            colour = "cur.rgb";
        } else {
            s += "    vec4 c0 = " + Argument(st.colourArg[0], i) + ", c1 = " + Argument(st.colourArg[1], i) +
                 ", c2 = " + Argument(st.colourArg[2], i) + ";\n";
            colour = Operation(st.colourOp, "c0", "c1", "c2", ".rgb", i, false);
        }
        // The dot product also fills alpha, whatever the alpha operation says. c1 and c2 are in
        // scope because this is no bump operation.
        if (st.colourOp == D3DTOP_DOTPRODUCT3) {
            alphaValue = "clamp(4.0 * dot(c1.rgb - 0.5, c2.rgb - 0.5), 0.0, 1.0)";
        } else if (st.alphaOp == D3DTOP_DISABLE || IsBump(st.alphaOp)) {
            alphaValue = "cur.a";
        } else {
            s += "    vec4 a0 = " + Argument(st.alphaArg[0], i) + ", a1 = " + Argument(st.alphaArg[1], i) +
                 ", a2 = " + Argument(st.alphaArg[2], i) + ";\n";
            alphaValue = Operation(st.alphaOp, "a0", "a1", "a2", ".a", i, true);
        }
        // Each stage is clamped before the next one reads it: 1.0 * 0.5 * 4.0 becomes 1.0, not
        // 2.0. Going through r lets colour and alpha both read the old cur.
        s += "    vec4 r = vec4(clamp(" + colour + ", 0.0, 1.0), clamp(" + alphaValue + ", 0.0, 1.0));\n";
        s += st.resultTemp ? "    tmp = r;\n" : "    cur = r;\n";
        s += "  }\n";
    }
    if (k.specularEnable) s += "  cur.rgb = clamp(cur.rgb + spe.rgb, 0.0, 1.0);\n";
    if (k.alphaFunc) {
        // Indexed by D3DCMPFUNC, whose values run from 1 to 8; 0 means the test is off and never
        // gets here.
        static const char* kCompare[] = {"",        "false",    "a < ref",  "a == ref", "a <= ref",
                                         "a > ref", "a != ref", "a >= ref", "true"};
        // Alpha is rounded to the 0..255 scale of the reference, so 0.5 becomes 128 and the
        // equality tests compare whole numbers.
        s += "  float a = floor(cur.a * 255.0 + 0.5), ref = " + U(Slot::kAlphaRef) + ".x;\n";
        s += std::string("  if (!(") + kCompare[k.alphaFunc] + ")) discard;\n";
    }
    if (k.fogEnable) {
        const std::string f = k.tableFog ? FogFactor(k.tableFog, "vFog") : "clamp(vFog, 0.0, 1.0)";
        // Fog comes after the specular sum and so covers highlights too. Alpha is left as it is.
        s += "  cur.rgb = mix(" + U(Slot::kFogColour) + ".rgb, cur.rgb, " + f + ");\n";
    }
    s += "  oColour = cur;\n}\n";
    return s;
}

} // namespace

// The result depends on the key alone, which is what allows caching by key. Any new state that
// alters the text has to become part of PipelineKey, or a cached program would be reused wrongly.
ShaderSources GenerateShaders(const PipelineKey& key) {
    return {VertexShader(key), FragmentShader(key)};
}

} // namespace platform::d3d9::gl
