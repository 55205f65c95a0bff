// Putting a material on the device for one drawn slot: the textures of the pass kind, the lighting
// material, the alpha test, the decal stage, then the texture-stage recipe (stage_recipes.cpp);
// and the hand-off of the stage set-up to the fixed-function replacement effect.
#include "engine/render/all_globals.h"
#include "engine/render/render_request.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/stage_recipes.h"
#include "platform/d3dx9/d3dx9effect.h"

#include <cstdio>

namespace {

// Sets the device up for one pass of one material, then carries the result over to an effect if
// there is one. ApplyDeviceStates picks the textures by pass kind, works the colours out on a
// copy, stores them in appliedMaterial and lets the stage recipe finish the texture stages.
// CommitEffectStages reads those stages back from the device, so it has to run after
// ApplyDeviceStates for the same slot. It also rewrites the stage states it has read, so a second
// call without a new set-up would read different values.
constexpr DWORD kEffectStages = 7;

// These kinds may fetch the colour texture; all of them but the fill pass also take the light map.
bool TexturedKind(uint32_t kind) {
    switch (kind) {
    case kPassStandard:
    case kPassColourOnly:
    case kPassFill:
    case kPassFlat:
    case kPassColourOnlyB:
    case kPassStandardB:
    case kPassTinted:
        return true;
    default:
        return false;
    }
}

// A texture without device data, or whose data hold no texture, counts as absent.
IDirect3DBaseTexture9* DeviceTexture(Texture_* texture, IDirect3DDevice9* device) {
    if (!texture) return nullptr;
    auto* data = static_cast<DeviceSpecificTextureData_*>(texture->DeviceDataFor(device));
    return data ? data->texture : nullptr;
}

// Alpha is kept, so a blackened material still blends as before.
void Blacken(D3DCOLORVALUE& c) {
    c.r = c.g = c.b = 0.0f;
}

void Zero(D3DCOLORVALUE& c) {
    c = {0.0f, 0.0f, 0.0f, 0.0f};
}

void Tint(D3DCOLORVALUE& c, const D3DCOLORVALUE& t) {
    c.r = t.r * (1.0f - t.a) + c.r * t.a;
    c.g = t.g * (1.0f - t.a) + c.g * t.a;
    c.b = t.b * (1.0f - t.a) + c.b * t.a;
}

// The highlight and the draw factor of the object.
void ObjectDisplay(D3DMATERIAL9& m, const Object_& object) {
    if (object.highlight) {
        m.Diffuse.r = object.highlightColor[0] * 0.5f + m.Diffuse.r * 0.5f;
        m.Diffuse.g = object.highlightColor[1] * 0.5f + m.Diffuse.g * 0.5f;
        m.Diffuse.b = object.highlightColor[2] * 0.5f + m.Diffuse.b * 0.5f;
        // The floor comes before the draw factor, which can therefore go below it: alpha 0.4 is
        // raised to 0.7, and a factor of 0.5 then gives 0.35.
        if (m.Diffuse.a < 0.7f) m.Diffuse.a = 0.7f;
        Zero(m.Ambient);
        Zero(m.Specular);
        Zero(m.Emissive);
    }
    if ((object.drawMode & 0xFF) != 0) m.Diffuse.a *= object.drawFactor;
}

} // namespace

// The context, its device and its object must be set; its request and the decal may be null. The
// return value is 1 for identification passes and otherwise the recipe's answer.
int32_t Material_::ApplyDeviceStates(MaterialDrawContext* context, const DecalLayer* decal) {
    IDirect3DDevice9* device = context->device;
    // Minus one means no stage, so indices from an earlier slot cannot be taken for this one's.
    context->colorStage = context->secondColorStage = context->lightMapStage = context->secondLightMapStage =
        -1;
    const uint32_t kind = context->pass & kPassKindMask;
    TextureLayer* colourLayer = context->plainLayer ? nullptr : layers[kColorLayer].get();

    // Identification colours: the factor alone on stage 0.
    if (kind == kPassIdentifierA || kind == kPassIdentifierB) {
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, context->identificationColor);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        // A disabled stage ends the chain, which keeps stages left from an earlier draw out of the
        // identification colour.
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        return 1;
    }

    // The changes below go to a copy, so they do not build up in the material from draw to draw.
    D3DMATERIAL9 local = d3dMaterial;
    const RenderRequest* request = context->request;
    Texture_* colour = RequestedAlternative(colorTexture, request);
    Texture_* reflection = RequestedAlternative(reflectionTexture, request);
    Texture_* bump = RequestedAlternative(bumpTexture, request);

    StageWork work;
    work.material = this;
    work.context = context;
    work.passKind = kind;
    work.colourLayer = colourLayer;
    const bool textured = TexturedKind(kind);
    // A fill pass goes without the colour texture when the material's own diffuse alpha is exactly
    // 1 and there is no alpha test. This looks at the alpha before the changes further down.
    if (textured && !(kind == kPassFill && local.Diffuse.a == 1.0f && !(flags & kMaterialAlphaTest)))
        work.colour = DeviceTexture(colour, device);
    if (kind == kPassStandard || kind == kPassFlat || kind == kPassStandardB || kind == kPassTinted) {
        work.reflection = DeviceTexture(reflection, device);
        // A layered material draws the height texture behind its bump map when there is one,
        // otherwise the bump map itself.
        Texture_* bumpDrawn =
            (flags & kMaterialLayered) && bump && bump->bumpSource ? bump->bumpSource : bump;
        work.bump = DeviceTexture(bumpDrawn, device);
    }
    if ((textured && kind != kPassFill) || kind == kPassLightMapOnly)
        work.lightMap = DeviceTexture(context->lightMap, device);

    // The average replaces all four diffuse components, alpha included, so this comes before the
    // alpha steps below.
    if (request && request->averageColour && colour &&
        (kind == kPassUntextured || kind == kPassUntexturedFlat))
        colour->GetAverageColor(&local.Diffuse.r, &local.Diffuse.g, &local.Diffuse.b, &local.Diffuse.a);
    if (flags & kMaterialLayered) {
        // The order counts: the reflection is checked against the bump map before the bump map can
        // be dropped for want of a colour texture.
        if (work.reflection && !work.bump) work.reflection = nullptr;
        if (work.bump && !work.colour) work.bump = nullptr;
    }
    if (context->plainLayer && local.Diffuse.a != 1.0f) local.Diffuse.a *= 0.5f;
    device->SetRenderState(
        D3DRS_SHADEMODE, kind == kPassFlat || kind == kPassUntexturedFlat ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);
    // This overwrites alpha instead of scaling it, so it wins over the average colour and the
    // halving above: transparency 0.25 gives alpha 0.75.
    if (context->useTransparency && (flags & kMaterialTransparency)) local.Diffuse.a = 1.0f - transparency;

    // The lighting material.
    const Object_& object = *context->object;
    if (kind == kPassFill) {
        // All components start at zero, so whatever the alpha mode does not set stays black with
        // alpha 0.
        appliedMaterial = D3DMATERIAL9{};
        const float fill = request ? request->fillFactor : 1.0f;
        switch (alphaMode) {
        case 0:
            if (local.Diffuse.a == 1.0f) {
                appliedMaterial.Diffuse.a = 1.0f;
            } else {
                // The colour moves to ambient and diffuse keeps just its alpha. With alpha 0.4 and
                // a fill factor of 0.5, diffuse alpha becomes 0.2, and the step below adds 0.5 to
                // ambient red, green and blue.
                appliedMaterial.Ambient = local.Diffuse;
                appliedMaterial.Diffuse.a = local.Diffuse.a * fill;
            }
            break;
        case 1:
            appliedMaterial.Diffuse.a = 0.0f;
            break;
        case 2:
            appliedMaterial.Diffuse.a = 1.0f;
            break;
        default:
            break;
        }
        if (request) {
            appliedMaterial.Ambient.r += 1.0f - fill;
            appliedMaterial.Ambient.g += 1.0f - fill;
            appliedMaterial.Ambient.b += 1.0f - fill;
        }
    } else if (kind == kPassTinted) {
        // The tint is packed as alpha, red, green, blue from the top byte down. Without a request
        // it is 0, whose zero alpha turns the tinted colours black.
        const D3DCOLOR tint = request ? request->tintColour : 0;
        device->SetRenderState(D3DRS_TEXTUREFACTOR, tint);
        const D3DCOLORVALUE t{
            static_cast<float>((tint >> 16) & 0xFF) / 255.0f, static_cast<float>((tint >> 8) & 0xFF) / 255.0f,
            static_cast<float>(tint & 0xFF) / 255.0f, static_cast<float>((tint >> 24) & 0xFF) / 255.0f};
        appliedMaterial = local;
        Tint(appliedMaterial.Diffuse, t);
        Tint(appliedMaterial.Ambient, t);
        Tint(appliedMaterial.Specular, t);
        ObjectDisplay(appliedMaterial, object);
        // Cleared before the additive flag is worked out below, so a tinted pass is never
        // additive.
        work.reflection = nullptr;
        work.bump = nullptr;
    } else if (!work.lightMap) {
        appliedMaterial = local;
        ObjectDisplay(appliedMaterial, object);
    } else if (decal && decal->material && !decal->material->colorTexture) {
        appliedMaterial = decal->material->d3dMaterial;
    } else {
        appliedMaterial = local;
        // With a light map bound, lighting adds no diffuse or ambient colour; specular, emissive
        // and the diffuse alpha stay.
        Blacken(appliedMaterial.Diffuse);
        Blacken(appliedMaterial.Ambient);
    }
    // The member is used rather than a local because CommitEffectStages later passes the same
    // values to the effect.
    device->SetMaterial(&appliedMaterial);

    device->SetRenderState(D3DRS_ALPHATESTENABLE, (flags & kMaterialAlphaTest) ? TRUE : FALSE);
    // A nonzero _14 in the colour layer's matrix selects camera-space positions as coordinates.
    // The layer is read directly, so this holds even when plainLayer hides it from the recipe.
    work.baseCoords = layers[kColorLayer] && layers[kColorLayer]->matrix._14 != 0.0f
                          ? D3DTSS_TCI_CAMERASPACEPOSITION
                          : D3DTSS_TCI_PASSTHRU;
    context->fullQuality = 1;
    work.additive = work.reflection && (flags & kMaterialAdditiveReflection);

    // The decal stage: the mask's alpha waits in the temporary register.
    if (decal) {
        work.decal = true;
        device->SetTexture(0, decal->maskTexture);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        D3DMATRIX mask{};
        mask._11 = decal->maskTransform[0];
        mask._22 = decal->maskTransform[1];
        mask._33 = mask._44 = 1.0f;
        // Two-component coordinates take their offset from the third row, so u becomes u * scale +
        // offset. Scale 2 and offset -0.5 map 0.25 to 0 and 0.75 to 1.
        mask._31 = mask._41 = decal->maskTransform[2];
        mask._32 = mask._42 = decal->maskTransform[3];
        device->SetTransform(D3DTS_TEXTURE0, &mask);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        // Border addressing with a zero border colour gives alpha 0 outside the mask, where
        // clamping would smear its edge texels outwards.
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER);
        device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0);
        const AllGlobals_* engine = CurrentEngine();
        device->SetSamplerState(0, D3DSAMP_MAGFILTER,
                                static_cast<DWORD>(engine ? engine->magFilter : kDefaultTextureFilter));
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        // Writing to the temporary register leaves the current register free for the material's
        // own stages, which start at stage 1 under a decal.
        device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        // The mask takes the first coordinate set rather than whatever the last draw left there.
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    }
    // The material's first stage must write to the current register again; without a decal that is
    // stage 0, which an earlier decal draw may have left writing to the temporary one.
    device->SetTextureStageState(decal ? 1 : 0, D3DTSS_RESULTARG, D3DTA_CURRENT);
    return ChooseStageRecipe(work);
}

void Material_::CommitEffectStages(MaterialDrawContext* context) {
    ID3DXEffect* effect = context->effect;
    if (!effect) return;
    IDirect3DDevice9* device = context->device;
    char name[48];
    INT counted = 0;
    for (DWORD i = 0; i < kEffectStages; ++i) {
        DWORD op = 0;
        device->GetTextureStageState(i, D3DTSS_COLOROP, &op);
        // The first disabled stage ends the chain, so the count covers the unbroken run from stage
        // 0, at most seven.
        if (op == D3DTOP_DISABLE) break;
        ++counted;
        DWORD transformFlags = 0, coordinates = 0;
        device->GetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, &transformFlags);
        device->GetTextureStageState(i, D3DTSS_TEXCOORDINDEX, &coordinates);
        D3DXMATRIX transform;
        device->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + i), &transform);

        INT source = 0;
        // The high word holds the generation mode and the low word the coordinate set. Generated
        // coordinates are tested first; a plain index of 1 selects the second set, and the rest
        // falls back to 0.
        if ((coordinates & 0xFFFF0000) == D3DTSS_TCI_CAMERASPACEPOSITION)
            source = 3;
        else if ((coordinates & 0xFFFF0000) == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR)
            source = 2;
        else if (coordinates == 1)
            source = 1;
        std::snprintf(name, sizeof name, "textrafs[%u].iSource", static_cast<unsigned>(i));
        effect->SetInt(name, source);

        // Flags outside the four cases keep -1, and the effect's transform type is then not
        // written.
        INT type = -1;
        switch (transformFlags) {
        case D3DTTFF_DISABLE:
            type = 0;
            break;
        case D3DTTFF_COUNT2:
            type = 1;
            break;
        case D3DTTFF_COUNT3:
            type = 2;
            break;
        case D3DTTFF_COUNT3 | D3DTTFF_PROJECTED:
            type = 3;
            break;
        default:
            break;
        }
        if (type >= 0) {
            std::snprintf(name, sizeof name, "textrafs[%u].iTrafType", static_cast<unsigned>(i));
            effect->SetInt(name, type);
        }
        std::snprintf(name, sizeof name, "textrafs[%u].matTraf", static_cast<unsigned>(i));
        effect->SetMatrixTranspose(name, &transform);

        // The effect has the transform now, so the device keeps only the projection bit: COUNT2
        // becomes 0, COUNT3 with projection becomes projection alone. Stage i then reads
        // coordinate set i. Both states must be read before this point.
        device->SetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, transformFlags & D3DTTFF_PROJECTED);
        device->SetTextureStageState(i, D3DTSS_TEXCOORDINDEX, i);
    }
    effect->SetInt("iTexTrafNum", counted);
    // The structure is copied as raw bytes, so the effect's parameter must have the member order
    // of D3DMATERIAL9.
    effect->SetValue("Material", &appliedMaterial, sizeof appliedMaterial);
    // Parameters changed inside an active effect pass reach the device only through this call.
    effect->CommitChanges();
}
