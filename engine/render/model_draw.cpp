// Drawing one model for its current object on one device: opaque parts first, then translucent
// ones, each as front faces and then back faces, with material alternatives, mirrors, animated
// parts, stencil marking and line segments.
#include "engine/render/model_draw.h"
#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/render/render_request.h"
#include "engine/scene/material.h"
#include "engine/scene/material_draw.h"
#include "engine/scene/object.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kTwoSided = kMaterialFlag4; // bit 2 of the material flags
constexpr uint32_t kModeLightImage = 3;
constexpr uint32_t kModeMirrorPrepass = 6;
constexpr uint32_t kModeDepthFirst = 7;
// The number itself matters: ApplyPartMaterial tests for modes below this one, which keeps both
// identifier modes and the tinted outline out of its extra alpha test. A new mode's value decides
// on which side it falls.
constexpr uint32_t kModeIdentifierA = 8;
constexpr uint32_t kModeIdentifierB = 9;
constexpr uint32_t kModeTintedOutline = 259;
// Shadow kind of a material in the light-image pass: drawn from both sides.
constexpr BYTE kShadowBothSides = 2;

// Draw mode 1 scales the diffuse alpha by the draw factor (material_draw.cpp): such an object is
// drawn in the blended pass like one of its own opacity.
bool SemiTransparentDrawMode(const Object_& instance) {
    // Only the low byte of the draw mode counts, and any nonzero value in it will do. A factor of
    // 1 or more leaves the object opaque.
    return (instance.drawMode & 0xFF) != 0 && instance.drawFactor < 1.0f;
}

// This decides in which of Apply's two passes a part is drawn. An object with its own opacity
// counts as translucent even at opacity 1, and so does a diffuse alpha of 0.99.
bool Translucent(const Object_& instance, const Material_* material) {
    return instance.ownOpacity || SemiTransparentDrawMode(instance) ||
           (material && material->d3dMaterial.Diffuse.a != 1.0f);
}

// The factors multiply: diffuse alpha 0.5 with own opacity 0.8 gives 0.4, and an active draw
// factor of 0.5 brings it to 0.2.
float Opacity(const Object_& instance, const Material_& material) {
    float alpha = instance.ownOpacity ? material.d3dMaterial.Diffuse.a * instance.opacity
                                      : material.d3dMaterial.Diffuse.a;
    if (SemiTransparentDrawMode(instance)) alpha *= instance.drawFactor;
    return alpha;
}

bool QualifiesAsMirrorPart(const ModelPartEntry& part, const Material_* material,
                           const RenderRequest* request) {
    return request && material && part.hasMirrorPlane &&
           material->QualifiesAsMirror(part.typeWord, request->mirrorLevel, request->minMirrorReflectivity,
                                       request->minTranslucentMirrorReflectivity);
}

// The list counts as empty when its first entry is null.
bool DepthFirstListed(const RenderRequest* request) {
    return request && request->depthFirstObjects && request->depthFirstObjects[0];
}

// The device holds references to the buffers bound to it, so they are taken off before their owner
// lets them go.
void Unbind(IDirect3DDevice9* device) {
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
}

// Alpha sits in the top byte of a D3DCOLOR, then red, green and blue. 0x80FF0000 becomes red 1,
// green 0, blue 0 and alpha 128/255, about 0.5.
D3DCOLORVALUE ColourValue(D3DCOLOR c) {
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

// Outline lines take the request's edge colour, unlit, whatever the part's material.
void SetEdgeColour(IDirect3DDevice9* device, const RenderRequest* request) {
    // All other terms stay zero, so lights and ambient add nothing to the lines. Without a request
    // they are black.
    D3DMATERIAL9 edge{};
    edge.Emissive = ColourValue(request ? request->edgeColour : 0);
    device->SetMaterial(&edge);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

// The outline index buffer of one draw: large enough for the longest edge or strip list.
IDirect3DIndexBuffer9* MakeOutlineIndices(IDirect3DDevice9* device, const Model_& model) {
    // One buffer serves all parts in turn, so it takes the longest single list, not the sum. Lists
    // of 24 and 36 indices need 36 entries, which is 72 bytes. A null result, for no outlines or a
    // failed creation, makes DrawPartGeometry draw plain triangles; otherwise the caller has to
    // release the buffer.
    size_t needed = 0;
    for (const ModelPartEntry& part : model.parts)
        needed = std::max({needed, part.silhouetteEdges.size(), part.silhouetteStrips.size()});
    if (needed == 0) return nullptr;
    IDirect3DIndexBuffer9* buffer = nullptr;
    if (FAILED(device->CreateIndexBuffer(static_cast<UINT>(2 * needed), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &buffer, nullptr)))
        return nullptr;
    return buffer;
}

// Each call overwrites the buffer from its start. The list must fit, which the maximum taken in
// MakeOutlineIndices ensures for the lists of the same model.
bool FillIndices(IDirect3DIndexBuffer9* buffer, const std::vector<uint16_t>& indices) {
    void* data = nullptr;
    const auto bytes = static_cast<UINT>(indices.size() * sizeof(uint16_t));
    if (!buffer || FAILED(buffer->Lock(0, bytes, &data, 0))) return false;
    std::memcpy(data, indices.data(), bytes);
    buffer->Unlock();
    return true;
}

// What Apply's part loop carries from one part to the next.
struct PartLoop {
    QPXMesh_* bound = nullptr;
    bool boundLines = false; // lines or outlines left other buffers bound
    // Clearing this makes the next part set its material up again even if it has the same one.
    // Code that changes device states behind the material's back has to clear it.
    bool setUp = false;
    const Material_* lastMaterial = nullptr;
    const Texture_* lastLight = nullptr;
    D3DCOLOR lastColour = 0;
    // The count from the last material setup, kept for the parts that skip theirs.
    int32_t passes = 1;
};

// A part's material state, skipped while material and light-buffer texture repeat.
void ApplyPartMaterial(IDirect3DDevice9* d, MaterialDrawContext& context, PartLoop& loop, Object_* instance,
                       Material_* material, uint32_t mode, size_t p, bool twoSided, int side) {
    const PartLightBuffer* own = p < instance->lightBuffers.size() ? instance->lightBuffers[p] : nullptr;
    Texture_* light = own ? own->texture : nullptr;
    // A clipped placement replaces the part's own light texture with that of the first instance
    // entry, also when that entry has none.
    if (!instance->instanceEntries.empty() && instance->instanceEntries[0].clippedPlacement) {
        const PartLightBuffer* placed = instance->instanceEntries[0].lightBuffer;
        light = placed ? placed->texture : nullptr;
    }
    // The light buffer of a two-sided part belongs to one side. With backFace 1 the front round
    // (side 0) draws without it and the back round (side 1) uses it.
    if (twoSided && (!own || own->backFace != side)) light = nullptr;
    const bool identifiers = mode == kModeIdentifierA || mode == kModeIdentifierB;
    // Outside the identifier modes the colour stays 0 and so never forces a setup. Within them it
    // depends on the part number, so parts that share a material are still set up separately.
    const D3DCOLOR colour =
        identifiers ? EncodeIdColor(static_cast<uint32_t>(instance->objectNumber), static_cast<uint32_t>(p))
                    : 0;
    if (material && (!loop.setUp || mode == kModeTintedOutline || material != loop.lastMaterial ||
                     light != loop.lastLight || colour != loop.lastColour)) {
        // These defaults go in before the material's own states, so whatever the material sets
        // comes last. They also undo the reference of 76 that the step below may have left for the
        // previous part.
        d->SetRenderState(D3DRS_ALPHAREF, 0xFE);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
        context.lightMap = light;
        context.identificationColor = colour;
        loop.passes = material->ApplyDeviceStates(&context, nullptr);
        loop.setUp = true;
        loop.lastMaterial = material;
        loop.lastLight = light;
        loop.lastColour = colour;
    }
    // Parts above 0.8 opacity also write depth in Apply. Dropping pixels with alpha 76 or less
    // (about 0.3) keeps their nearly clear texels from hiding what is drawn later. Materials with
    // an alpha-test or transparency flag keep the states of their setup.
    if (material && mode < kModeIdentifierA &&
        !(material->flags & (kMaterialAlphaTest | kMaterialTransparency)) &&
        Opacity(*instance, *material) > 0.8f) {
        d->SetRenderState(D3DRS_ALPHAREF, 76);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    }
}

// A part's geometry: its outline strips, its outline edges, or its triangles.
void DrawPartGeometry(IDirect3DDevice9* d, MaterialDrawContext& context, PartLoop& loop, const Model_* model,
                      RenderRequest* request, MirrorContext* mirror, Object_* instance, Material_* material,
                      const ModelPartEntry& part, QPXMesh_* section, IDirect3DIndexBuffer9* outlineIndices,
                      uint32_t mode, size_t p, const D3DXMATRIX* extra) {
    const bool opaque = !Translucent(*instance, material);
    // Strips take precedence over edges, and both need the outline buffer; without it the part
    // falls through to the triangle branch.
    if (part.triangleCount && section && !part.silhouetteStrips.empty() && outlineIndices) {
        // The faces under the outline get a flat, untextured fill: white ambient times the
        // request's line ambient. The tinted mode keeps the states that ApplyPartMaterial has just
        // set.
        if (mode != kModeTintedOutline) {
            d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            D3DMATERIAL9 white{};
            white.Ambient = {1, 1, 1, 1};
            d->SetMaterial(&white);
            d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
            d->SetRenderState(D3DRS_AMBIENT, request ? request->lineAmbient : 0);
        }
        // The mesh's own index buffer is bound again because the previous part may have left the
        // outline indices in place.
        d->SetStreamSource(0, section->CurrentVertexBuffer(), 0, section->vertexSize);
        d->SetIndices(section->indexBuffer);
        // The fill goes in before the lines. A translucent part shows its outline alone unless the
        // request asks for the triangles.
        if ((request && request->edgeTriangles) || opaque)
            section->DrawPart(&context, static_cast<int32_t>(p), &instance->instanceEntries, nullptr, false,
                              DepthFirstListed(request) && IsDepthFirstCategory(part.typeWord), 0);
        SetEdgeColour(d, request);
        if (FillIndices(outlineIndices, part.silhouetteStrips)) {
            d->SetStreamSource(0, section->CurrentVertexBuffer(), 0, model->stride);
            d->SetIndices(outlineIndices);
            section->DrawSilhouetteStrips(static_cast<int32_t>(p));
        }
        if (material) d->SetMaterial(&material->d3dMaterial);
        loop.bound = section;
        loop.boundLines = true;
        loop.setUp = false; // the outline states replaced the material's
    } else if (part.triangleCount && section && !part.silhouetteEdges.empty() && outlineIndices) {
        const D3DXATTRIBUTERANGE* range = section->RangeOf(static_cast<DWORD>(p));
        // If the part has no range or the fill fails, nothing is drawn and no state has been
        // touched yet.
        if (range && FillIndices(outlineIndices, part.silhouetteEdges)) {
            SetEdgeColour(d, request);
            d->SetRenderState(D3DRS_AMBIENT, request ? request->lineAmbient : 0);
            d->SetStreamSource(0, section->CurrentVertexBuffer(), 0, model->stride);
            d->SetIndices(outlineIndices);
            // Two indices make one edge, so a list of 12 draws 6 lines.
            const auto edges = static_cast<UINT>(part.silhouetteEdges.size() / 2);
            for (int32_t i = 0; i < loop.passes; ++i)
                d->DrawIndexedPrimitive(D3DPT_LINELIST, 0, range->VertexStart, range->VertexCount, 0, edges);
            if (material) d->SetMaterial(&material->d3dMaterial);
            loop.bound = section;
            loop.boundLines = true;
            loop.setUp = false;
        }
    } else if (part.triangleCount && section) {
        const bool depthFirst =
            DepthFirstListed(request) && mode != kModeDepthFirst && IsDepthFirstCategory(part.typeWord);
        const bool test = (mirror && mirror->testStencil) || depthFirst;
        // The later lines override the earlier choice. In the reflection of mirror 2 the reference
        // is 2, without a mirror plane it is the part's mirror group; a part tested against
        // depth-first objects takes 0, and the depth-first mode itself marks with 1.
        DWORD reference = mirror && mirror->plane ? static_cast<DWORD>(mirror->mirrorNumber)
                                                  : static_cast<DWORD>(part.renderState.mirrorGroup);
        if (depthFirst) reference = 0;
        if (mode == kModeDepthFirst) reference = 1;
        const bool mark = mode == kModeMirrorPrepass || mode == kModeDepthFirst;
        for (int32_t i = 0; i < loop.passes; ++i)
            section->DrawPart(&context, static_cast<int32_t>(p), &instance->instanceEntries, extra, mark,
                              test, reference);
        // The decals of texture-effect layers leave other states behind.
        for (const Model_::ExtraPass& layer : model->extraPasses)
            if (layer.part == static_cast<int32_t>(p)) loop.setUp = false;
    }
}

} // namespace

// Needs the model's current object, render mode and viewpoint set beforehand. Every part with
// triangles or lines is considered in four rounds, opaque and translucent by front and back, and
// the tests at the top of the loop leave it the rounds it belongs to.
void DeviceSpecificModelData_::Apply(RenderRequest* request, MirrorContext* mirror) {
    IDirect3DDevice9* d = device;
    AllGlobals_* engine = CurrentEngine();
    Material_* defaultMaterial = engine ? engine->GetDefaultMaterial() : nullptr;
    Object_* instance = model->currentObject;
    if (!instance || !d || !model->materialSetupCache) return;
    const uint32_t mode = model->renderMode & kRenderModeMask;
    if (mode == kModeLightImage && instance->noOcclusion) return;

    D3DXMATRIX world = *instance->world;
    // A negative determinant means the placement itself mirrors, which reverses the winding of the
    // triangles. A reflection reverses it once more, so the two cancel out.
    bool mirrored = instance->determinant < 0;
    D3DXMATRIX reflection;
    const D3DXMATRIX* extra = nullptr;
    if (mirror && mirror->plane) {
        D3DXMatrixReflect(&reflection, mirror->plane);
        // D3DX matrices apply from left to right: the object is placed in the world first and then
        // reflected there.
        world = world * reflection;
        mirrored = !mirrored;
        extra = &reflection;
    }

    auto materialOf = [&](size_t p) {
        // The object's own material wins over the model's, and the engine's default comes last.
        // The result can still be null, hence the checks on it below.
        Material_* m = p < instance->materials.size() ? instance->materials[p] : nullptr;
        if (!m) m = model->parts[p].material;
        if (!m) m = defaultMaterial;
        return RequestedAlternative(m, request);
    };

    // The outline index buffer, and whether a mirror surface is in view.
    IDirect3DIndexBuffer9* outlineIndices = MakeOutlineIndices(d, *model);
    // The search runs only while the caller's flag is 0, so once one object has set it, later ones
    // skip the work.
    if (request && request->outMirrorVisible && *request->outMirrorVisible == 0)
        for (size_t p = 0; p < model->parts.size(); ++p)
            if (QualifiesAsMirrorPart(model->parts[p], materialOf(p), request)) {
                *request->outMirrorVisible = 1;
                break;
            }

    MaterialDrawContext context;
    context.device = d;
    context.effect = engine ? engine->fixedFunctionEffect : nullptr;
    context.validation = model->materialSetupCache;
    context.object = instance;
    context.pass = mode;
    context.request = request;
    // One context serves all parts; ApplyPartMaterial changes its light texture and identification
    // colour as it goes.
    context.useTransparency = mirror ? mirror->mirrorSurfacePass : 0;
    context.fullQuality = 1;

    PartLoop loop;
    const DWORD savedFvf = fvf;

    for (int pass = 0; pass < 2; ++pass) {
        // These two modes draw the opaque parts alone. The break still reaches the clean-up below.
        if (pass == 1 && (mode == kModeMirrorPrepass || mode == kModeIdentifierB)) break;
        for (int side = 0; side < 2; ++side) {
            // The streams are bound for one side, so each round starts with nothing bound and the
            // first part binds anew.
            if (loop.bound) Unbind(d);
            loop.bound = nullptr;
            for (size_t p = 0; p < model->parts.size(); ++p) {
                const ModelPartEntry& part = model->parts[p];
                Material_* material = materialOf(p);
                if (part.triangleCount == 0 && part.lineCount == 0) continue;
                if (mode == kModeLightImage) {
                    // The part that stands for the light whose image is being drawn must not block
                    // that light.
                    const bool boundToLight = part.lightSource && model->lightBufferLight &&
                                              instance->boundLight == model->lightBufferLight;
                    // The low 12 bits are dropped, so type 0xA123 falls into category 0xA000 and
                    // is left out.
                    const uint32_t category = part.typeWord & ~0xFFFu;
                    if (boundToLight || category == 0xA000 || category == 0xB000) continue;
                }
                if (Translucent(*instance, material) != (pass == 1)) continue;
                const bool twoSided =
                    material && ((material->flags & kTwoSided) ||
                                 (mode == kModeLightImage && material->alphaMode == kShadowBothSides));
                // The back round is for two-sided materials, objects with their own opacity and
                // parts without any material.
                if (side == 1 && material && !twoSided && !instance->ownOpacity) continue;

                // Depth and blending.
                const bool mirrorPart = QualifiesAsMirrorPart(part, material, request);
                // In the mirror surface pass a mirror is blended over what is already drawn, even
                // when its material is opaque, and still writes depth.
                if (mirrorPart && mirror && mirror->mirrorSurfacePass) {
                    if (mirror->skipMirrorSurfaces) continue;
                    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
                    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                } else {
                    if (mirror && mirror->mirrorSurfacePass && mirror->mirrorsOnly) continue;
                    // A translucent part at opacity 0.9 writes depth, one at 0.5 does not, so
                    // things behind it that are drawn later still show through.
                    const bool writes = pass == 0 || (material && Opacity(*instance, *material) > 0.8f);
                    d->SetRenderState(D3DRS_ZWRITEENABLE, writes ? TRUE : FALSE);
                    d->SetRenderState(D3DRS_ALPHABLENDENABLE, pass == 1 ? TRUE : FALSE);
                }
                // The surface of the mirror being rendered is left out of its own reflection.
                // Mirror numbers below 2 do not take part in this test.
                if (mirrorPart && mirror && mirror->mirrorNumber >= 2 &&
                    part.renderState.mirrorGroup == mirror->mirrorNumber)
                    continue;

                QPXMesh_* section = part.meshIndex < meshes.size() ? meshes[part.meshIndex] : nullptr;
                // Streams are kept while parts share a mesh. Lines and outlines bind other
                // buffers, so after them even the same mesh is bound again.
                if (part.triangleCount && section && (section != loop.bound || loop.boundLines)) {
                    if (loop.bound) Unbind(d);
                    section->BindStreams(side == 1);
                    loop.bound = section;
                    loop.boundLines = false;
                }
                d->SetVertexShader(nullptr);
                d->SetFVF(savedFvf);
                // World transform; a planar part facing away is not drawn.
                D3DXMATRIX partWorld = world;
                if (part.track) {
                    if (request && request->outStillChanging) *request->outStillChanging = 1;
                    const D3DXMATRIX* animated = nullptr;
                    EvaluateKeyFrameAnimation(model->Animation(), part.track, instance->clip,
                                              instance->animationTime, &animated);
                    // The part's own motion comes first, then the placement with any reflection.
                    // Without a matrix the part stays at the object's placement.
                    if (animated) partWorld = *animated * world;
                } else if (part.hasCullingPlane && !mirrored && instance->deformations.empty() &&
                           (!twoSided || instance->ownOpacity) &&
                           D3DXPlaneDotCoord(&part.cullingPlane, &model->viewpoint) < 0) {
                    // The viewpoint lies behind the part's plane: for plane (0, 0, 1, -5) and a
                    // viewpoint at z = 3 the result is -2. Animated, deformed or mirrored parts
                    // never get here, as the stored plane does not describe them as drawn.
                    continue;
                }
                SetWorldTransform(d, partWorld);
                // Unmirrored front rounds cull clockwise triangles and back rounds the others;
                // mirroring swaps the two. Side 0 in a plain reflection thus culls
                // counter-clockwise.
                const bool clockwise = (side == 0) != mirrored;
                d->SetRenderState(D3DRS_CULLMODE, clockwise ? D3DCULL_CW : D3DCULL_CCW);

                // The material goes first: the geometry step uses its pass count, and the outline
                // branches replace some of its states.
                ApplyPartMaterial(d, context, loop, instance, material, mode, p, twoSided, side);
                DrawPartGeometry(d, context, loop, model, request, mirror, instance, material, part, section,
                                 outlineIndices, mode, p, extra);
                // Line segments.
                QPXMesh_* first = meshes.empty() ? nullptr : meshes[0];
                if (!first) continue;
                // The lines of all parts come from the first mesh's line buffer. Parts with
                // outline strips do not draw them.
                if (model->lineVertexCount && part.lineCount && part.silhouetteStrips.empty() &&
                    first->CurrentLineBuffer()) {
                    d->SetStreamSource(0, first->CurrentLineBuffer(), 0, first->vertexSize);
                    loop.bound = first;
                    loop.boundLines = true;
                    for (int32_t i = 0; i < loop.passes; ++i)
                        first->DrawPartLines(&context, static_cast<int32_t>(p), part.lineCount,
                                             &instance->instanceEntries, extra);
                }
                // The value starts at 1; if a call that was given the context has cleared it, the
                // object does not count as drawn.
                if (!context.fullQuality) instance->drawn = 0;
            }
        }
    }
    // Unbinding comes before the release, so the device no longer holds the outline buffer when
    // its last reference goes.
    if (loop.bound) Unbind(d);
    if (outlineIndices) outlineIndices->Release();
}
