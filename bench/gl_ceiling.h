// The ceiling of the drawing benchmarks: the sphere drawn with OpenGL alone, as fast as this
// machine's OpenGL draws it: an EGL context without a surface, one resident vertex and index
// buffer, the simplest lit shader, depth test and back-face culling, a 1024 x 768 framebuffer.
// Each frame clears, draws and waits for the frame before the last, as the Direct3D layer's
// Present does. The textured kind draws RenderScene's state by hand in the fewest instructions:
// a 256 x 256 mipmapped checker sampled trilinearly and two directional lights, what the
// engine's frames cannot do with less; two more kinds draw the texture and the two lights each
// alone, so that the state's cost falls into its parts.
#pragma once

#define EGL_NO_X11
#define MESA_EGL_NO_X11_HEADERS
#include <EGL/egl.h>
#include <EGL/eglext.h>
// Constructing a Ceiling does all the slow work: it opens a context, loads the entry points,
// creates the framebuffer, uploads the sphere and builds the program for the chosen kind. It
// leaves all of that bound, so that Frame has only to clear, draw and wait. If a step fails, the
// constructor stops early with a text in error, which a caller must find empty before it draws.
// The frames are linked by one fence, kept from each to the next. OpenGL calls go to the current
// context, so with several ceilings MakeCurrent has to come before a ceiling's frames.
#define GL_GLEXT_PROTOTYPES 0
#include <GL/glcorearb.h>

#include "bench/sphere.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The GL entry points this program uses, from eglGetProcAddress.
struct Gl {
// The single list of entry points, expanded once to declare the pointers and once to load them, so
// a new function needs only a line here. Names go without their gl prefix.
#define GL_FUNCTIONS(X)                                                                                      \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                           \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                               \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLCULLFACEPROC, CullFace)                                                                           \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                   \
    X(PFNGLFENCESYNCPROC, FenceSync)                                                                         \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                                               \
    X(PFNGLDELETESYNCPROC, DeleteSync)                                                                       \
    X(PFNGLFLUSHPROC, Flush)                                                                                 \
    X(PFNGLFINISHPROC, Finish)                                                                               \
    X(PFNGLGETSTRINGPROC, GetString)                                                                         \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)
// Turns an entry into a null pointer member, such as PFNGLCLEARPROC Clear = nullptr.
#define DECLARE(type, name) type name = nullptr;
    GL_FUNCTIONS(DECLARE)
#undef DECLARE
    bool Load() {
        // Stays false once one name is not found, though the remaining ones are still looked up.
        bool ok = true;
// Builds the real name by joining strings: Clear is looked up as "glClear".
#define LOAD(type, name)                                                                                     \
    name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));                                            \
    ok = ok && name;
        GL_FUNCTIONS(LOAD)
#undef LOAD
        return ok;
    }
};

struct Ceiling {
    Gl gl;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Fence of the latest frame, null before the first one. The ceiling owns it until the next
    // Frame or the destructor deletes it.
    GLsync previous = nullptr;
    // Empty when the constructor got to its end; otherwise it names the step that failed.
    std::string error;
    std::string renderer;

    // What the frames draw: the simplest lit sphere; RenderScene's state (the checker texture and
    // two lights); and each half of it, the texture with the plain light or the two lights alone.
    enum Kind { kPlain, kTextured, kTextureOnly, kTwoLights };

    explicit Ceiling(int kind = kPlain) {
        // The four kinds are the combinations of two switches: kTextured sets both, kPlain
        // neither, and the other two one each. The rest of the constructor looks only at these
        // switches.
        const bool texture = kind == kTextured || kind == kTextureOnly;
        const bool twoLights = kind == kTextured || kind == kTwoLights;
        // This is an extension function, so it is looked up at run time. If it is absent, display
        // stays EGL_NO_DISPLAY and the check below reports that.
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getDisplay) display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            error = "no surfaceless EGL display";
            return;
        }
        // Has to come before the context is created, because EGL would otherwise make an OpenGL ES
        // one.
        eglBindAPI(EGL_OPENGL_API);
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     4,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     5,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
        // No config is needed, as there is no EGL surface to match; the pixel formats are chosen
        // by the renderbuffers below.
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        // The order of the tests counts: the context must exist before it is made current, and the
        // entry points are loaded last. From here on gl can be called.
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) ||
            !gl.Load()) {
            error = "no OpenGL 4.5 context";
            return;
        }
        // Copied into a string of its own, so the label does not depend on the driver's memory.
        renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));

        GLuint framebuffer = 0, colour = 0, depth = 0;
        // Without a surface there is no default framebuffer to draw into, so colour and depth get
        // renderbuffers of their own. This framebuffer stays bound for all frames.
        gl.GenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.GenRenderbuffers(1, &colour);
        gl.BindRenderbuffer(GL_RENDERBUFFER, colour);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, bench::kWidth, bench::kHeight);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        // One buffer for depth and stencil together, hence the combined attachment point below;
        // the frames use only its depth.
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, bench::kWidth, bench::kHeight);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "framebuffer incomplete";
            return;
        }

        std::vector<bench::SphereVertex> vertices;
        std::vector<uint32_t> indices;
        bench::MakeSphere(vertices, indices);
        GLuint vao = 0, buffers[2] = {};
        gl.GenVertexArrays(1, &vao);
        // Bound before the buffers are set up, because the vertex array records the attribute
        // pointers and the index buffer. Frame relies on that record and binds nothing itself.
        gl.BindVertexArray(vao);
        gl.GenBuffers(2, buffers);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(bench::SphereVertex)),
                      vertices.data(), GL_STATIC_DRAW);
        // The binding stays in the vertex array, which is why Frame can pass a null pointer: there
        // it means offset 0 in this buffer.
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                      indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(bench::SphereVertex));
        // Each pointer refers to the array buffer bound at this moment. Position starts at byte 0
        // and the normal at 12, after three floats; the locations 0 and 1 are those in the vertex
        // shader.
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
        gl.EnableVertexAttribArray(0);
        gl.EnableVertexAttribArray(1);
        if (texture) {
            // Texture coordinates follow the normal at byte 24. The kinds without a texture leave
            // this attribute off, so they do not fetch it, though the stride is the same.
            gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
            gl.EnableVertexAttribArray(2);
            // The checker of the engine's scene (bench/d3d9_draw.cpp).
            std::vector<unsigned char> texels(256 * 256 * 4);
            for (unsigned y = 0; y < 256; ++y)
                for (unsigned x = 0; x < 256; ++x) {
                    // Squares of 32 texels, eight to a side. At x = 40, y = 10 the sum is 1 + 0,
                    // which is odd, so c is 230; at the origin it is 120. Red is always full, so
                    // the squares are a light and a stronger red.
                    const unsigned char c = ((x / 32 + y / 32) % 2) ? 230 : 120;
                    unsigned char* t = &texels[(y * 256 + x) * 4];
                    t[0] = 255, t[1] = c, t[2] = c, t[3] = 255;
                }
            // Inside this block the name means the texture object and hides the switch of the same
            // name, which is tested again further down.
            GLuint texture = 0;
            gl.GenTextures(1, &texture);
            // Goes to texture unit 0, the initial one, which is the binding the fragment shader
            // names. It is left bound for the frames.
            gl.BindTexture(GL_TEXTURE_2D, texture);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            // Must follow the upload, since the smaller levels are computed from level 0. With the
            // trilinear filter below and no full chain of levels, the texture would be incomplete
            // and sample as black.
            gl.GenerateMipmap(GL_TEXTURE_2D);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }

        // The vertex program: the plain one lights with one light, RenderScene's state with two
        // (its material's share of each) and passes the texture coordinates on.
        std::string vertex = "#version 450 core\n"
                             "layout(location = 0) in vec3 position;\n"
                             "layout(location = 1) in vec3 normal;\n"
                             "uniform mat4 viewProjection;\n"
                             "uniform vec3 light;\n"
                             "out vec3 colour;\n";
        // Declarations have to be added before main is. The name coord must be the same in both
        // shaders, as they are linked by name.
        if (texture) vertex += "layout(location = 2) in vec2 uv;\nout vec2 coord;\n";
        if (twoLights) vertex += "uniform vec3 light2;\n";
        vertex += "void main() {\n"
                  "    gl_Position = viewProjection * vec4(position, 1.0);\n";
        // Lighting is done per vertex and interpolated. The uniforms point the way the light
        // travels, hence the minus signs. With two lights each gives 0.7 of the plain colour, as
        // 0.8 * 0.7 = 0.56: a normal facing one light and square to the other gets a red of 0.56 +
        // 0.1 = 0.66.
        vertex += twoLights
                      ? "    colour = vec3(0.56, 0.49, 0.42) *\n"
                        "        (max(dot(normal, -light), 0.0) + max(dot(normal, -light2), 0.0)) +\n"
                        "        vec3(0.1);\n"
                      : "    colour = vec3(0.8, 0.7, 0.6) * max(dot(normal, -light), 0.0) + vec3(0.1);\n";
        if (texture) vertex += "    coord = uv;\n";
        vertex += "}\n";
        // The textured version multiplies the interpolated light by the texel; the other writes
        // the light as it is, which leaves the fragment stage almost nothing to do.
        const char* fragment = texture ? R"(#version 450 core
in vec3 colour;
in vec2 coord;
layout(binding = 0) uniform sampler2D image;
out vec4 result;
void main() { result = vec4(colour, 1.0) * texture(image, coord); })"
                                       : R"(#version 450 core
in vec3 colour;
out vec4 result;
void main() { result = vec4(colour, 1.0); })";
        const GLuint program = gl.CreateProgram();
        // Both stages take the same steps. The vertex text must not change after this point, as
        // the list holds a pointer into it.
        for (const auto& [type, text] :
             {std::pair{GL_VERTEX_SHADER, vertex.c_str()}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = gl.CreateShader(type);
            gl.ShaderSource(shader, 1, &text, nullptr);
            gl.CompileShader(shader);
            gl.AttachShader(program, shader);
        }
        gl.LinkProgram(program);
        GLint linked = 0;
        // Compile results are not asked for one by one: a shader that failed to compile makes the
        // link fail too, so this one check covers both stages.
        gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            error = "the shader does not link";
            return;
        }
        // Needed before the uniforms are set, because those calls write to the program in use. It
        // also stays in use for Frame.
        gl.UseProgram(program);
        float matrix[16];
        // The cast comes before the division, since whole numbers would cut an aspect ratio of 4 /
        // 3 down to 1.
        bench::ViewProjection(matrix, static_cast<float>(bench::kWidth) / bench::kHeight);
        // A row-vector matrix read as column-major is the column-vector one.
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "viewProjection"), 1, GL_FALSE, matrix);
        const float* l = bench::kLightDirection;
        // The direction is brought to length 1, because the shader's dot product is the cosine of
        // the angle only for unit vectors.
        const float length = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        gl.Uniform3f(gl.GetUniformLocation(program, "light"), l[0] / length, l[1] / length, l[2] / length);
        if (twoLights) {
            // The engine scene's second light.
            const float m[3] = {-0.5f, 0.3f, -0.4f};
            // Here the length is the root of 0.25 + 0.09 + 0.16, about 0.707, which gives a
            // direction of about (-0.71, 0.42, -0.57).
            const float n = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
            gl.Uniform3f(gl.GetUniformLocation(program, "light2"), m[0] / n, m[1] / n, m[2] / n);
        }
        // Has to be set by hand: a context first made current without a surface starts with an
        // empty viewport.
        gl.Viewport(0, 0, bench::kWidth, bench::kHeight);
        gl.Enable(GL_DEPTH_TEST);
        gl.Enable(GL_CULL_FACE);
        // The winding rule is left at OpenGL's default, so triangles that run counter-clockwise on
        // screen are the front ones and get drawn.
        gl.CullFace(GL_BACK);
        // Stored as state once; each clear in Frame uses it.
        gl.ClearColor(0.2f, 0.25f, 0.3f, 1);
    }

    ~Ceiling() {
        // A fence exists only after a frame was drawn, so after a failed constructor this does not
        // call through an unloaded pointer.
        if (previous) gl.DeleteSync(previous);
        if (context != EGL_NO_CONTEXT) {
            // The context is released first, because EGL puts off destroying one that is still
            // current. Buffers, texture and program go with it and need no deletes of their own.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
    }

    // Each ceiling has its own context; the one whose frames follow is made current.
    void MakeCurrent() const { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }

    // Needs an empty error and this ceiling's context to be current. Everything else it draws with
    // was bound by the constructor, so no state is set here.
    void Frame() {
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * bench::kSphereTriangles), GL_UNSIGNED_INT,
                        nullptr);
        // Placed after the draw, so it signals once the GPU has finished this frame. The flush
        // then sends the commands off, as otherwise they could sit in the queue.
        GLsync fence = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        gl.Flush();
        // The first call has nothing to wait for; the second waits for the first frame, the third
        // for the second. On return at most the newest frame is still being drawn, which is why a
        // caller timing a run ends it with Finish.
        if (previous) {
            // The timeout is the largest number of nanoseconds there is, in effect no limit.
            gl.ClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, ~0ull);
            gl.DeleteSync(previous);
        }
        // Hands the new fence on to the next call; the old one has been deleted just above.
        previous = fence;
    }
};

} // namespace bench
