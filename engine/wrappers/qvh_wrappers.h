// Owning wrappers of engine objects: each holds one pointer and exactly one reference of it, and
// releases it when it dies. One instance per engine object kind binds the pointer type to the
// engine's flat add-reference and release functions.
#pragma once

#include "engine/render/back_buffer.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"

namespace qornvis {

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
};

class qvhLightWrapper : public qvhClassTemplate<Light_, &QVLightAddRef, &QVReleaseLight> {
public:
    qvhLightWrapper() = default;
    // CreateLight; empty on failure.
    explicit qvhLightWrapper(const LightDesc& desc);
};

} // namespace qornvis
