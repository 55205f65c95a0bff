// The control window: start-up on the first paint, painting the host's scene through the engine,
// resizing, the light rig and the message filter of the host's sink.
#include "engine/render/back_buffer.h"
#include "engine/render/model_entries.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/flat.h"
#include "platform/user32/user32.h"
#include "player/control/control.h"
#include "player/control/picture_export.h"
#include "player/control/settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace player {
namespace {

constexpr char kNoDirectXText[] = "No DirectX available!";

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > kNearZero ? v / length : D3DXVECTOR3(0, 0, 0);
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Fill(HDC dc, const RECT& bounds, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &bounds, brush);
    DeleteObject(brush);
}

// The system cursors of cursor types 2 to 15, in type order.
constexpr WORD kSystemCursors[] = {32650, 32512, 32515, 32649, 32651, 32513, 32648,
                                   32646, 32643, 32645, 32642, 32644, 32516, 32514};
constexpr int kTypeArrow = 3, kTypeRotate = 17, kTypeZoom = 18, kTypePan = 19, kTypeAutoAnimation = 20;
constexpr int kTypeAim = 32, kTypeGrab = 33;

HCURSOR SystemCursor(WORD id) {
    return LoadCursorA(nullptr, MakeIntResource(id));
}

} // namespace

HRESULT CPreviewCtrl::SetCursorMode(wq5CursorTypes newCursorMode) {
    cursorMode_ = newCursorMode;
    return S_OK;
}

bool CPreviewCtrl::ChooseCursor(bool insideKnown) {
    auto set = [this](int type) {
        HCURSOR cursor =
            type >= 2 && type <= 15 ? SystemCursor(kSystemCursors[type - 2]) : ModuleCursor(type);
        TellHookCursor(type);
        if (!cursor) return false;
        SetCursor(cursor);
        return true;
    };
    if (cursorMode_ == 0) return false;
    if (cursorMode_ == -1) {
        SetCursor(customCursor_);
        return customCursor_ != nullptr;
    }
    // A long calculation (the shadows) holds the control: nothing a press could do is offered.
    if (longOperation_) {
        HCURSOR wait = SystemCursor(kSystemCursors[15 - 2]);
        if (!wait) return false;
        SetCursor(wait);
        return true;
    }
    if (cursorMode_ >= 2 && cursorMode_ <= 36) return set(cursorMode_);
    // The context cursor: what a press would do here. Turning the head while walking, dragging
    // and the parts' click animations come with the mouse work.
    if (drawingSuspended_) return false;
    if (walkthrough_) {
        if (nav_.walkTurning) return set(kTypeAim);
        static constexpr int kZoneCursors[11] = {
            wq5CursorFlyLEFTUP, wq5CursorFlyUP,        wq5CursorFlyRIGHTUP, wq5CursorFlyTURNLEFT,
            wq5CursorFlyNOMOVE, wq5CursorFlyTURNRIGHT, wq5CursorFlyLEFT,    wq5CursorFlyDOWN,
            wq5CursorFlyRIGHT,  wq5CursorFlyLIFTUP,    wq5CursorFlyLIFTDOWN};
        return walkZone_ >= 0 && walkZone_ <= 10 && set(kZoneCursors[walkZone_]);
    }
    auto held = [this](int key) { return inputHook_ ? KeyHeld(key) : (GetKeyState(key) & 0x8000) != 0; };
    if (held(VK_CONTROL)) return set(kTypeZoom);
    if (held(VK_SHIFT)) return set(kTypePan);
    const int rotateOrArrow = userMovementMask_ & wq5UmvRotate ? kTypeArrow : kTypeRotate;
    if (nav_.zooming) return set(kTypeZoom);
    if (nav_.panning) return set(kTypePan);
    if (nav_.rotating) return set(rotateOrArrow);
    // Over a part that starts an animation when clicked.
    if (ClickAnimationUnderPointer() >= 0) return set(kTypeAutoAnimation);
    if (!insideKnown && m_hWnd) {
        POINT point{};
        RECT client{};
        GetPointerPosition(&point);
        ScreenToClient(m_hWnd, &point);
        GetClientRect(m_hWnd, &client);
        if (point.x < client.left || point.x >= client.right || point.y < client.top ||
            point.y >= client.bottom)
            return false;
    }
    if (MovableUnderMouse()) return set(kTypeGrab);
    return set(rotateOrArrow);
}

bool CPreviewCtrl::StartUp() {
    if (!HasWindow()) return false;
    if (started_) return true;
    if (!engineUser_) EnsureEngineStarted(false);
    if (noDirect3D_) startFailed_ = true;
    if (startFailed_) return false;
    started_ = true;
    RegisterDropTarget();
    const LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    if (!(style & WS_CLIPCHILDREN)) SetWindowLongA(m_hWnd, GWL_STYLE, style | WS_CLIPCHILDREN);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    ResizeView(client);
    if (const char* path = GetSettingTexturePath(); texturePath_.empty() && path) texturePath_ = path;
    // A background a host or an object (loaded before the first paint) gave stays.
    if (background_.mode != kHostBackgroundMode && !backgroundFromObject_) ResetBackground();
    // An object to load waits DelayBeforeLoad milliseconds first (the paint starts it otherwise).
    if (loadPending_ && !objectUrl_.empty() && !objectsReady_ && delayBeforeLoad_ != 0) {
        loadDelayed_ = true;
        SetTimer(m_hWnd, kTimerDelayBeforeLoad, static_cast<UINT>(delayBeforeLoad_), nullptr);
    }
    // A start asked for before the window existed.
    if (objectsReady_ && autoplayRequest_) {
        autoplayRequest_ = false;
        put_AnimPlaying(VARIANT_TRUE);
    }
    return true;
}

void CPreviewCtrl::FireFirstTimeInit() {
    if (firstTimeInitFired_) return;
    firstTimeInitFired_ = true;
    events_.Fire_wq5ActiveXFirstTimeInit();
    events_.Fire_ActivationStateChanged();
}

void CPreviewCtrl::OnDraw(HDC dc, const RECT& bounds) {
    // The host learns once in the control's life that it is up: at its first drawing, or at the
    // delayed start or update when one of them comes first.
    FireFirstTimeInit();
    HWND window = WindowFromDC(dc);
    if (GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY || window == nullptr) {
        DrawForPrinting(dc, bounds, kOwnPrintScale);
        return;
    }
    if (window == m_hWnd) {
        if (!::IsWindow(m_hWnd)) return;
        if (!started_ && StartUp()) {
            // The start reset the background: the picture comes again (from the cache).
            backPictureReady_ = false;
            ShowMissingBackgroundPicture();
        }
        // The paint after ObjectURL was set starts its load.
        StartPendingObjectDownload();
    } else if (!m_hWnd) {
        // Before the control has its own window there is nothing to draw with.
        return;
    }
    // A host's input hook brackets every screen paint from here on and may record it. The paint's
    // end goes to the hook that saw its beginning, and only while that hook is still the one set.
    struct HookedPaint {
        CPreviewCtrl& control;
        IWQ5PlayerInputHook* hook;
        DWORD outputWord = 0; // the recorder's word, 0 for a paint not recorded
        bool ended = false;
        bool Current() const { return hook && control.inputHook_ == hook; }
        void End() {
            if (ended) return;
            ended = true;
            if (Current()) hook->EndPaint(outputWord);
            control.paintRecorded_ = false;
        }
        ~HookedPaint() {
            End();
            if (Current()) hook->FinishPaint();
        }
    } hooked{*this, inputHook_};
    if (hooked.hook) {
        hooked.hook->BeginPaint();
        DWORD word = 0;
        if (hooked.Current() && hooked.hook->RecordThisPaint(&word)) {
            paintRecorded_ = true;
            hooked.outputWord = word;
        }
    }
    if (noDirect3D_) {
        Fill(dc, bounds, RGB(255, 255, 255));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        ExtTextOutA(dc, bounds.left, bounds.top, ETO_OPAQUE, &bounds, kNoDirectXText,
                    sizeof kNoDirectXText - 1, nullptr);
        return;
    }
    RebuildRenderList();
    // Objects, or a background picture without them.
    if ((!hostObjects_.empty() || !MovingObjectsShown().empty() || backgroundShowsPreviews_) &&
        window == m_hWnd) {
        HidePanel();
        // A paint dispatched while the engine computes shadows leaves the frame as it was: the
        // engine's device is busy with the calculation.
        if (longOperation_) return;
        StepAnimations();
        StepRotation();
        RenderFrame(dc);
        // Motion goes on through the repaint timer, one frame per paint.
        if ((animationsRunning_ || Rotating()) && RectVisible(dc, &bounds))
            SetTimer(m_hWnd, kTimerRepaint, kRepaintPeriod, nullptr);
        return;
    }
    // Nothing to show yet: the download panel, which is also the idle picture (the recorded
    // paint has ended by then).
    hooked.End();
    if (window == m_hWnd)
        DrawIdlePanel(dc, bounds);
    else
        Fill(dc, bounds, backColor_ & 0xFFFFFF);
}

bool CPreviewCtrl::FilterWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT& result) {
    if (!sink_) return false;
    LRESULT answer = 0;
    if (!sink_->FilterMessage(message, wParam, lParam, &answer)) return false;
    // A paint the host takes still has to validate the window, or it would be asked again.
    if (message == WM_PAINT) ValidateRect(window, nullptr);
    result = answer;
    return true;
}

bool CPreviewCtrl::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (OnDownloadMessage(message, lParam)) {
        result = 0;
        return true;
    }
    if (message == kMsgUpdateNotice) {
        ShowUpdateNotice();
        result = 0;
        return true;
    }
    if (message == kMessageDegradedDisplay) {
        ShowDegradedNotice();
        result = 0;
        return true;
    }
    if (message == kMessageThumbnailDone) {
        TakeThumbnail();
        result = 0;
        return true;
    }
    if (message == kMessageBitmapRequest) {
        // The requests wait in the control's queue in posting order; a message renders all that
        // are there. The progress of one rendering pumps the queue, so requests arriving meanwhile
        // wait their turn, also behind a picture a member is exporting (its end posts a message
        // to go on).
        if (!renderingBitmapQueue_ && !exportingPicture_) {
            renderingBitmapQueue_ = true;
            while (!bitmapQueue_.empty()) {
                const std::unique_ptr<BitmapRequest> request = std::move(bitmapQueue_.front());
                bitmapQueue_.pop_front();
                RenderBitmapRequest(*request);
            }
            renderingBitmapQueue_ = false;
        }
        result = 0;
        return true;
    }
    if (message == WM_MOUSEMOVE) TrackPointer(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    MaterialDragMessage(message, lParam);
    // While the material-drag mode has the mouse, neither an object drag nor the navigation starts.
    if (!MaterialDragModeOn()) {
        const bool objectDrag = OnMoveMouseMessage(message, wParam, lParam);
        if (OnInputMessage(message, wParam, lParam, objectDrag, result)) return true;
        if (objectDrag) {
            result = 0;
            return true;
        }
    }
    if (message == WM_COMMAND &&
        ForwardContextCommand(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam))) {
        result = 0;
        return true;
    }
    // Timer 55 ends the wait before the load, or asks the load waiting after its preview again
    // (it goes on once the delay passed).
    if (message == WM_TIMER && wParam == kTimerDelayedUpdate) {
        KillTimer(m_hWnd, kTimerDelayedUpdate);
        FireFirstTimeInit();
        result = 0;
        return true;
    }
    if (message == WM_TIMER && wParam == kTimerPreviewDelay) {
        KillTimer(m_hWnd, kTimerDelayedUpdate);
        FireFirstTimeInit();
        KillTimer(m_hWnd, kTimerPreviewDelay);
        if (loadDelayed_) {
            loadDelayed_ = false;
            StartPendingObjectDownload();
        } else {
            ContinueAfterPreview(2);
        }
        result = 0;
        return true;
    }
    if (message == WM_TIMER && wParam == kTimerToolTip) {
        ShowToolTip();
        result = 0;
        return true;
    }
    // The repaint tick carries motion on: animations, an object being moved, the spinning view (a
    // pending walk step takes the tick in the input handling).
    if (message == WM_TIMER && wParam == kTimerRepaint) {
        if (animationsRunning_ || ObjectDragging() || Rotating())
            InvalidateRect(m_hWnd, nullptr, FALSE);
        else
            KillTimer(m_hWnd, kTimerRepaint);
        result = 0;
        return true;
    }
    if (OnControlBarMessage(message, wParam, lParam, result)) return true;
    if (OnContextMenuMessage(message, wParam, lParam, result)) return true;
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_SIZE: {
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        if (wParam != SIZE_MINIMIZED && height != 0 && width != 0) {
            RECT client{0, 0, width, height};
            ResizeView(client);
        }
        result = 0;
        return true;
    }
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam), result);
    case WM_SETCURSOR:
        // The pointer over another window takes the tooltip away.
        if (reinterpret_cast<HWND>(wParam) != window) {
            if (tooltipShown_) HideToolTip();
            return false;
        }
        // Over the client the navigation decides (the default cursor when it sets none).
        if (!tooltipShown_ && !uiDead_ && LOWORD(lParam) == HTCLIENT) {
            if (!ChooseCursor(true)) return false;
            result = TRUE;
            return true;
        }
        // Elsewhere, while the download panel tells of a download, the wait cursor.
        if (!uiDead_ && panelShown_ && currentStatus_ && !currentStatus_->text.empty()) {
            TellHookCursor(32514);
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            result = TRUE;
            return true;
        }
        if (tooltipShown_) {
            TellHookCursor(32512);
            SetCursor(LoadCursorA(nullptr, MakeIntResource(32512)));
            result = TRUE;
            return true;
        }
        return false;
    case WM_KEYDOWN:
        if (!KeyDown(static_cast<UINT>(wParam))) return false;
        result = 0;
        return true;
    case WM_DESTROY:
        RevokeDropTarget();
        DropBitmapRequests();
        KillTimer(m_hWnd, kTimerRepaint);
        HideToolTip();
        ReleaseWindowResources();
        started_ = false;
        viewChanged_ = true;
        return false;
    default:
        return false;
    }
}

// Commands of the window's own buttons count only as clicks (notification code 0).
bool CPreviewCtrl::OnCommand(WORD command, WORD code, LRESULT& result) {
    switch (command) {
    case kCommandStartAnimation:
        if (code != 0) return true;
        if (!m_hWnd) {
            autoplayRequest_ = true;
            return true;
        }
        if (animationControlsShown_ || (objects_.Count() == 0 && FirstAnimatedPart() >= 0)) {
            StartAnimation();
            SetFocus(m_hWnd);
        }
        result = 0;
        return true;
    case kCommandStopAnimation:
        if (code != 0) return true;
        StopPartAnimation(objects_.Count() > 0 ? PartOfEntry(objects_.current) : FirstAnimatedPart());
        SetFocus(m_hWnd);
        result = 0;
        return true;
    default:
        if (command >= kCommandWholeAnimation && command <= kLastAnimationCommand) {
            AnimationCommand(command);
            result = 0;
            return true;
        }
        return false;
    }
}

void CPreviewCtrl::ResizeView(const RECT& client) {
    if (client.right <= client.left || client.bottom <= client.top) return;
    SetViewArea(client);
    if (!engineUser_ || noDirect3D_) return;
    if (backBuffer_) QVReleaseBackBuffer(&backBuffer_);
    if (m_hWnd) CreateBackBuffer(m_hWnd, &backBuffer_, nullptr);
    if (viewExists_ && backBuffer_) {
        // The width stays; a taller window shows more above and below.
        const float width = view_.right - view_.left;
        int32_t bufferWidth = 0, bufferHeight = 0;
        if (SUCCEEDED(GetBackBufferSize(backBuffer_, &bufferWidth, &bufferHeight)) && bufferWidth > 0) {
            const float height = width * static_cast<float>(bufferHeight) / static_cast<float>(bufferWidth);
            const float centre = (view_.top + view_.bottom) / 2;
            view_.top = centre + height / 2;
            view_.bottom = centre - height / 2;
            viewChanged_ = true;
            ApplyViewToEngine();
        }
    }
}

void CPreviewCtrl::ReleaseWindowResources() {
    if (backBuffer_) QVReleaseBackBuffer(&backBuffer_);
    if (engineView_) QVReleaseView(&engineView_);
    ReleaseBackgroundGroup();
    ReleaseMagnifier();
    delete request_;
    request_ = nullptr;
}

void CPreviewCtrl::ReleaseHostObjects() {
    for (Object_*& object : hostObjects_)
        QVReleaseObject(&object);
    hostObjects_.clear();
    hostRecords_.clear();
    objectsReady_ = false;
    sceneSetUp_ = false;
}

void CPreviewCtrl::ReleaseBackgroundGroup() {
    if (backgroundGroup_) ReleaseTextureGroup(&backgroundGroup_);
}

void CPreviewCtrl::ResetBackground() {
    ReleaseBackgroundGroup();
    for (Texture_*& texture : backgroundTextures_)
        QVReleaseTexture(&texture);
    backgroundTextures_.clear();
    background_ = HostBackground{};
    background_.desc.kind = kBackgroundColor;
    background_.desc.colorA = {backColorFloat_[0], backColorFloat_[1], backColorFloat_[2], 1.0f};
}

bool CPreviewCtrl::ComputeSpecialMaterial() const {
    static constexpr uint32_t kKinds[] = {0x2000, 0x3000, 0x5000, 0x6000,  0x8000,
                                          0x9000, 0xA000, 0xB000, 0x11000, 0x13000};
    for (Object_* object : hostObjects_) {
        Model_* model = nullptr;
        if (!object || FAILED(ObjectGetModel(object, &model)) || !model) continue;
        bool special = false;
        for (const ModelPartEntry& part : model->parts) {
            const uint32_t kind = part.typeWord & ~0xFFFu;
            special = static_cast<int32_t>(part.typeWord) < -0x7FFFF000 ||
                      std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
            if (special) break;
        }
        QVReleaseModel(&model);
        if (special) return true;
    }
    return false;
}

void CPreviewCtrl::ApplyModelLightSwitches() {
    if (hostLightsGiven_) return;
    for (Object_* object : hostObjects_)
        if (object) ObjectEnableModelLights(object, (lightsMask_ & kObjectLightsBit) ? TRUE : FALSE);
}

void CPreviewCtrl::ApplyHostObjectRecords() {
    ReleaseLights();
    ApplyModelLightSwitches();
    for (size_t index = 0; index < hostObjects_.size(); ++index) {
        Model_* model = nullptr;
        if (!hostObjects_[index] || FAILED(ObjectGetModel(hostObjects_[index], &model)) || !model) continue;
        const ModelDataRecord* records = nullptr;
        UINT count = 0;
        if (SUCCEEDED(GetModelDataRecords(model, &records, &count)) && records)
            for (UINT i = 0; i < count; ++i)
                if (const uint32_t type = records[i].type;
                    type == 280 || type == 21 || type == 273 || type == 65538)
                    HandleChunk(records[i], static_cast<int32_t>(index));
        QVReleaseModel(&model);
        SetupObjectAnimation(hostObjects_[index], hostRecords_[index].animation);
    }
    // New objects: the animation controls start over for them.
    UpdateAnimationControls();
}

void CPreviewCtrl::HandleChunk(const ModelDataRecord& record, int32_t index) {
    constexpr uint32_t kClickAnimationTable = 21;
    if (record.type != kClickAnimationTable || index < 0 || static_cast<size_t>(index) >= hostRecords_.size())
        return;
    std::vector<int32_t>& table = hostRecords_[static_cast<size_t>(index)].clickAnimation;
    table.assign(record.size / 4, 0);
    if (record.data && !table.empty()) std::memcpy(table.data(), record.data, table.size() * 4);
}

int32_t CPreviewCtrl::ClickAnimationUnderPointer() {
    if (!request_ || !request_->backBuffer || !request_->view || hostObjects_.empty()) return -1;
    POINT point{};
    GetPointerPosition(&point);
    BYTE hit = 0;
    int32_t objectIndex = 0, part = 0, face = 0, info = 0;
    float barycentrics[2] = {}, texCoords[2] = {};
    Material_* material = nullptr;
    D3DXVECTOR3 hitPoint;
    if (FAILED(PickScene(request_, static_cast<UINT>(hostObjects_.size()), hostObjects_.data(), &point, 0,
                         &hit, &objectIndex, &part, &face, barycentrics, texCoords, &material, &info,
                         &hitPoint)))
        return -1;
    if (material) QVReleaseMaterial(&material);
    if (!hit || objectIndex < 0 || static_cast<size_t>(objectIndex) >= hostRecords_.size() || part < 0)
        return -1;
    const std::vector<int32_t>& table = hostRecords_[static_cast<size_t>(objectIndex)].clickAnimation;
    return static_cast<size_t>(part) < table.size() ? table[static_cast<size_t>(part)] : -1;
}

void CPreviewCtrl::ReleaseLights() {
    for (Light_*& light : lights_)
        QVReleaseLight(&light);
    lights_.clear();
}

bool CPreviewCtrl::ComputeHostSceneBounds() {
    D3DXVECTOR3 lo(1e7f, 1e7f, 1e7f), hi(-1e7f, -1e7f, -1e7f);
    bool any = false;
    for (Object_* object : hostObjects_) {
        D3DXVECTOR3 a, b;
        if (!object || FAILED(ObjectGetBoundingBox(object, &a, &b))) continue;
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        any = true;
    }
    if (!any) return false;
    view_.sceneMin = lo;
    view_.sceneMax = hi;
    return true;
}

void CPreviewCtrl::SetUpHostScene() {
    ViewDescription view = view_;
    if (!ComputeHostSceneBounds()) return;
    view.sceneMin = view_.sceneMin;
    view.sceneMax = view_.sceneMax;
    const D3DXVECTOR3 diagonal = view.sceneMax - view.sceneMin;
    const float size = std::max(
        std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z), 1e-3f);
    view.target = (view.sceneMin + view.sceneMax) * 0.5f;
    view.camera = view.target + D3DXVECTOR3(0, 0, 1.5f * size);
    view.up = {0, 1, 0};
    // The box's diagonal seen from one and a half diagonals away, with a margin around it.
    const float width = 1.5f * size;
    float height = width;
    int32_t bufferWidth = 0, bufferHeight = 0;
    if (backBuffer_ && SUCCEEDED(GetBackBufferSize(backBuffer_, &bufferWidth, &bufferHeight)) &&
        bufferWidth > 0)
        height = width * static_cast<float>(bufferHeight) / static_cast<float>(bufferWidth);
    view.left = -width / 2, view.right = width / 2;
    view.top = height / 2, view.bottom = -height / 2;
    view.zoomReference = std::fabs(diagonal.x) / width;
    if (view.zoomReference < kNearZero) view.zoomReference = 1;
    if (viewExists_) {
        view_ = view;
        view_.SetAnglesDegrees(225.0f, 30.0f);
        viewChanged_ = true;
    } else {
        CreateView(view);
    }
    initialView_ = view_;
    initialViewSet_ = true;
    sceneSetUp_ = true;
}

void CPreviewCtrl::ApplyViewToEngine() {
    if (!viewExists_ || !engineUser_ || noDirect3D_) return;
    ViewDesc desc{};
    desc.eye = view_.camera;
    desc.target = view_.target;
    desc.up = view_.up;
    desc.extents = {view_.left, view_.right, view_.top, view_.bottom};
    desc.baseExtents = desc.extents;
    const D3DXVECTOR3 d = view_.camera - view_.target, box = view_.sceneMax - view_.sceneMin;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float radius = std::sqrt(box.x * box.x + box.y * box.y + box.z * box.z) / 2;
    player::SceneNearFar(distance, radius, &desc.nearPlane, &desc.farPlane);
    if (!engineView_) {
        if (FAILED(::CreateView(&desc.eye, &desc.target, &desc.up, 0, 2, 2, desc.nearPlane, desc.farPlane,
                                &engineView_)))
            return;
    }
    SetViewDesc(engineView_, &desc);
    viewChanged_ = false;
}

void CPreviewCtrl::BuildLights() {
    if (!lights_.empty()) return;
    if (lightSetIndex_ < lightSets_.size()) {
        for (Light_* light : lightSets_[lightSetIndex_]) {
            QVLightAddRef(light);
            lights_.push_back(light);
        }
        return;
    }
    const D3DXVECTOR3 forward = Normalised(view_.target - view_.camera);
    const D3DXVECTOR3 up = Normalised(view_.up);
    const D3DXVECTOR3 right = Cross(up, forward);
    LightDesc base{};
    base.light.Type = D3DLIGHT_DIRECTIONAL;
    base.light.Ambient = {0.8f, 0.8f, 0.8f, 1.0f};
    base.useDiffuse = 1;
    base.useSpecular = 1;
    base.colorScale = 1.0f;
    for (int slot = 0; slot < 4; ++slot) {
        if (!(lightsMask_ & (1 << slot))) continue;
        LightDesc desc = base;
        if (!lights_.empty()) desc.useSpecular = 0; // only the first light keeps it
        const RigLight& rig = kDefaultRig[slot];
        desc.light.Diffuse = desc.light.Specular = {rig.level, rig.level, rig.level, 1.0f};
        // The rig follows the camera: its positions are in the camera's frame.
        const D3DXVECTOR3 position = right * rig.x + up * rig.y + forward * rig.z;
        const D3DXVECTOR3 direction = -position;
        Light_* light = nullptr;
        if (FAILED(CreateLight(&desc, &light))) continue;
        D3DXMATRIX matrix;
        MatrixFromDirection(&position, &direction, &matrix);
        SetLightTransform(light, &matrix);
        lights_.push_back(light);
    }
    if (lights_.empty()) {
        // The list is never empty: with every slot off the scene gets one light that is off.
        LightDesc desc = base;
        desc.useDiffuse = 0;
        Light_* light = nullptr;
        if (SUCCEEDED(CreateLight(&desc, &light))) lights_.push_back(light);
    }
    if (hostLightsGiven_ && (lightsMask_ & 0x10))
        for (Light_* light : hostLights_) {
            QVLightAddRef(light);
            lights_.push_back(light);
        }
}

void CPreviewCtrl::PrepareRequest() {
    if (request_) return;
    request_ = new RenderRequest{};
    request_->mirrorLevel = 3;
    request_->minMirrorReflectivity = 0.05f;
    request_->minTranslucentMirrorReflectivity = 0.2f;
    request_->tintColour = 0xFFFFFFFF;
    request_->edgeColour = 0xFF000000;
    request_->lineAmbient = 0xFFFFFFFF;
    request_->lightScale = &GlobalIntensity();
}

void CPreviewCtrl::RenderFrame(HDC dc) {
    // While a picture renders off-screen the window keeps what it shows.
    if (!EnsureEngineStarted(false) || drawingSuspended_ || exportingPicture_) return;
    if (!request_) PrepareRequest();
    RebuildRenderList();
    if (!sceneSetUp_) SetUpHostScene();
    BuildLights();
    if (backBuffer_) QVReleaseBackBuffer(&backBuffer_);
    if (FAILED(CreateBackBuffer(m_hWnd, &backBuffer_, nullptr))) return;
    ApplyViewToEngine();
    if (!engineView_ && backgroundShowsPreviews_) {
        // Only the background picture so far: any view draws it; the scene's view replaces this
        // one's settings once objects came.
        const D3DXVECTOR3 eye{0, 0, 1}, target{0, 0, 0}, up{0, 1, 0};
        ::CreateView(&eye, &target, &up, 0, 2, 2, 0.1f, 10.0f, &engineView_);
    }
    if (!engineView_) return;
    ApplyAnimationTimes();
    // The bars follow every change of the view the frame shows.
    UpdateScrollBars();
    LayoutOverlays(0, 0, 0);
    // The stream's overlays move with the layout: the group is made of where they are now.
    const bool streamOverlays = !streamOverlayItems_[0].empty() || !streamOverlayItems_[1].empty();
    if (streamOverlays && backgroundGroup_) ReleaseTextureGroup(&backgroundGroup_);
    if (streamOverlays) AttachStreamOverlays();
    if (!backgroundGroup_) CreateTextureGroup(&background_.desc, &backgroundGroup_);
    request_->background = backgroundGroup_;
    request_->backBuffer = backBuffer_;
    request_->view = engineView_;
    request_->flags = static_cast<uint32_t>(renderMode_);
    Object_* lens = MakeMagnifierLens();
    RefreshPicturePlanes();
    // Objects being dragged or dropped are not among the shown ones but are drawn with them, and
    // so are the picture planes of an object stream.
    const std::vector<Object_*>& moving = MovingObjectsShown();
    const bool ownList = lens || !moving.empty() || !picturePlanes_.empty();
    if (ownList) {
        drawList_.assign(hostObjects_.begin(), hostObjects_.end());
        drawList_.insert(drawList_.end(), moving.begin(), moving.end());
        AppendSnapGhosts(drawList_);
        for (const PicturePlane& plane : picturePlanes_)
            drawList_.push_back(plane.object);
        if (lens) drawList_.push_back(lens);
    }
    // The 2D display shows the preview pictures alone (while the background still shows them).
    static const std::vector<Object_*> kNothing;
    const std::vector<Object_*>& drawn = view2D_ && backgroundShowsPreviews_ ? kNothing
                                         : ownList                           ? drawList_
                                                                             : hostObjects_;
    BYTE lightsFit = 1;
    request_->outLightsFit = &lightsFit;
    const HRESULT rendered =
        RenderScene(request_, static_cast<UINT>(drawn.size()), drawn.data(),
                    static_cast<UINT>(lights_.size()), lights_.empty() ? nullptr : lights_.data());
    request_->outLightsFit = nullptr;
    if (ownList) drawList_.clear();
    ReleaseSnapGhosts();
    if (lens) QVReleaseObject(&lens);
    if (FAILED(rendered)) return;
    // Full quality unless a light was left off or an object was drawn with features dropped.
    bool degraded = !lightsFit;
    for (Object_* object : hostObjects_) {
        BYTE drawn = 1;
        if (object && SUCCEEDED(ObjectIsComplete(object, &drawn)) && !drawn) degraded = true;
    }
    if (degraded && !lastFrameDegraded_) PostMessageA(m_hWnd, kMessageDegradedDisplay, 0, 0);
    if (degraded != lastFrameDegraded_ && GetSettingIndicateDegradedDisplay())
        InvalidateRect(m_hWnd, nullptr, TRUE);
    lastFrameDegraded_ = degraded;
    if (degraded && GetSettingIndicateDegradedDisplay()) DrawDegradedMark(dc);
    CountFrameStatistics();
}

void CPreviewCtrl::AppendSnapGhosts(std::vector<Object_*>& list) {
    ReleaseSnapGhosts();
    const ObjectEntry* entry = objects_.Find(objects_.dragged);
    if (!entry || entry->snappedTo < 0 || !entry->object) return;
    const auto moved = std::find(list.begin(), list.end(), entry->object);
    if (moved == list.end()) return;
    Object_* ghost = nullptr;
    if (FAILED(CloneObject(&ghost, entry->object)) || !ghost) return;
    const LONG mode = snap_.ghostMode;
    if (mode == wq5SnappedOnly) list.erase(moved);
    ObjectSetTransform(ghost, &entry->snapped);
    const float t = snap_.ghostTransparency;
    if (t > 0 && t < 1) {
        if (mode == wq5SnapedAsGhosts) {
            ObjectSetDrawMode(ghost, 1, t);
        } else if (mode == wq5OriginalAsGhosts) {
            ObjectSetDrawMode(entry->object, 1, t);
            QVObjectAddRef(entry->object);
            ghostOriginals_.push_back(entry->object);
        }
    }
    list.push_back(ghost);
    ghosts_.push_back(ghost);
}

void CPreviewCtrl::ReleaseSnapGhosts() {
    for (Object_*& ghost : ghosts_)
        QVReleaseObject(&ghost);
    ghosts_.clear();
    for (Object_*& original : ghostOriginals_) {
        ObjectSetDrawMode(original, 0, 1.0f);
        QVReleaseObject(&original);
    }
    ghostOriginals_.clear();
}

void CPreviewCtrl::DrawDegradedMark(HDC dc) {
    if (!degradedMark_) degradedMark_ = LoadModuleBitmap(kDegradedMarkBitmap);
    if (!degradedMark_ || !dc || !m_hWnd) return;
    using namespace Gdiplus::DllExports;
    Gdiplus::GpBitmap* mark = nullptr;
    Gdiplus::GpGraphics* graphics = nullptr;
    if (GdipCreateBitmapFromHBITMAP(degradedMark_, nullptr, &mark) == Gdiplus::Ok &&
        GdipCreateFromHDC(dc, &graphics) == Gdiplus::Ok) {
        auto* image = reinterpret_cast<Gdiplus::GpImage*>(mark);
        UINT width = 0;
        GdipGetImageWidth(image, &width);
        RECT client{};
        GetClientRect(m_hWnd, &client);
        GdipDrawImageI(graphics, image, client.right - static_cast<INT>(width) - 3, 3);
    }
    if (graphics) GdipDeleteGraphics(graphics);
    if (mark) GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(mark));
}

} // namespace player
