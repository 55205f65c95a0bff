// Internal to the Direct3D 9 layer and its drawing back ends: the device and its state.
#pragma once

#include "platform/d3d9/backend.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/objects.h"
#include "platform/d3d9/policy.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace platform::d3d9 {

// Declares the Direct3D 9 device, the state its draws read, and the root object that lists
// adapters and creates devices. Set calls fill one DeviceState, and the draw and clear calls check
// against it and then pass it whole to the back end, so that structure is the contract between the
// API side and the drawing side. Objects the device binds are kept alive by internal references
// that Bind swaps, and the resources it tracks sit in a set of plain pointers. One recursive mutex
// per device guards scenes, clears and draws. Drawing needs a begun scene, a render target in slot
// 0 and a vertex layout, and a lost device still checks its arguments before it drops the work.
class Direct3D;
struct AdapterConfig;

// Render state numbers index the array directly. The highest D3DRS value is 209, so 256 slots
// leave unused holes, and a number has to pass IsRenderState before it is used as an index.
constexpr UINT kRenderStateSlots = 256;
// D3DDP_MAXTEXCOORD is 8, so the fixed-function stages are numbered 0 to 7.
constexpr UINT kStageCount = D3DDP_MAXTEXCOORD;
// The highest stage state, D3DTSS_CONSTANT, is 32. One more slot lets the enum value serve as the
// index without an offset.
constexpr UINT kStageStateSlots = 33;
// Sampler states run from 1 to D3DSAMP_DMAPOFFSET, which is 13. Slot 0 exists only so that the
// enum value can be the index.
constexpr UINT kSamplerStateSlots = 14;
// Pixel samplers 0..15, then D3DDMAPSAMPLER and the four vertex samplers.
constexpr UINT kSamplerCount = 21;
// Transform numbers are used as they are: D3DTS_WORLDMATRIX(i) is 256 + i, so the 256 world
// matrices end at 511, the last slot.
constexpr UINT kTransformSlots = 512;
// CheckStreams walks streams 0 to 15 and keeps them as bits of a DWORD, so its literal 16 has to
// change together with this constant.
constexpr UINT kStreamCount = 16;
// Sizes the render target array. Slot 0 is special: a draw is refused while it is empty, whereas
// slots 1 to 3 may stay null.
constexpr UINT kMaxRenderTargets = 4;

// Slot of a sampler or texture stage number; -1 for numbers the device does not have.
int SamplerSlot(DWORD sampler);

// The enabled flag lives beside the light so that switching a light off does not lose its
// parameters. Neither field has an initializer: a slot made by the map's operator[] starts zeroed
// and disabled, but a plain local LightSlot starts with indeterminate values.
struct LightSlot {
    D3DLIGHT9 light;
    bool enabled;
};

// One vertex stream binding. Offset and stride are in bytes, and both are set to 0 together with
// the buffer when a user-pointer draw unbinds stream 0.
struct StreamSource {
    // Null means nothing is bound. A draw whose layout reads this stream is then refused, unless
    // the caller supplies stream 0 from its own memory.
    VertexBuffer* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
};

// Everything a draw depends on. Bound objects hold an internal reference of the device.
struct DeviceState {
    // Zero is only the storage default, not the Direct3D default of each state, so a new device
    // still needs its defaults written in.
    std::array<DWORD, kRenderStateSlots> renderStates{};
    // Indexed by stage first, then by state type.
    std::array<std::array<DWORD, kStageStateSlots>, kStageCount> stageStates{};
    // Indexed by the slot that SamplerSlot gives, not by the API's sampler number: D3DDMAPSAMPLER
    // is 256 and would run far past the 21 slots.
    std::array<std::array<DWORD, kSamplerStateSlots>, kSamplerCount> samplerStates{};
    // Uses the same slots as samplerStates, so one SamplerSlot result addresses both the texture
    // and its sampler settings.
    std::array<Texture*, kSamplerCount> textures{};
    // At 64 bytes a matrix this array alone takes 32 KB, so pass DeviceState by reference. A copy
    // would also duplicate the bound pointers without adding references for them.
    std::array<D3DMATRIX, kTransformSlots> transforms{};
    // A map, because a light index may be any DWORD. An application that uses lights 0 and 100000
    // costs two entries.
    std::map<DWORD, LightSlot> lights;
    D3DMATERIAL9 material{};
    std::array<std::array<float, 4>, D3DMAXUSERCLIPPLANES> clipPlanes{};
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    std::array<StreamSource, kStreamCount> streams{};
    IndexBuffer* indices = nullptr;
    // Describes the vertex layout only while declaration is null; 0 with no declaration means
    // there is no layout, and draws are refused.
    DWORD fvf = 0;
    // Takes precedence over fvf wherever the vertex size or the set of streams is worked out.
    VertexDeclaration* declaration = nullptr;
    std::array<Surface*, kMaxRenderTargets> renderTargets{};
    // May be null. Drawing works without it, but a Clear that asks for depth or stencil then
    // fails.
    Surface* depthStencil = nullptr;
    bool softwareVertexProcessing = false;
};

// Whether a render, texture-stage or sampler state number is one the device knows.
bool IsRenderState(DWORD state);
bool IsStageState(DWORD type);
bool IsSamplerState(DWORD type);

// Implements the COM interface over a Backend. The class is final and its destructor private, so
// code outside it can neither derive from it nor delete a device directly.
class Device final : public com::Object<IDirect3DDevice9> {
public:
    // Creates a device after CreateDevice validated the request; params are the resolved ones.
    Device(Direct3D* direct3D, const AdapterConfig& adapter, UINT adapterIndex, D3DDEVTYPE type,
           HWND focusWindow, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& params);

    // IDirect3DDevice9
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
    UINT STDMETHODCALLTYPE GetAvailableTextureMem() override;
    HRESULT STDMETHODCALLTYPE EvictManagedResources() override;
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
    HRESULT STDMETHODCALLTYPE GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT STDMETHODCALLTYPE Present(const RECT* pSourceRect, const RECT* pDestRect,
                                      HWND hDestWindowOverride, const void* pDirtyRegion) override;
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                            IDirect3DSurface9** ppBackBuffer) override;
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture,
                                            HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                                 IDirect3DVertexBuffer9** ppVertexBuffer,
                                                 HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                                IDirect3DIndexBuffer9** ppIndexBuffer,
                                                HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                                                 D3DMULTISAMPLE_TYPE MultiSample, DWORD MultisampleQuality,
                                                 BOOL Lockable, IDirect3DSurface9** ppSurface,
                                                 HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                        D3DMULTISAMPLE_TYPE MultiSample,
                                                        DWORD MultisampleQuality, BOOL Discard,
                                                        IDirect3DSurface9** ppSurface,
                                                        HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                            IDirect3DSurface9* pDestinationSurface,
                                            const POINT* pDestPoint) override;
    HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture9* pSourceTexture,
                                            IDirect3DBaseTexture9* pDestinationTexture) override;
    HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                                  IDirect3DSurface9* pDestSurface) override;
    HRESULT STDMETHODCALLTYPE StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                          IDirect3DSurface9* pDestSurface, const RECT* pDestRect,
                                          D3DTEXTUREFILTERTYPE Filter) override;
    HRESULT STDMETHODCALLTYPE ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect,
                                        D3DCOLOR color) override;
    HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                          D3DPOOL Pool, IDirect3DSurface9** ppSurface,
                                                          HANDLE* pSharedHandle) override;
    // Clearing a target fills every bound slot that has a colour format, so a surface left in
    // slots 1 to 3 is cleared along with slot 0.
    HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD RenderTargetIndex,
                                              IDirect3DSurface9* pRenderTarget) override;
    HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD RenderTargetIndex,
                                              IDirect3DSurface9** ppRenderTarget) override;
    HRESULT STDMETHODCALLTYPE SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
    HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;
    // Scenes do not nest. A second BeginScene before EndScene fails and leaves the first scene
    // open.
    HRESULT STDMETHODCALLTYPE BeginScene() override;
    HRESULT STDMETHODCALLTYPE EndScene() override;
    // Does not need an open scene, unlike the draw calls.
    HRESULT STDMETHODCALLTYPE Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                                    DWORD Stencil) override;
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL9* pMaterial) override;
    HRESULT STDMETHODCALLTYPE SetLight(DWORD Index, const D3DLIGHT9* pLight) override;
    HRESULT STDMETHODCALLTYPE GetLight(DWORD Index, D3DLIGHT9* pLight) override;
    HRESULT STDMETHODCALLTYPE LightEnable(DWORD Index, BOOL Enable) override;
    HRESULT STDMETHODCALLTYPE GetLightEnable(DWORD Index, BOOL* pEnable) override;
    HRESULT STDMETHODCALLTYPE SetClipPlane(DWORD Index, const float* pPlane) override;
    HRESULT STDMETHODCALLTYPE GetClipPlane(DWORD Index, float* pPlane) override;
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                   DWORD* pValue) override;
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                   DWORD Value) override;
    HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type,
                                              DWORD* pValue) override;
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT STDMETHODCALLTYPE ValidateDevice(DWORD* pNumPasses) override;
    HRESULT STDMETHODCALLTYPE SetScissorRect(const RECT* pRect) override;
    HRESULT STDMETHODCALLTYPE GetScissorRect(RECT* pRect) override;
    // This setting is part of DeviceState, so the back end receives it with each draw.
    HRESULT STDMETHODCALLTYPE SetSoftwareVertexProcessing(BOOL bSoftware) override;
    BOOL STDMETHODCALLTYPE GetSoftwareVertexProcessing() override;
    // Counts primitives, not vertices. The vertex range checked against the streams is derived
    // from the type: 4 triangles as a list read 12 vertices, as a strip 6.
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                                            UINT PrimitiveCount) override;
    // MinVertexIndex and NumVertices are a promise about the indices, and it is enforced: one
    // index outside that range rejects the whole call.
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex,
                                                   UINT MinVertexIndex, UINT NumVertices, UINT startIndex,
                                                   UINT primCount) override;
    // Vertices come from the caller's memory as stream 0. Other streams named by the layout are
    // still read from their bound buffers.
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                              const void* pVertexStreamZeroData,
                                              UINT VertexStreamZeroStride) override;
    // A call that passes its checks clears the stream 0 and index buffer bindings, so set both
    // again before the next draw from buffers.
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                                     UINT NumVertices, UINT PrimitiveCount,
                                                     const void* pIndexData, D3DFORMAT IndexDataFormat,
                                                     const void* pVertexStreamZeroData,
                                                     UINT VertexStreamZeroStride) override;
    HRESULT STDMETHODCALLTYPE CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                                      IDirect3DVertexDeclaration9** ppDecl) override;
    // The declaration decides which streams a draw must have bound, and how large a stride each
    // one needs.
    HRESULT STDMETHODCALLTYPE SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
    HRESULT STDMETHODCALLTYPE GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;
    // A layout given by FVF reads stream 0 alone, so other bound streams take no part in checking
    // the draw.
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD FVF) override;
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD* pFVF) override;
    HRESULT STDMETHODCALLTYPE SetVertexShader(IDirect3DVertexShader9* pShader) override;
    HRESULT STDMETHODCALLTYPE GetVertexShader(IDirect3DVertexShader9** ppShader) override;
    // The stride is compared with the layout when drawing, since the layout may change after the
    // buffer is bound.
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                              UINT OffsetInBytes, UINT Stride) override;
    HRESULT STDMETHODCALLTYPE GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData,
                                              UINT* pOffsetInBytes, UINT* pStride) override;
    HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;
    HRESULT STDMETHODCALLTYPE SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT STDMETHODCALLTYPE GetPixelShader(IDirect3DPixelShader9** ppShader) override;

    // --- Layer-internal
    const DeviceState& state() const { return state_; }
    // Returns a reference to the stored caps. Draw checks take their MaxPrimitiveCount limit from
    // this same structure.
    const D3DCAPS9& caps() const { return caps_; }
    const D3DPRESENT_PARAMETERS& presentParameters() const { return params_; }
    // Requires backend_ to be set, because it is dereferenced here.
    Backend& backend() { return *backend_; }
    // Lets other parts of the layer join the device's lock. It is the mutex the entry points take,
    // so holding it keeps scenes, clears and draws on other threads out.
    std::recursive_mutex& mutex() { return mutex_; }
    bool inScene() const { return inScene_; }

    // Children are kept as plain pointers in a set, so the device does not keep them alive and a
    // child listed twice takes one entry. Each must be unregistered before it is destroyed, or the
    // set would hold a dangling pointer.
    void Register(DeviceChild* child);
    void Unregister(DeviceChild* child);

    CooperativeLevel cooperativeLevel() const { return level_; }
    // Any level other than Ok makes Clear and the draw calls skip the back end while still
    // returning success for valid arguments.
    void SetCooperativeLevel(CooperativeLevel level) { level_ = level; }
    DWORD validateCalls() const { return validateCalls_; }

    // Returns a copy, so the caller can walk the entries while the device goes on recording.
    std::vector<LoggedCall> CallLogCopy();
    void ClearCallLog();

private:
    // Destroying the members frees no bound object, back buffer or FVF declaration, since those
    // are plain pointers. Their references have to be given up explicitly, while backend_ still
    // exists.
    ~Device() override;

    // Argument recording; cheap when the call log is off.
    void Record(const char* method, std::initializer_list<LoggedArg> args);
    bool logging() const;

    HRESULT CreateSwapChain();
    void DestroySwapChain();
    void SetDefaultStates();
    void UnbindAll();
    // Takes the parameters by reference to fill them in, so pass a copy when the caller's values
    // must survive.
    HRESULT ResolvePresentParameters(D3DPRESENT_PARAMETERS& params) const;
    void CopyToWindow(const RECT* source, const RECT* dest, HWND window);
    void ResetViewportAndScissor();

    // Swaps a bound object and its internal reference. The new object is referenced and stored
    // before the old one is released, so anything the release sets off finds the slot already
    // holding its new value. Rebinding the same object changes no counts, and null unbinds. A
    // literal nullptr gives the compiler no T to deduce, so such calls name it, as in
    // Bind<VertexBuffer>(slot, nullptr).
    template <class T> void Bind(T*& slot, T* value) {
        if (slot == value) return;
        if (value) value->AddRefInternal();
        T* old = slot;
        slot = value;
        if (old) old->ReleaseInternal();
    }
    void BindSurface(Surface*& slot, Surface* value);

    // Hands back through indexCount how many vertices or indices the primitives use. The value
    // means something only when the result is a success.
    HRESULT CheckDrawCommon(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT& indexCount) const;
    // Checks a vertex range against each stream the layout reads. userStride counts only when
    // userStream is true, and then it stands in for the binding of stream 0.
    HRESULT CheckStreams(UINT firstVertex, UINT vertexCount, bool userStream, UINT userStride) const;
    // Gives the bytes the current layout reads per vertex from one stream, which is the smallest
    // stride accepted for it.
    UINT VertexSizeForStream(UINT stream) const;
    HRESULT ClearTargets(const ClearCall& call);
    // levels is a reference, so the check can hand back a different level count from the one
    // requested.
    HRESULT CheckTextureRequest(UINT width, UINT height, UINT& levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool) const;
    // Takes the list as an argument so that the texture, render target and depth lists can share
    // one test.
    bool FormatAllowed(const std::vector<D3DFORMAT>& list, D3DFORMAT format) const;
    // A render target or depth-stencil surface (by usage) of the default pool, once the
    // multisampling asked for is one the device offers.
    HRESULT NewTargetSurface(DWORD usage, UINT width, UINT height, D3DFORMAT format,
                             D3DMULTISAMPLE_TYPE multiSample, DWORD quality, bool lockable,
                             IDirect3DSurface9** out);

    // Recursive, so an entry point that already holds it may call another one on the same thread
    // without deadlock.
    std::recursive_mutex mutex_;
    Direct3D* direct3D_;
    UINT adapter_;
    D3DDEVTYPE type_;
    HWND focusWindow_;
    DWORD behaviorFlags_;
    D3DCAPS9 caps_;
    D3DDISPLAYMODE displayMode_;
    UINT availableTextureMem_;
    std::vector<D3DFORMAT> textureFormats_, renderTargetFormats_, depthFormats_;
    std::vector<MultiSampleSupport> multiSample_;
    D3DPRESENT_PARAMETERS params_;
    // Declared before state_ and the containers below, so on destruction it outlives them.
    std::unique_ptr<Backend> backend_;

    DeviceState state_;
    // Plain pointers: clearing the vector releases nothing, so references have to be dropped
    // first.
    std::vector<Surface*> backBuffers_;
    Surface* autoDepthStencil_ = nullptr;
    std::unordered_set<DeviceChild*> children_;
    // Keyed by FVF code, so asking repeatedly for the same FVF can return one declaration object
    // instead of a new one each time.
    std::map<DWORD, VertexDeclaration*> fvfDeclarations_; // what GetVertexDeclaration gives after SetFVF

    // Changed only on a successful BeginScene or EndScene; each draw call tests it first.
    bool inScene_ = false;
    CooperativeLevel level_ = CooperativeLevel::Ok;
    DWORD validateCalls_ = 0;
    std::vector<LoggedCall> log_;
};

// The IDirect3D9 object: a snapshot of the adapter table taken when it was created.
class Direct3D final : public com::Object<IDirect3D9> {
public:
    // Takes the table by value, which gives the object its own copy to keep. Being explicit, it
    // stops a plain vector from turning into a Direct3D object unnoticed.
    explicit Direct3D(std::vector<AdapterConfig> adapters);

    UINT STDMETHODCALLTYPE GetAdapterCount() override;
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT Adapter, DWORD Flags,
                                                   D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override;
    HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode,
                                               D3DDISPLAYMODE* pMode) override;
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat,
                                              D3DFORMAT BackBufferFormat, BOOL bWindowed) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                                DWORD Usage, D3DRESOURCETYPE RType,
                                                D3DFORMAT CheckFormat) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType,
                                                         D3DFORMAT SurfaceFormat, BOOL Windowed,
                                                         D3DMULTISAMPLE_TYPE MultiSampleType,
                                                         DWORD* pQualityLevels) override;
    HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType,
                                                     D3DFORMAT AdapterFormat, D3DFORMAT RenderTargetFormat,
                                                     D3DFORMAT DepthStencilFormat) override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
    HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT Adapter) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                           DWORD BehaviorFlags,
                                           D3DPRESENT_PARAMETERS* pPresentationParameters,
                                           IDirect3DDevice9** ppReturnedDeviceInterface) override;

    // Checks and completes presentation parameters against an adapter, as CreateDevice and Reset do:
    // sizes of 0 from the window, an unknown windowed format from the desktop, a back-buffer count
    // of 0 as 1.
    HRESULT ResolvePresentParameters(UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                                     D3DPRESENT_PARAMETERS& params) const;
    const AdapterConfig* adapter(UINT index) const;

private:
    // Private for the same reason as the device's: outside code cannot delete the object directly.
    ~Direct3D() override = default;
    bool TypeSupported(const AdapterConfig& a, D3DDEVTYPE type) const;

    std::vector<AdapterConfig> adapters_;
};

// Layer-internal registry used by policy.h's per-device controls.
void RegisterLiveDevice(Device* device);
// Must follow every RegisterLiveDevice before the device goes away, as the registry is handed a
// plain pointer and no reference.
void UnregisterLiveDevice(Device* device);
Device* AsDevice(IDirect3DDevice9* device);

} // namespace platform::d3d9
