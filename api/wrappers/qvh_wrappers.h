// Owning wrappers of engine objects: each holds one pointer and exactly one reference of it, and
// releases it when it dies. One instance per engine object kind binds the pointer type to the
// engine's flat add-reference and release functions.
#pragma once

#include "api/wrappers/wrapper_helpers.h"
#include "engine/render/back_buffer.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/qorn_vector.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"

#include <vector>

class Object_;
namespace Gdiplus {
class Image;
}

namespace qornvis {

class qvhObjectWrapper;

// AddRefFn takes the pointer and returns an HRESULT; ReleaseFn takes the pointer's address,
// releases the object and nulls the pointer.
template <class T, auto AddRefFn, auto ReleaseFn> class qvhClassTemplate {
public:
    qvhClassTemplate() = default;
    qvhClassTemplate(const qvhClassTemplate& other) { Attach(other.held_, true); }
    qvhClassTemplate& operator=(const qvhClassTemplate& other) {
        if (&other != this) Attach(other.held_, true);
        return *this;
    }
    virtual ~qvhClassTemplate() {
        if (held_) ReleaseFn(&held_);
        held_ = nullptr;
    }

    // Holds the new pointer (with an added reference when addRef is set) and releases the old one;
    // the release function's result, called even for an old null pointer.
    virtual HRESULT Attach(T* pointer, bool addRef) {
        T* old = held_;
        held_ = pointer;
        if (addRef) AddRefHeld();
        return ReleaseFn(&old);
    }
    virtual T* Get() const { return held_; }
    // With one added reference for the caller; null when empty.
    virtual T* GetAddRefed() {
        if (!held_) return nullptr;
        AddRefFn(held_);
        return held_;
    }
    // The out-parameter of flat creation functions on an empty wrapper.
    virtual T* const* GetPointerAddress() const { return &held_; }
    virtual T** GetPointerAddress() { return &held_; }
    virtual void Release() {
        if (held_) ReleaseFn(&held_);
        held_ = nullptr;
    }
    virtual void AddRefHeld() {
        if (held_) AddRefFn(held_);
    }
    virtual bool IsValid() const { return held_ != nullptr; }

protected:
    // Takes over a new object that already carries the wrapper's reference.
    void Adopt(T* created) {
        T* old = held_;
        held_ = created;
        if (old) ReleaseFn(&old);
    }

private:
    T* held_ = nullptr;
};

class qvhMaterialWrapper : public qvhClassTemplate<Material_, &QVMaterialAddRef, &QVReleaseMaterial> {
public:
    // Each constructor makes a new material; the wrapper stays empty when that fails.
    // A plain grey material (0.7, 0.7, 0.7, alpha 1).
    qvhMaterialWrapper();
    qvhMaterialWrapper(float red, float green, float blue, float alpha);
    qvhMaterialWrapper(float red, float green, float blue) : qvhMaterialWrapper(red, green, blue, 1.0f) {}
    // White with the alpha.
    explicit qvhMaterialWrapper(float alpha) : qvhMaterialWrapper(1.0f, 1.0f, 1.0f, alpha) {}
    explicit qvhMaterialWrapper(const MaterialRecord& record);
    // colors may be null; the texture becomes the colour texture.
    qvhMaterialWrapper(const D3DMATERIAL9* colors, Texture_* texture);
    qvhMaterialWrapper(const D3DMATERIAL9* colors, Texture_* texture, BYTE keepDiffuse, BYTE flag4,
                       BYTE alphaTest, int32_t asReflection);
    // Empty, for lists and out-parameters.
    static qvhMaterialWrapper Empty() { return qvhMaterialWrapper(EmptyTag{}); }

    // Transfer (material_transfer.cpp). The material's blob (free it with FreeBlob); false when
    // empty or a step fails.
    bool ToBlob(BYTE** blob, DWORD* size) const;
    // A new record (FreeMaterialRecord) of the material; null when empty or on failure.
    MaterialRecord* GetRecord() const;
    // Whether the material's record equals the given one (MaterialRecordsEqual); false when empty.
    bool EqualsRecord(const MaterialRecord& record) const;
    // Puts the material's blob on the clipboard, and its display text as plain text when it has
    // one; whether the material data was set.
    bool CopyToClipboard() const;

    // Previews (material_preview.cpp). The swatch in front of a checkerboard, rendered into the
    // image with the oversampling factor; false when empty or the picture could not be made.
    bool DrawPreview(int oversampling, Gdiplus::Image* image) const;
    // Appends the material's preview model (when asked for and named in its record), else a unit
    // cube in the material; false when empty.
    bool CreatePreviewObjects(bool usePreviewModel, std::vector<qvhObjectWrapper>& objects) const;
    // Those objects rendered into the image with the fitted default view; false when empty or the
    // picture could not be made.
    bool DrawPreviewObjects(bool usePreviewModel, int oversampling, Gdiplus::Image* image) const;

private:
    struct EmptyTag {};
    explicit qvhMaterialWrapper(EmptyTag) {}
};

using qvhBackBufferWrapper = qvhClassTemplate<BackBuffer_, &QVBackBufferAddRef, &QVReleaseBackBuffer>;

class qvhTextureWrapper : public qvhClassTemplate<Texture_, &QVTextureAddRef, &QVReleaseTexture> {
public:
    qvhTextureWrapper() = default;
    // CreateTextureFromBitmapHandle; empty on failure.
    qvhTextureWrapper(HBITMAP bitmap, const TextureOptions* options);
    // True when a texture is held and its no-embed flag is set.
    bool GetNoEmbed() const;
};

class qvhViewWrapper : public qvhClassTemplate<View_, &QVViewAddRef, &QVReleaseView> {
public:
    // CreateDefaultView; empty on failure.
    qvhViewWrapper();
    // CloneView of the description; empty on failure.
    explicit qvhViewWrapper(const ViewDesc& desc);
    // Empty, for members and out-parameters.
    static qvhViewWrapper Empty() { return qvhViewWrapper(EmptyTag{}); }

    // Each operation answers false when no view is held. Descriptions are sanitised on the way in
    // and out.
    bool GetDesc(ViewDesc* desc) const;
    bool SetDesc(const ViewDesc& desc);
    // The out wrapper holds a new view of this description, or nothing when it cannot be read.
    bool CloneView(qvhViewWrapper* out) const;
    // Up becomes (0, 0, 1) and near and far are clamped for the eye-target distance.
    bool SetDescWithDefaultUp(const ViewDesc& desc);
    // Frames the first box seen along direction (or the current viewing direction when null),
    // near and far from the second.
    bool FitToBox(const Box3& framing, const Box3& nearFar, const D3DXVECTOR3* direction);
    // Frames the points, centres their projection (at most four corrections) and zooms so that
    // they fill the view with a margin; false for an empty list.
    bool FitToPoints(const IqornVector<D3DXVECTOR3>& points, const D3DXVECTOR3* direction);
    // FitToPoints over the world-space vertices of the objects; false for none.
    bool FitToObjects(UINT count, Object_* const* objects, const D3DXVECTOR3* direction);
    // Moves the eye towards (factor below 1) or away from the target; refused too close or too far.
    bool Zoom(const Box3& box, float factor);
    // Brings the extents to the back buffer's aspect: 0 keeps the width, 1 the height, 2 grows and
    // 3 shrinks the other side.
    bool AdaptToBackBuffer(const BackBuffer_* backBuffer, int mode);
    bool SetHeightExtent(float height);
    bool SetWidthExtent(float width);
    bool SetExtents(float width, float height);
    bool SetAspect(float aspect, bool grow);
    // x * H / W and x * W / H of the back buffer's viewport.
    bool ScaleByViewportAspect(const BackBuffer_* backBuffer, float x, float* out) const;
    bool WidthFromHeight(const BackBuffer_* backBuffer, float x, float* out) const;

private:
    struct EmptyTag {};
    explicit qvhViewWrapper(EmptyTag) {}
};

class qvhLightWrapper : public qvhClassTemplate<Light_, &QVLightAddRef, &QVReleaseLight> {
public:
    qvhLightWrapper() = default;
    // CreateLight; empty on failure.
    explicit qvhLightWrapper(const LightDesc& desc);
};

} // namespace qornvis
