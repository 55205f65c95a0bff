// Internal to the OpenGL back end: the Backend a device draws through.
//
// Every resource the device keeps in CPU memory gets its GL twin on first use. Each GL image (a
// texture level or a standalone surface) knows which side holds the newer pixels: CPU changes
// mark the GL side stale and are uploaded before GL reads it; GL drawing marks the CPU side stale
// and is read back only when the device asks (SyncToCpu).
#pragma once

#include "platform/d3d9/backend.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/gl/ffp_shader.h"
#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_formats.h"

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::d3d9::gl {

struct Image {
    GLuint texture = 0;
    GLint level = 0;
    UINT width = 0;
    UINT height = 0;
    GLsizei samples = 0; // 0: single-sampled
    const GlFormat* format = nullptr;
    bool gpuNewer = false; // GL holds pixels the CPU copy lacks
    bool cpuNewer = true;  // the CPU copy holds pixels GL lacks
};

struct TextureRecord {
    GLuint name = 0;
    std::vector<Image> levels;
    bool autoGen = false;
    bool mipsStale = false;
};

struct BufferRecord {
    GLuint name = 0;
    UINT size = 0;
};

struct Program {
    GLuint name = 0;
    GLint uniforms = -1;
    std::array<float, 4 * Slot::kCount> last{};
    bool uploaded = false;
};

class GlBackend final : public Backend {
public:
    GlBackend(Device& device, std::unique_ptr<Context> context);
    ~GlBackend() override;

    void SyncToCpu(DeviceChild& resource) override;
    void CpuBytesChanged(DeviceChild& resource, const RECT* area) override;
    void ResourceDestroyed(DeviceChild& resource) override;
    bool Clear(const ClearCall& call, const DeviceState& state) override;
    HRESULT Draw(const DrawCall& call, const DeviceState& state) override;
    bool StretchRect(Surface& source, const RECT& sourceRect, Surface& dest, const RECT& destRect,
                     D3DTEXTUREFILTERTYPE filter) override;
    bool ColorFill(Surface& surface, const RECT& rect, D3DCOLOR colour) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND window) override;

    UINT presentCount() const { return presents_; }
    const std::string& renderer() const { return context_->renderer(); }

private:
    // Resources
    Image* ImageOf(Surface& surface); // null for surfaces that stay in CPU memory
    TextureRecord& TextureOf(Texture& texture);
    void MakeCurrentOnGpu(Image& image, Surface& surface); // uploads what the CPU changed
    void Upload(Image& image, Surface& surface);
    void Download(Image& image, Surface& surface);
    void PrepareTexture(Texture& texture);
    // The GL buffer of a vertex or index buffer, uploading what locks changed. With `wideIndices`
    // the bytes are 16-bit indices held as 32-bit ones in GL (see DrawElements in gl_draw.cpp).
    GLuint BufferOf(DeviceChild& owner, BufferStorage& storage, bool wideIndices = false);
    void DeleteTexture(GLuint name);
    GLuint Framebuffer(const std::array<const Image*, kMaxRenderTargets>& colours, const Image* depth);
    void AttachTemporary(GLuint framebuffer, const Image& image);
    void GpuWrote(Image& image, Surface& surface);

    // Drawing
    bool BindTargets(const DeviceState& state, GLuint& framebuffer, Image** depthOut = nullptr);
    void ApplyStates(const DeviceState& state, bool hasDepth, bool hasStencil);
    Program* ProgramFor(const PipelineKey& key);
    void FillUniforms(const DeviceState& state, const PipelineKey& key, float* u) const;
    GLuint SamplerFor(const std::array<DWORD, kSamplerStateSlots>& states);
    void SetupVertexLayout(const std::vector<D3DVERTEXELEMENT9>& elements);

    Device& device_;
    std::unique_ptr<Context> context_;
    std::unordered_map<const DeviceChild*, Image> surfaces_;
    std::unordered_map<const DeviceChild*, TextureRecord> textures_;
    std::unordered_map<const DeviceChild*, BufferRecord> buffers_;
    std::map<std::array<GLuint, 2 * (kMaxRenderTargets + 1)>, GLuint> framebuffers_;
    std::unordered_map<PipelineKey, Program, PipelineKeyHash> programs_;
    std::map<std::array<DWORD, 10>, GLuint> samplers_;
    PipelineKey lastKey_{};
    Program* lastProgram_ = nullptr;
    GLuint vao_ = 0;
    GLuint streamVertices_ = 0;
    GLuint streamIndices_ = 0;
    GLuint readFramebuffer_ = 0;
    GLuint drawFramebuffer_ = 0;
    std::vector<D3DVERTEXELEMENT9> layout_;
    bool layoutValid_ = false;
    DWORD fvfCached_ = 0;
    std::vector<D3DVERTEXELEMENT9> fvfElements_;
    std::vector<uint32_t> widened_; // 16-bit indices on their way to GL as 32-bit ones
    GLsync frameFence_ = nullptr;
    UINT presents_ = 0;
    GLint maxSamples_ = 4;
};

} // namespace platform::d3d9::gl
