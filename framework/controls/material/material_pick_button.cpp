/*
 * Shows a material record as a live 3D preview on a button and lets the user replace the record's
 * contents through the material selector. Clicks arrive on two paths, the button's own window
 * messages and the callbacks of the embedded viewer, which share handler names but differ in
 * parameters. A choice is copied into the caller's record; SetMaterial then rebuilds the viewer's
 * scene, stores the custom list entry for a slot button, and passes the change to the linked
 * editor or the notified window. The mode, the popup pointer and the slot index together decide
 * what a click does. The viewer is created after the constructor has run, so SetMaterial also
 * works without one.
 */
#include "framework/controls/material/material_pick_button.h"

#include "api/wrappers/qvh_wrappers.h"
#include "engine/render/impostors.h"
#include "engine/render/model_entries.h"
#include "engine/scene/animation/animated_model.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/custom_material_list.h"
#include "framework/controls/material/custom_material_dlg.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/system_modules/mmsystem.h"

#include <algorithm>
#include <cstring>

namespace fm = framework::messages;

namespace {

const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kIAmAMaterialPickButton = fm::Register(fm::kIAmAMaterialPickButton);
const UINT kMaterialPickButtonLoaded = fm::Register(fm::kMaterialPickButtonLoaded);

constexpr int kArrowRoomOwnerDraw = 15;
// Counted from the client edge, so the frame is part of it. In a client area 100 wide the frame
// leaves a right edge of 95, and 20 - 5 = 15 more puts the preview's right edge at 80.
constexpr int kArrowRoom = 20;
constexpr int kFrame = 5;
constexpr float kRotationSpeed = 30.0f;

// Before the window exists the result is an empty rectangle, which callers must be ready for.
RECT ClientOf(const CWnd* window) {
    RECT r{};
    if (window->m_hWnd) ::GetClientRect(window->m_hWnd, &r);
    return r;
}

// Both the point and the rectangle are in screen coordinates. The right and bottom edges count as
// outside, and so does everything when the window is null.
bool InsideWindow(HWND window, POINT screen) {
    RECT r{};
    return window && ::GetWindowRect(window, &r) && CRect(r).PtInRect(screen);
}

} // namespace

IMPLEMENT_DYNAMIC(CQFMaterialPickButton, CQFButton)

BEGIN_MESSAGE_MAP(CQFMaterialPickButton, CQFButton)
ON_REGISTERED_MESSAGE(kSaveOrLoad, OnSaveOrLoad)
ON_REGISTERED_MESSAGE(kIAmAMaterialPickButton, OnIAmAMaterialPickButton)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientMessage)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONUP()
ON_WM_MBUTTONDBLCLK()
ON_WM_MOUSELEAVE()
ON_WM_KILLFOCUS()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CQFMaterialPickButton::CQFMaterialPickButton(MaterialRecord* record, uint32_t mode,
                                             CQFMaterialPickButton* linkedEditor, int32_t extraKey, int32_t)
    : CQFButton(false), mode_(mode), record_(record), linkedEditor_(linkedEditor), extraKey_(extraKey) {
    // The preview object and the unit cube labels are made before there is a window, so that the
    // first SetMaterial with a viewer has them at hand.
    if (record_) {
        selector_.GetMaterialPreviewObject(record_, &previewObject_);
        MakeLabels(D3DXVECTOR3(-0.5f, -0.5f, -0.5f), D3DXVECTOR3(0.5f, 0.5f, 0.5f));
    }
    if (FAILED(selector_.GetDefaultPageFlags(&selectorFlags_))) selectorFlags_ = 0;
}

CQFMaterialPickButton::~CQFMaterialPickButton() {
    // The viewer goes first, while the objects it may still show are alive. The record is the
    // caller's and is not freed here.
    if (viewer_) viewer_->Destroy(); // its window, when still there, and the object
    if (timerPeriod_) timeEndPeriod(timerPeriod_);
    ReleaseOwnedObjects();
    if (ownedMaterial_) QVReleaseMaterial(&ownedMaterial_);
    delete previewBitmap_;
    ReleaseLabels();
    if (previewObject_) QVReleaseObject(&previewObject_);
}

// --- Preview objects and materials

// The record's label flag is its mirror flag: a mirror shows the labels set around the preview.
bool CQFMaterialPickButton::LabelsWanted() const {
    return record_ && record_->transparencyOn != 0;
}

// Labels are made for every record but added only when the record wants them. Because SetMaterial
// empties the viewer each time, a changed flag takes effect at the next refresh.
void CQFMaterialPickButton::ShowLabels() {
    if (viewer_ && LabelsWanted() && !labels_.empty())
        viewer_->AddObjects(labels_.data(), static_cast<int>(labels_.size()), nullptr);
}

int32_t CQFMaterialPickButton::OpenMaterialDatabase(CString& name, CString& result) {
    return RunMaterialDBOpenDialogOfShell(AfxGetMainWnd(), nullptr, name, result, 1);
}

void CQFMaterialPickButton::ReleaseLabels() {
    // These references belong to the button: MakeLabels took them over from the selector.
    for (Object_*& label : labels_)
        if (label) QVReleaseObject(&label);
    labels_.clear();
}

// The old list is overwritten without being released, so ReleaseLabels has to run first unless the
// list is empty, as it is in the constructor.
void CQFMaterialPickButton::MakeLabels(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) {
    Object_** made = nullptr;
    int32_t count = 0;
    if (SUCCEEDED(selector_.CreatePreviewLabelObjects(minimum, maximum, &made, &count)) && made)
        labels_.assign(made, made + std::max(count, 0));
    // Only the array is freed here; the objects in it live on in labels_.
    delete[] made;
}

void CQFMaterialPickButton::ReleaseOwnedObjects() {
    // Clones made by SetPreviewObjects are released, while pointers borrowed through
    // AttachPreviewObjects are merely forgotten. Clearing the flag afterwards makes borrowed the
    // default for the next list.
    if (ownsObjects_)
        for (Object_*& object : previewObjects_)
            if (object) QVReleaseObject(&object);
    previewObjects_.clear();
    ownsObjects_ = false;
}

void CQFMaterialPickButton::SetPreviewObjects(Object_* const* objects, int count, Material_* material,
                                              bool show) {
    if (material) SetMaterialWrapper(material);
    ReleaseOwnedObjects();
    // Null entries and failed clones are left out, so the list can be shorter than count: three
    // objects with one null give two clones. The caller keeps its own objects.
    for (int i = 0; objects && i < count; ++i) {
        Object_* copy = nullptr;
        if (objects[i] && SUCCEEDED(CloneObject(&copy, objects[i])) && copy) previewObjects_.push_back(copy);
    }
    ownsObjects_ = true;
    objectsShown_ = show;
    if (show && materialSlot_) SetMaterial(false, "");
}

void CQFMaterialPickButton::AttachPreviewObjects(Object_* const* objects, int count, Material_** slot,
                                                 bool show) {
    // This also resets ownsObjects_, which marks the pointers stored next as borrowed. The caller
    // must keep those objects alive as long as the button shows them.
    ReleaseOwnedObjects();
    if (objects && count > 0) previewObjects_.assign(objects, objects + count);
    if (slot) SetMaterialSlot(slot);
    objectsShown_ = show;
    if (show && materialSlot_) SetMaterial(false, "");
}

void CQFMaterialPickButton::SetMaterialSlot(Material_** slot) {
    // The caller's slot now: the reference a wrapper took goes, the slot's stays with its holder.
    if (slot != &ownedMaterial_) {
        if (ownedMaterial_) QVReleaseMaterial(&ownedMaterial_);
        ownedMaterial_ = nullptr;
    }
    // The button keeps the address of the caller's pointer and not the material itself, so the
    // slot variable has to outlive its use here.
    materialSlot_ = slot;
    if (objectsShown_ && slot) SetMaterial(false, "");
}

void CQFMaterialPickButton::SetMaterialWrapper(Material_* material) {
    if (!material) return;
    if (ownedMaterial_) QVReleaseMaterial(&ownedMaterial_);
    // The button holds a reference of its own, dropped when another wrapper or a foreign slot
    // replaces it or when the button is destroyed.
    QVMaterialAddRef(material);
    ownedMaterial_ = material;
    // Pointing the slot at the member lets the rest of the code treat a wrapper like a caller's
    // slot, and lets SetMaterialSlot recognise that the reference is still in use.
    materialSlot_ = &ownedMaterial_;
    if (objectsShown_) SetMaterial(false, "");
}

// --- SetMaterial

void CQFMaterialPickButton::StoreInCustomList(const char* name) {
    // A slot is stored in one of two forms: a named entry holds just the name, an unnamed one
    // holds the record as a blob with a preview name and, if a bitmap is at hand, its pixels.
    CQFCustomMaterialList* list = GetCustomMaterialList();
    if (!list) return;
    // The key of the popup's opening button; an ordinary button has no slots of its own.
    const uint32_t control = popup_ ? popup_->KeyControl() : 0, dialog = popup_ ? popup_->KeyDialog() : 0,
                   extra = popup_ ? popup_->KeyExtra() : 0;
    QFCustomMaterialEntry entry = list->GetEntry(control, dialog, extra, slotIndex_);
    // The buffers of the previous entry go first, so a named entry does not carry the blob or
    // pixels of the material it replaces.
    CQFCustomMaterialList::FreeEntryBuffers(entry);
    entry.id = slotIndex_;
    if (name && *name) {
        entry.name = name;
        entry.named = true;
    } else {
        entry.name = "";
        entry.named = false;
        BYTE* blob = nullptr;
        DWORD size = 0;
        if (SUCCEEDED(MaterialRecordToBlob(record_, &blob, &size)) && blob)
            entry.blob.assign(blob, blob + size);
        delete[] blob;
        entry.previewName = materialName_.c_str();
        // The bitmap exists while RunSelector is at work, so a store from elsewhere normally
        // leaves the pixels out.
        if (previewBitmap_) {
            Gdiplus::BitmapData data{};
            Gdiplus::Rect area(0, 0, kPreviewSize, kPreviewSize);
            if (previewBitmap_->LockBits(&area, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB,
                                         &data) == Gdiplus::Ok) {
                entry.preview.resize(static_cast<size_t>(kPreviewSize) * kPreviewSize * 4);
                // Copied row by row because the stride of a locked bitmap need not equal the row's
                // byte count and can be negative. The destination is packed tightly, four bytes a
                // pixel.
                for (int y = 0; y < kPreviewSize; ++y)
                    std::memcpy(entry.preview.data() + static_cast<size_t>(y) * kPreviewSize * 4,
                                static_cast<const BYTE*>(data.Scan0) +
                                    static_cast<ptrdiff_t>(y) * data.Stride,
                                kPreviewSize * 4);
                previewBitmap_->UnlockBits(&data);
            }
            delete previewBitmap_;
            // RunSelector deletes the same member after SetMaterial returns, so it has to be null
            // by then.
            previewBitmap_ = nullptr;
        }
    }
    list->StoreEntry(control, dialog, extra, entry);
}

void CQFMaterialPickButton::SetStaticCamera() {
    if (!viewer_) return;
    const D3DXVECTOR3 eye(0, -1.5f, 0), target(0, -0.5f, 0);
    viewer_->SetCamera(&eye, &target, nullptr, true);
    const CRect preview = PreviewRect();
    const int w = preview.Width(), h = preview.Height();
    // The scale is the shorter side over the longer one: a preview of 60 by 40 gives 40 / 60,
    // about 0.67, and a square gives 1. An empty or inverted rectangle, as before layout, falls
    // back to 1 and avoids a division by zero.
    const float zoom = w <= 0 || h <= 0 ? 1.0f : static_cast<float>(std::min(w, h)) / std::max(w, h);
    viewer_->SetScale(zoom);
}

// Brings the display in line with the record. With notify set, a slot button also writes its list
// entry first and the change is announced at the end; without it this is a pure refresh.
void CQFMaterialPickButton::SetMaterial(bool notify, const char* name) {
    if (!record_) return;
    if (slotIndex_ >= 0 && notify) StoreInCustomList(name);
    Material_* material = nullptr;
    CreateMaterialFromRecord(record_, &material);
    if (viewer_) {
        // The viewer is emptied before the labels it may be showing are released below.
        viewer_->RemoveAllObjects();
        if (objectsShown_ && materialSlot_) {
            ReleaseLabels();
            D3DXVECTOR3 low(0, 0, 0), high(0, 0, 0);
            // The first valid box sets the limits, so the zero start values never widen the
            // result. Boxes (0,0,0)-(1,1,1) and (-2,0,0)-(0,3,1) join to (-2,0,0)-(1,3,1). Objects
            // without a box are skipped here but still added to the viewer.
            bool any = false;
            for (Object_* object : previewObjects_) {
                D3DXVECTOR3 a, b;
                if (!object || FAILED(ObjectGetBoundingBox(object, &a, &b))) continue;
                if (!any) {
                    low = a, high = b, any = true;
                } else {
                    low = D3DXVECTOR3(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z));
                    high = D3DXVECTOR3(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z));
                }
            }
            MakeLabels(low, high);
            if (!previewObjects_.empty())
                viewer_->AddObjects(previewObjects_.data(), static_cast<int>(previewObjects_.size()),
                                    nullptr);
            ShowLabels();
            viewer_->FitView();
        } else {
            // The default preview object gets a fixed camera and unit cube labels, where the
            // caller's objects get labels around their joint box and a fitted view.
            SetStaticCamera();
            ReleaseLabels();
            MakeLabels(D3DXVECTOR3(-0.5f, -0.5f, -0.5f), D3DXVECTOR3(0.5f, 0.5f, 0.5f));
            if (previewObject_) {
                viewer_->AddObjects(&previewObject_, 1, nullptr);
                ShowLabels();
                if (material) ObjectSetAllMaterials(previewObject_, material);
                LoopPreviewAnimation();
            }
        }
        viewer_->Invalidate(FALSE);
    }
    // Drops the reference taken when the material was created from the record.
    if (material) QVReleaseMaterial(&material);
    // The linked editor takes over the announcement, so a chain of buttons sends one notice, from
    // its last member.
    if (linkedEditor_)
        linkedEditor_->SetMaterial(notify, "");
    else if (notify)
        NotifyChanged();
}

// A preview model with a key-frame animation plays it in a loop of its own length.
void CQFMaterialPickButton::LoopPreviewAnimation() {
    // The caller must already have checked the viewer and the preview object, since neither is
    // tested here.
    Model_* model = nullptr;
    if (FAILED(ObjectGetModel(previewObject_, &model)) || !model) return;
    KeyFrameAnimation_* animation = nullptr;
    if (SUCCEEDED(GetModelAnimation(model, &animation)) && animation) {
        float start = 0, end = 0;
        // A key range from 0.5 to 2.5 gives a period of 2.0. An empty or reversed range leaves the
        // viewer's period as it was.
        if (SUCCEEDED(GetKeyFrameAnimationTimeRange(animation, &start, &end)) && end > start)
            viewer_->SetAnimationPeriod(end - start);
        ReleaseKeyFrameAnimation(&animation);
    }
    QVReleaseModel(&model);
}

void CQFMaterialPickButton::NotifyChanged() {
    // An explicitly set window takes precedence over the parent. The message is sent and not
    // posted, so the receiver has finished with it before SetMaterial returns, and it finds the
    // button in the first parameter.
    CWnd* target = notifyWindow_ ? notifyWindow_ : GetParent();
    if (target) target->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(this), 0);
}

LRESULT CQFMaterialPickButton::OnUpdateData(WPARAM mode, LPARAM) {
    // The record is edited in place: a save has nothing to write.
    if (!(mode & 1)) SetMaterial(false, "");
    return 1;
}

// --- The selector

bool CQFMaterialPickButton::RunSelector() {
    // The popup gives up the mouse capture and is disabled while the selector runs. Each caller
    // must follow up with ReturnFromSelector or ClosePopup, otherwise the popup stays disabled.
    if (popup_) popup_->PrepareForSelector();
    if (!previewBitmap_)
        previewBitmap_ = new Gdiplus::Bitmap(kPreviewSize, kPreviewSize, Gdiplus::PixelFormat32bppARGB);
    MaterialRecord* chosen = nullptr;
    selector_.ShowMaterialDialogDefault(record_, &chosen, database_, previewBitmap_, materialName_,
                                        previewObjects_.data(), static_cast<int32_t>(previewObjects_.size()),
                                        materialSlot_, observer_, selectorFlags_);
    bool taken = false;
    if (chosen) {
        // Without a record there is nowhere to copy the choice to.
        if (record_) {
            // The record is refilled in place, so whoever else holds its address sees the new
            // material. The selector's own copy is freed afterwards.
            ClearMaterialRecord(record_);
            CopyMaterialRecord(chosen, record_);
            taken = true;
        }
        FreeMaterialRecord(&chosen);
    }
    // SetMaterial tells the linked editor or the dialog: one notice per choice.
    if (taken) SetMaterial(true, "");
    // Kept until after SetMaterial, because storing a slot reads the pixels the selector was given
    // this bitmap for.
    delete previewBitmap_;
    previewBitmap_ = nullptr;
    return taken;
}

void CQFMaterialPickButton::ClickAction(UINT, CPoint point) {
    // The flag swallows exactly one click and is used up by it.
    if (clickSuppressed_) {
        clickSuppressed_ = false;
        return;
    }
    const RECT client = ClientOf(this);
    // A button released outside the client area cancels the click.
    if (!CRect(client).PtInRect(point)) return;
    if (mode_ == kCustomMode) {
        // The popup lives on the stack for the length of its modal loop and works on this button's
        // record, objects and material slot directly.
        CQFCustomMaterialDlg popup(record_, GetParent(), this, extraKey_, previewObjects_.data(),
                                   static_cast<int>(previewObjects_.size()), materialSlot_);
        RECT anchor{};
        GetWindowRect(&anchor);
        // Has to precede DoModal, since the popup is placed below this rectangle when it opens.
        popup.SetAnchor(anchor);
        popup.DoModal();
        return;
    }
    if (mode_ != kSelectorMode) return;
    // A button that is not a slot runs the selector; inside the popup a choice closes the popup,
    // and a cancelled selector gives it the capture back. A slot button instead hands its stored
    // material over and closes the popup.
    if (slotIndex_ < 0) {
        const bool taken = RunSelector();
        if (popup_) {
            if (taken)
                popup_->ClosePopup();
            else
                popup_->ReturnFromSelector();
        }
        return;
    }
    if (popup_ && record_) {
        popup_->TakeSlotMaterial(*record_);
        popup_->ClosePopup();
    }
}

bool CQFMaterialPickButton::SlotEdit() {
    // Unlike a click on the popup's current button, a choice here leaves the popup open, because
    // it only refills the slot.
    const bool taken = RunSelector();
    if (popup_) popup_->ReturnFromSelector();
    return taken;
}

void CQFMaterialPickButton::SuppressNextClick() {
    clickSuppressed_ = true;
    // The timer lifts the suppression if no release ever comes, so that a later, genuine click is
    // not lost. A new press of the left button lifts it as well.
    if (m_hWnd) SetTimer(kSuppressionTimer, kSuppressionMs, nullptr);
}

// --- Viewer

CRect CQFMaterialPickButton::PreviewRect() const {
    CRect r(ClientOf(this));
    const bool ownerDraw = m_hWnd && (::GetWindowLongA(m_hWnd, GWL_STYLE) & 0xFFFF) == BS_OWNERDRAW;
    if (ownerDraw) {
        // Only buttons not in selector mode give up room on the right for the arrow. A plain
        // button of 100 by 52 has the preview (5,5)-(95,47) in selector mode and (5,5)-(80,47)
        // otherwise; an owner-drawn one has no frame and ends at 100 or 85.
        r.right -= mode_ == kSelectorMode ? 0 : kArrowRoomOwnerDraw;
    } else {
        r.DeflateRect(kFrame, kFrame);
        r.right -= mode_ == kSelectorMode ? 0 : kArrowRoom - kFrame;
    }
    return r;
}

void CQFMaterialPickButton::CreateViewer() {
    if (!viewer_ && viewerLibrary_.IsLoaded()) {
        CRect area = PreviewRect();
        // One pixel on each side stays free for the black frame DrawButton puts around the
        // preview.
        area.DeflateRect(1, 1);
        viewer_ = viewerLibrary_.CreateViewer(area, this, 0, WS_CHILD | WS_VISIBLE);
        if (viewer_) {
            viewer_->Initialize();
            // No light of its own: the viewer's headlight follows the turning camera, where a
            // fixed light would leave the faces turned towards the eye dark.
            viewer_->SetMouseSink(this);
            if (HasBehaviour(&kStaticCameraBehaviour)) {
                SetStaticCamera();
                viewer_->SetSpin(0, 0, false);
            } else {
                const D3DXVECTOR3 eye(0, -1, 1), target(0, 0, 0);
                viewer_->SetCamera(&eye, &target, nullptr, true);
                // Slot previews stand still; only a button outside the slots turns.
                if (slotIndex_ == -1) StartRotation();
            }
        }
    }
    // Posted even when no viewer could be made, so a parent that counts its loaded buttons still
    // reaches the full number. Posting lets the creation finish before the parent reacts.
    if (CWnd* parent = GetParent()) parent->PostMessage(kMaterialPickButtonLoaded, 0, 0);
}

void CQFMaterialPickButton::StartRotation() {
    if (!viewer_) return;
    // The finer timer resolution only while a preview turns (the destroy step lowers it again).
    if (!timerPeriod_) {
        // A nonzero timerPeriod_ records an outstanding timeBeginPeriod, which must be matched by
        // one timeEndPeriod with the same value. The request is held within the device's range and
        // is at least 1.
        TIMECAPS caps{};
        if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
            const UINT period = std::min(std::max(caps.wPeriodMin, 1u), caps.wPeriodMax);
            if (timeBeginPeriod(period) == TIMERR_NOERROR) timerPeriod_ = period;
        }
    }
    viewer_->SetSpin(kRotationSpeed, 0, true);
}

void CQFMaterialPickButton::PreSubclassWindow() {
    CQFButton::PreSubclassWindow();
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // MFC calls this from its creation hook when the window is made by CWnd::Create, before the
    // window is complete. The flag puts the viewer off until CreateAsEditor has a finished window
    // to attach it to.
    if (!(creationFlags_ & kCreatingEditor)) CreateViewer();
}

bool CQFMaterialPickButton::CreateAsEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) {
    creationFlags_ |= kCreatingEditor;
    // An empty or reversed rectangle becomes 100 by 52 at the same corner: (10,10)-(10,10) turns
    // into (10,10)-(110,62).
    RECT area = rect;
    if (area.right <= area.left || area.bottom <= area.top)
        area = RECT{rect.left, rect.top, rect.left + 100, rect.top + 52};
    if (!CWnd::Create("BUTTON", "", style, area, parent, controlId, nullptr)) {
        // Cleared on failure too, so that a later attachment to an existing control still creates
        // its viewer.
        creationFlags_ &= ~kCreatingEditor;
        return false;
    }
    creationFlags_ &= ~kCreatingEditor;
    CreateViewer();
    return true;
}

bool CQFMaterialPickButton::CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) {
    return CreateAsEditor(parent, style, rect, controlId);
}

bool CQFMaterialPickButton::ActivateEditor() {
    // The point (1,1) passes the client area test for an area of at least 2 by 2, so activation
    // follows the same path as a real click, suppression included.
    ClickAction(0, CPoint(1, 1));
    return true;
}

bool CQFMaterialPickButton::GetEditorImage(int width, int height, int unused, Gdiplus::Bitmap** bitmap) {
    return GetPreviewImage(width, height, unused, bitmap);
}

bool CQFMaterialPickButton::GetPreviewImage(int width, int height, int, Gdiplus::Bitmap** bitmap) {
    // The output is null on failure; on success the caller owns the new bitmap.
    if (bitmap) *bitmap = nullptr;
    if (!record_ || !bitmap || width <= 0 || height <= 0) return false;
    auto* image = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    qornvis::qvhMaterialWrapper material(*record_);
    Gdiplus::Bitmap square(height, height, Gdiplus::PixelFormat32bppARGB);
    material.DrawPreview(4, &square);
    Gdiplus::Graphics graphics(image);
    // The square preview is repeated across the width and the last copy is cut off: 100 by 40
    // draws at x = 0, 40 and 80.
    for (int x = 0; x < width; x += height)
        graphics.DrawImage(&square, x, 0, height, height);
    *bitmap = image;
    return true;
}

// --- Painting

LRESULT CQFMaterialPickButton::DrawButton(HDC dc, LPARAM) {
    const CRect client(ClientOf(this));
    const int width = client.Width(), height = client.Height();
    if (!dc || width <= 0 || height <= 0) return 0;
    const bool ownerDraw = (GetStyle() & 0xFFFF) == BS_OWNERDRAW;
    const bool enabled = IsWindowEnabled() != FALSE;
    const CRect preview = PreviewRect();
    LRESULT result = 0;
    // Everything is composed off screen and copied in one step, which avoids flicker between the
    // base button's face and the additions on top.
    Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&picture);
        if (!ownerDraw) {
            // GDI+ must not draw through this object while its device context is out, so the base
            // class finishes and the context is released before the next call on graphics.
            HDC face = graphics.GetHDC();
            result = CQFButton::DrawButton(face, PRF_CLIENT);
            graphics.ReleaseHDC(face);
        }
        if (mode_ == kCustomMode) {
            const int r = preview.right, y = preview.top + preview.Height() / 2;
            Gdiplus::Pen dark(Gdiplus::Color(255, 0x5A, 0x5A, 0x5A)),
                white(Gdiplus::Color(255, 255, 255, 255));
            graphics.DrawLine(&dark, r + 2, preview.top, r + 2, preview.bottom - 1);
            graphics.DrawLine(&white, r + 3, preview.top, r + 3, preview.bottom - 1);
            Gdiplus::SolidBrush arrow(enabled ? Gdiplus::Color(255, 0, 0, 0)
                                              : Gdiplus::Color(255, 0x64, 0x64, 0x64));
            // Four centred rows of 6, 4, 2 and 1 pixels form the down arrow, within the room
            // PreviewRect keeps free.
            graphics.FillRectangle(&arrow, r + 7, y - 1, 6, 1);
            graphics.FillRectangle(&arrow, r + 8, y, 4, 1);
            graphics.FillRectangle(&arrow, r + 9, y + 1, 2, 1);
            graphics.FillRectangle(&arrow, r + 10, y + 2, 1, 1);
        }
        const COLORREF faceColour = ::GetSysColor(COLOR_BTNFACE);
        const Gdiplus::Color face(255, GetRValue(faceColour), GetGValue(faceColour), GetBValue(faceColour));
        if (enabled) {
            Gdiplus::Pen frame(Gdiplus::Color(255, 0, 0, 0));
            // GDI+ includes the far edge when it outlines a rectangle, hence the 1 taken off: a
            // preview from 5 with width 90 gets its right line at 94.
            graphics.DrawRectangle(&frame, preview.left, preview.top, preview.Width() - 1,
                                   preview.Height() - 1);
        } else {
            Gdiplus::SolidBrush fill(face);
            graphics.FillRectangle(&fill, 0, 0, width, height);
        }
    }
    Gdiplus::Graphics target(dc);
    target.DrawImage(&picture, 0, 0, width, height);
    if (viewer_ && viewer_->m_hWnd) {
        // The viewer is a window of its own and would cover the disabled face, so it is hidden
        // then. SW_SHOWNA brings it back without activating it.
        viewer_->ShowWindow(enabled ? SW_SHOWNA : SW_HIDE);
        if (enabled) viewer_->Invalidate(FALSE);
    }
    return result;
}

void CQFMaterialPickButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (item) DrawButton(item->hDC, PRF_CLIENT);
}

LRESULT CQFMaterialPickButton::OnPrintClientMessage(WPARAM wParam, LPARAM lParam) {
    return DrawButton(reinterpret_cast<HDC>(wParam), lParam);
}

void CQFMaterialPickButton::OnPaint() {
    CPaintDC dc(this);
    DrawButton(dc.m_hDC, PRF_CLIENT);
}

// --- Mouse and timers

void CQFMaterialPickButton::OnLButtonDown(UINT flags, CPoint point) {
    clickSuppressed_ = false;
    // In the popup the mouse capture keeps the press from reaching the viewer, so the capture is
    // released and the press passed on by hand, with the point converted through screen
    // coordinates. With the viewer at (6,6), the button's (30,20) becomes (24,14).
    if (popup_ && viewer_ && viewer_->m_hWnd) {
        ::ReleaseCapture();
        POINT p = point;
        ::ClientToScreen(m_hWnd, &p);
        ::ScreenToClient(viewer_->m_hWnd, &p);
        viewer_->PostMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(p.x, p.y));
    }
    Default();
}

void CQFMaterialPickButton::OnLButtonUp(UINT flags, CPoint point) {
    // A suppressed release is swallowed whole; any other gets the default handling first.
    if (!clickSuppressed_) Default();
    ClickAction(flags, point);
}

void CQFMaterialPickButton::OnRButtonDown(UINT flags, CPoint point) {
    if (popup_ && viewer_ && viewer_->m_hWnd) {
        ::ReleaseCapture();
        viewer_->PostMessage(WM_RBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
    }
    Default();
}

void CQFMaterialPickButton::OnRButtonUp(UINT, CPoint) {
    // For a slot in selector mode the right button chooses a new material for the slot instead of
    // taking the one it holds.
    if (mode_ == kSelectorMode && slotIndex_ >= 0) SlotEdit();
}

void CQFMaterialPickButton::ClearPreviewHover() {
    // While previewHover_ stays set OnTrackCursor returns early, so without this reset the prompt
    // would not appear on the next visit.
    previewHover_ = previewLeaveArmed_ = false;
    ResetStatusPrompt(m_hWnd);
    hover_ = trackingLeave_ = false;
}

void CQFMaterialPickButton::OnMouseLeave() {
    ClearPreviewHover();
    Default();
}

void CQFMaterialPickButton::OnKillFocus(CWnd* newWnd) {
    CQFButton::OnKillFocus(newWnd);
    ClearPreviewHover();
}

void CQFMaterialPickButton::OnTimer(UINT_PTR id) {
    if (id == kRotationTimer) {
        // Windows timers repeat until killed; both of these are meant to fire once.
        KillTimer(kRotationTimer);
        rotationPause_ = false;
    } else if (id == kSuppressionTimer) {
        KillTimer(kSuppressionTimer);
        clickSuppressed_ = false;
    }
    Default();
}

void CQFMaterialPickButton::OnDestroy() {
    // The viewer's own window goes after this one (a window that is being destroyed cannot
    // destroy its children itself); its object goes with the button.
    if (viewer_) viewer_->RemoveAllObjects();
    if (timerPeriod_) {
        timeEndPeriod(timerPeriod_);
        // Zeroed so that the destructor does not end the same period a second time.
        timerPeriod_ = 0;
    }
    Default();
}

// --- The viewer's mouse events

bool CQFMaterialPickButton::OnMouseMove(POINT, ViewerPickInfo*) {
    return true;
}

bool CQFMaterialPickButton::OnTrackCursor(POINT, ViewerPickInfo*) {
    hover_ = trackingLeave_ = false;
    // The prompt and the leave request are made once per visit, not on each movement. Without a
    // prompt or control id there is nothing to show and the hover state stays off.
    if (previewHover_) return false;
    const UINT id = PromptOrControlId();
    if (id == 0) return false;
    previewHover_ = previewLeaveArmed_ = true;
    if (viewer_ && viewer_->m_hWnd) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, viewer_->m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
    ShowStatusPrompt(m_hWnd, id);
    return false;
}

bool CQFMaterialPickButton::OnLButtonDown(POINT, ViewerPickInfo*) {
    // With the capture on the viewer the release arrives even if the cursor has left the button,
    // so the release handler can tell a click from a cancelled one.
    if (viewer_ && viewer_->m_hWnd) ::SetCapture(viewer_->m_hWnd);
    return false;
}

bool CQFMaterialPickButton::OnRButtonDown(POINT cursor, ViewerPickInfo* pick) {
    return OnLButtonDown(cursor, pick);
}

bool CQFMaterialPickButton::OnLButtonUp(POINT, ViewerPickInfo*, BYTE* dragged) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ReleaseCapture();
    hover_ = trackingLeave_ = false;
    ResetStatusPrompt(m_hWnd);
    // Measured against the whole button and not just the viewer, so a release on the frame or the
    // arrow still counts.
    if (!InsideWindow(m_hWnd, cursor)) return false;
    clickSuppressed_ = false;
    // A drag turned the preview and is no click, so it opens nothing and takes no material.
    if (!(dragged && *dragged)) {
        if (slotIndex_ < 0) {
            // The preview always opens the selector, whatever the mode.
            const bool taken = RunSelector();
            if (popup_) {
                if (taken) {
                    popup_->ClosePopup();
                    // Leaves at once, because the call at the end would enable the popup and take
                    // the capture again after it was told to close.
                    return true;
                }
                popup_->ReturnFromSelector();
            }
        } else if (popup_ && record_) {
            popup_->TakeSlotMaterial(*record_);
            popup_->ClosePopup();
            return true;
        }
    }
    if (popup_) popup_->ReturnFromSelector();
    return true;
}

bool CQFMaterialPickButton::OnRButtonUp(POINT, ViewerPickInfo*, BYTE* dragged) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (!InsideWindow(m_hWnd, cursor)) return false;
    if (!(dragged && *dragged)) {
        POINT client = cursor;
        ::ScreenToClient(m_hWnd, &client);
        // Posted in the button's client coordinates, so the selector starts from the button's own
        // handler after this viewer callback has returned.
        PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    }
    if (popup_) popup_->ReturnFromSelector();
    return true;
}

// --- Helpers

CQFMaterialPickButton* AddMaterialPickButton(CQFDialogImpl* dialog, MaterialRecord* record, UINT controlId,
                                             uint32_t mode, CQFMaterialPickButton* linkedEditor,
                                             int32_t extraKey, uint32_t selectorFlags) {
    auto* button = new CQFMaterialPickButton(record, mode, linkedEditor, extraKey, -1);
    // Set before the control is added to the dialog, in place of the defaults the constructor
    // asked the selector for.
    button->SetSelectorFlags(selectorFlags);
    dialog->AddControl(button, controlId, nullptr, 0);
    return button;
}

// Gives the text between the first and second line break, and falls back when it is empty.
// "a\nb\nc" gives "b", "a\n\nc" gives "a", and a text without a break, or with both first parts
// empty, comes back whole.
CString GetSecondTextPart(const CString& text) {
    if (text.IsEmpty()) return text;
    const std::string all(static_cast<const char*>(text));
    const size_t first = all.find('\n');
    if (first == std::string::npos) return text;
    const size_t second = all.find('\n', first + 1);
    const std::string part =
        all.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (!part.empty()) return CString(part.c_str());
    const std::string head = all.substr(0, first);
    return head.empty() ? text : CString(head.c_str());
}
