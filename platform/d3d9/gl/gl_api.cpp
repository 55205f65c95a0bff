/*
 * Starts one EGL display and one table of OpenGL entry points for the process, then makes contexts
 * on that display. Context::Create goes through Display, whose single run picks a platform, checks
 * the extensions it needs and fills g_api; GL returns that table, so its pointers are null until
 * then. A Scope makes a context current for a block and afterwards puts back what the thread had.
 * Create opens one itself to read the renderer name. ContextAvailable makes one context to throw
 * away and remembers the outcome.
 */
#include "platform/d3d9/gl/gl_api.h"

#define EGL_NO_X11
#define MESA_EGL_NO_X11_HEADERS
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform::d3d9::gl {
namespace {

// Filled inside the call_once of Display and read after it, so threads that came through
// Context::Create need no lock.
Api g_api;

// Either display is set and error is empty, or display is EGL_NO_DISPLAY and error says why.
struct DisplayState {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool noConfig = false;
    bool flushControl = false;
    std::string error;
};

// Counts a match only between spaces or list ends, so EGL_EXT_platform_base is not found in a list
// holding just EGL_EXT_platform_base_x. A null list, as a failed query gives, holds nothing.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// Any failure gives EGL_NO_DISPLAY, which lets Display go on to its next candidate.
EGLDisplay TryInitialise(EGLenum platform, void* nativeDisplay) {
    auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return EGL_NO_DISPLAY;
    EGLDisplay display = getDisplay(platform, nativeDisplay, nullptr);
    if (display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return EGL_NO_DISPLAY;
    return display;
}

// The process's display, made once. It is never terminated: contexts of devices that outlive
// static destruction would otherwise lose it under them.
const DisplayState& Display() {
    static DisplayState state;
    static std::once_flag once;
    std::call_once(once, [] {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!HasExtension(clientExtensions, "EGL_EXT_platform_base")) {
            state.error = "EGL has no platform displays (EGL_EXT_platform_base)";
            return;
        }
        EGLDisplay display = EGL_NO_DISPLAY;
        // Mesa's surfaceless platform picks a GPU when one is there and llvmpipe otherwise.
        if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
            display = TryInitialise(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
        // Also reached when the surfaceless platform exists but did not initialise. The first of
        // up to eight devices that initialises wins.
        if (display == EGL_NO_DISPLAY && HasExtension(clientExtensions, "EGL_EXT_platform_device")) {
            auto queryDevices =
                reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
            EGLDeviceEXT devices[8];
            EGLint count = 0;
            if (queryDevices && queryDevices(8, devices, &count))
                for (EGLint i = 0; i < count && display == EGL_NO_DISPLAY; ++i)
                    display = TryInitialise(EGL_PLATFORM_DEVICE_EXT, devices[i]);
        }
        if (display == EGL_NO_DISPLAY) {
            state.error = "no EGL display could be initialised (surfaceless or device platform)";
            return;
        }
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (!HasExtension(extensions, "EGL_KHR_surfaceless_context")) {
            state.error = "the EGL display cannot make contexts current without a surface";
            return;
        }
        // The bound API is per thread: this shows that OpenGL is offered, and Create binds it
        // again on its own thread.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            state.error = "the EGL display offers no desktop OpenGL";
            return;
        }
        state.noConfig = HasExtension(extensions, "EGL_KHR_no_config_context") ||
                         HasExtension(extensions, "EGL_MESA_configless_context");
        state.flushControl = HasExtension(extensions, "EGL_KHR_context_flush_control");
        state.display = display;
#define WQ5_GL_LOAD(type, name) g_api.name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));
        // A second pass over the list keeps the first missing name as the error and withdraws the
        // display, so no context comes with a partly filled table.
        WQ5_GL_FUNCTIONS(WQ5_GL_LOAD)
#undef WQ5_GL_LOAD
#define WQ5_GL_CHECK(type, name)                                                                             \
    if (!g_api.name && state.error.empty()) state.error = "missing OpenGL function gl" #name;
        WQ5_GL_FUNCTIONS(WQ5_GL_CHECK)
#undef WQ5_GL_CHECK
        if (!state.error.empty()) state.display = EGL_NO_DISPLAY;
    });
    return state;
}

} // namespace

const Api& GL() {
    return g_api;
}

std::unique_ptr<Context> Context::Create(std::string& error) {
    const DisplayState& d = Display();
    if (d.display == EGL_NO_DISPLAY) {
        error = d.error;
        return nullptr;
    }
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!d.noConfig) {
        const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        // eglChooseConfig can succeed with zero matches, hence the test of count.
        if (!eglChooseConfig(d.display, want, &config, 1, &count) || count == 0) {
            error = "no EGL configuration renders desktop OpenGL";
            return nullptr;
        }
    }
    EGLint attributes[16];
    int n = 0;
    attributes[n++] = EGL_CONTEXT_MAJOR_VERSION;
    attributes[n++] = 4;
    attributes[n++] = EGL_CONTEXT_MINOR_VERSION;
    attributes[n++] = 5;
    attributes[n++] = EGL_CONTEXT_OPENGL_PROFILE_MASK;
    attributes[n++] = EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT;
    // Without this, switching away from the context flushes it, and a Scope may switch twice per
    // device call.
    if (d.flushControl) {
        attributes[n++] = EGL_CONTEXT_RELEASE_BEHAVIOR_KHR;
        attributes[n++] = EGL_CONTEXT_RELEASE_BEHAVIOR_NONE_KHR;
    }
    attributes[n++] = EGL_NONE;
    // eglCreateContext makes a context for the bound API, so OpenGL is bound for that call and the
    // thread's choice is put back.
    const EGLenum previousApi = eglQueryAPI();
    eglBindAPI(EGL_OPENGL_API);
    EGLContext context = eglCreateContext(d.display, config, EGL_NO_CONTEXT, attributes);
    eglBindAPI(previousApi);
    if (context == EGL_NO_CONTEXT) {
        char text[96];
        std::snprintf(text, sizeof text, "no OpenGL 4.5 compatibility context (EGL error 0x%x)",
                      static_cast<unsigned>(eglGetError()));
        error = text;
        return nullptr;
    }
    // Owned from here on, so the failure return below destroys the EGL context, after scope has
    // ended.
    std::unique_ptr<Context> result(new Context);
    result->display_ = d.display;
    result->context_ = context;
    Scope scope(*result);
    if (!scope.ok()) {
        error = "the OpenGL context cannot be made current";
        return nullptr;
    }
    const char* renderer = reinterpret_cast<const char*>(g_api.GetString(GL_RENDERER));
    result->renderer_ = renderer ? renderer : "";
    return result;
}

Context::~Context() {
    if (context_) eglDestroyContext(display_, context_);
}

Context::Scope::Scope(Context& context) : context_(context) {
    // The current context is looked up for the bound API, so OpenGL is bound before asking.
    previousApi_ = eglQueryAPI();
    if (previousApi_ != EGL_OPENGL_API) eglBindAPI(EGL_OPENGL_API);
    previousContext_ = eglGetCurrentContext();
    if (previousContext_ == context.context_) {
        ok_ = true; // nested scope on the same thread
        return;
    }
    previousDisplay_ = eglGetCurrentDisplay();
    previousDraw_ = eglGetCurrentSurface(EGL_DRAW);
    previousRead_ = eglGetCurrentSurface(EGL_READ);
    ok_ = eglMakeCurrent(context.display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context.context_) == EGL_TRUE;
    restore_ = ok_;
}

Context::Scope::~Scope() {
    // The context goes back first, while OpenGL is still bound, and then the API.
    if (restore_) {
        if (previousContext_ != EGL_NO_CONTEXT)
            eglMakeCurrent(previousDisplay_, previousDraw_, previousRead_, previousContext_);
        else
            eglMakeCurrent(context_.display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (previousApi_ != EGL_OPENGL_API) eglBindAPI(previousApi_);
}

bool ContextAvailable(std::string* reason) {
    static std::once_flag once;
    static bool available = false;
    static std::string why;
    std::call_once(once, [] {
        auto context = Context::Create(why);
        available = context != nullptr;
    });
    // A failure is remembered too: later calls report the reason of the one attempt.
    if (!available && reason) *reason = why;
    return available;
}

} // namespace platform::d3d9::gl
