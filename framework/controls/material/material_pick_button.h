// A framework button that stands for one material of a dialog: a small built-in 3D viewer over
// its face shows the material live, a click opens the material selector (mode 0) or, with a
// drop-down arrow, the custom material popup of the button's nine remembered materials (mode 1),
// and the chosen material is copied into the record the owner keeps. The button never replaces
// the record's memory: it clears and refills it.
#pragma once

#include "api/sessions/dll_handles.h"
#include "framework/controls/qf_button.h"
#include "framework/viewer/viewer.h"

#include <cstdint>
#include <string>
#include <vector>

class CQFCustomMaterialDlg;
class CQFDialogImpl;
class Material_;
class Object_;
struct MaterialRecord;

// The answer of every material pick button to "QF_WM_IAmAMaterialPickButton".
constexpr LRESULT kQFMaterialPickButtonAnswer = 42;

class CQFMaterialPickButton : public CQFButton, public Q3DVMouseEventSink {
    DECLARE_DYNAMIC(CQFMaterialPickButton)

public:
    enum Mode : uint32_t { kSelectorMode = 0, kCustomMode = 1 };
    static constexpr UINT_PTR kRotationTimer = 41;
    // The behaviour that keeps the previews' camera still.
    static constexpr int32_t kStaticCameraBehaviour = 14;
    static constexpr UINT_PTR kSuppressionTimer = 43;
    static constexpr UINT kSuppressionMs = 200;
    // Creation flag: the window is being made as an in-place editor (no viewer yet).
    static constexpr uint32_t kCreatingEditor = 0x20000;
    static constexpr int kPreviewSize = 64;

    // record: the owner's record (may be null: the button then writes nothing); linkedEditor:
    // the button that is told every change instead of the parent; extraKey: the third key of the
    // button's custom material group; the fifth value is kept unused.
    CQFMaterialPickButton(MaterialRecord* record, uint32_t mode,
                          CQFMaterialPickButton* linkedEditor = nullptr, int32_t extraKey = -1,
                          int32_t unused = 0);
    ~CQFMaterialPickButton() override;

    // Shows the record in the preview, stores a slot button's material in the custom list when
    // notify is set (named when name is not empty), and tells the linked editor or the parent.
    virtual void SetMaterial(bool notify, const char* name);
    // The material database open dialog over the application's main window, with the none button:
    // 1 a material was chosen (name and result set), 2 none, 0 cancelled.
    virtual int32_t OpenMaterialDatabase(CString& name, CString& result);

    LRESULT OnUpdateData(WPARAM mode, LPARAM scope) override;
    LRESULT DrawButton(HDC dc, LPARAM flags) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

    bool CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) override;
    bool GetEditorText(CString&) override { return false; }
    bool GetEditorImage(int width, int height, int unused, Gdiplus::Bitmap** bitmap) override;
    bool AdjustEditorRect(RECT&, int) override { return false; }
    bool ActivateEditor() override;
    bool GetEditorSuffix(CString&) override { return false; }
    bool IsTextEditor() override { return false; }
    bool OnEditorCommand(CWnd*, WPARAM, LPARAM, LPARAM, LPARAM, LPARAM, LPARAM) override { return false; }

    // An empty rectangle becomes 100 x 52 from its top-left corner; the viewer comes after the
    // window.
    bool CreateAsEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId);
    // A new width x height ARGB picture (the caller's): the material's preview square repeated
    // from the left; false without a record.
    bool GetPreviewImage(int width, int height, int unused, Gdiplus::Bitmap** bitmap);

    // Copies of the objects (owned) stand for the material; material, when given, becomes the
    // material the selector edits live.
    void SetPreviewObjects(Object_* const* objects, int count, Material_* material, bool show);
    // The caller's objects, not owned; slot, when given, holds the material edited live.
    void AttachPreviewObjects(Object_* const* objects, int count, Material_** slot, bool show);
    void SetMaterialSlot(Material_** slot);
    // Null changes nothing.
    void SetMaterialWrapper(Material_* material);
    void SetMaterialName(const char* name) { materialName_ = name ? name : ""; }
    void SetMaterialDatabase(void* database) { database_ = database; }
    void SetSelectorObserver(void* observer) { observer_ = observer; }
    void SetSelectorFlags(uint32_t flags) { selectorFlags_ = flags; }
    void SetNotifyWindow(CWnd* window) { notifyWindow_ = window; }
    void SetOwningPopup(CQFCustomMaterialDlg* popup) { popup_ = popup; }
    void SetSlotIndex(int32_t slot) { slotIndex_ = slot; }
    // The next left-button release is ignored; the suppression ends after 200 ms.
    void SuppressNextClick();

    // The click action of a left-button release at a client point.
    void ClickAction(UINT flags, CPoint point);
    // The right-button release of a slot button: the selector for the slot, the popup kept. True
    // when the selector's choice filled the slot.
    bool SlotEdit();

    // Q3DVMouseEventSink: the viewer's events over the preview.
    bool OnMouseMove(POINT cursor, ViewerPickInfo* pick) override;
    bool OnTrackCursor(POINT cursor, ViewerPickInfo* pick) override;
    bool OnLButtonDown(POINT cursor, ViewerPickInfo* pick) override;
    bool OnLButtonUp(POINT cursor, ViewerPickInfo* pick, BYTE* dragged) override;
    bool OnRButtonDown(POINT cursor, ViewerPickInfo* pick) override;
    bool OnRButtonUp(POINT cursor, ViewerPickInfo* pick, BYTE* dragged) override;
    bool OnMButtonDown(POINT, ViewerPickInfo*) override { return false; }
    bool OnMButtonUp(POINT, ViewerPickInfo*) override { return false; }

    MaterialRecord* Record() const { return record_; }
    uint32_t Mode() const { return mode_; }
    int32_t SlotIndex() const { return slotIndex_; }
    int32_t ExtraKey() const { return extraKey_; }
    uint32_t SelectorFlags() const { return selectorFlags_; }
    const std::string& MaterialName() const { return materialName_; }
    bool IsClickSuppressed() const { return clickSuppressed_; }
    bool ObjectsShown() const { return objectsShown_; }
    CQFCustomMaterialDlg* OwningPopup() const { return popup_; }
    qorn3DViewer* Viewer() const { return viewer_; }
    Gdiplus::Bitmap* PreviewBitmap() const { return previewBitmap_; }
    // The client rectangle less the frame and the drop-down arrow's room.
    CRect PreviewRect() const;
    // Makes the viewer when there is none yet; tells the parent the button is loaded either way
    // (unless viewers cannot be made at all).
    void CreateViewer();
    // The viewer's automatic rotation, with the finer timer resolution while it turns.
    void StartRotation();

protected:
    void PreSubclassWindow() override;
    LRESULT OnSaveOrLoad(WPARAM, LPARAM) { return 1; }
    LRESULT OnIAmAMaterialPickButton(WPARAM, LPARAM) { return kQFMaterialPickButtonAnswer; }
    LRESULT OnPrintClientMessage(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMButtonDown(UINT, CPoint) {}
    void OnMButtonUp(UINT, CPoint) {}
    void OnMButtonDblClk(UINT, CPoint) {}
    void OnMouseLeave();
    void OnKillFocus(CWnd* newWnd);
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Runs the selector over the record; true when it handed a material back.
    bool RunSelector();
    void NotifyChanged();
    void ReleaseLabels();
    // Whether the record wants the labels shown, and adding them to the viewer when it does.
    bool LabelsWanted() const;
    void ShowLabels();
    void MakeLabels(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum);
    void ReleaseOwnedObjects();
    void SetStaticCamera();
    void LoopPreviewAnimation();
    void StoreInCustomList(const char* name);
    void ClearPreviewHover();

    void* database_ = nullptr;
    uint32_t creationFlags_ = 0;
    uint32_t mode_;
    CQFCustomMaterialDlg* popup_ = nullptr;
    MaterialRecord* record_;
    uint32_t selectorFlags_ = 0;
    CWnd* notifyWindow_ = nullptr;
    CQFMaterialPickButton* linkedEditor_;
    C3DViewerWrapper viewerLibrary_{1};
    CqornMatSelectorDLL selector_{0};
    int32_t extraKey_;
    int32_t slotIndex_ = -1;
    bool objectsShown_ = false;
    bool rotationPause_ = false;
    Gdiplus::Bitmap* previewBitmap_ = nullptr; // only while the selector runs
    std::string materialName_;
    std::vector<Object_*> previewObjects_;
    bool ownsObjects_ = false;
    Material_** materialSlot_ = nullptr;
    Material_* ownedMaterial_ = nullptr;
    bool clickSuppressed_ = false;
    void* observer_ = nullptr;
    qorn3DViewer* viewer_ = nullptr;
    bool previewHover_ = false, previewLeaveArmed_ = false;
    Object_* previewObject_ = nullptr;
    std::vector<Object_*> labels_;
    UINT timerPeriod_ = 0;
};

// The dialog helper of material pick buttons (the dialog library cannot name the button): makes
// the button (fifth value -1) with the selector flags, binds it to the dialog under the item id
// (no partner, no flags) and returns it.
CQFMaterialPickButton* AddMaterialPickButton(CQFDialogImpl* dialog, MaterialRecord* record, UINT controlId,
                                             uint32_t mode, CQFMaterialPickButton* linkedEditor,
                                             int32_t extraKey, uint32_t selectorFlags);

// The second line-feed-separated part of a text, else its first, else the text itself.
CString GetSecondTextPart(const CString& text);
