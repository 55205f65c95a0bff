/*
 * Frames boxes and point sets in a view by working out its eye, target, extents and near and far
 * planes. Edits run on a ViewDesc copy: GetDesc reads the view and repairs unreasonable values,
 * qvSimpleView or ZoomDesc changes the copy, and SetDesc repairs it once more and stores it.
 * FitToPoints starts from a box fit, then alternates centring and zooming against the real
 * projection of the points. Fits and zooms recompute near and far after moving the eye, because
 * both planes are measured from it, and the resizing methods copy extents into baseExtents so that
 * the two sets agree.
 */
#include "api/wrappers/view_fitting.h"

#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "engine/scene/util/parallel_slots.h"
#include "engine/scene/vectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace qornvis {

namespace {

bool ReasonablePoint(const D3DXVECTOR3& p) {
    for (float v : {p.x, p.y, p.z})
        if (!(v > -kReasonablePointLimit && v < kReasonablePointLimit)) return false; // NaN fails both
    return true;
}

// NaN fails both comparisons and so counts as unreasonable, as do the two limits themselves.
bool ReasonableScalar(float v) {
    return v > -100000.0f && v < 100000.0f;
}

float Length(const D3DXVECTOR3& v) {
    return D3DXVec3Length(&v);
}

// Scales a pair about its centre.
void ScalePair(float* low, float* high, float factor) {
    // The pair (-1, 3) with factor 0.5 has centre 1 and half 1 and becomes (0, 2). A positive
    // factor keeps the pair's order, so upside-down extents stay upside down.
    const float centre = 0.5f * (*low + *high);
    const float half = 0.5f * (*high - *low) * factor;
    *low = centre - half;
    *high = centre + half;
}

// Resizes a pair about its centre. size is signed, high minus low: passing back a pair's own
// negative difference keeps its reversed order.
void SetPair(float* low, float* high, float size) {
    const float centre = 0.5f * (*low + *high);
    *low = centre - 0.5f * size;
    *high = centre + 0.5f * size;
}

// A fitted eye stays this far in front of the box: the near plane is never closer than the clamp's
// 0.075 and sits at 95 % of the box's distance.
constexpr float kFittedFrontDistance = 0.08f;

// Moves the eye back along its line until the box lies beyond the near plane the clamp allows;
// target and extents stay, so the target's plane keeps its framing (a tiny model is seen from
// farther through a narrower angle instead of vanishing in front of the near plane).
void KeepBoxBeyondNear(ViewDesc* desc, const Box3& box) {
    const D3DXVECTOR3 d = Normalised(desc->target - desc->eye);
    float low = 0, high = 0;
    if (!box.ProjectOnAxis(d, &low, &high)) return;
    // Distance along the line of sight from the eye to the nearest corner; negative when part of
    // the box is behind the eye.
    const float front = low - D3DXVec3Dot(&desc->eye, &d);
    // Written as a negation so that a NaN distance also leaves the view alone.
    if (!(front < kFittedFrontDistance)) return;
    // A box starting 0.03 ahead moves the eye back by 0.05; near then becomes 0.95 * 0.08 = 0.076,
    // just above the clamp's minimum.
    desc->eye -= d * (kFittedFrontDistance - front);
    NearFarFromBox(box, desc->eye, desc->target, &desc->nearPlane, &desc->farPlane);
}

// The zoom shared by the wrapper and the simple view; false when refused.
bool ZoomDesc(ViewDesc* desc, const Box3& box, float factor) {
    const float d = Length(desc->eye - desc->target);
    const float diagonal = BoxDiagonal(box);
    // The limits refuse only a zoom that leads further out of range, so a view beyond one of them
    // can still come back. A box with diagonal 0.5 stops zooming in at distance 0.05 and zooming
    // out at 300; with diagonal 50 the limits are 0.1 and 500. The distance tested is the one
    // before the zoom, so a single step may still cross a limit.
    if (d <= std::min(0.1f, diagonal / 10.0f) && factor <= 1.0f) return false;
    if (d >= std::max(300.0f, 10.0f * diagonal) && factor >= 1.0f) return false;
    desc->eye = desc->target + (desc->eye - desc->target) * factor;
    // Keeps the depth behind the target unchanged. This value matters when the box is invalid:
    // NearFarFromBox then only clamps what it is given, while a valid box replaces it.
    desc->farPlane = factor * d + (desc->farPlane - d);
    NearFarFromBox(box, desc->eye, desc->target, &desc->nearPlane, &desc->farPlane);
    // Extents shrink or grow with the distance, which keeps the opening angle in perspective and
    // is what changes the picture's scale in an orthographic view.
    ScalePair(&desc->extents.left, &desc->extents.right, factor);
    ScalePair(&desc->extents.bottom, &desc->extents.top, factor);
    desc->baseExtents = desc->extents;
    return true;
}

// The box of the points' projection (x and y). Fitting a view to a large model projects every
// vertex a few dozen times, so the points go in blocks on several threads, with the arithmetic of
// D3DXVec3TransformCoord written out. Blocks after the first start from an empty box and are
// joined in order, so the box is the one a single pass makes.
bool ProjectedBox(View_* view, const IqornVector<D3DXVECTOR3>& points, D3DXVECTOR2* low, D3DXVECTOR2* high) {
    D3DXMATRIX m;
    if (FAILED(GetViewViewProjection(view, &m))) return false;
    const size_t count = points.Size();
    if (count == 0) return false;
    constexpr size_t kBlock = 1 << 16;
    // Rounds up: 70000 points make two blocks, the second with 4464 points.
    const size_t blocks = (count + kBlock - 1) / kBlock;
    std::vector<std::pair<D3DXVECTOR2, D3DXVECTOR2>> boxes(blocks);
    // Each slot writes only its own element of boxes, so the threads need no lock. The joining
    // below relies on all slots being finished when this call returns.
    engine::util::RunSlotsInParallel(blocks, [&](size_t b) {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        D3DXVECTOR2 lo(kInf, kInf), hi(-kInf, -kInf);
        const size_t begin = b * kBlock, end = std::min(count, begin + kBlock);
        for (size_t i = begin; i < end; ++i) {
            const D3DXVECTOR3& v = points.Element(i);
            // Row vector times matrix: the fourth column gives w, and x and y are divided by it.
            const float w = v.x * m._14 + v.y * m._24 + v.z * m._34 + m._44;
            const float x = (v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41) / w;
            const float y = (v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42) / w;
            // The very first point sets the box instead of widening an infinite one. std::min and
            // std::max keep their first argument when a comparison with NaN fails, so a NaN here
            // would stay in the box, whereas one from a later point is passed over.
            if (i == 0) {
                lo = hi = D3DXVECTOR2(x, y);
            } else {
                lo.x = std::min(lo.x, x);
                lo.y = std::min(lo.y, y);
                hi.x = std::max(hi.x, x);
                hi.y = std::max(hi.y, y);
            }
        }
        boxes[b] = {lo, hi};
    });
    *low = boxes[0].first;
    *high = boxes[0].second;
    // A block in which no point counted is still at plus and minus infinity and widens nothing.
    for (size_t b = 1; b < blocks; ++b) {
        low->x = std::min(low->x, boxes[b].first.x);
        low->y = std::min(low->y, boxes[b].first.y);
        high->x = std::max(high->x, boxes[b].second.x);
        high->y = std::max(high->y, boxes[b].second.y);
    }
    return true;
}

} // namespace

const D3DXVECTOR3& DefaultViewDirection() {
    // Points from the target towards the eye, about (-0.408, -0.816, 0.408); computed once, at the
    // first call.
    static const D3DXVECTOR3 direction = Normalised(D3DXVECTOR3(-1.0f, -2.0f, 1.0f));
    return direction;
}

// Only kind 1 selects the orthographic camera, but kind and flag are both stored exactly as
// passed.
void InitViewDesc(ViewDesc* desc, BYTE kind, BYTE flag) {
    *desc = ViewDesc{};
    desc->target = D3DXVECTOR3(0, 0, 0);
    if (kind == 1) {
        desc->eye = D3DXVECTOR3(0, 0, 1);
        desc->up = D3DXVECTOR3(0, 1, 0);
        desc->nearPlane = 0.0f;
    } else {
        desc->eye = desc->target + DefaultViewDirection();
        desc->up = D3DXVECTOR3(0, 0, 1);
        desc->nearPlane = 0.1f;
    }
    // The order is left, right, top, bottom, so top starts above bottom.
    desc->extents = {-1.0f, 1.0f, 1.0f, -1.0f};
    desc->baseExtents = desc->extents;
    desc->farPlane = 2.0f;
    desc->orthographic = kind;
    desc->reserved = flag;
}

bool SanitiseViewDesc(ViewDesc* desc) {
    // One bad coordinate replaces the whole point, since the remaining two would describe an
    // unrelated place.
    if (!ReasonablePoint(desc->eye)) desc->eye = D3DXVECTOR3(1, 0, 0);
    if (!ReasonablePoint(desc->target)) desc->target = D3DXVECTOR3(0, 0, 0);
    if (!ReasonablePoint(desc->up)) desc->up = D3DXVECTOR3(0, 0, 1);
    // Repaired extents take the default orientation (top above bottom) so that a repaired view
    // is not upside down.
    const ViewExtents defaults{-1.0f, 1.0f, 1.0f, -1.0f};
    // Here each side is repaired on its own, so a good left survives a bad right. Whether near and
    // far suit each other is not tested; ClampNearFar sees to that.
    for (ViewExtents* set : {&desc->extents, &desc->baseExtents}) {
        if (!ReasonableScalar(set->left)) set->left = defaults.left;
        if (!ReasonableScalar(set->right)) set->right = defaults.right;
        if (!ReasonableScalar(set->top)) set->top = defaults.top;
        if (!ReasonableScalar(set->bottom)) set->bottom = defaults.bottom;
    }
    if (!ReasonableScalar(desc->nearPlane)) desc->nearPlane = 0.1f;
    if (!ReasonableScalar(desc->farPlane)) desc->farPlane = 100.0f;
    return true;
}

void ClampNearFar(float distance, float* nearPlane, float* farPlane) {
    // The lower limit comes after the distance limit and wins for a very close target: distance
    // 0.05 gives 0.0475, then 0.075.
    float n = std::min(*nearPlane, 0.95f * distance);
    n = std::max(n, 0.075f);
    // Above 0.75 near grows at a third of the rate, which leaves more room in front of the box.
    // The two parts meet without a jump, as (0.75 + 1.5) / 3 is 0.75; a near of 6 becomes 2.5.
    if (n > 0.75f) n = (n + 1.5f) / 3.0f;
    n = std::min(n, 10.0f);
    *nearPlane = n;
    *farPlane = std::max(*farPlane, n + 0.5f);
}

void NearFarFromBox(const Box3& box, const D3DXVECTOR3& eye, const D3DXVECTOR3& target, float* nearPlane,
                    float* farPlane) {
    const D3DXVECTOR3 d = Normalised(target - eye);
    float low = 0, high = 0;
    // Both planes are in-out: for an invalid box the caller's values are kept and only clamped. A
    // box reaching from 9 to 11 ahead of an eye 10 from its target gives near 8.55 and far 11.55,
    // and the clamp then softens near to 3.35. With the eye inside the box near comes out negative
    // and is raised to 0.075.
    if (box.ProjectOnAxis(d, &low, &high)) {
        const float e0 = D3DXVec3Dot(&eye, &d);
        *nearPlane = (low - e0) * 0.95f;
        *farPlane = (high - e0) * 1.05f;
    }
    ClampNearFar(Length(eye - target), nearPlane, farPlane);
}

void AccumulateBox(Box3* box, const D3DXVECTOR3& p, bool first) {
    // The old contents are overwritten, so the box needs no preparation before the first point.
    if (first) {
        *box = {p.x, p.y, p.z, p.x, p.y, p.z};
        return;
    }
    box->minX = std::min(box->minX, p.x);
    box->minY = std::min(box->minY, p.y);
    box->minZ = std::min(box->minZ, p.z);
    box->maxX = std::max(box->maxX, p.x);
    box->maxY = std::max(box->maxY, p.y);
    box->maxZ = std::max(box->maxZ, p.z);
}

float BoxDiagonal(const Box3& box) {
    if (!box.IsValid()) return 0.0f;
    return Length(D3DXVECTOR3(box.maxX - box.minX, box.maxY - box.minY, box.maxZ - box.minZ));
}

D3DXVECTOR3 BoxCentre(const Box3& box) {
    return D3DXVECTOR3(0.5f * (box.minX + box.maxX), 0.5f * (box.minY + box.maxY),
                       0.5f * (box.minZ + box.maxZ));
}

// --- qvSimpleView ---

qvSimpleView::qvSimpleView(const qvhViewWrapper& wrapper) {
    if (wrapper.IsValid() && wrapper.GetDesc(&desc)) {
        valid = 1;
    } else {
        // Overwrites the whole description, so nothing a failed read left behind remains.
        InitViewDesc(&desc, 0, 0);
        valid = 0;
    }
}

// framing decides target, distance and extents, while nearFar decides only the planes and may
// therefore cover more than the framed part. direction points from the target to the eye; null
// keeps the present one.
bool qvSimpleView::FitToBox(const Box3& framing, const Box3& nearFar, const D3DXVECTOR3* direction) {
    if (!valid) return false;
    // Must be taken before the target is replaced, or the old direction would be lost.
    const D3DXVECTOR3 n = Normalised(direction ? *direction : desc.eye - desc.target);
    desc.target = BoxCentre(framing);
    const float diagonal = BoxDiagonal(framing);
    // A framing diagonal of 5 puts the eye 7.5 from the centre, with a half size h of 2.5.
    desc.eye = desc.target + n * (1.5f * diagonal);
    const float h = 0.5f * diagonal;
    const float width = desc.extents.right - desc.extents.left;
    const float height = desc.extents.top - desc.extents.bottom;
    float aspect = width / height;
    // A flat or broken window keeps a square one rather than infinite extents.
    if (!std::isfinite(aspect) || aspect == 0.0f) aspect = 1.0f;
    // The shorter side of the window receives the full diagonal and the longer one is extended by
    // the aspect. For h = 2.5, a window twice as wide as high becomes 10 by 5, and one twice as
    // high as wide becomes 5 by 10.
    if (width > height)
        desc.extents = {-h * aspect, h * aspect, h, -h};
    else
        desc.extents = {-h, h, h / aspect, -h / aspect};
    desc.baseExtents = desc.extents;
    NearFarFromBox(nearFar, desc.eye, desc.target, &desc.nearPlane, &desc.farPlane);
    KeepBoxBeyondNear(&desc, nearFar);
    valid = 1;
    return true;
}

// The current width is passed back as a signed difference, so only the height changes.
bool qvSimpleView::SetHeight(float height) {
    return SetExtents(desc.extents.right - desc.extents.left, height);
}

bool qvSimpleView::SetWidth(float width) {
    return SetExtents(width, desc.extents.top - desc.extents.bottom);
}

bool qvSimpleView::SetExtents(float width, float height) {
    if (!valid) return false;
    SetPair(&desc.extents.left, &desc.extents.right, width);
    SetPair(&desc.extents.bottom, &desc.extents.top, height);
    desc.baseExtents = desc.extents;
    return true;
}

// aspect is width over height. Either side could be changed to reach it, and grow picks the change
// that enlarges the window rather than the one that shrinks it.
bool qvSimpleView::SetAspect(float aspect, bool grow) {
    if (!valid) return false;
    const float w0 = desc.extents.right - desc.extents.left;
    // The width that would suit the present height. For a 4 by 2 window and aspect 1, w0 is 4 and
    // h0 is 2: grow sets the height to 4, otherwise the width drops to 2.
    const float h0 = (desc.extents.top - desc.extents.bottom) * aspect;
    if ((w0 > h0) == grow)
        SetPair(&desc.extents.bottom, &desc.extents.top, w0 / aspect);
    else
        SetPair(&desc.extents.left, &desc.extents.right, h0);
    desc.baseExtents = desc.extents;
    return true;
}

// Shifts eye and target by the same vector, so the viewing direction and distance stay. The move
// is made even when the description is not valid; the result only reports that state.
bool qvSimpleView::Pan(float dx, float dy) {
    D3DXVECTOR3 target, right, up;
    GetBasis(&target, &right, &up);
    const D3DXVECTOR3 move = right * dx + up * dy;
    desc.eye += move;
    desc.target += move;
    return valid != 0;
}

bool qvSimpleView::ZoomInBox(const Box3& box, float factor) {
    // Both factors mean no change here. qvhViewWrapper::Zoom differs: it answers false for 0.
    if (factor == 0.0f || factor == 1.0f) return valid != 0;
    return ZoomDesc(&desc, box, factor);
}

// The eye stays where it is, so in perspective this alters the opening angle, unlike ZoomInBox,
// which moves the eye as well.
bool qvSimpleView::ScaleExtents(float factor) {
    if (factor == 0.0f || factor == 1.0f) return valid != 0;
    ScalePair(&desc.extents.left, &desc.extents.right, factor);
    ScalePair(&desc.extents.bottom, &desc.extents.top, factor);
    desc.baseExtents = desc.extents;
    return valid != 0;
}

// Makes the description valid whatever it held before. The vectors are taken unrepaired; SetDesc
// repairs them when the description is written to a view.
bool qvSimpleView::SetCamera(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& up) {
    desc.eye = eye;
    desc.target = target;
    desc.up = up;
    valid = 1;
    return true;
}

bool qvSimpleView::Orbit(float yaw, float pitch, bool lookAround, const D3DXVECTOR3* centre) {
    if (lookAround) {
        yaw = -yaw;
        pitch = -pitch;
    }
    // Taken from the old up and eye, before either is turned. Its length is unimportant, since
    // D3DXMatrixRotationAxis normalises it.
    const D3DXVECTOR3 axis = Cross(desc.up, desc.eye - desc.target);
    D3DXMATRIX pitchMatrix, yawMatrix, m;
    // Up along the viewing direction leaves no pitch axis: only the yaw turns then.
    if (Length(axis) > 0.0f)
        D3DXMatrixRotationAxis(&pitchMatrix, &axis, pitch);
    else
        D3DXMatrixIdentity(&pitchMatrix);
    D3DXMatrixRotationZ(&yawMatrix, yaw);
    // With row vectors the left matrix acts first, so pitch uses the axis computed above before
    // the yaw turns everything about world z.
    D3DXMatrixMultiply(&m, &pitchMatrix, &yawMatrix);
    const auto turn = [&m](const D3DXVECTOR3& v) {
        D3DXVECTOR3 out;
        D3DXVec3TransformNormal(&out, &v, &m);
        return out;
    };
    // lookAround takes precedence and centre is then ignored.
    if (lookAround) {
        desc.target = desc.eye + turn(desc.target - desc.eye);
    } else if (centre) {
        // Both points turn about centre by the same matrix, so the distance between eye and target
        // is preserved.
        desc.target = *centre - turn(*centre - desc.target);
        desc.eye = *centre - turn(*centre - desc.eye);
    } else {
        desc.eye = desc.target + turn(desc.eye - desc.target);
    }
    // Up turns along with the camera and so keeps its angle to the line of sight.
    desc.up = turn(desc.up);
    return true;
}

// Sorts each pair, so the minimum is below the maximum even for upside-down extents.
bool qvSimpleView::GetExtentsRect(D3DXVECTOR2* minimum, D3DXVECTOR2* maximum) const {
    const ViewExtents& e = desc.extents;
    *minimum = D3DXVECTOR2(std::min(e.left, e.right), std::min(e.top, e.bottom));
    *maximum = D3DXVECTOR2(std::max(e.left, e.right), std::max(e.top, e.bottom));
    return valid != 0;
}

bool qvSimpleView::GetBasis(D3DXVECTOR3* target, D3DXVECTOR3* right, D3DXVECTOR3* up) const {
    *target = desc.target;
    // n runs from the target to the eye. For eye (0, 0, 1), target 0 and up (0, 1, 0) this yields
    // right (1, 0, 0) and up (0, 1, 0). The second cross product makes up perpendicular to the
    // line of sight even when desc.up leans.
    const D3DXVECTOR3 n = Normalised(desc.eye - desc.target);
    const D3DXVECTOR3 u = Normalised(desc.up);
    *right = Cross(u, n);
    *up = Cross(n, *right);
    return valid != 0;
}

bool qvSimpleView::GetViewProjection(D3DXMATRIX* out) const {
    if (!valid) return false;
    // The matrix comes from the engine by way of a view made from the description, so this costs a
    // view per call; fetch it once when projecting many points.
    qvhViewWrapper temporary(desc);
    return temporary.IsValid() && SUCCEEDED(GetViewViewProjection(temporary.Get(), out));
}

bool qvSimpleView::GetInverseViewProjection(D3DXMATRIX* out) const {
    if (!valid) return false;
    qvhViewWrapper temporary(desc);
    return temporary.IsValid() && SUCCEEDED(GetViewInverseViewProjection(temporary.Get(), out));
}

void qvSimpleView::ProjectToExtents(D3DXVECTOR2* out, const D3DXVECTOR3& point,
                                    const D3DXMATRIX& matrix) const {
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &point, &matrix);
    // Maps projected -1 to 1 onto 0 to 1 and then onto the extents: with left -2 and right 2,
    // projected x 0.5 gives 0.75 and then 1. Points outside the window are not clamped.
    const float px = (p.x + 1.0f) / 2.0f;
    const float py = (p.y + 1.0f) / 2.0f;
    const ViewExtents& e = desc.extents;
    // The engine's projection puts the extents' top at projected y = -1.
    *out = D3DXVECTOR2(e.left + px * (e.right - e.left), e.top + py * (e.bottom - e.top));
}

bool qvSimpleView::SetExtentsRect(const D3DXVECTOR2& minimum, const D3DXVECTOR2& maximum) {
    // The larger y becomes the top, so a rectangle read with GetExtentsRect from upside-down
    // extents is stored upright.
    desc.extents = {minimum.x, maximum.x, maximum.y, minimum.y};
    desc.baseExtents = desc.extents;
    return valid != 0;
}

namespace {
// The 19 floats of the packed state, in their stored order.
float* StateFloat(ViewDesc& d, int i) {
    // The pointers lead into d itself, so a write through the result changes the caller's
    // description. i must be 0 to 18, and SaveState and LoadState both depend on this order.
    float* fields[19] = {&d.eye.x,
                         &d.eye.y,
                         &d.eye.z,
                         &d.target.x,
                         &d.target.y,
                         &d.target.z,
                         &d.up.x,
                         &d.up.y,
                         &d.up.z,
                         &d.extents.left,
                         &d.extents.right,
                         &d.extents.top,
                         &d.extents.bottom,
                         &d.baseExtents.left,
                         &d.baseExtents.right,
                         &d.baseExtents.top,
                         &d.baseExtents.bottom,
                         &d.nearPlane,
                         &d.farPlane};
    return fields[i];
}
} // namespace

void qvSimpleView::SaveState(BYTE* record) const {
    // StateFloat needs a non-const description, and this method is const.
    ViewDesc copy = desc;
    record[8] = valid;
    // Float i starts at byte 9 + 4 * i: eye.x at 9, farPlane at 81 to 84, directly before the
    // projection kind. memcpy is used because these offsets are not aligned for a float.
    for (int i = 0; i < 19; ++i)
        std::memcpy(record + 9 + 4 * i, StateFloat(copy, i), 4);
    record[85] = desc.orthographic;
    record[122] = desc.reserved;
}

void qvSimpleView::LoadState(const BYTE* record) {
    // Validity comes from the record too, and the values are taken over without repair.
    valid = record[8];
    for (int i = 0; i < 19; ++i)
        std::memcpy(StateFloat(desc, i), record + 9 + 4 * i, 4);
    desc.orthographic = record[85];
    desc.reserved = record[122];
}

// --- qvhViewWrapper operations ---

bool qvhViewWrapper::GetDesc(ViewDesc* desc) const {
    if (!Get() || FAILED(GetViewDesc(Get(), desc))) return false;
    return SanitiseViewDesc(desc);
}

bool qvhViewWrapper::SetDesc(const ViewDesc& desc) {
    if (!Get()) return false;
    // The repair works on a copy, so the caller's description stays as it was.
    ViewDesc copy = desc;
    const bool sane = SanitiseViewDesc(&copy);
    return SUCCEEDED(SetViewDesc(Get(), &copy)) && sane;
}

bool qvhViewWrapper::CloneView(qvhViewWrapper* out) const {
    ViewDesc desc;
    // The clone is built from the repaired description. On either failure out is released, so it
    // does not go on holding an earlier view.
    if (!GetDesc(&desc)) {
        out->Release();
        return false;
    }
    View_* view = nullptr;
    if (FAILED(::CloneView(&desc, &view))) {
        out->Release();
        return false;
    }
    out->Attach(view, false);
    return true;
}

D3DXVECTOR3 UpForView(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& up) {
    const D3DXVECTOR3 d = Normalised(target - eye);
    const D3DXVECTOR3 u = Normalised(up);
    // Within about a tenth of a degree of the line of sight an up vector leaves the picture's
    // sides undefined; the world's y axis then points up in the picture, as in a plan.
    if (Length(d) > 0 && Length(u) > 0 && Length(Cross(d, u)) >= 0.002f) return up;
    const D3DXVECTOR3 y(0, 1, 0), x(1, 0, 0);
    return Length(Cross(d, y)) >= 0.002f ? y : x;
}

// Ignores desc.up and starts from world z.
bool qvhViewWrapper::SetDescWithDefaultUp(const ViewDesc& desc) {
    ViewDesc copy = desc;
    copy.up = UpForView(copy.eye, copy.target, D3DXVECTOR3(0, 0, 1));
    // A near plane above 0.75 is softened again even if it was clamped before: 2.5 becomes 1.33.
    ClampNearFar(Length(copy.eye - copy.target), &copy.nearPlane, &copy.farPlane);
    return SetDesc(copy);
}

bool qvhViewWrapper::FitToBox(const Box3& framing, const Box3& nearFar, const D3DXVECTOR3* direction) {
    qvSimpleView simple(*this);
    return simple.FitToBox(framing, nearFar, direction) && SetDescWithDefaultUp(simple.desc);
}

// Works on the view itself, not on a copy. The result is 0 both for points already centred and for
// points that cannot be projected.
int CentreProjectedPoints(View_* view, const IqornVector<D3DXVECTOR3>& points, int maxCorrections) {
    D3DXVECTOR2 low, high;
    if (!ProjectedBox(view, points, &low, &high)) return 0;
    int corrections = 0;
    D3DXVECTOR2 c = (low + high) * 0.5f;
    // The tolerance is in projected units, where the window spans -1 to 1.
    while (corrections < maxCorrections && (std::fabs(c.x) > 0.0001f || std::fabs(c.y) > 0.0001f)) {
        D3DXVECTOR3 eye, target;
        D3DXMATRIX viewProjection, inverse;
        if (FAILED(GetViewCamera(view, &eye, &target, nullptr)) ||
            FAILED(GetViewViewProjection(view, &viewProjection)) ||
            FAILED(GetViewInverseViewProjection(view, &inverse)))
            break;
        // The centre is carried back at the depth of the target.
        D3DXVECTOR3 targetProjected;
        D3DXVec3TransformCoord(&targetProjected, &target, &viewProjection);
        const D3DXVECTOR3 screen(c.x, c.y, targetProjected.z);
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &screen, &inverse);
        const D3DXVECTOR3 axis = Normalised(target - eye);
        const D3DXVECTOR3 toP = p - eye;
        // q is the foot of p on the line of sight, so p - q has no part along it and the eye keeps
        // its depth. With the eye at (0, 0, 5), target 0 and p (0.3, 0, 0.01), the move is (0.3,
        // 0, 0).
        const D3DXVECTOR3 q = eye + axis * D3DXVec3Dot(&toP, &axis);
        const D3DXVECTOR3 move = p - q;
        const D3DXVECTOR3 newEye = eye + move, newTarget = target + move;
        if (FAILED(SetViewCamera(view, &newEye, &newTarget, nullptr))) break;
        ++corrections;
        // In perspective a sideways move shifts near points more than far ones, so the centre is
        // measured afresh instead of being assumed zero.
        if (!ProjectedBox(view, points, &low, &high)) break;
        c = (low + high) * 0.5f;
    }
    return corrections;
}

bool qvhViewWrapper::FitToPoints(const IqornVector<D3DXVECTOR3>& points, const D3DXVECTOR3* direction) {
    if (!Get() || points.Size() == 0) return false;
    Box3 box{};
    for (size_t i = 0; i < points.Size(); ++i)
        AccumulateBox(&box, points.Element(i), i == 0);
    if (!FitToBox(box, box, direction)) return false;
    // One zoom frames an orthographic view exactly; in perspective, moving the eye enlarges near
    // points more than far ones, so the centring and the zoom repeat until the points fill the
    // view with the margin.
    for (int round = 0; round < 4; ++round) {
        CentreProjectedPoints(Get(), points, 4);
        D3DXVECTOR2 low, high;
        if (!ProjectedBox(Get(), points, &low, &high)) return false;
        // The projected coordinate farthest from the middle, plus a 7.5 % margin. A largest value
        // of 0.6 gives 0.645; after that zoom an orthographic view shows it at 0.93, and f is 1.
        const float f =
            std::max({std::fabs(high.x), std::fabs(high.y), std::fabs(low.x), std::fabs(low.y)}) * 1.075f;
        // Within half a percent of the wanted size counts as done, but not before one round has
        // run.
        if (round > 0 && std::fabs(f - 1.0f) < 0.005f) break;
        // A refused zoom (a huge scene seen from far away) leaves the framed view as it is.
        if (!Zoom(box, f)) break;
        // Zooming in brings the eye closer: a small model must stay beyond the near plane.
        ViewDesc desc;
        // Read again because Zoom has just stored a new eye, extents and planes in the view.
        if (!GetDesc(&desc)) return false;
        KeepBoxBeyondNear(&desc, box);
        if (!SetDesc(desc)) return false;
    }
    return true;
}

namespace {
// Gathers the visited points in a vector that it does not own and that must outlive it.
class PointCollector final : public WorldVertexVisitor {
public:
    explicit PointCollector(std::vector<D3DXVECTOR3>* points) : points_(points) {}
    void Point(const D3DXVECTOR3& point) override { points_->push_back(point); }

private:
    std::vector<D3DXVECTOR3>* points_;
};
} // namespace

// Null entries are skipped. If no object yields a vertex, FitToPoints refuses the empty list and
// the view stays unchanged.
bool qvhViewWrapper::FitToObjects(UINT count, Object_* const* objects, const D3DXVECTOR3* direction) {
    if (count == 0 || !objects) return false;
    std::vector<D3DXVECTOR3> points;
    PointCollector collector(&points);
    for (UINT i = 0; i < count; ++i)
        if (objects[i]) ObjectEnumWorldVertices(objects[i], &collector);
    qornVectorWrapper<D3DXVECTOR3> list(points);
    return FitToPoints(list, direction);
}

bool qvhViewWrapper::Zoom(const Box3& box, float factor) {
    // 0 would put the eye on the target. Factor 1 succeeds without looking at the view.
    if (factor == 0.0f) return false;
    if (factor == 1.0f) return true;
    ViewDesc desc;
    if (!GetDesc(&desc)) return false;
    // When ZoomDesc refuses, nothing is written back.
    return ZoomDesc(&desc, box, factor) && SetDesc(desc);
}

bool qvhViewWrapper::AdaptToBackBuffer(const BackBuffer_* backBuffer, int mode) {
    ViewDesc desc;
    if (!GetDesc(&desc)) return false;
    float w = desc.extents.right - desc.extents.left;
    float h = desc.extents.top - desc.extents.bottom;
    float out = 0;
    // Mode 0 keeps the width and derives the height, mode 1 the reverse; modes 2 and 3 let
    // FitToViewportAspect adjust both in w and h.
    switch (mode) {
    case 0:
        return ScaleByViewportAspect(backBuffer, w, &out) && SetHeightExtent(out);
    case 1:
        return WidthFromHeight(backBuffer, h, &out) && SetWidthExtent(out);
    case 2:
    case 3:
        if (FAILED(FitToViewportAspect(Get(), backBuffer, mode == 2, &w, &h))) return false;
        return SetExtents(w, h);
    default:
        return false;
    }
}

// This and the three methods below edit a stack copy. With no readable view the copy is not valid,
// the edit answers false and SetDesc is not reached.
bool qvhViewWrapper::SetHeightExtent(float height) {
    qvSimpleView simple(*this);
    return simple.SetHeight(height) && SetDesc(simple.desc);
}

bool qvhViewWrapper::SetWidthExtent(float width) {
    qvSimpleView simple(*this);
    return simple.SetWidth(width) && SetDesc(simple.desc);
}

bool qvhViewWrapper::SetExtents(float width, float height) {
    qvSimpleView simple(*this);
    return simple.SetExtents(width, height) && SetDesc(simple.desc);
}

bool qvhViewWrapper::SetAspect(float aspect, bool grow) {
    qvSimpleView simple(*this);
    return simple.SetAspect(aspect, grow) && SetDesc(simple.desc);
}

bool qvhViewWrapper::ScaleByViewportAspect(const BackBuffer_* backBuffer, float x, float* out) const {
    // The leading :: is needed because the plain name would find this member instead of the engine
    // function.
    return Get() && SUCCEEDED(::ScaleByViewportAspect(Get(), backBuffer, x, out));
}

bool qvhViewWrapper::WidthFromHeight(const BackBuffer_* backBuffer, float x, float* out) const {
    return Get() && SUCCEEDED(::ScaleByInverseViewportAspect(Get(), backBuffer, x, out));
}

} // namespace qornvis
