// The viewer window: creation, class registration, messages, drawing and the redraw timer.
#include "framework/viewer/viewer_impl.h"

#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/render/render_scene.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdiplus/flat.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"
#include "platform/win32/time.h"

#include <cstring>

namespace {

constexpr WORD kViewerIcon = 31234;

// The window class, registered by the first viewer created (and again when something unregistered
// it, as a test reset does). GDI+ starts with the holder, made by the first registration, and
// shuts down at exit; started inside the holder's construction, GDI+'s own state outlives it.
struct ViewerClass {
    // GdiplusStartup fills the token, and the destructor shuts GDI+ down only for a token that is
    // not zero.
    ViewerClass() {
        const Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
    }
    ViewerClass(const ViewerClass&) = delete;
    ViewerClass& operator=(const ViewerClass&) = delete;
    static ViewerClass& Instance() {
        static ViewerClass holder;
        return holder;
    }
    void Register() {
        // A class that is already registered ends the call here, so CreateViewer can call this for
        // each viewer. The record is zeroed again after the failed lookup, so nothing from it gets
        // into the registration.
        WNDCLASSA wc{};
        if (GetClassInfoA(AfxGetInstanceHandle(), kViewerClassName, &wc)) return;
        wc = WNDCLASSA{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        // MFC puts its own window procedure in place while it creates the window, so messages
        // still reach WindowProc although the class names the default one.
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        if (HINSTANCE icons = AfxFindResourceHandle(MAKEINTRESOURCEA(kViewerIcon), RT_GROUP_ICON))
            wc.hIcon = LoadIconA(icons, MAKEINTRESOURCEA(kViewerIcon));
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // A system colour stands in for a brush only as its index plus one; the bare index would
        // name a different colour.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        wc.lpszClassName = kViewerClassName;
        if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
    }
    ~ViewerClass() {
        if (gdiplusToken) Gdiplus::GdiplusShutdown(gdiplusToken);
    }
    ULONG_PTR gdiplusToken = 0;
};

// Registered message numbers are known only at run time, so WindowProc compares them with if
// statements and not with case labels.
const UINT kIgnoreAccels = framework::messages::Register(framework::messages::kIgnoreAccels);
const UINT kUpdateData = framework::messages::Register(framework::messages::kUpdateData);

} // namespace

// Returns null when the window can't be made; a failed class registration throws before the viewer
// is allocated. A viewer that is returned frees itself in Destroy.
qorn3DViewer* C3DViewerWrapper::CreateViewer(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
    ViewerClass::Instance().Register();
    auto* viewer = new qorn3DViewerImpl;
    // WM_CREATE arrives inside this call, so Initialize has already started the engine and
    // selected the first scene by the time it returns.
    if (!viewer->Create(kViewerClassName, nullptr, style, rect, parent, id, nullptr) || !viewer->m_hWnd) {
        delete viewer;
        return nullptr;
    }
    return viewer;
}

qorn3DViewerImpl::qorn3DViewerImpl() {
    // The clocks all start from one tick count, so the first frame measures its elapsed time from
    // construction and not from zero.
    animationBase_ = GetTickCount();
    frameStart_ = animationBase_;
    lastFrameTime_ = animationBase_;
    dragStart_ = walkStart_ = animationBase_;
    dragThresholdX_ = GetSystemMetrics(SM_CXDRAG);
    dragThresholdY_ = GetSystemMetrics(SM_CYDRAG);
}

qorn3DViewerImpl::~qorn3DViewerImpl() {
    // The object is still of this class while its destructor body runs, so WM_DESTROY still
    // reaches OnDestroyWindow and the scenes and the engine are let go there.
    if (m_hWnd) CWnd::DestroyWindow();
    if (backBuffer_) QVReleaseBackBuffer(&backBuffer_);
}

// Ends the viewer and frees the object itself, so it must have come from new and the caller's
// pointer is dead afterwards. The objects go first, while there is still a current scene to take
// them from.
int qorn3DViewerImpl::Destroy() {
    if (current_) RemoveAllObjects();
    if (m_hWnd) CWnd::DestroyWindow();
    delete this;
    return 0;
}

// The result is also the answer to WM_CREATE, where 0 lets the creation go on. A second call
// changes nothing, which keeps InitEngine paired with the single ExitEngine in OnDestroyWindow.
int qorn3DViewerImpl::Initialize() {
    if (initialized_) return 0;
    InitEngine(nullptr);
    ViewerScene* scene = nullptr;
    CreateScene(&scene, 0);
    current_ = scene;
    AttachScene(scene);
    SelectScene(scene);
    initialized_ = 1;
    return 0;
}

void qorn3DViewerImpl::OnDestroyWindow() {
    if (redrawTimerRunning_) CWnd::KillTimer(kRedrawTimer);
    redrawTimerRunning_ = 0;
    // With no current scene, drawing, timer ticks and the message hook do nothing while the scenes
    // are taken apart.
    current_ = nullptr;
    while (!scenes_.empty()) {
        ViewerScene* scene = scenes_.front();
        // A scene that others still hold loses just the viewer's reference: a count of 3 becomes 2
        // and the scene lives on. Otherwise ReleaseScene ends it and has to take it out of
        // scenes_, or the loop would not finish.
        if (scene->refCount > 1) {
            scenes_.erase(scenes_.begin());
            --scene->refCount;
            continue;
        }
        ReleaseScene(&scene);
    }
    lightBufferDriver_.reset();
    if (backBuffer_) QVReleaseBackBuffer(&backBuffer_);
    backBufferValid_ = 0;
    // The engine goes last, after the scenes, the light buffers and the back buffer made with it.
    if (initialized_) ExitEngine();
    initialized_ = 0;
}

// A message passes the scene's hook first, then the input handling, then the registered messages
// and the switch. A hook or input handler that returns true ends it with its own result, so even
// WM_PAINT or WM_DESTROY may never reach the switch.
LRESULT qorn3DViewerImpl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (current_ && current_->messageHook) {
        LRESULT result = 0;
        if (current_->messageHook->OnMessage(message, wParam, lParam, &result)) return result;
    }
    if (LRESULT result = 0; HandleInput(message, wParam, lParam, &result)) return result;
    // The test against zero keeps a registration that yielded 0 from matching WM_NULL.
    if (message == kIgnoreAccels && message != 0) return 123;
    if (message == kUpdateData && message != 0) return OnUpdateData(wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return Initialize();
    case WM_DESTROY:
        OnDestroyWindow();
        break;
    case WM_PAINT: {
        // The flag is cleared before the call, so the listener hears of one hiding once, at the
        // first paint in which the window is really visible.
        if (wasHidden_ && current_ && current_->viewListener && CWnd::IsWindowVisible()) {
            wasHidden_ = 0;
            current_->viewListener->OnShown();
        }
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(m_hWnd, &paint);
        OnPrintClient(dc);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        return OnPrintClient(reinterpret_cast<HDC>(wParam));
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam) wasHidden_ = 1;
        break;
    case WM_TIMER:
        if (wParam == kRedrawTimer) OnRedrawTimer();
        if (wParam == kWalkTimer) OnWalkTimer();
        break;
    // Inside a dialog this keeps arrows, Tab, Enter and characters coming to the viewer; the
    // dialog would otherwise use them for moving the focus.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool qorn3DViewerImpl::RecreateBackBuffer() {
    if (backBuffer_) QVReleaseBackBuffer(&backBuffer_);
    backBufferValid_ = 0;
    if (!m_hWnd) return false;
    int32_t result = 0;
    // Three things must hold: a good HRESULT, a result of 0 and a buffer. A buffer that came with
    // a failure is released below.
    if (SUCCEEDED(CreateBackBuffer(m_hWnd, &backBuffer_, &result)) && result == 0 && backBuffer_) {
        backBufferValid_ = 1;
        return true;
    }
    if (backBuffer_) QVReleaseBackBuffer(&backBuffer_);
    backBufferAllowed_ = 0; // a failed back buffer blocks every later draw of this viewer
    return false;
}

// More than a test: when all else allows drawing but no valid back buffer exists, it makes one. A
// window with a hidden parent counts as not visible.
bool qorn3DViewerImpl::CanDraw() {
    if (!initialized_ || !drawingEnabled_ || !m_hWnd || !backBufferAllowed_ || !current_) return false;
    if (!IsWindow(m_hWnd) || !::IsWindowVisible(m_hWnd)) return false;
    return backBufferValid_ || RecreateBackBuffer();
}

bool qorn3DViewerImpl::PrepareRequest() {
    if (!CanDraw()) return false;
    ViewerScene* scene = current_;
    // The view must exist before it can be fitted. The pending mark is cleared before FitView, so
    // a draw started from there doesn't fit again.
    if (!scene->view || scene->viewDirty) BuildView();
    if (scene->fitPending && scene->view) {
        scene->fitPending = 0;
        FitView();
    }
    request_ = RenderRequest{};
    request_.backBuffer = backBuffer_;
    request_.view = scene->view;
    request_.background = scene->backgroundObject;
    request_.fog = scene->fog;
    request_.lightScale = lightScaleSet_ ? &lightScale_ : nullptr;
    // The tiling bit is set when tiling is off, the mirror bit when mirrors are on. With
    // renderFlags_ at 0, no tiling and mirrors on, the flags are 0x28000.
    request_.flags = renderFlags_ | (tiling_ ? 0u : 0x8000u) | (mirrors_ ? 0x20000u : 0u);
    request_.headlight = scene->lights.empty() && !scene->useGeneratedLights;
    // The renderer reports through these two pointers into the scene, and AfterFrame reads the
    // values to decide on the next tick.
    request_.outStillChanging = &scene->stillChanging;
    request_.outAnimatedTiling = &scene->animatedTiling;
    request_.mirrorLevel = 3;
    request_.minMirrorReflectivity = 0.05f;
    request_.minTranslucentMirrorReflectivity = 0.2f;
    request_.edgeColour = 0xff000000;
    request_.lineAmbient = 0xffffffff;
    request_.tintColour = 0xffffffff; // no tint

    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFB to 5 gives 10.
    const DWORD elapsed = now - animationBase_;
    // The restart counts from the next frame; this one still uses the full time. With a period of
    // 1000 and a speed of 1, an elapsed 1016 ms shows 1.016 s, and the next frame begins again
    // near 0.
    if (elapsed > scene->animationPeriodMs) animationBase_ = now;
    const float seconds = static_cast<float>(elapsed) * scene->animationSpeed / 1000.0f;
    for (Object_* object : scene->objects)
        ObjectSetAnimationTime(object, seconds);
    BuildLightRig();
    return request_.view != nullptr;
}

void qorn3DViewerImpl::Draw(CDC* dc) {
    (void)dc; // the frame goes to the window through the back buffer
    if (current_ && current_->drawable) {
        bool prepared = PrepareRequest();
        // A bake prepares requests of its own and ends them as frames; this frame prepares again.
        if (prepared && current_->lightBuffersOn && lightBufferDriver_ &&
            lightBufferDriver_->NeedsCompute(this)) {
            lightBufferDriver_->Compute(this);
            prepared = PrepareRequest();
        }
        if (prepared) {
            ViewerScene* scene = current_;
            // Noted now, because AfterFrame releases the generated lights.
            lastRigSize_ = generatedLights_.size();
            lastHeadlight_ = request_.headlight;
            const bool own = !scene->lights.empty() && !scene->useGeneratedLights;
            const std::vector<Light_*>& lights = own ? scene->lights : generatedLights_;
            // Cleared just before rendering, so what AfterFrame reads comes from this frame. A
            // frame that isn't rendered leaves the earlier values.
            scene->stillChanging = 0;
            scene->animatedTiling = 0;
            RenderScene(&request_, static_cast<UINT>(scene->objects.size()),
                        scene->objects.empty() ? nullptr : scene->objects.data(),
                        static_cast<UINT>(lights.size()), lights.data());
        }
    }
    AfterFrame();
}

// Runs after each Draw, also when nothing was rendered, so frames_ counts those calls too.
void qorn3DViewerImpl::AfterFrame() {
    ReleaseGeneratedLights();
    if (!current_) return;
    ++frames_;
    const DWORD now = GetTickCount();
    if (current_->spinX != 0 || current_->spinY != 0) {
        // The turn follows the time passed and not the number of frames: a spin of 10 over 40 ms
        // gives 10 / 200 * 40 = 2. The time is noted even without spin, so a spin that starts
        // later doesn't begin with a jump.
        const auto dt = static_cast<float>(now - lastFrameTime_);
        Orbit(current_->rotationCentre, current_->spinX / 200.0f * dt, current_->spinY / 200.0f * dt);
    }
    lastFrameTime_ = now;
    // Setting a timer that already runs under this id replaces it, so repeated frames don't pile
    // up timers.
    if (current_->stillChanging || current_->animatedTiling || current_->viewDirty)
        CWnd::SetTimer(kRedrawTimer, 33);
}

void qorn3DViewerImpl::RedrawNow() {
    if (!m_hWnd || !current_ || !current_->drawable) return;
    CDC* dc = CWnd::GetDC();
    Draw(dc);
    CWnd::ReleaseDC(dc);
}

// One-shot: the tick ends the timer and lets the next paint draw (which re-arms it while something
// moves). Otherwise the slow tick repaints while something still changes, so that animations and
// spin keep going between unrelated repaints.
void qorn3DViewerImpl::OnRedrawTimer() {
    if (!current_) return;
    if (oneShotRedraw_) {
        CWnd::KillTimer(kRedrawTimer);
        CWnd::Invalidate(FALSE);
        return;
    }
    if (animationNesting_ > 0 || current_->stillChanging || current_->animatedTiling ||
        current_->spinX != 0 || current_->spinY != 0)
        CWnd::Invalidate(FALSE);
}

void qorn3DViewerImpl::BeginAnimation() {
    // Calls nest. After two begins and two ends, the first begin has started the timer and the
    // last end has stopped it.
    const int32_t before = animationNesting_++;
    if ((before == 0 || before == -1) && m_hWnd) {
        if (!redrawTimerRunning_) CWnd::SetTimer(kRedrawTimer, 33);
        redrawTimerRunning_ = 1;
        if (current_) current_->viewDirty = 1;
        CWnd::Invalidate(FALSE);
    }
}

void qorn3DViewerImpl::EndAnimation() {
    // A surplus end stays at 0 and can't cancel a later begin.
    if (animationNesting_ > 0) --animationNesting_;
    if (animationNesting_ == 0 && redrawTimerRunning_) {
        redrawTimerRunning_ = 0;
        if (m_hWnd) CWnd::KillTimer(kRedrawTimer);
    }
}

void qorn3DViewerImpl::SetOneShotRedraw(bool on) {
    oneShotRedraw_ = on;
    if (!m_hWnd) return;
    // The timer is started anew in both modes, because the period differs: 33 ms for the one-shot,
    // 330 ms for the slow tick.
    CWnd::KillTimer(kRedrawTimer);
    if (on) {
        CWnd::SetTimer(kRedrawTimer, 33);
        CWnd::Invalidate(FALSE);
    } else {
        CWnd::SetTimer(kRedrawTimer, 330);
    }
}

void qorn3DViewerImpl::EnableDrawing(bool on) {
    drawingEnabled_ = on;
}

void qorn3DViewerImpl::SetRenderFlags(uint32_t flags) {
    renderFlags_ = flags;
    RedrawNow();
}
void qorn3DViewerImpl::GetRenderFlags(uint32_t* flags) {
    if (flags) *flags = renderFlags_;
}

LRESULT qorn3DViewerImpl::OnPrintClient(HDC dc) {
    if (!current_) return 0;
    RECT window{};
    CWnd::GetWindowRect(&window);
    // The rectangle is in screen coordinates, so a move counts as a change as well as a new size.
    // OnSize and OnWindowPosChanged zero the stored one, which makes the next paint rebuild the
    // back buffer.
    if (std::memcmp(&window, &lastWindowRect_, sizeof window) != 0) {
        lastWindowRect_ = window;
        RecreateBackBuffer();
        current_->viewDirty = 1;
    }
    CDC* cdc = CDC::FromHandle(dc);
    Draw(cdc);
    return 0;
}

void qorn3DViewerImpl::OnSize(UINT, int, int) {
    if (!current_) return;
    lastWindowRect_ = RECT{};
    RecreateBackBuffer();
    current_->viewDirty = 1;
    CWnd::Invalidate(FALSE);
    RedrawNow();
}

// WindowProc answers this message without the default handling, which is what would send WM_SIZE,
// so the work for a new size is done here too.
void qorn3DViewerImpl::OnWindowPosChanged(WINDOWPOS* position) {
    lastWindowRect_ = RECT{};
    if (!current_) return;
    if (current_->viewListener && position && (position->flags & SWP_SHOWWINDOW)) {
        // Shown inside a parent that is still hidden: the mark makes the first real paint tell the
        // listener again.
        if (!CWnd::IsWindowVisible()) wasHidden_ = 1;
        current_->viewListener->OnShown();
    }
    RecreateBackBuffer();
    if (current_->backgroundFromParent) UseParentBackground();
    current_->viewDirty = 1;
    CWnd::Invalidate(FALSE);
    RedrawNow();
}

// Needs a window and a current scene. The scene's autoFit decides whether the view is fitted to
// the new size or just drawn again.
void qorn3DViewerImpl::SetWindowRect(const RECT& rect, BOOL repaint) {
    CWnd::MoveWindow(&rect, repaint);
    RecreateBackBuffer();
    current_->viewDirty = 1;
    if (current_->autoFit)
        FitView();
    else
        RedrawNow();
}

void qorn3DViewerImpl::Invalidate(BOOL erase) {
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, erase);
}

CWnd* qorn3DViewerImpl::GetWindow() {
    return CWnd::FromHandle(m_hWnd);
}

// With the mark cleared, PrepareRequest keeps the present view instead of building it anew; a
// scene that has no view yet still gets one. Needs a current scene.
void qorn3DViewerImpl::RepaintKeepView() {
    current_->viewDirty = 0;
    Invalidate(TRUE);
}

void qorn3DViewerImpl::GetFrameStats(int* frames, int* milliseconds) {
    // Two null pointers restart the count. Otherwise the values run since the last restart: 90
    // frames in 3000 ms make 30 a second.
    if (!frames && !milliseconds) {
        frames_ = 0;
        frameStart_ = GetTickCount();
        return;
    }
    if (frames) *frames = frames_;
    if (milliseconds) *milliseconds = static_cast<int>(GetTickCount() - frameStart_);
}
