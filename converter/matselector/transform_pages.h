// The texture-transform pages that the texture, bump-map, reflection-map and object-texture pages
// embed: scales, offsets and angles of a layer's texture coordinates, edited in fields, with reset
// buttons, and by dragging the mouse over the move, scale and rotate areas. The layer keeps the
// inverse of the transform as its matrix (texture_transform.h).
#pragma once

#include "converter/matselector/material_page_data.h"
#include "framework/dialogs/qf_dialog.h"
#include "platform/d3d9/d3d9types.h"

class CQFImageButton;
struct TextureLayer;

// What both transform pages share: the keep-aspect toggle, the reset buttons and the drags.
class CQMTransformBase : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQMTransformBase)

public:
    enum DragMode : int32_t { kNoDrag = 0, kDragMove = 1, kDragScale = 2, kDragRotate = 3 };

    static constexpr UINT kScaleU = 19053;
    static constexpr UINT kScaleV = 19054;
    static constexpr UINT kOffsetU = 19046;
    static constexpr UINT kOffsetV = 19050;
    static constexpr UINT kRotation = 19056;
    static constexpr UINT kKeepAspect = 19071;
    static constexpr UINT kResetOffsets = 19075;
    static constexpr UINT kResetScale = 19077;
    static constexpr UINT kResetRotation = 19079;
    static constexpr UINT kMoveArea = 19063;
    static constexpr UINT kScaleArea = 19065;
    static constexpr UINT kRotateArea = 19067;
    static constexpr UINT kMoveCursor = 19194;
    static constexpr UINT kScaleCursor = 19198;

    // Switches the mouse editing and every control but the three areas, whose pictures change.
    void EnableTransformControls(bool enabled);
    void UpdateDisplay(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    bool KeepAspect() const { return keepAspect_; }
    float AspectRatio() const { return aspect_; }
    int32_t CurrentDragMode() const { return dragMode_; }
    bool IsDragging() const { return dragging_; }
    bool DragEnabled() const { return dragEnabled_; }
    // The cursor resource the mouse last asked for; 0 for the standard arrow.
    UINT CursorId() const { return cursorId_; }

protected:
    CQMTransformBase(UINT templateId, MaterialPageData* data, CWnd* parent, int layer, UINT rotateImage,
                     UINT rotateCursor);

    // The layer's values in the page data, and what the page writes back into the layer.
    virtual void ResetOffsets() = 0;
    virtual void ResetRotation() = 0;
    virtual bool Compose(D3DMATRIX* matrix) = 0;
    virtual bool EffectOn() const = 0;
    // One step of the rotate drag; true when it changed the values and the position is taken.
    virtual bool RotateStep(int dx, int dy, bool* rememberPosition) = 0;

    // The scale fields, the buttons and the areas; the offsets the move drag changes.
    void BindCommonControls(float* scaleU, float* scaleV, float* offsetU, float* offsetV);
    void AfterButton();
    UINT AreaAt(CPoint point);
    void ChooseCursor(UINT area);
    void ApplyCursor();

    void OnKeepAspect();
    void OnResetOffsets();
    void OnResetScale();
    void OnResetRotation();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnCaptureChanged(CWnd* window);
    DECLARE_MESSAGE_MAP()

    MaterialPageData* data_;
    int layer_; // index into the record's layers; -1 for a kind the page does not know
    float* scaleU_ = nullptr;
    float* scaleV_ = nullptr;
    float* offsetU_ = nullptr;
    float* offsetV_ = nullptr;
    float aspect_ = 1.0f;
    bool keepAspect_ = true;
    bool dragEnabled_ = true;
    int32_t dragMode_ = kNoDrag;
    bool dragging_ = false;
    CPoint last_{0, 0};
    UINT rotateImage_;
    UINT rotateCursor_;
    UINT cursorId_ = 0;
    CQFImageButton* keepAspectButton_ = nullptr;
    CQFImageButton* areas_[3] = {nullptr, nullptr, nullptr};
};

// The transform of the texture (kind 1), bump-map (2) or reflection-map (3) layer.
class CQMTransform : public CQMTransformBase {
    DECLARE_DYNAMIC(CQMTransform)

public:
    static constexpr UINT kTemplateId = 19015;
    static constexpr UINT kRotateCursor = 19196;

    CQMTransform(MaterialPageData* data, int layerKind, CWnd* parent);

    int LayerKind() const { return kind_; }

protected:
    void ResetOffsets() override;
    void ResetRotation() override;
    bool Compose(D3DMATRIX* matrix) override;
    bool EffectOn() const override;
    bool RotateStep(int dx, int dy, bool* rememberPosition) override;

    int kind_;
};

// The transform of the object-texture layer: three offsets and two angles.
class CQMObjTransform : public CQMTransformBase {
    DECLARE_DYNAMIC(CQMObjTransform)

public:
    static constexpr UINT kTemplateId = 19027;
    static constexpr UINT kOffsetW = 19258;
    static constexpr UINT kAngle2 = 19254;
    static constexpr UINT kRotateCursor = 19256;

    CQMObjTransform(MaterialPageData* data, CWnd* parent);

protected:
    void ResetOffsets() override;
    void ResetRotation() override;
    bool Compose(D3DMATRIX* matrix) override;
    bool EffectOn() const override;
    bool RotateStep(int dx, int dy, bool* rememberPosition) override;
};
