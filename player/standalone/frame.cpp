// The stand-alone viewer's frame, its thread and the calling thread's wait.
#include "player/standalone/frame.h"

#include "platform/axhost/axhost.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/objbase.h"
#include "platform/win32/crt.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"
#include "platform/win32/objects.h"
#include "platform/win32/paths.h"
#include "platform/win32/resources.h"
#include "platform/win32/threads.h"
#include "platform/win32/utf16.h"
#include "player/control/interfaces.h"
#include "player/control/private.h"
#include "player/control/services.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace player::standalone {
namespace {

// Shows one object file in a window on a thread of its own, while the calling thread waits.
// DisplayObject starts ThreadProc, which turns the command line into a path, checks that the file
// opens and has CreateControl build the window, the control in it and the loaded object. The
// thread then runs a message loop until FrameProc, on the window's destruction, posts
// kEndViewerMessage. A Frame stored in the window carries the state shared by these steps, and it
// goes with the window, so code that ran messages must look it up again. The thread's exit code
// travels back as DisplayObject's answer.
constexpr SIZE_T kViewerStack = 0x100000;
constexpr UINT kProductTitleString = 100;
constexpr UINT kFrameIcon = 100;
constexpr LONG kDropAll = 7; // objects, textures and materials
constexpr LONG kLightsWhenObjectHasNone = 0x10;

// What one frame holds; its window owns it (GWLP_USERDATA) until WM_NCDESTROY.
struct Frame {
    HWND window = nullptr;
    platform::axhost::HostWindow* host = nullptr;
    IWQ5Player2* player = nullptr; // let go when the window is destroyed
    // Not empty only while a status text is shown; UpdateTitle puts it back and clears it.
    std::string savedTitle;
};

// Only its address matters: it lies inside this module, which is how ControlModule finds the
// module's handle.
const char kMarker = 0;

// The module the viewer is part of: its strings, icon and window class.
HMODULE ControlModule() {
    HMODULE module = nullptr;
    // The reference count is left unchanged, so the handle needs no FreeLibrary. If the call
    // fails, module stays null and callers fall back.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &kMarker, &module);
    return module;
}

// Null before CreateFrame has stored the pointer and again from WM_NCDESTROY on.
Frame* FrameOf(HWND window) {
    return reinterpret_cast<Frame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The limit counts the terminating zero: with 512, a text of 511 bytes stays whole and one of 512
// or more is cut to 511. A limit of 0 is not allowed, as limit - 1 would wrap.
std::string Cut(std::string text, size_t limit) {
    if (text.size() >= limit) text.resize(limit - 1);
    return text;
}

std::string ProductTitle() {
    char title[kTitleLimit];
    HMODULE module = ControlModule();
    const int length = module ? LoadStringA(module, kProductTitleString, title, sizeof title) : 0;
    return length > 0 ? std::string(title, static_cast<size_t>(length)) : std::string(kDefaultProductTitle);
}

// With the default product title, "C:\models\gear.wq5" gives "gear.wq5 - wq5 Player".
std::string FileTitle(const std::string& path) {
    return Cut(LastComponent(path) + " - " + ProductTitle(), kTitleLimit);
}

// Messages sent while CreateWindowExA still runs arrive before a Frame is stored, hence the null
// tests in each case. Cases that break still go on to DefWindowProcA.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Frame* frame = FrameOf(window);
    switch (message) {
    case WM_SIZE:
        if (frame && frame->host) {
            RECT client{};
            GetClientRect(window, &client);
            MoveWindow(frame->host->Window(), 0, 0, client.right, client.bottom, TRUE);
        }
        break;
    case WM_DISPLAYCHANGE:
        if (frame && frame->host)
            if (HWND control = frame->host->ControlWindow())
                return SendMessageA(control, message, wParam, lParam);
        break;
    case WM_DESTROY:
        // Nulling the pointer keeps the reference from being released twice and tells
        // CreateControl, which may be waiting inside LoadObject, that the frame is closing.
        if (frame && frame->player) {
            frame->player->Release();
            frame->player = nullptr;
        }
        // The loop of the viewer thread ends on this message.
        PostThreadMessageA(GetCurrentThreadId(), kEndViewerMessage, 0, 0);
        break;
    case WM_NCDESTROY:
        // Cleared before the delete, so that a later FrameOf answers null and not a pointer to
        // freed memory.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete frame;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Registered again whenever it is missing: a program may have dropped its classes in between.
void RegisterFrameClass() {
    static std::mutex mutex;
    // Each DisplayObject call has its own viewer thread, so the lookup and the registration must
    // be one step; otherwise two threads could both find the class missing.
    std::lock_guard lock(mutex);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(ControlModule(), kFrameClass, &wc)) return;
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = ControlModule();
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one here, which keeps colour 0 apart from a null
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kFrameClass;
    RegisterClassExA(&wc);
}

void TitleCallback(void* userData, const char* status, const char* file) {
    UpdateTitle(static_cast<HWND>(userData), status, file);
}

// Null when the control lacks the interface; otherwise the caller has a reference to release.
template <class T> T* Query(platform::axhost::HostWindow* host, REFIID iid) {
    void* p = nullptr;
    return SUCCEEDED(host->QueryControl(iid, &p)) ? static_cast<T*>(p) : nullptr;
}

// A failure said on standard error, for the caller of the viewer's command.
void SayFailure(const std::string& path, const char* what) {
    std::fprintf(stderr, "%s: %s: %s\n", ProductTitle().c_str(), path.c_str(), what);
}

// Creates the frame and the control in it and loads the file; answers the frame, or null when
// the frame went again (no control interface, an engine that cannot start, a file the control
// cannot load, a control that cannot be created), with the failure's answer in *failure (0 when
// the user closed the frame while the file loaded).
HWND CreateControl(const std::string& title, const std::string& path, int* failure) {
    *failure = kViewerNoView;
    // The answer is already kViewerNoView and holds for every return before the load; only a
    // closed frame or a failed load replaces it further down.
    HWND window = CreateFrame(title);
    if (!window) {
        SayFailure(path, "the viewer's window could not be created");
        return nullptr;
    }
    Frame* frame = FrameOf(window);
    if (HICON icon = LoadIconA(ControlModule(), MAKEINTRESOURCEA(kFrameIcon))) {
        SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    RECT client{};
    GetClientRect(window, &client);
    frame->host = platform::axhost::CreateHostWindow(window, client, {});
    // A missing host is treated as a failed creation, so both cases share the report below.
    const HRESULT created = frame->host ? frame->host->CreateControl(u"WQ5Player.3DView.2") : E_OUTOFMEMORY;
    if (FAILED(created)) {
        char line[96];
        std::snprintf(line, sizeof line, "Could not create ActiveX control?!? (Error: 0x%x)\r\n",
                      static_cast<unsigned>(created));
        OutputDebugStringA(line);
        // An empty frame would leave the user guessing: say so, with the command that registers
        // the control when its class is not known, and end the viewer.
        char text[MAX_PATH + 256];
        std::snprintf(text, sizeof text, "The 3D view could not be created (error 0x%08X).",
                      static_cast<unsigned>(created));
        if (created == CO_E_CLASSSTRING || created == REGDB_E_CLASSNOTREG) {
            char module[MAX_PATH] = {};
            const DWORD n = GetModuleFileNameA(ControlModule(), module, sizeof module);
            // A path that does not fit returns the full buffer size; the hint is then left out,
            // since a cut path would give a useless command.
            if (n > 0 && n < sizeof module) {
                const size_t used = std::strlen(text);
                std::snprintf(text + used, sizeof text - used,
                              " The viewer control is not registered; register it once with\n"
                              "rundll32 \"%s\",DllRegisterServer",
                              module);
            }
        }
        std::fprintf(stderr, "%s\n", text);
        MessageBoxA(window, text, ProductTitle().c_str(), MB_OK | MB_ICONERROR);
        // DestroyWindow runs FrameProc before it returns: the player is released and the Frame
        // deleted, so neither may be touched afterwards.
        DestroyWindow(window);
        return nullptr;
    }
    IWQ5Player2* player = Query<IWQ5Player2>(frame->host, IID_IWQ5Player2);
    if (!player) {
        SayFailure(path, "the 3D view offers no viewer interface");
        DestroyWindow(window);
        return nullptr;
    }
    // The frame now owns the reference. The local pointer has none of its own and is good only
    // while the window lives.
    frame->player = player;
    // Optional: without it the start error and the lights are not looked at, and viewings stays 0,
    // so ShowAll runs.
    IWQ5PlayerPrivate4* priv = Query<IWQ5PlayerPrivate4>(frame->host, IID_IWQ5PlayerPrivate4);
    if (priv) {
        const char* error = nullptr;
        priv->GetEngineStartError(&error);
        if (error && *error) {
            MessageBoxA(window, error, ProductTitle().c_str(), MB_OK | MB_ICONERROR);
            priv->Release();
            DestroyWindow(window);
            return nullptr;
        }
    }
    player->put_Appearance(wq5Appearance3D);
    player->put_BorderStyle(wq5BorderStyleSingle);
    player->put_DragDropEnabled(kDropAll);
    // The control starts its engine and sizes its view at its first paint: that comes before the
    // object, so that ShowAll frames it in the view as it shows.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (auto* callbacks = Query<IWQ5ContextCallbacks>(frame->host, IID_IWQ5ContextCallbacks)) {
        // Set before LoadObject, so that they are in place during the load. The window comes back
        // as TitleCallback's userData, the player as the menu functions' control.
        callbacks->SetStatusCallback(window, &TitleCallback);
        callbacks->SetContextCallbacks(player, &FillFrameMenu, &FrameMenuCommand);
        callbacks->Release();
    }
    const std::u16string wide = platform::win32::wide::FromUtf8(path);
    BSTR name = SysAllocString(wide.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT load = player->LoadObject(name, &loaded);
    SysFreeString(name);
    // The user may have closed the frame while the object was loading.
    if (!IsWindow(window) || !FrameOf(window) || !frame->player) {
        if (priv) priv->Release();
        *failure = 0;
        return nullptr;
    }
    player->put_AnimPlaying(VARIANT_TRUE);
    // The flag starts as false, so a call that succeeds without setting it also counts as not
    // loaded.
    if (FAILED(load) || !loaded) {
        if (priv) priv->Release();
        DestroyWindow(window);
        SayFailure(path, "not an object file the viewer can show");
        *failure = kViewerNotLoaded;
        return nullptr;
    }
    LONG viewings = 0;
    if (priv) {
        if (FAILED(priv->GetPredefinedViewings(nullptr, &viewings))) viewings = 0;
        BYTE hasLights = 0;
        priv->HasLightSets(&hasLights);
        if (!hasLights) {
            LONG lights = 0;
            // The OR keeps the bits already set: 0x03 becomes 0x13.
            if (SUCCEEDED(player->get_Lights(&lights))) player->put_Lights(lights | kLightsWhenObjectHasNone);
        }
        priv->Release();
    }
    // An object with predefined viewings is not reframed.
    if (viewings == 0) player->ShowAll();
    if (HWND control = frame->host->ControlWindow()) SetFocus(control);
    return window;
}

// The thread's exit code is DisplayObject's answer.
DWORD WINAPI ThreadProc(LPVOID parameter) {
    // Copied at once from the text that DisplayObject keeps alive until this thread ends.
    const std::string path = ViewerPath(static_cast<const char*>(parameter));
    CoInitialize(nullptr);
    int answer = 0;
    // Opened only to tell a file that cannot be opened from one that cannot be shown; the control
    // loads it by path later.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        if (CreateControl(FileTitle(path), path, &answer)) {
            answer = 0;
            MSG msg;
            // Stops on WM_QUIT (0) and on an error (-1) alike.
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                // A thread message has no window; the same number sent to a window is dispatched
                // as usual.
                if (msg.hwnd == nullptr && msg.message == kEndViewerMessage) break;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    } else {
        SayFailure(path, "the file cannot be opened");
        answer = kViewerNoFile;
    }
    CoUninitialize();
    return static_cast<DWORD>(answer);
}

} // namespace

HWND CreateFrame(const std::string& title) {
    RegisterFrameClass();
    HWND window = CreateWindowExA(0, kFrameClass, Cut(title, kTitleLimit).c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ControlModule(), nullptr);
    if (!window) return nullptr;
    auto* frame = new Frame;
    frame->window = window;
    // From here the window owns the Frame, and FrameProc deletes it.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    return window;
}

// A backslash wins wherever it stands: "a/b\c" gives "c", but "a\b/c" gives "b/c". A path ending
// in the separator gives an empty text.
std::string LastComponent(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ViewerPath(const char* commandLine) {
    const std::string line = commandLine ? commandLine : "";
    char longPath[kPathLimit];
    const DWORD length = GetLongPathNameA(line.c_str(), longPath, sizeof longPath);
    // 0 means the lookup failed, and a length of the buffer size or more that the long form did
    // not fit; both fall back to the given text.
    if (length > 0 && length < sizeof longPath) return std::string(longPath, length);
    return Cut(line, kPathLimit);
}

void UpdateTitle(HWND window, const char* status, const char* file) {
    Frame* frame = FrameOf(window);
    if (!frame) return;
    if (file) frame->savedTitle = FileTitle(file);
    // Only the first status reads the window's text. Reading it each time would pile up "[...]"
    // parts: after "[a]", status "b" must give "<saved> [b]".
    if (frame->savedTitle.empty()) {
        char current[kTitleLimit] = {};
        GetWindowTextA(window, current, sizeof current);
        frame->savedTitle = current;
    }
    if (status) {
        SetWindowTextA(window, Cut(frame->savedTitle + " [" + status + "]", kTitleLimit).c_str());
    } else {
        SetWindowTextA(window, frame->savedTitle.c_str());
        frame->savedTitle.clear();
    }
}

int DisplayObject(const char* commandLine) {
    const std::string line = commandLine ? commandLine : "";
    // The thread gets a pointer into line, so this function must not return before the thread has
    // ended.
    HANDLE thread =
        CreateThread(nullptr, kViewerStack, &ThreadProc, const_cast<char*>(line.c_str()), 0, nullptr);
    if (!thread) return kViewerNoView;
    for (;;) {
        MSG msg;
        bool quit = false;
        while (!quit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Ends this round of draining, not the wait: the outer loop goes on until the thread's
            // handle is signalled.
            if (msg.message == WM_QUIT) {
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Returns for the thread's end or for new messages, so the caller's windows keep
        // responding. The queue is emptied first because messages already looked at do not wake
        // this wait.
        if (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) break;
    }
    DWORD answer = 0;
    if (!GetExitCodeThread(thread, &answer)) answer = 0;
    CloseHandle(thread);
    return static_cast<int>(answer);
}

} // namespace player::standalone
