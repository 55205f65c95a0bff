// View descriptions and the operations that frame objects: defaults, the repair of unreasonable
// values, near and far from a box, and qvSimpleView, a description edited on the stack and
// written back to a view through its wrapper.
#pragma once

#include "api/wrappers/qvh_wrappers.h"
#include "api/wrappers/wrapper_helpers.h"

namespace qornvis {

// kind 1 is orthographic (eye on +z, up +y); otherwise perspective along the default direction
// with up +z. Both extent sets (-1, 1, 1, -1), far 2.
void InitViewDesc(ViewDesc* desc, BYTE kind, BYTE flag);
// normalise(-1, -2, 1).
const D3DXVECTOR3& DefaultViewDirection();

// Points (eye, target, up) of a reasonable view lie strictly within this of the origin on each
// axis: far enough for the eye that frames a model of 10 km or one placed in map coordinates.
constexpr float kReasonablePointLimit = 1e6f;

// Points must lie strictly within +-kReasonablePointLimit and scalars within +-100000, none NaN. Unreasonable
// values are replaced one by one: eye (1, 0, 0), target 0, up (0, 0, 1), extents (-1, 1, 1, -1),
// near 0.1, far 100. Always true.
bool SanitiseViewDesc(ViewDesc* desc);
// near in [0.075, 10] (softened above 0.75) and below 0.95 distance where that allows; far at
// least near + 0.5.
void ClampNearFar(float distance, float* nearPlane, float* farPlane);
// Near and far from the box's extent along the viewing direction with a 5 % margin, then clamped.
void NearFarFromBox(const Box3& box, const D3DXVECTOR3& eye, const D3DXVECTOR3& target, float* nearPlane,
                    float* farPlane);
// up, or when it lies along the line from eye to target (a view straight down or up), the y axis
// (the x axis for a line along y).
D3DXVECTOR3 UpForView(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& up);
// The first point sets the box; later ones widen it.
void AccumulateBox(Box3* box, const D3DXVECTOR3& point, bool first);
// 0 for an invalid box.
float BoxDiagonal(const Box3& box);
D3DXVECTOR3 BoxCentre(const Box3& box);

// The bytes of the packed view state that SaveState and LoadState touch end at byte 122.
constexpr size_t kViewStateSize = 123;

class qvSimpleView {
public:
    // The sanitised description of the wrapper's view (valid), or the perspective default (not
    // valid) when it holds none.
    explicit qvSimpleView(const qvhViewWrapper& wrapper);
    virtual ~qvSimpleView() = default;

    // Each answers false and changes nothing when not valid.
    bool FitToBox(const Box3& framing, const Box3& nearFar, const D3DXVECTOR3* direction);
    bool SetHeight(float height);
    bool SetWidth(float width);
    bool SetExtents(float width, float height);
    bool SetAspect(float aspect, bool grow);

    // The camera interface, in slot order.
    virtual bool Pan(float dx, float dy);
    virtual bool ZoomInBox(const Box3& box, float factor);
    virtual bool ScaleExtents(float factor);
    virtual bool SetCamera(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& up);
    // Pitch about up x (eye - target), then yaw about world z; about the target, about centre when
    // given, or turning the target about the eye with lookAround.
    virtual bool Orbit(float yaw, float pitch, bool lookAround, const D3DXVECTOR3* centre);
    virtual bool GetExtentsRect(D3DXVECTOR2* minimum, D3DXVECTOR2* maximum) const;
    virtual bool GetBasis(D3DXVECTOR3* target, D3DXVECTOR3* right, D3DXVECTOR3* up) const;
    virtual bool GetViewProjection(D3DXMATRIX* out) const;
    virtual bool GetInverseViewProjection(D3DXMATRIX* out) const;
    virtual void ProjectToExtents(D3DXVECTOR2* out, const D3DXVECTOR3& point, const D3DXMATRIX& matrix) const;
    virtual bool SetExtentsRect(const D3DXVECTOR2& minimum, const D3DXVECTOR2& maximum);
    virtual int GetTypeCode() const { return 123; }
    // record has at least kViewStateSize bytes: valid at 8, the 19 floats from 9, the projection
    // kind at 85 and the flag byte at 122; other bytes are left alone.
    virtual void SaveState(BYTE* record) const;
    virtual void LoadState(const BYTE* record);

    ViewDesc desc{};
    BYTE valid = 0;
};

// Moves eye and target sideways until the projection of the points is centred, at most
// maxCorrections times; the number of corrections made.
int CentreProjectedPoints(View_* view, const IqornVector<D3DXVECTOR3>& points, int maxCorrections);

} // namespace qornvis
