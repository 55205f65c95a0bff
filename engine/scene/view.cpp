/*
 * Turns a camera description into drawing matrices, and wraps the view class in flat functions
 * that test engine and pointers first. Two caches share view_: Recompute fills the matrices of the
 * whole window, BuildViewportProjection the projection for one back-buffer part, and each has its
 * own valid flag. The setters only change desc_ and clear flags, so the work waits for the next
 * read. Whole-window matrices are computed on demand, but a part's projection has to be built
 * before it can be read.
 */
#include "engine/scene/view.h"

#include "engine/render/all_globals.h"
#include "engine/scene/vectors.h"

namespace {

constexpr D3DXVECTOR3 kDefaultEye(0, 0, 1);
constexpr D3DXVECTOR3 kDefaultTarget(0, 0, 0);
constexpr D3DXVECTOR3 kDefaultUp(0, 1, 0);

void OffCenter(D3DXMATRIX* out, BYTE orthographic, float l, float r, float b, float t, float zn, float zf) {
    if (orthographic)
        D3DXMatrixOrthoOffCenterRH(out, l, r, b, t, zn, zf);
    else
        D3DXMatrixPerspectiveOffCenterRH(out, l, r, b, t, zn, zf);
}

// The new view starts with one reference, which belongs to the caller. On failure the out pointer
// is not written.
HRESULT NewView(const ViewDesc& desc, View_** view) {
    if (!StartedEngine()) return E_FAIL;
    if (!view) return E_INVALIDARG;
    *view = new View_(desc);
    return S_OK;
}

// The view matrix. An up vector along the line of sight (a view straight down or up) leaves the
// picture's sides undefined and the matrix without numbers; the y axis (the x axis for a line of
// sight along y) then points up in the picture.
void LookAt(D3DXMATRIX* out, const ViewDesc& desc) {
    const D3DXVECTOR3 sight = desc.target - desc.eye;
    D3DXVECTOR3 up = desc.up;
    // The cross product's length is the product of both lengths and the sine of the angle between
    // them, so the limit of 1e-6 tests the sine whatever the lengths are. With a zero sight or up
    // vector there is no angle to test, and up stays as given.
    const float sightLength = D3DXVec3Length(&sight), upLength = D3DXVec3Length(&up);
    const D3DXVECTOR3 side = Cross(sight, up);
    // Written as a negated >= so that a side length that is not a number also takes the
    // replacement.
    if (sightLength > 0 && upLength > 0 && !(D3DXVec3Length(&side) >= 1e-6f * sightLength * upLength)) {
        const D3DXVECTOR3 y(0, 1, 0);
        const D3DXVECTOR3 sideOfY = Cross(sight, y);
        // Eye (0, 5, 0), target (0, 0, 0) and up (0, 1, 0) give the sight (0, -5, 0); its cross
        // product with y is zero too, so up becomes (1, 0, 0). Only the local copy changes, and
        // GetCamera still returns the up vector that was set.
        up = D3DXVec3Length(&sideOfY) >= 1e-3f * sightLength ? y : D3DXVECTOR3(1, 0, 0);
    }
    D3DXMatrixLookAtRH(out, &desc.eye, &desc.target, &up);
}

} // namespace

View_::View_(const ViewDesc& desc) : desc_(desc) {
    // Both valid flags start at 0, so these identities are only placeholders until the first
    // computation.
    for (D3DXMATRIX* m :
         {&view_, &projection_, &viewportProjection_, &viewProjection_, &inverseViewProjection_})
        D3DXMatrixIdentity(m);
}

int32_t View_::Release() {
    // The count is kept in a local because refCount_ is gone once the view has deleted itself.
    const int32_t count = --refCount_;
    if (count == 0) delete this;
    return count;
}

void View_::GetCamera(D3DXVECTOR3* eye, D3DXVECTOR3* target, D3DXVECTOR3* up) const {
    if (eye) *eye = desc_.eye;
    if (target) *target = desc_.target;
    if (up) *up = desc_.up;
}

void View_::SetCamera(const D3DXVECTOR3* eye, const D3DXVECTOR3* target, const D3DXVECTOR3* up) {
    if (eye) desc_.eye = *eye;
    if (target) desc_.target = *target;
    if (up) desc_.up = Normalised(*up);
    // Runs even when all three inputs are null, so such a call still forces a recomputation.
    InvalidateAll();
}

void View_::SetDesc(const ViewDesc& desc) {
    // Unlike SetCamera this takes up as it comes, without normalising; LookAt measures against the
    // vector's length and copes with that.
    desc_ = desc;
    InvalidateAll();
}

void View_::SetNearFar(float nearPlane, float farPlane) {
    desc_.nearPlane = nearPlane;
    desc_.farPlane = farPlane;
    // The view matrix does not depend on the planes, so a view_ computed for a viewport projection
    // stays usable.
    matricesValid_ = 0;
}

void View_::GetNearFar(float* nearPlane, float* farPlane) const {
    if (nearPlane) *nearPlane = desc_.nearPlane;
    if (farPlane) *farPlane = desc_.farPlane;
}

// Moves the window from the target distance to the near plane, where D3DX expects perspective
// extents. By similar triangles, near 1 and distance 4 turn a left of -2 into -0.5. Orthographic
// extents do not vary with depth and pass unscaled.
HRESULT View_::ScaledExtents(ViewExtents* out) const {
    *out = desc_.extents;
    if (desc_.orthographic) return S_OK;
    const D3DXVECTOR3 line = desc_.target - desc_.eye;
    const float distance = D3DXVec3Length(&line);
    // Eye and target coincide: there is no distance to scale by, and the division below would have
    // no usable result.
    if (distance == 0) return E_FAIL;
    const float scale = desc_.nearPlane / distance;
    out->left *= scale;
    out->right *= scale;
    out->top *= scale;
    out->bottom *= scale;
    return S_OK;
}

HRESULT View_::Recompute() {
    if (matricesValid_) return S_OK;
    // A valid viewport projection implies a current view_, because whatever changes the camera
    // clears both flags. After SetNearFar alone the view matrix is therefore reused.
    if (!viewportValid_) LookAt(&view_, desc_);
    ViewExtents e;
    if (FAILED(ScaledExtents(&e))) return E_FAIL;
    // The description's top and bottom go into D3DX's bottom and top.
    OffCenter(&projection_, desc_.orthographic, e.left, e.right, e.top, e.bottom, desc_.nearPlane,
              desc_.farPlane);
    // D3DX multiplies row vectors from the left, so the view matrix comes first.
    D3DXMatrixMultiply(&viewProjection_, &view_, &projection_);
    // A singular product (up along the line of sight, an empty window) has no inverse; answering
    // with a stale one would put the frustum anywhere.
    if (!D3DXMatrixInverse(&inverseViewProjection_, nullptr, &viewProjection_)) return E_FAIL;
    // Set only after every step has succeeded; after a failure the next read tries again.
    matricesValid_ = 1;
    return S_OK;
}

HRESULT View_::GetViewMatrix(D3DXMATRIX* out) {
    if (!out) return E_INVALIDARG;
    // The whole set is computed even for the view matrix alone, so a projection that cannot be
    // used makes this call fail as well.
    const HRESULT hr = Recompute();
    if (FAILED(hr)) return hr;
    *out = view_;
    return S_OK;
}

HRESULT View_::GetViewProjection(D3DXMATRIX* out) {
    if (!out) return E_INVALIDARG;
    const HRESULT hr = Recompute();
    if (FAILED(hr)) return hr;
    *out = viewProjection_;
    return S_OK;
}

HRESULT View_::GetInverseViewProjection(D3DXMATRIX* out) {
    if (!out) return E_INVALIDARG;
    const HRESULT hr = Recompute();
    if (FAILED(hr)) return hr;
    *out = inverseViewProjection_;
    return S_OK;
}

HRESULT View_::GetViewportProjection(D3DXMATRIX* out) const {
    if (!out) return E_INVALIDARG;
    if (!viewportValid_) return E_FAIL;
    *out = viewportProjection_;
    return S_OK;
}

HRESULT View_::GetViewTimesViewportProjection(D3DXMATRIX* out) const {
    if (!out) return E_INVALIDARG;
    if (!viewportValid_) return E_FAIL;
    // view_ is current here because viewportValid_ covers it. The product is not cached and is
    // formed at each call.
    D3DXMatrixMultiply(out, &view_, &viewportProjection_);
    return S_OK;
}

HRESULT View_::BuildViewportProjection(const BackBufferPart_* part) {
    if (!part || !part->owner) return E_INVALIDARG;
    if (viewportValid_ && part == viewportPart_) return S_OK;
    // The back buffer's area and the part's, both on the virtual screen.
    const RECT& buffer = part->owner->screenRect;
    const float width = float(buffer.right - buffer.left);
    const float height = float(buffer.bottom - buffer.top);
    // Both sizes are divisors below. This and the later failure return leave an earlier viewport
    // projection and its flag as they were.
    if (width == 0 || height == 0) return E_FAIL;
    // Either flag means that view_ already matches the camera, so it is computed only when both
    // are clear.
    if (!viewportValid_ && !matricesValid_) LookAt(&view_, desc_);
    ViewExtents e;
    if (FAILED(ScaledExtents(&e))) return E_FAIL;
    const RECT& v = part->screenRect;
    // Maps the part's pixel edges linearly onto the window. With a buffer 800 wide and extents
    // from -1 to 1, a part from 400 to 800 gets l = -1 + 400 * 2 / 800 = 0 and r = 1.
    const float l = e.left + float(v.left - buffer.left) * (e.right - e.left) / width;
    const float r = e.left + float(v.right - buffer.left) * (e.right - e.left) / width;
    // Screen y grows downwards from e.top. With a buffer 600 high, top 1 and bottom -1, a part
    // from 0 to 300 gets t = 1 and b = 1 + 300 * -2 / 600 = 0.
    const float b = e.top + float(v.bottom - buffer.top) * (e.bottom - e.top) / height;
    const float t = e.top + float(v.top - buffer.top) * (e.bottom - e.top) / height;
    OffCenter(&viewportProjection_, desc_.orthographic, l, r, b, t, desc_.nearPlane, desc_.farPlane);
    viewportValid_ = 1;
    viewportPart_ = part;
    return S_OK;
}

HRESULT View_::ApplyTransforms(const BackBufferPart_* part) {
    HRESULT hr = BuildViewportProjection(part);
    if (FAILED(hr)) return hr;
    // The part itself was tested for null by the build above. A missing device is noticed only
    // now, when the projection has already been built and cached.
    IDirect3DDevice9* device = part->device ? part->device->d3dDevice : nullptr;
    if (!device) return E_INVALIDARG;
    hr = device->SetTransform(D3DTS_PROJECTION, &viewportProjection_);
    if (FAILED(hr)) return hr;
    return device->SetTransform(D3DTS_VIEW, &view_);
}

void View_::ComputeFrustumPlanes(std::vector<D3DXPLANE>* planes) {
    if (!planes || FAILED(Recompute())) return;
    // c[x][y][z] with x and y from {-1, 1} (index 0, 1) and z from {0, 1}.
    D3DXVECTOR3 c[2][2][2];
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) {
                // The corners of Direct3D's clip volume, whose depth runs from 0 to 1 and not from
                // -1. The inverse matrix takes them back to world space, and TransformCoord
                // divides by w.
                const D3DXVECTOR3 corner(x ? 1.f : -1.f, y ? 1.f : -1.f, float(z));
                D3DXVec3TransformCoord(&c[x][y][z], &corner, &inverseViewProjection_);
            }
    // The order of the three points decides which way a plane faces, and it relies on the top and
    // bottom exchanged in Recompute. In the default view, corner (-1, -1, 0) lands at (-1, 1, 1),
    // and the near plane's normal points along -z, into the view. Exchanging two points turns a
    // plane round.
    const D3DXVECTOR3* const triples[6][3] = {
        {&c[0][0][0], &c[1][0][0], &c[0][1][0]}, // near
        {&c[0][1][1], &c[1][1][1], &c[1][0][1]}, // far
        {&c[0][1][0], &c[0][1][1], &c[0][0][1]}, // left
        {&c[1][1][1], &c[1][1][0], &c[1][0][1]}, // right
        {&c[0][1][0], &c[1][1][0], &c[0][1][1]}, // top
        {&c[1][0][0], &c[0][0][0], &c[0][0][1]}, // bottom
    };
    for (const auto& triple : triples) {
        D3DXPLANE plane;
        D3DXPlaneFromPoints(&plane, triple[0], triple[1], triple[2]);
        planes->push_back(plane);
    }
}

HRESULT CreateView(const D3DXVECTOR3* eye, const D3DXVECTOR3* target, const D3DXVECTOR3* up,
                   BYTE orthographic, float width, float height, float nearPlane, float farPlane,
                   View_** view) {
    ViewDesc desc{};
    desc.eye = eye ? *eye : kDefaultEye;
    desc.target = target ? *target : kDefaultTarget;
    // A null up takes the default and a given one is brought to unit length, as in SetCamera.
    desc.up = Normalised(up ? *up : kDefaultUp);
    desc.extents = ViewExtents{-width / 2, width / 2, height / 2, -height / 2};
    desc.baseExtents = desc.extents;
    desc.nearPlane = nearPlane;
    desc.farPlane = farPlane;
    desc.orthographic = orthographic;
    return NewView(desc, view);
}

HRESULT CreateDefaultView(View_** view) {
    ViewDesc desc{};
    desc.eye = kDefaultEye;
    desc.target = kDefaultTarget;
    desc.up = kDefaultUp;
    desc.extents = desc.baseExtents = ViewExtents{-1, 1, 1, -1};
    desc.nearPlane = 0;
    desc.farPlane = 1;
    desc.orthographic = 1;
    return NewView(desc, view);
}

HRESULT CloneView(const ViewDesc* desc, View_** view) {
    // Tested here as well as in NewView, so that a null description before engine start gives
    // E_FAIL and not E_INVALIDARG.
    if (!StartedEngine()) return E_FAIL;
    if (!desc) return E_INVALIDARG;
    return NewView(*desc, view);
}

HRESULT QVViewAddRef(View_* view) {
    if (!StartedEngine()) return E_FAIL;
    if (view) view->AddRef();
    return S_OK;
}

HRESULT QVReleaseView(View_** view) {
    if (!StartedEngine()) return E_FAIL;
    if (!view) return E_INVALIDARG;
    // The caller's pointer is nulled below even when other references keep the view alive.
    if (*view) (*view)->Release();
    *view = nullptr;
    return S_OK;
}

HRESULT GetViewCamera(const View_* view, D3DXVECTOR3* eye, D3DXVECTOR3* target, D3DXVECTOR3* up) {
    if (!StartedEngine()) return E_FAIL;
    if (!view) return E_INVALIDARG;
    view->GetCamera(eye, target, up);
    return S_OK;
}

HRESULT SetViewCamera(View_* view, const D3DXVECTOR3* eye, const D3DXVECTOR3* target, const D3DXVECTOR3* up) {
    if (!StartedEngine()) return E_FAIL;
    if (!view) return E_INVALIDARG;
    view->SetCamera(eye, target, up);
    return S_OK;
}

HRESULT GetViewDesc(const View_* view, ViewDesc* desc) {
    if (!StartedEngine()) return E_FAIL;
    if (!view || !desc) return E_INVALIDARG;
    *desc = view->Desc();
    return S_OK;
}

HRESULT SetViewDesc(View_* view, const ViewDesc* desc) {
    if (!StartedEngine()) return E_FAIL;
    if (!view || !desc) return E_INVALIDARG;
    view->SetDesc(*desc);
    return S_OK;
}

HRESULT GetViewFrustumExtents(const View_* view, float* left, float* right, float* top, float* bottom) {
    if (!StartedEngine()) return E_FAIL;
    if (!view) return E_INVALIDARG;
    // These are the stored extents, not the ones scaled to the near plane.
    const ViewExtents& e = view->Desc().extents;
    if (left) *left = e.left;
    if (right) *right = e.right;
    if (top) *top = e.top;
    if (bottom) *bottom = e.bottom;
    return S_OK;
}

HRESULT GetViewViewProjection(View_* view, D3DXMATRIX* out) {
    if (!StartedEngine()) return E_FAIL;
    if (!view || !out) return E_INVALIDARG;
    // Needs a view that is not const, since reading may recompute and store the matrices.
    return view->GetViewProjection(out);
}

HRESULT GetViewInverseViewProjection(View_* view, D3DXMATRIX* out) {
    if (!StartedEngine()) return E_FAIL;
    if (!view || !out) return E_INVALIDARG;
    return view->GetInverseViewProjection(out);
}

HRESULT FitToViewportAspect(const View_* view, const BackBuffer_* backBuffer, BOOL enlarge, float* width,
                            float* height) {
    if (!StartedEngine()) return E_FAIL;
    if (!view || !backBuffer || !width || !height) return E_INVALIDARG;
    const float w = float(backBuffer->screenRect.right - backBuffer->screenRect.left);
    const float h = float(backBuffer->screenRect.bottom - backBuffer->screenRect.top);
    if (w == 0 || h == 0) return E_FAIL;
    // The cross products compare width / height with w / h without dividing by height. For 100 x
    // 100 in an 800 x 400 buffer, 40000 > 80000 is false: enlarging sets the width to 200,
    // otherwise the height becomes 50.
    if ((enlarge != 0) == (*width * h > *height * w))
        *height = *width * h / w;
    else
        *width = *height * w / h;
    return S_OK;
}

namespace {

// x times the back buffer's height over its width (inverse: its width over its height); 0 and E_FAIL
// for a back buffer without area.
HRESULT ScaleByAspect(const View_* view, const BackBuffer_* backBuffer, float x, bool inverse, float* out) {
    // The null and engine tests come before out is written; a buffer without area is the one
    // failure that sets out to 0. With x = 2 and an 800 x 400 buffer the result is 1, or 4 for the
    // inverse.
    if (!StartedEngine()) return E_FAIL;
    if (!view || !backBuffer || !out) return E_INVALIDARG;
    const float w = float(backBuffer->screenRect.right - backBuffer->screenRect.left);
    const float h = float(backBuffer->screenRect.bottom - backBuffer->screenRect.top);
    *out = 0;
    if (w == 0 || h == 0) return E_FAIL;
    *out = inverse ? x * w / h : x * h / w;
    return S_OK;
}

} // namespace

HRESULT ScaleByViewportAspect(const View_* view, const BackBuffer_* backBuffer, float x, float* out) {
    return ScaleByAspect(view, backBuffer, x, false, out);
}

HRESULT ScaleByInverseViewportAspect(const View_* view, const BackBuffer_* backBuffer, float x, float* out) {
    return ScaleByAspect(view, backBuffer, x, true, out);
}
