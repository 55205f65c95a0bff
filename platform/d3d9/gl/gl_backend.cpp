// The OpenGL back end: resources and their CPU copies, clears, copies, presents, and the
// factory that puts the back end under new devices.
#include "platform/d3d9/gl/gl_backend.h"

#include "platform/d3d9/draw_rules.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/d3d9/policy.h"
#include "platform/testing/seams.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform::d3d9::gl {
namespace {

// Counts halvings of the longer side down to 1, plus the top level. 256 by 64 gives 9 levels and 5
// by 3 gives 3 (5, 2, 1), as the halving rounds down.
UINT FullChain(UINT w, UINT h) {
    UINT levels = 1;
    for (UINT size = std::max(w, h); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// The record maps are keyed by the address of the DeviceChild base, which need not equal the
// address of the Surface or Texture. ResourceDestroyed gets only that base, so lookups elsewhere
// must go through the same cast to find the same record.
DeviceChild* Key(Surface& s) {
    return static_cast<DeviceChild*>(&s);
}
DeviceChild* Key(Texture& t) {
    return static_cast<DeviceChild*>(&t);
}

// Unpacks 0xAARRGGBB into red, green, blue, alpha from 0 to 1: 0x80ff0000 becomes 1, 0, 0 and
// about 0.502.
void ColourOf(D3DCOLOR c, float out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xff) / 255.f;
    out[1] = static_cast<float>((c >> 8) & 0xff) / 255.f;
    out[2] = static_cast<float>(c & 0xff) / 255.f;
    out[3] = static_cast<float>(c >> 24) / 255.f;
}

// A format with stencil goes to the combined attachment point, so that one call attaches both
// parts.
GLenum DepthAttachment(const GlFormat& f) {
    return f.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

// All masks open and no scissor: what clears and blits of whole images need.
void OpenMasks() {
    // GL applies the scissor and the write masks to clears, and the scissor to blits, so settings
    // left from a draw would cut them short. The old values are not put back: whoever draws next
    // has to set its own.
    const Api& gl = GL();
    gl.Disable(GL_SCISSOR_TEST);
    for (GLuint i = 0; i < kMaxRenderTargets; ++i)
        gl.ColorMaski(i, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xff);
}

// A back end for devices whose OpenGL could not start: state and CPU copies as with the null
// back end, but draws fail, so that callers learn that nothing was drawn.
class UnavailableBackend final : public Backend {
public:
    HRESULT Draw(const DrawCall&, const DeviceState&) override { return D3DERR_DRIVERINTERNALERROR; }
};

// Read when a device's back end is made and in OpenGlAvailable. Devices that already have their
// back end keep it when this changes.
std::atomic<bool> g_blocked{false};

void ResetGlSettings() {
    g_blocked = false;
}

void RegisterResetOnce() {
    // The comma expression registers the reset and yields true. Initialising a function's static
    // runs once even with several threads, so repeated calls register nothing more.
    static const bool registered = (platform::testing::RegisterReset(&ResetGlSettings), true);
    (void)registered;
}

// Null for a device that AsDevice does not recognise and for one on another back end, such as
// UnavailableBackend; callers must test it.
GlBackend* GlBackendOf(IDirect3DDevice9* device) {
    Device* d = AsDevice(device);
    return d ? dynamic_cast<GlBackend*>(&d->backend()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------

GlBackend::GlBackend(Device& device, std::unique_ptr<Context> context)
    : device_(device), context_(std::move(context)) {
    // The settings below are context state, so they outlast this scope and hold in later scopes on
    // the same context.
    Context::Scope scope(*context_);
    const Api& gl = GL();
    gl.CreateVertexArrays(1, &vao_);
    gl.BindVertexArray(vao_);
    gl.CreateBuffers(1, &streamVertices_);
    gl.CreateBuffers(1, &streamIndices_);
    // Two framebuffers that AttachTemporary points at one image after another, for blits, resolves
    // and clears of single images. They stay apart from the cached ones in framebuffers_.
    gl.CreateFramebuffers(1, &readFramebuffer_);
    gl.CreateFramebuffers(1, &drawFramebuffer_);
    // Rows are kept top-down, so D3D's clockwise front faces are counter-clockwise in GL.
    gl.FrontFace(GL_CCW);
    // Direct3D clip space has depth from 0 to w, while GL's default runs from -w to w and would
    // waste half the depth range.
    gl.ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    // Direct3D takes flat-shaded values from a primitive's first vertex; GL's default is the last.
    gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    gl.Enable(GL_PROGRAM_POINT_SIZE);
    gl.Disable(GL_FRAMEBUFFER_SRGB);
    // The upper bound for sample counts in ImageOf. A sample count of 0 stands for an ordinary
    // texture there, so the bound is kept at 1 or more.
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    maxSamples_ = std::max(1, maxSamples_);
}

GlBackend::~GlBackend() {
    // Destroying the context frees every object it made.
    context_.reset();
}

// --- Resources ---------------------------------------------------------------------------------

TextureRecord& GlBackend::TextureOf(Texture& texture) {
    // The GL texture is made on first use and found again by key later. Making it needs the
    // context current. Its storage is only allocated here; the bytes arrive through
    // MakeCurrentOnGpu and Upload.
    auto [it, inserted] = textures_.try_emplace(Key(texture));
    TextureRecord& rec = it->second;
    if (!inserted) return rec;
    const Api& gl = GL();
    const GlFormat& f = GlFormatOf(texture.format());
    const D3DSURFACE_DESC& top = texture.level(0)->desc();
    rec.autoGen = (texture.usage() & D3DUSAGE_AUTOGENMIPMAP) != 0;
    // With generated mipmaps GL gets the full chain even though the Direct3D texture may show
    // fewer levels: a 256 by 256 top needs 9. The levels list below still follows the texture's
    // own count, so the further GL levels have no Image and are filled by PrepareTexture.
    const UINT levels = rec.autoGen ? FullChain(top.Width, top.Height) : texture.levelCount();
    gl.CreateTextures(GL_TEXTURE_2D, 1, &rec.name);
    gl.TextureStorage2D(rec.name, static_cast<GLsizei>(levels), f.internal, static_cast<GLsizei>(top.Width),
                        static_cast<GLsizei>(top.Height));
    gl.TextureParameteriv(rec.name, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    gl.TextureParameteri(rec.name, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    for (UINT i = 0; i < texture.levelCount(); ++i) {
        Image image;
        // The levels share one GL name, which is why ResourceDestroyed deletes the record's name
        // once and not one per level.
        image.texture = rec.name;
        image.level = static_cast<GLint>(i);
        image.width = texture.level(i)->desc().Width;
        image.height = texture.level(i)->desc().Height;
        image.format = &f;
        rec.levels.push_back(image);
    }
    return rec;
}

// Finds or makes the GL image behind a surface. A texture's level shares the texture's storage; a
// standalone render target or depth surface gets its own. Null means that the surface lives in CPU
// memory only, which callers must handle.
Image* GlBackend::ImageOf(Surface& surface) {
    if (Texture* t = surface.container()) return &TextureOf(*t).levels[surface.level()];
    const D3DSURFACE_DESC& d = surface.desc();
    if (!(d.Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))) return nullptr;
    auto [it, inserted] = surfaces_.try_emplace(Key(surface));
    Image& image = it->second;
    if (!inserted) return &image;
    const Api& gl = GL();
    image.format = &GlFormatOf(d.Format);
    image.width = d.Width;
    image.height = d.Height;
    // For the non-maskable type the quality level chooses the count: quality 0 gives 2 samples, 1
    // gives 4 and 3 gives 8, up to maxSamples_. For the other types the enumeration value is the
    // count itself, so D3DMULTISAMPLE_4_SAMPLES asks for 4.
    if (d.MultiSampleType == D3DMULTISAMPLE_NONMASKABLE)
        image.samples = std::min<GLsizei>(maxSamples_, 2 * static_cast<GLsizei>(d.MultiSampleQuality + 1));
    else if (d.MultiSampleType != D3DMULTISAMPLE_NONE)
        image.samples = std::min<GLsizei>(maxSamples_, static_cast<GLsizei>(d.MultiSampleType));
    // Multisampled textures have a storage call of their own and no mip levels. Their bytes cannot
    // be set by an upload, which is why Upload and Download treat them apart.
    if (image.samples) {
        gl.CreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &image.texture);
        gl.TextureStorage2DMultisample(image.texture, image.samples, image.format->internal,
                                       static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height),
                                       GL_TRUE);
    } else {
        gl.CreateTextures(GL_TEXTURE_2D, 1, &image.texture);
        gl.TextureStorage2D(image.texture, 1, image.format->internal, static_cast<GLsizei>(d.Width),
                            static_cast<GLsizei>(d.Height));
        gl.TextureParameteriv(image.texture, GL_TEXTURE_SWIZZLE_RGBA, image.format->swizzle);
    }
    return &image;
}

void GlBackend::AttachTemporary(GLuint framebuffer, const Image& image) {
    const Api& gl = GL();
    // The framebuffer still holds the image of its last use. Both points are emptied first, since
    // a leftover depth image beside a new colour image could make it incomplete or get written as
    // well.
    gl.NamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
    gl.NamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    if (image.format->depth) {
        gl.NamedFramebufferTexture(framebuffer, DepthAttachment(*image.format), image.texture, image.level);
        // Without a colour image, no colour buffer may be drawn to or read from.
        gl.NamedFramebufferDrawBuffers(framebuffer, 0, nullptr);
        gl.NamedFramebufferReadBuffer(framebuffer, GL_NONE);
    } else {
        gl.NamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, image.texture, image.level);
        const GLenum buffer = GL_COLOR_ATTACHMENT0;
        gl.NamedFramebufferDrawBuffers(framebuffer, 1, &buffer);
        gl.NamedFramebufferReadBuffer(framebuffer, GL_COLOR_ATTACHMENT0);
    }
}

// Fills the whole GL image from the surface's CPU bytes, by the first way that fits: a clear for
// multisampled images, zeros for unsupported formats, block data, converted rows, or the bytes as
// they are. The context must be current.
void GlBackend::Upload(Image& image, Surface& surface) {
    const Api& gl = GL();
    const GlFormat& f = *image.format;
    // Both flags drop here because each way below writes the whole level; afterwards the two sides
    // count as equal.
    image.cpuNewer = false;
    image.gpuNewer = false;
    const GLsizei w = static_cast<GLsizei>(image.width), h = static_cast<GLsizei>(image.height);
    if (image.samples) {
        // Multisampled surfaces cannot be locked or updated: their only CPU content is the
        // zeroed start, which a clear gives.
        AttachTemporary(drawFramebuffer_, image);
        OpenMasks();
        const float zero[4] = {0, 0, 0, 0};
        if (f.depth)
            gl.ClearNamedFramebufferfi(drawFramebuffer_, GL_DEPTH_STENCIL, 0, 0.f, 0);
        else
            gl.ClearNamedFramebufferfv(drawFramebuffer_, GL_COLOR, 0, zero);
        return;
    }
    // GL's default alignment of 4 would expect padding after short rows: three 16-bit pixels are 6
    // bytes, and GL would step 8.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // New storage has undefined content, so an image whose bytes cannot be translated is given
    // zeros to make its content definite.
    if (f.conversion == Conversion::Unsupported) {
        const std::vector<BYTE> zeros(static_cast<size_t>(w) * h * f.uploadBytes);
        gl.TextureSubImage2D(image.texture, image.level, 0, 0, w, h, f.format, f.type, zeros.data());
        return;
    }
    const FormatInfo& cpu = surface.format();
    const UINT rowBytes = RowBytes(cpu, image.width), rows = RowCount(cpu, image.height);
    const UINT pitch = surface.pitch();
    if (f.compressed) {
        std::vector<BYTE> tight;
        const BYTE* data = surface.bytes();
        // GL takes compressed data as one run of blocks without gaps, so padding at the end of
        // rows has to be squeezed out first.
        if (pitch != rowBytes) {
            tight.resize(static_cast<size_t>(rowBytes) * rows);
            for (UINT r = 0; r < rows; ++r)
                std::memcpy(tight.data() + static_cast<size_t>(r) * rowBytes,
                            data + static_cast<size_t>(r) * pitch, rowBytes);
            data = tight.data();
        }
        gl.CompressedTextureSubImage2D(image.texture, image.level, 0, 0, w, h, f.internal,
                                       static_cast<GLsizei>(static_cast<size_t>(rowBytes) * rows), data);
        return;
    }
    // Converted rows are written tightly, w times uploadBytes apart, which matches the row length
    // of 0 set above.
    if (f.conversion != Conversion::None) {
        std::vector<BYTE> converted(static_cast<size_t>(w) * h * f.uploadBytes);
        for (UINT r = 0; r < image.height; ++r)
            ConvertRow(f.conversion, surface.bytes() + static_cast<size_t>(r) * pitch,
                       converted.data() + static_cast<size_t>(r) * w * f.uploadBytes, image.width);
        gl.TextureSubImage2D(image.texture, image.level, 0, 0, w, h, f.format, f.type, converted.data());
        return;
    }
    const UINT bpp = cpu.blockBytes;
    // GL counts the row length in pixels, so this way needs a pitch that is a whole number of
    // them. A pitch of 8 with 2-byte pixels gives a row length of 4; a pitch of 304 with 3-byte
    // pixels leaves a remainder of 1 and takes the packed copy below.
    if (pitch % bpp == 0) {
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / bpp));
        gl.TextureSubImage2D(image.texture, image.level, 0, 0, w, h, f.format, f.type, surface.bytes());
        // Put back so that later uploads of tight rows are not read with this surface's spacing.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return;
    }
    std::vector<BYTE> tight(static_cast<size_t>(rowBytes) * image.height);
    for (UINT r = 0; r < image.height; ++r)
        std::memcpy(tight.data() + static_cast<size_t>(r) * rowBytes,
                    surface.bytes() + static_cast<size_t>(r) * pitch, rowBytes);
    gl.TextureSubImage2D(image.texture, image.level, 0, 0, w, h, f.format, f.type, tight.data());
}

// The reverse of Upload: brings what GL drew into the surface's CPU bytes. SyncToCpu calls it for
// images marked gpuNewer, with the context current.
void GlBackend::Download(Image& image, Surface& surface) {
    const Api& gl = GL();
    const GlFormat& f = *image.format;
    image.gpuNewer = false;
    // GL never draws into these, so their CPU copies are already right.
    if (f.compressed || f.conversion != Conversion::None) return;
    const GLsizei w = static_cast<GLsizei>(image.width), h = static_cast<GLsizei>(image.height);
    GLuint texture = image.texture;
    GLint level = image.level;
    GLuint resolved = 0;
    // GL cannot read a multisampled texture back directly, so it is first resolved into a
    // single-sampled one of the same size and format.
    if (image.samples) {
        gl.CreateTextures(GL_TEXTURE_2D, 1, &resolved);
        gl.TextureStorage2D(resolved, 1, f.internal, w, h);
        // Copying the Image keeps its format, by which AttachTemporary chooses the attachment
        // point; both ends of the blit must agree on it.
        Image target = image;
        target.texture = resolved;
        target.level = 0;
        target.samples = 0;
        AttachTemporary(readFramebuffer_, image);
        AttachTemporary(drawFramebuffer_, target);
        OpenMasks();
        // Stencil is asked for only when the format has it. Blits of depth or stencil accept
        // GL_NEAREST alone, which does for colour too as the sizes are equal.
        const GLbitfield mask =
            f.depth ? (GL_DEPTH_BUFFER_BIT | (f.stencil ? GL_STENCIL_BUFFER_BIT : 0)) : GL_COLOR_BUFFER_BIT;
        gl.BlitNamedFramebuffer(readFramebuffer_, drawFramebuffer_, 0, 0, w, h, 0, 0, w, h, mask, GL_NEAREST);
        texture = resolved;
        level = 0;
    }
    const UINT bpp = surface.format().blockBytes, pitch = surface.pitch();
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // The same pitch rule as in Upload, now for packing: GL writes straight into the surface when
    // the pitch is a whole number of pixels, else through a tight copy whose rows are spread out
    // afterwards.
    if (pitch % bpp == 0) {
        gl.PixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / bpp));
        gl.GetTextureSubImage(texture, level, 0, 0, 0, w, h, 1, f.format, f.type,
                              static_cast<GLsizei>(surface.byteSize()), surface.bytes());
        gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    } else {
        const UINT rowBytes = RowBytes(surface.format(), image.width);
        std::vector<BYTE> tight(static_cast<size_t>(rowBytes) * image.height);
        gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
        gl.GetTextureSubImage(texture, level, 0, 0, 0, w, h, 1, f.format, f.type,
                              static_cast<GLsizei>(tight.size()), tight.data());
        for (UINT r = 0; r < image.height; ++r)
            std::memcpy(surface.bytes() + static_cast<size_t>(r) * pitch,
                        tight.data() + static_cast<size_t>(r) * rowBytes, rowBytes);
    }
    // Zero unless a resolve made a temporary.
    if (resolved) gl.DeleteTextures(1, &resolved);
}

// Uploads pending CPU bytes and does nothing when there are none, so it is cheap to call before
// any use of the image. A changed top level makes the generated levels below it out of date.
void GlBackend::MakeCurrentOnGpu(Image& image, Surface& surface) {
    if (!image.cpuNewer) return;
    Upload(image, surface);
    if (Texture* t = surface.container())
        if (surface.level() == 0) TextureOf(*t).mipsStale = true;
}

// The flags cover a whole image, not an area. A GPU write to part of one therefore needs
// MakeCurrentOnGpu first: clearing cpuNewer here would otherwise drop CPU bytes that were still
// waiting outside that part.
void GlBackend::GpuWrote(Image& image, Surface& surface) {
    image.gpuNewer = true;
    image.cpuNewer = false;
    if (Texture* t = surface.container())
        if (surface.level() == 0) TextureOf(*t).mipsStale = true;
}

void GlBackend::PrepareTexture(Texture& texture) {
    TextureRecord& rec = TextureOf(texture);
    // The uploads come before the mipmaps because they can set mipsStale, and the generated levels
    // must be built from the new top level. A render to level 0 sets it as well, through GpuWrote.
    for (UINT i = 0; i < texture.levelCount(); ++i)
        MakeCurrentOnGpu(rec.levels[i], *texture.level(i));
    if (rec.autoGen && rec.mipsStale) {
        GL().GenerateTextureMipmap(rec.name);
        rec.mipsStale = false;
    }
}

// Returns the GL buffer for a vertex or index buffer after bringing its changed bytes over. With
// wideIndices the 16-bit indices are stored as 32-bit ones, so the GL buffer is twice as large.
// The record keeps the size from its first use, so a buffer must come with the same wideIndices in
// later calls.
GLuint GlBackend::BufferOf(DeviceChild& owner, BufferStorage& storage, bool wideIndices) {
    const Api& gl = GL();
    auto [it, inserted] = buffers_.try_emplace(&owner);
    BufferRecord& rec = it->second;
    const GLenum usage = (storage.usage_ & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    UINT begin = 0, end = 0;
    // Asked before the test of inserted, so the range is taken for a new record too, although its
    // first upload covers the whole buffer.
    const bool dirty = storage.TakeDirtyRange(begin, end);
    if (!inserted && !dirty) return rec.name;
    // The bytes of GL's range [begin, end) start at data + begin - offset.
    const BYTE* data = storage.bytes();
    UINT offset = 0;
    UINT size = storage.size();
    if (wideIndices) {
        // Whole indices only: a written range may start or end inside one.
        const UINT count = storage.size() / 2;
        // Rounds the start down and the end up to whole indices. Bytes 5 to 9 touch indices 2, 3
        // and 4: begin becomes 2 and end 5, and three values are widened.
        begin = inserted ? 0 : std::min(begin / 2, count);
        end = inserted ? count : std::min((end + 1) / 2, count);
        widened_.resize(end - begin);
        for (UINT i = begin; i < end; ++i) {
            uint16_t index;
            // memcpy reads the two bytes without asking for alignment.
            std::memcpy(&index, storage.bytes() + 2 * size_t{i}, sizeof index);
            widened_[i - begin] = index;
        }
        data = reinterpret_cast<const BYTE*>(widened_.data());
        // Turns indices into bytes of the wide buffer: 2 and 5 become 8 and 20. widened_ holds
        // just the changed part, so offset takes the scaled begin; it has to come after the
        // multiplication.
        size = count * 4, begin *= 4, end *= 4, offset = begin;
    }
    if (inserted) {
        gl.CreateBuffers(1, &rec.name);
        rec.size = size;
        gl.NamedBufferData(rec.name, rec.size, data, usage);
    } else if (begin == 0 && end >= rec.size) {
        // A whole rewrite gets new storage, so that draws still queued keep the old bytes
        // without a wait.
        gl.NamedBufferData(rec.name, rec.size, data, usage);
    } else if (begin < end) {
        // For plain bytes offset is 0 and the source is data + begin. For widened indices offset
        // equals begin and the source is the start of widened_.
        gl.NamedBufferSubData(rec.name, begin, end - begin, data + (begin - offset));
    }
    return rec.name;
}

// Removes the cached framebuffers that use the texture before the texture itself. GL hands out
// freed names again, so a stale entry could otherwise be found for a later texture with the same
// name.
void GlBackend::DeleteTexture(GLuint name) {
    const Api& gl = GL();
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        bool uses = false;
        // The key holds pairs of name and level. Stepping by two compares names only, since a
        // level could equal the name by chance.
        for (size_t i = 0; i < it->first.size(); i += 2)
            uses |= it->first[i] == name;
        if (uses) {
            gl.DeleteFramebuffers(1, &it->second);
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
    gl.DeleteTextures(1, &name);
}

// Finds or builds the framebuffer for a set of targets. The context must be current. Returns 0
// when GL calls the set incomplete; that outcome is not cached, so the same set is tried again
// next time.
GLuint GlBackend::Framebuffer(const std::array<const Image*, kMaxRenderTargets>& colours,
                              const Image* depth) {
    // Two entries per colour slot, then two for depth. Texture 7 at level 2 in slot 1 puts 7 in
    // key[2] and 2 in key[3]. Empty slots stay 0, which is no texture's name.
    std::array<GLuint, 2 * (kMaxRenderTargets + 1)> key{};
    for (size_t i = 0; i < kMaxRenderTargets; ++i)
        if (colours[i])
            key[2 * i] = colours[i]->texture, key[2 * i + 1] = static_cast<GLuint>(colours[i]->level);
    if (depth)
        key[2 * kMaxRenderTargets] = depth->texture,
                key[2 * kMaxRenderTargets + 1] = static_cast<GLuint>(depth->level);
    auto found = framebuffers_.find(key);
    if (found != framebuffers_.end()) return found->second;
    const Api& gl = GL();
    GLuint fbo = 0;
    gl.CreateFramebuffers(1, &fbo);
    GLenum buffers[kMaxRenderTargets];
    for (size_t i = 0; i < kMaxRenderTargets; ++i) {
        // An empty slot keeps its place as GL_NONE, so that output i still goes to render target i
        // when a lower slot is empty.
        buffers[i] = GL_NONE;
        if (!colours[i]) continue;
        gl.NamedFramebufferTexture(fbo, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), colours[i]->texture,
                                   colours[i]->level);
        buffers[i] = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
    }
    gl.NamedFramebufferDrawBuffers(fbo, kMaxRenderTargets, buffers);
    if (depth) gl.NamedFramebufferTexture(fbo, DepthAttachment(*depth->format), depth->texture, depth->level);
    if (gl.CheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gl.DeleteFramebuffers(1, &fbo);
        return 0;
    }
    framebuffers_.emplace(key, fbo);
    return fbo;
}

// Brings the device's targets up to date on the GPU and binds a framebuffer of them for drawing.
// False when a target has no GL image or the set is incomplete. depthOut, when given, receives the
// depth image that really takes part, or null.
bool GlBackend::BindTargets(const DeviceState& state, GLuint& framebuffer, Image** depthOut) {
    std::array<const Image*, kMaxRenderTargets> colours{};
    // -1 until the first colour target is seen. Without one it counts as 0 below, so a lone depth
    // surface joins only if it is single-sampled.
    GLsizei samples = -1;
    for (size_t i = 0; i < kMaxRenderTargets; ++i) {
        Surface* rt = state.renderTargets[i];
        if (!rt) continue;
        Image* image = ImageOf(*rt);
        if (!image) return false;
        // Pending CPU bytes go up before anything is drawn over them, as GpuWrote needs.
        MakeCurrentOnGpu(*image, *rt);
        colours[i] = image;
        if (samples < 0) samples = image->samples;
    }
    Image* depth = nullptr;
    if (Surface* ds = state.depthStencil) {
        Image* image = ImageOf(*ds);
        // Depth of another sample count cannot join the targets: draw without it.
        if (image && image->samples == std::max<GLsizei>(samples, 0)) {
            MakeCurrentOnGpu(*image, *ds);
            depth = image;
        }
    }
    if (depthOut) *depthOut = depth;
    framebuffer = Framebuffer(colours, depth);
    if (!framebuffer) return false;
    GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    return true;
}

// --- Backend interface -------------------------------------------------------------------------

void GlBackend::SyncToCpu(DeviceChild& resource) {
    std::lock_guard lock(device_.mutex());
    // Locks of buffers and of textures GL never drew into come here too: make the context
    // current only when there is something to read back.
    std::optional<Context::Scope> scope;
    // Looks records up without making them: a resource with no record has no GL content to bring
    // back. Nothing happens either unless gpuNewer is set.
    const auto sync = [&](Surface& s) {
        Image* image = nullptr;
        if (Texture* t = s.container()) {
            auto it = textures_.find(Key(*t));
            if (it != textures_.end()) image = &it->second.levels[s.level()];
        } else {
            auto it = surfaces_.find(Key(s));
            if (it != surfaces_.end()) image = &it->second;
        }
        if (!image || !image->gpuNewer) return;
        // Opened for the first level that needs it and kept for the rest, so a texture with many
        // levels switches context once.
        if (!scope) scope.emplace(*context_);
        Download(*image, s);
    };
    if (auto* s = dynamic_cast<Surface*>(&resource)) {
        sync(*s);
    } else if (auto* t = dynamic_cast<Texture*>(&resource)) {
        for (UINT i = 0; i < t->levelCount(); ++i)
            sync(*t->level(i));
    }
}

// Marks images for upload at their next use and makes no GL calls, so no context is needed. The
// area is not used: a whole level goes up later. As gpuNewer is dropped, GPU content that was not
// read back before the write is lost.
void GlBackend::CpuBytesChanged(DeviceChild& resource, const RECT* area) {
    std::lock_guard lock(device_.mutex());
    const auto mark = [](Image& image) {
        image.cpuNewer = true;
        image.gpuNewer = false;
    };
    if (auto* s = dynamic_cast<Surface*>(&resource)) {
        if (Texture* t = s->container()) {
            auto it = textures_.find(Key(*t));
            if (it != textures_.end()) mark(it->second.levels[s->level()]);
        } else {
            auto it = surfaces_.find(Key(*s));
            if (it != surfaces_.end()) mark(it->second);
        }
    } else if (auto* t = dynamic_cast<Texture*>(&resource)) {
        // A whole texture marks each of its levels; a resource without a record has nothing to
        // mark.
        auto it = textures_.find(Key(*t));
        if (it != textures_.end())
            for (Image& image : it->second.levels)
                mark(image);
    }
}

void GlBackend::ResourceDestroyed(DeviceChild& resource) {
    // Called from the resource's destructor: only its address is still meaningful.
    std::lock_guard lock(device_.mutex());
    const DeviceChild* key = &resource;
    auto s = surfaces_.find(key);
    auto t = textures_.find(key);
    auto b = buffers_.find(key);
    // Resources that never reached the GPU leave here without a context switch.
    if (s == surfaces_.end() && t == textures_.end() && b == buffers_.end()) return;
    Context::Scope scope(*context_);
    if (s != surfaces_.end()) {
        // The GL object goes first because its name is stored in the record that is erased next.
        DeleteTexture(s->second.texture);
        surfaces_.erase(s);
    }
    if (t != textures_.end()) {
        DeleteTexture(t->second.name);
        textures_.erase(t);
    }
    if (b != buffers_.end()) {
        GL().DeleteBuffers(1, &b->second.name);
        buffers_.erase(b);
    }
}

// Clears the bound targets within the rectangles of ClearAreas. False when the context or the
// targets cannot be used, with nothing cleared.
bool GlBackend::Clear(const ClearCall& call, const DeviceState& state) {
    Context::Scope scope(*context_);
    if (!scope.ok()) return false;
    GLuint fbo = 0;
    if (!BindTargets(state, fbo)) return false;
    const Api& gl = GL();
    const std::vector<RECT> parts = ClearAreas(call, state);
    OpenMasks();
    // After OpenMasks, which turns the scissor off. The rectangles are applied as scissors,
    // because GL's clear calls take no area.
    gl.Enable(GL_SCISSOR_TEST);
    float colour[4];
    ColourOf(call.colour, colour);
    Surface* ds = state.depthStencil;
    const Image* depth = nullptr;
    if (ds) depth = ImageOf(*ds);
    const bool clearDepth = (call.flags & D3DCLEAR_ZBUFFER) && depth;
    // A format without stencil ignores the stencil flag.
    const bool clearStencil = (call.flags & D3DCLEAR_STENCIL) && depth && depth->format->stencil;
    const GLint stencil = static_cast<GLint>(call.stencil & 0xff);
    for (const RECT& r : parts) {
        // Empty rectangles are left out; an inverted one would give a negative size, which
        // glScissor rejects.
        if (r.left >= r.right || r.top >= r.bottom) continue;
        // No vertical flip is needed, since rows are kept top-down.
        gl.Scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (call.flags & D3DCLEAR_TARGET)
            for (size_t i = 0; i < kMaxRenderTargets; ++i) {
                Surface* rt = state.renderTargets[i];
                if (!rt) continue;
                float c[4] = {colour[0], colour[1], colour[2], colour[3]};
                // Formats without alpha must read as opaque, so alpha is stored as 1 whatever the
                // clear colour says.
                if (!GlFormatOf(rt->desc().Format).hasAlpha) c[3] = 1.f;
                gl.ClearNamedFramebufferfv(fbo, GL_COLOR, static_cast<GLint>(i), c);
            }
        if (clearDepth && clearStencil) {
            gl.ClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, call.z, stencil);
        } else if (clearDepth) {
            gl.ClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &call.z);
        } else if (clearStencil) {
            gl.ClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &stencil);
        }
    }
    // Pixels outside the rectangles are right on the GPU as well, since BindTargets uploaded
    // pending bytes, so the whole image may be marked.
    if (call.flags & D3DCLEAR_TARGET)
        for (Surface* rt : state.renderTargets)
            if (rt) GpuWrote(*ImageOf(*rt), *rt);
    if ((clearDepth || clearStencil) && ds) GpuWrote(*ImageOf(*ds), *ds);
    return true;
}

// Copies a rectangle, scaling or resolving on the way. False when the destination has no GL image,
// a CPU-only source has a format that is not copied directly, or a multisampled destination
// differs from the source in samples, size or format.
bool GlBackend::StretchRect(Surface& source, const RECT& sr, Surface& dest, const RECT& dr,
                            D3DTEXTUREFILTERTYPE filter) {
    Context::Scope scope(*context_);
    if (!scope.ok()) return false;
    const Api& gl = GL();
    Image* to = ImageOf(dest);
    if (!to) return false;
    Image* from = ImageOf(source);
    const LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top, dw = dr.right - dr.left,
               dh = dr.bottom - dr.top;
    const bool scaled = sw != dw || sh != dh;
    const bool sameFormat = source.desc().Format == dest.desc().Format;
    Image temporary;
    // Names of textures made for this call alone. Exits after the first one is made have to delete
    // them.
    std::vector<GLuint> temporaries;
    if (from) {
        MakeCurrentOnGpu(*from, source);
    } else {
        // A surface in CPU memory only (an off-screen plain surface): upload a copy.
        const GlFormat& f = GlFormatOf(source.desc().Format);
        if (f.compressed || f.depth || f.conversion != Conversion::None) return false;
        temporary.format = &f;
        temporary.width = source.desc().Width;
        temporary.height = source.desc().Height;
        gl.CreateTextures(GL_TEXTURE_2D, 1, &temporary.texture);
        gl.TextureStorage2D(temporary.texture, 1, f.internal, static_cast<GLsizei>(temporary.width),
                            static_cast<GLsizei>(temporary.height));
        temporaries.push_back(temporary.texture);
        // The record is not kept, so a CPU-only source is uploaded again on each call.
        Upload(temporary, source);
        from = &temporary;
    }
    const bool depth = from->format->depth;
    // GL accepts a multisampled destination only from a source with the same sample count, and
    // without scaling.
    if (to->samples && (from->samples != to->samples || scaled || !sameFormat)) {
        for (GLuint t : temporaries)
            gl.DeleteTextures(1, &t);
        return false;
    }
    OpenMasks();
    Image resolved;
    // A 4-sample source of 1280 by 720 going to 640 by 360 is first resolved to a single-sampled
    // 1280 by 720 image and then scaled. With equal sizes and formats the final blit resolves by
    // itself.
    if (from->samples && !to->samples && (scaled || !sameFormat)) {
        // Multisampled sources resolve at their own size first; scaling needs single samples.
        resolved = *from;
        resolved.samples = 0;
        resolved.level = 0;
        gl.CreateTextures(GL_TEXTURE_2D, 1, &resolved.texture);
        gl.TextureStorage2D(resolved.texture, 1, from->format->internal, static_cast<GLsizei>(from->width),
                            static_cast<GLsizei>(from->height));
        temporaries.push_back(resolved.texture);
        AttachTemporary(readFramebuffer_, *from);
        AttachTemporary(drawFramebuffer_, resolved);
        gl.BlitNamedFramebuffer(readFramebuffer_, drawFramebuffer_, 0, 0, static_cast<GLint>(from->width),
                                static_cast<GLint>(from->height), 0, 0, static_cast<GLint>(from->width),
                                static_cast<GLint>(from->height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        from = &resolved;
    }
    // The rectangle may cover only part of the destination, so the rest must be up to date first.
    // It also has to come before the attachments below, because Upload uses drawFramebuffer_ for
    // multisampled images.
    MakeCurrentOnGpu(*to, dest);
    AttachTemporary(readFramebuffer_, *from);
    AttachTemporary(drawFramebuffer_, *to);
    const GLbitfield mask = depth
                                ? (GL_DEPTH_BUFFER_BIT | (from->format->stencil ? GL_STENCIL_BUFFER_BIT : 0))
                                : GL_COLOR_BUFFER_BIT;
    // Linear filtering applies to scaled colour alone. GL rejects it for depth and stencil, and at
    // equal size it would change nothing.
    const GLenum linear = (filter == D3DTEXF_LINEAR && !depth && scaled) ? GL_LINEAR : GL_NEAREST;
    gl.BlitNamedFramebuffer(readFramebuffer_, drawFramebuffer_, sr.left, sr.top, sr.right, sr.bottom, dr.left,
                            dr.top, dr.right, dr.bottom, mask, linear);
    GpuWrote(*to, dest);
    for (GLuint t : temporaries)
        gl.DeleteTextures(1, &t);
    return true;
}

bool GlBackend::ColorFill(Surface& surface, const RECT& rect, D3DCOLOR colour) {
    Context::Scope scope(*context_);
    if (!scope.ok()) return false;
    Image* image = ImageOf(surface);
    // Depth images are refused, as the fill writes a colour attachment.
    if (!image || image->format->depth) return false;
    const Api& gl = GL();
    // Before AttachTemporary, since this upload may itself use drawFramebuffer_, and before the
    // fill, which may leave pixels outside the rectangle untouched.
    MakeCurrentOnGpu(*image, surface);
    AttachTemporary(drawFramebuffer_, *image);
    OpenMasks();
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    float c[4];
    ColourOf(colour, c);
    if (!image->format->hasAlpha) c[3] = 1.f;
    gl.ClearNamedFramebufferfv(drawFramebuffer_, GL_COLOR, 0, c);
    GpuWrote(*image, surface);
    return true;
}

HRESULT GlBackend::Present(const RECT*, const RECT*, HWND) {
    Context::Scope scope(*context_);
    // Counted before the scope is tested, so PresentCount includes frames whose context could not
    // be made current.
    ++presents_;
    if (!scope.ok()) return S_OK;
    const Api& gl = GL();
    // No window to show the frame in: finish it, keeping at most one frame in flight as a swap
    // chain would.
    gl.Flush();
    // This is the fence of the frame before, and none exists at the first present. The wait ends
    // after ten seconds at most (the limit is in nanoseconds), so a stuck GPU does not hang the
    // caller for good.
    if (frameFence_) {
        gl.ClientWaitSync(frameFence_, GL_SYNC_FLUSH_COMMANDS_BIT, 10'000'000'000ull);
        gl.DeleteSync(frameFence_);
    }
    // Placed after the flush above, so it may still be queued when the next present waits;
    // GL_SYNC_FLUSH_COMMANDS_BIT there sends it off.
    frameFence_ = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    return S_OK;
}

// --- Public interface --------------------------------------------------------------------------

void UseOpenGlBackend() {
    RegisterResetOnce();
#ifdef __GLIBC__
    // llvmpipe allocates and frees the shaded vertices of every few thousand indices it draws.
    // Where that block is the top of the heap, glibc's default trim gives its pages back at each
    // free and the next draw faults them in again: a third of the drawing thread in frames of many
    // draws. The heap keeps up to 64 MB at its top and serves blocks up to 32 MB, the values glibc's
    // adaptive thresholds reach by themselves once the process has freed a large block.
    static std::once_flag heap;
    // Once, because these settings belong to the process and not to a device.
    std::call_once(heap, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
#endif
    // Runs when a device needs its back end and reads g_blocked at that moment. A failed start
    // still gives a device, one whose draws fail. The error text is dropped here; OpenGlAvailable
    // gives callers a reason.
    SetBackendFactory([](Device& device) -> std::unique_ptr<Backend> {
        std::string error;
        std::unique_ptr<Context> context = g_blocked ? nullptr : Context::Create(error);
        if (!context) return std::make_unique<UnavailableBackend>();
        return std::make_unique<GlBackend>(device, std::move(context));
    });
}

bool OpenGlAvailable(std::string* reason) {
    RegisterResetOnce();
    // Tested before ContextAvailable, so a block hides the remembered answer without changing it,
    // and lifting the block brings it back.
    if (g_blocked) {
        if (reason) *reason = "OpenGL is blocked by the test control";
        return false;
    }
    return ContextAvailable(reason);
}

// Empty for a device without the OpenGL back end, so it also tells whether a device has a named
// renderer.
std::string RendererOf(IDirect3DDevice9* device) {
    GlBackend* b = GlBackendOf(device);
    return b ? b->renderer() : std::string();
}

// Zero means either no present so far or no OpenGL back end.
UINT PresentCount(IDirect3DDevice9* device) {
    GlBackend* b = GlBackendOf(device);
    return b ? b->presentCount() : 0;
}

void SetOpenGlBlocked(bool blocked) {
    // Registered before the flag is set, so that a reset can lift the block again.
    RegisterResetOnce();
    g_blocked = blocked;
}

} // namespace platform::d3d9::gl
