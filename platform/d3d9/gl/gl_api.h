// Internal to the OpenGL back end: the GL entry points it calls, loaded once per process through
// EGL, and the per-device EGL context with its currency guard.
#pragma once

#include <GL/glcorearb.h>

#include <memory>
#include <string>

namespace platform::d3d9::gl {

// Every GL function the back end uses. Loaded through eglGetProcAddress, which EGL 1.5 (or
// EGL_KHR_get_all_proc_addresses) answers for core functions too.
#define WQ5_GL_FUNCTIONS(X)                                                                                  \
    X(PFNGLGETSTRINGPROC, GetString)                                                                         \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                     \
    X(PFNGLGETERRORPROC, GetError)                                                                           \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLDISABLEPROC, Disable)                                                                             \
    X(PFNGLENABLEIPROC, Enablei)                                                                             \
    X(PFNGLDISABLEIPROC, Disablei)                                                                           \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLSCISSORPROC, Scissor)                                                                             \
    X(PFNGLDEPTHRANGEFPROC, DepthRangef)                                                                     \
    X(PFNGLCLIPCONTROLPROC, ClipControl)                                                                     \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFVPROC, ClearNamedFramebufferfv)                                             \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFIPROC, ClearNamedFramebufferfi)                                             \
    X(PFNGLCLEARNAMEDFRAMEBUFFERIVPROC, ClearNamedFramebufferiv)                                             \
    X(PFNGLCOLORMASKIPROC, ColorMaski)                                                                       \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                         \
    X(PFNGLSTENCILMASKSEPARATEPROC, StencilMaskSeparate)                                                     \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                         \
    X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate)                                                     \
    X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate)                                                         \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                         \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)                                                 \
    X(PFNGLBLENDCOLORPROC, BlendColor)                                                                       \
    X(PFNGLCULLFACEPROC, CullFace)                                                                           \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                         \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                                                     \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                                 \
    X(PFNGLPOINTSIZEPROC, PointSize)                                                                         \
    X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)                                                             \
    X(PFNGLCREATETEXTURESPROC, CreateTextures)                                                               \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                               \
    X(PFNGLTEXTURESTORAGE2DPROC, TextureStorage2D)                                                           \
    X(PFNGLTEXTURESTORAGE2DMULTISAMPLEPROC, TextureStorage2DMultisample)                                     \
    X(PFNGLTEXTURESUBIMAGE2DPROC, TextureSubImage2D)                                                         \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE2DPROC, CompressedTextureSubImage2D)                                     \
    X(PFNGLTEXTUREPARAMETERIPROC, TextureParameteri)                                                         \
    X(PFNGLTEXTUREPARAMETERIVPROC, TextureParameteriv)                                                       \
    X(PFNGLGENERATETEXTUREMIPMAPPROC, GenerateTextureMipmap)                                                 \
    X(PFNGLBINDTEXTUREUNITPROC, BindTextureUnit)                                                             \
    X(PFNGLGETTEXTURESUBIMAGEPROC, GetTextureSubImage)                                                       \
    X(PFNGLCREATESAMPLERSPROC, CreateSamplers)                                                               \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                               \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                         \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)                                                         \
    X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)                                                       \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                     \
    X(PFNGLCREATEBUFFERSPROC, CreateBuffers)                                                                 \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                 \
    X(PFNGLNAMEDBUFFERDATAPROC, NamedBufferData)                                                             \
    X(PFNGLNAMEDBUFFERSUBDATAPROC, NamedBufferSubData)                                                       \
    X(PFNGLCREATEVERTEXARRAYSPROC, CreateVertexArrays)                                                       \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                       \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLVERTEXARRAYVERTEXBUFFERPROC, VertexArrayVertexBuffer)                                             \
    X(PFNGLVERTEXARRAYATTRIBFORMATPROC, VertexArrayAttribFormat)                                             \
    X(PFNGLVERTEXARRAYATTRIBBINDINGPROC, VertexArrayAttribBinding)                                           \
    X(PFNGLENABLEVERTEXARRAYATTRIBPROC, EnableVertexArrayAttrib)                                             \
    X(PFNGLDISABLEVERTEXARRAYATTRIBPROC, DisableVertexArrayAttrib)                                           \
    X(PFNGLVERTEXARRAYELEMENTBUFFERPROC, VertexArrayElementBuffer)                                           \
    X(PFNGLCREATEFRAMEBUFFERSPROC, CreateFramebuffers)                                                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                       \
    X(PFNGLNAMEDFRAMEBUFFERTEXTUREPROC, NamedFramebufferTexture)                                             \
    X(PFNGLNAMEDFRAMEBUFFERDRAWBUFFERSPROC, NamedFramebufferDrawBuffers)                                     \
    X(PFNGLNAMEDFRAMEBUFFERREADBUFFERPROC, NamedFramebufferReadBuffer)                                       \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLCHECKNAMEDFRAMEBUFFERSTATUSPROC, CheckNamedFramebufferStatus)                                     \
    X(PFNGLBLITNAMEDFRAMEBUFFERPROC, BlitNamedFramebuffer)                                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLPROGRAMUNIFORM4FVPROC, ProgramUniform4fv)                                                         \
    X(PFNGLPROGRAMUNIFORM1IPROC, ProgramUniform1i)                                                           \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                       \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                     \
    X(PFNGLFENCESYNCPROC, FenceSync)                                                                         \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                                               \
    X(PFNGLDELETESYNCPROC, DeleteSync)                                                                       \
    X(PFNGLFLUSHPROC, Flush)                                                                                 \
    X(PFNGLFINISHPROC, Finish)

// One function pointer per entry of WQ5_GL_FUNCTIONS, named without the gl prefix. The entry
// X(PFNGLENABLEPROC, Enable) becomes the member Enable of type PFNGLENABLEPROC, is loaded under
// the name "glEnable", and appears as glEnable in the error when it is absent. A further function
// therefore needs just one more entry in the list. One absent function makes Context::Create fail
// altogether, so an entry for an optional function would turn OpenGL off wherever the driver lacks
// it.
struct Api {
// Null marks a function that is not loaded. The check after loading looks for it, and a call made
// before the first successful Context::Create would go through a null pointer.
#define WQ5_GL_MEMBER(type, name) type name = nullptr;
    WQ5_GL_FUNCTIONS(WQ5_GL_MEMBER)
#undef WQ5_GL_MEMBER
};

// The loaded entry points; valid once a Context was created.
const Api& GL();

// One EGL context on the process's display (Mesa's surfaceless platform, else the first EGL
// device), OpenGL 4.5 compatibility profile, without a surface.
class Context {
public:
    // Null with the reason when EGL or OpenGL 4.5 cannot start.
    static std::unique_ptr<Context> Create(std::string& error);
    // Destroys the EGL context and with it the GL objects that it alone holds, so names made in it
    // are useless afterwards. The display stays, as other contexts share it. No Scope on this
    // context may still be open, because a Scope can read the context's display when it ends.
    ~Context();
    // A copy would hold the same EGL context and destroy it a second time.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Makes the context current on the calling thread for the lifetime of the scope and restores
    // whatever the thread had before. Releasing does not flush where EGL allows it, so that the
    // short scopes of single device calls stay cheap.
    class Scope {
    public:
        // Binds desktop OpenGL on the calling thread, notes what was current and switches to the
        // context. When the context is already current it switches nothing, so scopes can nest: a
        // method that opens one may call another that does the same. The switch can fail, for
        // instance while another thread has the context current, so ok() has to be asked before GL
        // calls whose result matters.
        explicit Scope(Context& context);
        // Puts back the earlier context with its surfaces, then the earlier API. EGL's current
        // state belongs to a thread, so a scope must end on the thread where it began, and nested
        // scopes must end in reverse order, as block-local objects do by themselves.
        ~Scope();
        // A copy would put the thread's earlier state back twice.
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // True also for a nested scope, which switched nothing but found the context current.
        // After false, GL calls would go to whatever context the thread had before, or to none.
        bool ok() const { return ok_; }

    private:
        // Held by reference, so the context must outlive the scope. Its display is needed for the
        // release when the thread had no context before.
        Context& context_;
        bool ok_ = false;
        // Set just when this scope itself switched contexts. With nothing current, an outer scope
        // sets it and an inner one on the same context leaves it false, so ending the inner scope
        // keeps the context current and ending the outer one releases it. A failed switch leaves
        // it false too, as there is nothing to undo.
        bool restore_ = false;
        // An EGLenum, held as unsigned, like the handles below as void pointers, so that this
        // header does not pull in EGL's. It is put back even when restore_ is false, since the
        // constructor may have changed the API alone.
        unsigned previousApi_ = 0;
        // Stays null when the context was already current. eglMakeCurrent needs the display that
        // the old context and surfaces belong to, which may be a different one from this
        // context's.
        void* previousDisplay_ = nullptr;
        // Draw and read surfaces can differ, so both are kept; a thread that was rendering to a
        // window gets the same surfaces back.
        void* previousDraw_ = nullptr;
        void* previousRead_ = nullptr;
        // EGL_NO_CONTEXT here means that the thread had none, and the scope then releases its own
        // context instead of restoring one.
        void* previousContext_ = nullptr;
    };

    // Read from GL once in Create, so asking for it needs no current context. Empty when GL gave
    // no name.
    const std::string& renderer() const { return renderer_; }

private:
    // Private, so that a Context comes from Create, which fills the handles before handing it out.
    Context() = default;
    // The process's display, borrowed: the destructor leaves it initialised.
    void* display_ = nullptr;
    // Owned: made by eglCreateContext in Create and destroyed with this object. While it is null
    // the destructor destroys nothing.
    void* context_ = nullptr;
    std::string renderer_;
};

// Whether a context can be made here (tried once per process); the reason when not.
bool ContextAvailable(std::string* reason);

} // namespace platform::d3d9::gl
