// Views: a camera (eye, target, up), a view window given by four extents, near and far planes and
// a perspective or orthographic projection. A view computes its matrices when they are read and
// keeps them until the camera or the description changes, and fits a projection to the viewport
// of a back-buffer part.
#pragma once

#include "engine/render/back_buffer.h"
#include "platform/d3dx9/d3dx9math.h"

#include <vector>

// The view window: left, right, top and bottom, measured at the target distance for a
// perspective view.
struct ViewExtents {
    float left;
    float right;
    float top;
    float bottom;
};

// What callers exchange with a view; copied as a whole.
struct ViewDesc {
    D3DXVECTOR3 eye;
    D3DXVECTOR3 target;
    D3DXVECTOR3 up;
    ViewExtents extents;
    ViewExtents baseExtents; // kept with the description, not used by the view
    float nearPlane;
    float farPlane;
    BYTE orthographic; // 1 orthographic, 0 perspective
    BYTE reserved;
};

class View_ {
public:
    explicit View_(const ViewDesc& desc);
    virtual ~View_() = default;
    View_(const View_&) = delete;
    View_& operator=(const View_&) = delete;

    // Plain counts: a view is used by the thread that renders.
    int32_t AddRef() { return ++refCount_; }
    // Deletes the view at 0; returns the new count.
    int32_t Release();

    // Each output may be null.
    void GetCamera(D3DXVECTOR3* eye, D3DXVECTOR3* target, D3DXVECTOR3* up) const;
    // Each input may be null (that part stays); up is normalised. Both valid flags are cleared.
    void SetCamera(const D3DXVECTOR3* eye, const D3DXVECTOR3* target, const D3DXVECTOR3* up);
    const ViewDesc& Desc() const { return desc_; }
    // Copies the description and clears both valid flags.
    void SetDesc(const ViewDesc& desc);
    // Clears the matrices-valid flag only: a viewport projection already built keeps the old
    // planes until it is built for another part or the camera changes.
    void SetNearFar(float nearPlane, float farPlane);
    void GetNearFar(float* nearPlane, float* farPlane) const;

    // Recompute what is not current and copy. E_FAIL when a perspective view's eye is its target
    // or its view-projection matrix cannot be inverted.
    HRESULT GetViewMatrix(D3DXMATRIX* out);
    HRESULT GetViewProjection(D3DXMATRIX* out);
    HRESULT GetInverseViewProjection(D3DXMATRIX* out);
    // E_FAIL unless a viewport projection was built and is still valid.
    HRESULT GetViewportProjection(D3DXMATRIX* out) const;
    HRESULT GetViewTimesViewportProjection(D3DXMATRIX* out) const;

    // The projection of the part of the view window that the part's viewport covers in its back
    // buffer; nothing to do when it was built for this part and is still valid. E_INVALIDARG for
    // a part without back buffer, E_FAIL for a back buffer without area.
    HRESULT BuildViewportProjection(const BackBufferPart_* part);
    // Builds the viewport projection, then sets the part's device projection and view transforms;
    // the first failure is returned.
    HRESULT ApplyTransforms(const BackBufferPart_* part);
    // Appends the six frustum planes, facing inwards: near, far, left, right, then the planes
    // through the corners at projected y = 1 and at y = -1 (nothing when the matrices cannot be
    // computed).
    void ComputeFrustumPlanes(std::vector<D3DXPLANE>* planes);

    // The scene pass fits near and far to the visible objects while it is set.
    BYTE autoNearFar = 0;

private:
    HRESULT Recompute();
    HRESULT ScaledExtents(ViewExtents* out) const;
    void InvalidateAll() { matricesValid_ = viewportValid_ = 0; }

    D3DXMATRIXA16 view_;
    D3DXMATRIXA16 projection_;
    D3DXMATRIXA16 viewportProjection_;
    D3DXMATRIXA16 viewProjection_;
    D3DXMATRIXA16 inverseViewProjection_;
    ViewDesc desc_;
    BYTE matricesValid_ = 0; // view (unless the viewport projection was built), projection and both products
    BYTE viewportValid_ = 0; // view and viewport projection, for viewportPart_
    const BackBufferPart_* viewportPart_ = nullptr; // compared by identity, not owned
    int32_t refCount_ = 1;
};

// Flat entries: E_FAIL before engine start, E_INVALIDARG for a missing required pointer. Views
// handed out carry one reference.

// Eye, target and up may be null: eye (0, 0, 1), target (0, 0, 0) and up (0, 1, 0) then. Extents
// and base extents (-width/2, width/2, height/2, -height/2).
HRESULT CreateView(const D3DXVECTOR3* eye, const D3DXVECTOR3* target, const D3DXVECTOR3* up,
                   BYTE orthographic, float width, float height, float nearPlane, float farPlane,
                   View_** view);
// Eye (0, 0, 1), target (0, 0, 0), up (0, 1, 0), extents (-1, 1, 1, -1), near 0, far 1, orthographic.
HRESULT CreateDefaultView(View_** view);
HRESULT CloneView(const ViewDesc* desc, View_** view);
// A null view is accepted and nothing happens.
HRESULT QVViewAddRef(View_* view);
// Drops one reference (deleting the view at 0) and nulls the pointer.
HRESULT QVReleaseView(View_** view);

HRESULT GetViewCamera(const View_* view, D3DXVECTOR3* eye, D3DXVECTOR3* target, D3DXVECTOR3* up);
HRESULT SetViewCamera(View_* view, const D3DXVECTOR3* eye, const D3DXVECTOR3* target, const D3DXVECTOR3* up);
HRESULT GetViewDesc(const View_* view, ViewDesc* desc);
HRESULT SetViewDesc(View_* view, const ViewDesc* desc);
HRESULT GetViewFrustumExtents(const View_* view, float* left, float* right, float* top, float* bottom);
HRESULT GetViewViewProjection(View_* view, D3DXMATRIX* out);
HRESULT GetViewInverseViewProjection(View_* view, D3DXMATRIX* out);

// Helpers on the rectangle of a back buffer (W = right - left, H = bottom - top); the view is only
// tested for null.
// Brings width x height to the back buffer's aspect: enlarge grows the smaller side, otherwise the
// larger one shrinks. E_FAIL when W or H is 0.
HRESULT FitToViewportAspect(const View_* view, const BackBuffer_* backBuffer, BOOL enlarge, float* width,
                            float* height);
// out = x * H / W, and out = x * W / H; out = 0 and E_FAIL when W or H is 0.
HRESULT ScaleByViewportAspect(const View_* view, const BackBuffer_* backBuffer, float x, float* out);
HRESULT ScaleByInverseViewportAspect(const View_* view, const BackBuffer_* backBuffer, float x, float* out);
