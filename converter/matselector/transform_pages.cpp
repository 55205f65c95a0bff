/*
 * Drives the transform pages of a material layer. A page's constructor splits the layer's matrix
 * into floats in the shared page data and binds the edit fields and the mouse drags to those same
 * floats. Buttons and drags change the floats, refresh the fields and send the update message;
 * UpdateDisplay composes the matrix, writes it to the record and decides whether the layer is in
 * use. The base class holds this common path, while the derived classes supply the values, the
 * effect switch and the rotate step. BindCommonControls has to run first, as it sets the pointers
 * the rest works through.
 */
#include "converter/matselector/transform_pages.h"

#include "converter/matselector/page_support.h"
#include "converter/matselector/texture_transform.h"
#include "engine/scene/records/material_record.h"
#include "framework/controls/image_button.h"
#include "framework/messages/registered_messages.h"
#include "platform/mfc/winapp.h"

#include <cmath>

namespace ms = matselector;

namespace {

constexpr int32_t kPercentUnit = 15;

// Pictures of the areas (enabled, disabled) and buttons.
constexpr UINT kMoveImage = 3370, kMoveImageOff = 3546;
constexpr UINT kScaleImage = 3372, kScaleImageOff = 3548;
constexpr UINT kRotateImage = 3371, kRotateImageOff = 3547;
constexpr UINT kObjectRotateImage = 3563;
constexpr UINT kResetImage = 3373;
constexpr UINT kKeepAspectImages[5] = {3329, 3330, 3334, 0, 3330};

const UINT kUpdateDisplay = framework::messages::Register(framework::messages::kUpdateDisplay);

// Kinds 1 to 3 map to layers 0 to 2; anything else gives -1, which later code tests for before it
// uses the layer.
int LayerOfKind(int kind) {
    return kind >= 1 && kind <= 3 ? kind - 1 : -1;
}

// The result refers either into the record or to the caller's identity, so both must outlive its
// use. The matrix of a layer whose flag is off is not read; such a layer starts from the plain
// transform.
const D3DMATRIX& LayerMatrixOrIdentity(const MaterialRecord* record, int layer, D3DMATRIX* identity) {
    *identity = ms::IdentityTextureMatrix();
    if (!record || layer < 0 || !record->hasLayer[layer]) return *identity;
    return record->layers[layer].matrix;
}

} // namespace

// --- CQMTransformBase

IMPLEMENT_DYNAMIC(CQMTransformBase, CQFDialogImpl)

BEGIN_MESSAGE_MAP(CQMTransformBase, CQFDialogImpl)
ON_BN_CLICKED(CQMTransformBase::kKeepAspect, OnKeepAspect)
ON_BN_CLICKED(CQMTransformBase::kResetOffsets, OnResetOffsets)
ON_BN_CLICKED(CQMTransformBase::kResetScale, OnResetScale)
ON_BN_CLICKED(CQMTransformBase::kResetRotation, OnResetRotation)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CQMTransformBase::CQMTransformBase(UINT templateId, MaterialPageData* data, CWnd* parent, int layer,
                                   UINT rotateImage, UINT rotateCursor)
    : CQFDialogImpl(templateId, parent), data_(data), layer_(layer), rotateImage_(rotateImage),
      rotateCursor_(rotateCursor) {}

// The pointers are kept and written through later, so they must point into the page data and not
// at locals. The scales must already hold their values, because the ratio is taken from them here:
// scales of 2 and 1 give 2.
void CQMTransformBase::BindCommonControls(float* scaleU, float* scaleV, float* offsetU, float* offsetV) {
    scaleU_ = scaleU;
    scaleV_ = scaleV;
    offsetU_ = offsetU;
    offsetV_ = offsetV;
    aspect_ = *scaleV > 0.0f ? *scaleU / *scaleV : 1.0f;
    AddUnitEdit(kPercentUnit, scaleU, kScaleU, 0);
    AddUnitEdit(kPercentUnit, scaleV, kScaleV, 0);
    keepAspectButton_ = AddImageButton(kKeepAspect, kKeepAspectImages[0], kKeepAspectImages[1],
                                       kKeepAspectImages[2], kKeepAspectImages[3], kKeepAspectImages[4]);
    AddImageButton(kResetOffsets, kResetImage);
    AddImageButton(kResetScale, kResetImage);
    AddImageButton(kResetRotation, kResetImage);
    areas_[0] = AddImageButton(kMoveArea, kMoveImage);
    areas_[1] = AddImageButton(kScaleArea, kScaleImage);
    areas_[2] = AddImageButton(kRotateArea, rotateImage_);
    // Disabled, the areas leave the mouse to the page.
    for (UINT id : {kMoveArea, kScaleArea, kRotateArea})
        DisableControlAtStart(id);
}

BOOL CQMTransformBase::OnInitDialog() {
    const BOOL result = CQFDialogImpl::OnInitDialog();
    // The button was added in the constructor, when the dialog had no window yet, so its toggle
    // state is first drawn here.
    if (keepAspectButton_ && keepAspectButton_->m_hWnd) keepAspectButton_->Redraw(keepAspect_);
    return result;
}

void CQMTransformBase::EnableTransformControls(bool enabled) {
    dragEnabled_ = enabled;
    if (!enabled && dragging_) {
        // The flags are cleared before the capture is released, because ReleaseCapture sends
        // WM_CAPTURECHANGED at once and OnCaptureChanged must find no drag left to end.
        dragging_ = false;
        dragMode_ = kNoDrag;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
    // The rotate area's enabled picture is the page's own, while both pages share the disabled
    // one.
    const UINT images[3][2] = {
        {kMoveImage, kMoveImageOff}, {kScaleImage, kScaleImageOff}, {rotateImage_, kRotateImageOff}};
    for (int i = 0; i < 3; ++i)
        if (areas_[i] && areas_[i]->m_hWnd) {
            areas_[i]->LoadImages(images[i][enabled ? 0 : 1]);
            areas_[i]->Invalidate();
        }
    if (!m_hWnd) return;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        // The areas stay disabled even when the page is enabled; if they were switched on here,
        // they would take the button presses and no drag could start.
        if (id == kMoveArea || id == kScaleArea || id == kRotateArea) continue;
        ::EnableWindow(child, enabled);
    }
}

void CQMTransformBase::UpdateDisplay(WPARAM wParam, LPARAM) {
    MaterialRecord* record = data_->record;
    if (layer_ < 0 || !record || !scaleU_) return;
    const UINT sender = ms::SenderId(wParam);
    UpdateControls(true, true);
    // A ratio of 0 (scale U 0 when the ratio was taken) would make the other scale infinite.
    if (keepAspect_ && aspect_ > 0.0f && std::isfinite(aspect_)) {
        // Only an edit of a scale field pulls the other scale along: with a ratio of 2, a scale U
        // of 3 sets scale V to 1.5, and a scale V of 3 sets scale U to 6. Drags and the scale
        // reset set both scales themselves.
        if (sender == kScaleU) *scaleV_ = *scaleU_ / aspect_;
        if (sender == kScaleV) *scaleU_ = *scaleV_ * aspect_;
        if (sender == kScaleU || sender == kScaleV) UpdateControls(false, true);
    }
    TextureLayer& layer = record->layers[layer_];
    D3DMATRIX matrix;
    // With a scale of 0 Compose fails and the layer keeps its last matrix. The flag is worked out
    // after this step because it depends on the matrix just stored.
    if (Compose(&matrix)) layer.matrix = matrix;
    record->hasLayer[layer_] = ms::TextureLayerNeeded(EffectOn(), layer) ? 1 : 0;
    ms::RefreshDialog(data_, this);
}

// The fields are refreshed before the message is sent, since UpdateDisplay begins with the fields
// and could otherwise bring the old numbers back. SendMessage returns only after the message has
// been handled.
void CQMTransformBase::AfterButton() {
    UpdateControls(false, true);
    SendMessage(kUpdateDisplay, 0, 0);
}

void CQMTransformBase::OnKeepAspect() {
    keepAspect_ = !keepAspect_;
    // The ratio is taken afresh whether the toggle goes on or off; with a scale V of 0 or below
    // the previous ratio stays.
    if (scaleU_ && *scaleV_ > 0.0f) aspect_ = *scaleU_ / *scaleV_;
    if (keepAspectButton_) keepAspectButton_->Redraw(keepAspect_);
}

void CQMTransformBase::OnResetOffsets() {
    ResetOffsets();
    AfterButton();
}

void CQMTransformBase::OnResetScale() {
    if (scaleU_) *scaleU_ = *scaleV_ = 1.0f;
    AfterButton();
}

void CQMTransformBase::OnResetRotation() {
    ResetRotation();
    AfterButton();
}

// The disabled areas get no mouse messages of their own, so the hit is found by rectangle. The
// point is in client coordinates, hence the mapping from the screen. The right and bottom edges
// lie outside, and 0 means no area.
UINT CQMTransformBase::AreaAt(CPoint point) {
    for (UINT id : {kMoveArea, kScaleArea, kRotateArea}) {
        HWND area = ::GetDlgItem(m_hWnd, static_cast<int>(id));
        if (!area || !::IsWindowVisible(area)) continue;
        RECT r;
        ::GetWindowRect(area, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return id;
    }
    return 0;
}

void CQMTransformBase::ChooseCursor(UINT area) {
    cursorId_ = area == kMoveArea     ? kMoveCursor
                : area == kScaleArea  ? kScaleCursor
                : area == kRotateArea ? rotateCursor_
                                      : 0;
    ApplyCursor();
}

void CQMTransformBase::ApplyCursor() {
    HCURSOR cursor = nullptr;
    if (cursorId_)
        if (CWinApp* app = AfxGetApp()) cursor = app->LoadCursor(cursorId_);
    ::SetCursor(cursor ? cursor : ::LoadCursorA(nullptr, IDC_ARROW));
}

void CQMTransformBase::OnLButtonDown(UINT flags, CPoint point) {
    const UINT area = dragEnabled_ ? AreaAt(point) : 0;
    if (!area) {
        CQFDialogImpl::OnLButtonDown(flags, point);
        return;
    }
    dragMode_ = area == kMoveArea ? kDragMove : area == kScaleArea ? kDragScale : kDragRotate;
    dragging_ = true;
    last_ = point;
    // With the capture, moves and the button release still reach the page when the mouse leaves
    // it.
    SetCapture();
    ChooseCursor(area);
}

void CQMTransformBase::OnLButtonDblClk(UINT flags, CPoint point) {
    // A second press soon after the first starts a drag as well.
    OnLButtonDown(flags, point);
}

void CQMTransformBase::OnLButtonUp(UINT flags, CPoint point) {
    if (!dragging_) {
        CQFDialogImpl::OnLButtonUp(flags, point);
        return;
    }
    dragging_ = false;
    dragMode_ = kNoDrag;
    // The capture is released only if the page still holds it, so that of another window is left
    // alone.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CQMTransformBase::OnCaptureChanged(CWnd*) {
    // Another window took the mouse: the drag ends where it is.
    if (dragging_ && ::GetCapture() != m_hWnd) {
        // Nothing is rolled back: each applied move has already gone through the update message.
        dragging_ = false;
        dragMode_ = kNoDrag;
    }
}

void CQMTransformBase::OnMouseMove(UINT flags, CPoint point) {
    if (!dragging_) {
        if (dragEnabled_) ChooseCursor(AreaAt(point));
        CQFDialogImpl::OnMouseMove(flags, point);
        return;
    }
    const int dx = point.x - last_.x, dy = point.y - last_.y;
    bool applied = false, remember = true;
    UINT area = kMoveArea;
    switch (dragMode_) {
    case kDragMove:
        ms::DragMove(offsetU_, offsetV_, dx, dy);
        applied = true;
        break;
    case kDragScale:
        ms::DragScale(scaleU_, scaleV_, dx, dy, keepAspect_);
        applied = true;
        area = kScaleArea;
        break;
    default:
        applied = RotateStep(dx, dy, &remember);
        area = kRotateArea;
        break;
    }
    // Move, scale and the object page's rotation count from the last applied point, so last_
    // advances with them. The texture page's rotation clears remember and keeps measuring from the
    // drag start. A rotate step that was too short also leaves last_ alone, so small moves add up:
    // at distances of 4, 8 and then 12 pixels the third one passes the limit of 10.
    if (applied && remember) last_ = point;
    ChooseCursor(area);
    if (!applied) return;
    UpdateControls(false, true);
    SendMessage(kUpdateDisplay, 0, 0);
}

BOOL CQMTransformBase::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // Over the page itself (the areas are disabled, so the page is asked for them) the cursor the
    // last mouse move chose stays; over a field the field has its own.
    if (dragEnabled_ && hitTest == HTCLIENT && cursorId_ &&
        (dragging_ || (window && window->m_hWnd == m_hWnd))) {
        // Returning TRUE ends the handling of WM_SETCURSOR; passing it on could let a default
        // cursor replace the chosen one.
        ApplyCursor();
        return TRUE;
    }
    return CQFDialogImpl::OnSetCursor(window, hitTest, message);
}

// --- CQMTransform

IMPLEMENT_DYNAMIC(CQMTransform, CQMTransformBase)

CQMTransform::CQMTransform(MaterialPageData* data, int layerKind, CWnd* parent)
    : CQMTransformBase(kTemplateId, data, parent, LayerOfKind(layerKind), kRotateImage, kRotateCursor),
      kind_(layerKind) {
    // For an unknown kind nothing is bound: the pointers stay null and UpdateDisplay returns
    // early.
    if (layer_ < 0) return;
    D3DMATRIX identity;
    const ms::TextureTransformValues values =
        ms::DecomposeTextureMatrix(LayerMatrixOrIdentity(data->record, layer_, &identity));
    float* scale = data->scale[layer_];
    float* offset = data->offset[layer_];
    scale[0] = values.scaleU;
    scale[1] = values.scaleV;
    offset[0] = values.offsetU;
    offset[1] = values.offsetV;
    data->rotation[layer_] = values.rotation;
    BindCommonControls(&scale[0], &scale[1], &offset[0], &offset[1]);
    AddLengthEdit(&offset[0], kOffsetU, 1);
    AddLengthEdit(&offset[1], kOffsetV, 1);
    AddAngleEdit(&data->rotation[layer_], kRotation);
}

void CQMTransform::ResetOffsets() {
    if (layer_ < 0) return;
    data_->offset[layer_][0] = data_->offset[layer_][1] = 0.0f;
}

void CQMTransform::ResetRotation() {
    if (layer_ >= 0) data_->rotation[layer_] = 0.0f;
}

// The layer is used as an index without a check, because UpdateDisplay has already returned for
// -1.
bool CQMTransform::Compose(D3DMATRIX* matrix) {
    ms::TextureTransformValues values;
    values.scaleU = data_->scale[layer_][0];
    values.scaleV = data_->scale[layer_][1];
    values.offsetU = data_->offset[layer_][0];
    values.offsetV = data_->offset[layer_][1];
    values.rotation = data_->rotation[layer_];
    return ms::ComposeTextureMatrix(values, matrix);
}

bool CQMTransform::EffectOn() const {
    switch (layer_) {
    case kPageTexture:
        return data_->textureEffectOn;
    case kPageBump:
        return data_->bumpEffectOn;
    default:
        return data_->reflectionEffectOn;
    }
}

bool CQMTransform::RotateStep(int dx, int dy, bool* rememberPosition) {
    // The angle is taken from the drag start, which stays.
    *rememberPosition = false;
    // The layer test comes first so that -1 is not used as an index. The new angle replaces the
    // old one, so only the mouse's place relative to the start counts, not its path.
    return layer_ >= 0 && ms::DragRotate(&data_->rotation[layer_], dx, dy);
}

// --- CQMObjTransform

IMPLEMENT_DYNAMIC(CQMObjTransform, CQMTransformBase)

CQMObjTransform::CQMObjTransform(MaterialPageData* data, CWnd* parent)
    : CQMTransformBase(kTemplateId, data, parent, kPageObjectTexture, kObjectRotateImage, kRotateCursor) {
    D3DMATRIX identity;
    const ms::ObjectTransformValues values =
        ms::DecomposeObjectTextureMatrix(LayerMatrixOrIdentity(data->record, layer_, &identity));
    float* scale = data->scale[kPageObjectTexture];
    scale[0] = values.scaleU;
    scale[1] = values.scaleV;
    for (int i = 0; i < 3; ++i)
        data->objectOffset[i] = values.offset[i];
    data->objectAngle[0] = values.angle1;
    data->objectAngle[1] = values.angle2;
    // The move drag gets the first two offsets; the third is changed by its own field and by the
    // reset.
    BindCommonControls(&scale[0], &scale[1], &data->objectOffset[0], &data->objectOffset[1]);
    AddLengthEdit(&data->objectOffset[0], kOffsetU, 1);
    AddLengthEdit(&data->objectOffset[1], kOffsetV, 1);
    AddLengthEdit(&data->objectOffset[2], kOffsetW, 1);
    AddAngleEdit(&data->objectAngle[0], kRotation);
    AddAngleEdit(&data->objectAngle[1], kAngle2);
}

void CQMObjTransform::ResetOffsets() {
    for (float& offset : data_->objectOffset)
        offset = 0.0f;
}

void CQMObjTransform::ResetRotation() {
    data_->objectAngle[0] = data_->objectAngle[1] = 0.0f;
}

bool CQMObjTransform::Compose(D3DMATRIX* matrix) {
    ms::ObjectTransformValues values;
    values.scaleU = data_->scale[kPageObjectTexture][0];
    values.scaleV = data_->scale[kPageObjectTexture][1];
    for (int i = 0; i < 3; ++i)
        values.offset[i] = data_->objectOffset[i];
    values.angle1 = data_->objectAngle[0];
    values.angle2 = data_->objectAngle[1];
    return ms::ComposeObjectTextureMatrix(values, matrix);
}

bool CQMObjTransform::EffectOn() const {
    return data_->objectTextureEffectOn;
}

bool CQMObjTransform::RotateStep(int dx, int dy, bool* rememberPosition) {
    *rememberPosition = true;
    // The step adds to the angles, so the position has to move on with it; measuring again from
    // the drag start would count earlier movement twice.
    return ms::DragRotateObject(&data_->objectAngle[0], &data_->objectAngle[1], dx, dy);
}
