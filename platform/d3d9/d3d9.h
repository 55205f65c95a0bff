// The Direct3D 9 interfaces that the system calls, in the platform's relative slot order.
//
// Objects live in CPU memory (see policy.h for the adapter table, capabilities and the test
// controls). Methods the system never calls are left out.
#pragma once

#include "platform/com/unknown.h"
#include "platform/d3d9/d3d9caps.h"
#include "platform/d3d9/d3d9types.h"

// {81BDCBCA-64D4-426D-AE8D-AD0147F4275C}
constexpr IID IID_IDirect3D9{0x81bdcbca, 0x64d4, 0x426d, {0xae, 0x8d, 0xad, 0x01, 0x47, 0xf4, 0x27, 0x5c}};
// {D0223B96-BF7A-43FD-92BD-A43B0D82B9EB}
constexpr IID IID_IDirect3DDevice9{
    0xd0223b96, 0xbf7a, 0x43fd, {0x92, 0xbd, 0xa4, 0x3b, 0x0d, 0x82, 0xb9, 0xeb}};
// {05EEC05D-8F7D-4362-B999-D1BAF357C704}
constexpr IID IID_IDirect3DResource9{
    0x05eec05d, 0x8f7d, 0x4362, {0xb9, 0x99, 0xd1, 0xba, 0xf3, 0x57, 0xc7, 0x04}};
// {580CA87E-1D3C-4D54-991D-B7D3E3C298CE}
constexpr IID IID_IDirect3DBaseTexture9{
    0x580ca87e, 0x1d3c, 0x4d54, {0x99, 0x1d, 0xb7, 0xd3, 0xe3, 0xc2, 0x98, 0xce}};
// {85C31227-3DE5-4F00-9B3A-F11AC38C18B5}
constexpr IID IID_IDirect3DTexture9{
    0x85c31227, 0x3de5, 0x4f00, {0x9b, 0x3a, 0xf1, 0x1a, 0xc3, 0x8c, 0x18, 0xb5}};
// {0CFBAF3A-9FF6-429A-99B3-A2796AF8B89B}
constexpr IID IID_IDirect3DSurface9{
    0x0cfbaf3a, 0x9ff6, 0x429a, {0x99, 0xb3, 0xa2, 0x79, 0x6a, 0xf8, 0xb8, 0x9b}};
// {B64BB1B5-FD70-4DF6-BF91-19D0A12455E3}
constexpr IID IID_IDirect3DVertexBuffer9{
    0xb64bb1b5, 0xfd70, 0x4df6, {0xbf, 0x91, 0x19, 0xd0, 0xa1, 0x24, 0x55, 0xe3}};
// {7C9DD65E-D3F7-4529-ACEE-785830ACDE35}
constexpr IID IID_IDirect3DIndexBuffer9{
    0x7c9dd65e, 0xd3f7, 0x4529, {0xac, 0xee, 0x78, 0x58, 0x30, 0xac, 0xde, 0x35}};
// {DD13C59C-36FA-4098-A8FB-C7ED39DC8546}
constexpr IID IID_IDirect3DVertexDeclaration9{
    0xdd13c59c, 0x36fa, 0x4098, {0xa8, 0xfb, 0xc7, 0xed, 0x39, 0xdc, 0x85, 0x46}};
// {EFC5557E-6265-4613-8A94-43857889EB36}
constexpr IID IID_IDirect3DVertexShader9{
    0xefc5557e, 0x6265, 0x4613, {0x8a, 0x94, 0x43, 0x85, 0x78, 0x89, 0xeb, 0x36}};
// {6D3BDBDC-5B02-4415-B852-CE5E8BCCB289}
constexpr IID IID_IDirect3DPixelShader9{
    0x6d3bdbdc, 0x5b02, 0x4415, {0xb8, 0x52, 0xce, 0x5e, 0x8b, 0xcc, 0xb2, 0x89}};

// The interfaces refer to one another in a circle: resources name the device in GetDevice, the
// device creates resources, and textures hand out surfaces. These declarations introduce the names
// before the definitions arrive; without them GetDevice below would not compile.
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DSurface9;

// Shared base of the textures, surfaces and buffers below. The slots of a derived interface follow
// the inherited ones, so adding, removing or moving a method here shifts the slots of those
// interfaces too, and code built against the old layout would call the wrong method.
struct IDirect3DResource9 : IUnknown {
    // Under COM rules an interface returned through an out-parameter carries a reference, so a
    // caller that asks for the device has to release it.
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) = 0;
    // The result is the previous priority, not a status code, so it must not be tested with
    // SUCCEEDED or FAILED.
    virtual DWORD STDMETHODCALLTYPE SetPriority(DWORD PriorityNew) = 0;
    virtual DWORD STDMETHODCALLTYPE GetPriority() = 0;
    virtual void STDMETHODCALLTYPE PreLoad() = 0;
    virtual D3DRESOURCETYPE STDMETHODCALLTYPE GetType() = 0;

protected:
    // Protected and non-virtual: deleting through an interface pointer does not compile, so
    // lifetime goes through Release, and the destructor takes no slot. A virtual one would push
    // the slots of derived interfaces along. The other interfaces here follow the same pattern.
    ~IDirect3DResource9() = default;
};
// The second argument repeats the direct base from the declaration above, and the third is the
// identifier defined at the top, so a change of inheritance or of the identifier's name has to be
// made here as well.
WQ5_COM_INTERFACE(IDirect3DResource9, IUnknown, IID_IDirect3DResource9);

// Lets the device bind and update textures through a common type: SetTexture and UpdateTexture
// take this one, while CreateTexture hands out the derived interface.
struct IDirect3DBaseTexture9 : IDirect3DResource9 {
    // LODNew is the index of the most detailed level that may be used: 0 allows the full-size
    // image, 1 starts at half size. The previous value comes back.
    virtual DWORD STDMETHODCALLTYPE SetLOD(DWORD LODNew) = 0;
    virtual DWORD STDMETHODCALLTYPE GetLOD() = 0;
    virtual DWORD STDMETHODCALLTYPE GetLevelCount() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) = 0;
    virtual D3DTEXTUREFILTERTYPE STDMETHODCALLTYPE GetAutoGenFilterType() = 0;
    virtual void STDMETHODCALLTYPE GenerateMipSubLevels() = 0;

protected:
    ~IDirect3DBaseTexture9() = default;
};
WQ5_COM_INTERFACE(IDirect3DBaseTexture9, IDirect3DResource9, IID_IDirect3DBaseTexture9);

struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
    // Level 0 is the largest, and width and height halve from level to level but stop at 1: a
    // 256x64 texture has 128x32 at level 1 and 1x1 at level 8.
    virtual HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
    // The surface is a view of one level, not a copy of it, and comes with a reference that the
    // caller releases.
    virtual HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) = 0;
    // Rows in the locked memory are Pitch bytes apart, which can be more than the width times the
    // pixel size, so a copy has to step by Pitch. UnlockRect must name the same level.
    virtual HRESULT STDMETHODCALLTYPE LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                               DWORD Flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRect(UINT Level) = 0;
    // Marks an area as changed, so that a later UpdateTexture from this texture includes it.
    virtual HRESULT STDMETHODCALLTYPE AddDirtyRect(const RECT* pDirtyRect) = 0;

protected:
    ~IDirect3DTexture9() = default;
};
WQ5_COM_INTERFACE(IDirect3DTexture9, IDirect3DBaseTexture9, IID_IDirect3DTexture9);

struct IDirect3DSurface9 : IDirect3DResource9 {
    // The caller picks the interface by riid, which is why the result is untyped: a texture level,
    // for example, can be asked for the texture that owns it.
    virtual HRESULT STDMETHODCALLTYPE GetContainer(REFIID riid, void** ppContainer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* pDesc) = 0;
    // A surface is already a single level, so there is no level argument as in the texture's
    // LockRect. For back buffers the device decides at creation whether they are lockable, from
    // D3DPRESENTFLAG_LOCKABLE_BACKBUFFER.
    virtual HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                               DWORD Flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRect() = 0;

protected:
    ~IDirect3DSurface9() = default;
};
WQ5_COM_INTERFACE(IDirect3DSurface9, IDirect3DResource9, IID_IDirect3DSurface9);

struct IDirect3DVertexBuffer9 : IDirect3DResource9 {
    // Offset and size are in bytes, not vertices: with a stride of 32, vertices 10 to 19 are
    // offset 320 and size 320. Passing 0 for both locks the whole buffer.
    virtual HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData,
                                           DWORD Flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;

protected:
    ~IDirect3DVertexBuffer9() = default;
};
WQ5_COM_INTERFACE(IDirect3DVertexBuffer9, IDirect3DResource9, IID_IDirect3DVertexBuffer9);

struct IDirect3DIndexBuffer9 : IDirect3DResource9 {
    // Also in bytes: with 16-bit indices, index 100 starts at offset 200, with 32-bit ones at 400.
    virtual HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData,
                                           DWORD Flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;

protected:
    ~IDirect3DIndexBuffer9() = default;
};
WQ5_COM_INTERFACE(IDirect3DIndexBuffer9, IDirect3DResource9, IID_IDirect3DIndexBuffer9);

struct IDirect3DVertexDeclaration9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) = 0;
    // pNumElements counts the terminating D3DDECL_END entry; a null pElement asks for the count.
    virtual HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) = 0;

protected:
    ~IDirect3DVertexDeclaration9() = default;
};
WQ5_COM_INTERFACE(IDirect3DVertexDeclaration9, IUnknown, IID_IDirect3DVertexDeclaration9);

// Shaders are never created here; the interfaces exist so that the system can bind null.
struct IDirect3DVertexShader9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) = 0;

protected:
    ~IDirect3DVertexShader9() = default;
};
WQ5_COM_INTERFACE(IDirect3DVertexShader9, IUnknown, IID_IDirect3DVertexShader9);
struct IDirect3DPixelShader9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) = 0;

protected:
    ~IDirect3DPixelShader9() = default;
};
WQ5_COM_INTERFACE(IDirect3DPixelShader9, IUnknown, IID_IDirect3DPixelShader9);

// Holds the drawing state and creates the resources. Declaration order is slot order, so the
// methods must not be regrouped by topic or sorted; some pairs have the setter first and others
// the getter.
struct IDirect3DDevice9 : IUnknown {
    // Drives recovery: D3DERR_DEVICELOST means wait, D3DERR_DEVICENOTRESET means that Reset may be
    // tried, and D3D_OK means that drawing can go on.
    virtual HRESULT STDMETHODCALLTYPE TestCooperativeLevel() = 0;
    // Returns bytes, not a status code. The device rounds the figure to whole megabytes, so it is
    // too coarse for tracking small allocations.
    virtual UINT STDMETHODCALLTYPE GetAvailableTextureMem() = 0;
    virtual HRESULT STDMETHODCALLTYPE EvictManagedResources() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** ppD3D9) = 0;
    // Can differ from what IDirect3D9::GetDeviceCaps reports for the adapter, because a device
    // created with software vertex processing drops D3DDEVCAPS_HWTRANSFORMANDLIGHT from its own
    // set.
    virtual HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* pCaps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) = 0;
    // The structure is both input and output: on success the resolved values are written back to
    // it. Bindings are dropped and states return to their defaults, so callers have to set both
    // again afterwards.
    virtual HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
    // Source and destination rectangles are accepted for windowed devices. A null override window
    // falls back to hDeviceWindow from the presentation parameters.
    virtual HRESULT STDMETHODCALLTYPE Present(const RECT* pSourceRect, const RECT* pDestRect,
                                              HWND hDestWindowOverride, const void* pDirtyRegion) = 0;
    // The surface comes back with a reference. It has to be released before Reset, since a held
    // swap-chain surface makes Reset fail.
    virtual HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT iSwapChain, UINT iBackBuffer,
                                                    D3DBACKBUFFER_TYPE Type,
                                                    IDirect3DSurface9** ppBackBuffer) = 0;
    // Levels of 0 asks for the full mip chain down to 1x1: a 256x64 texture then gets 9 levels,
    // 256 down to 1.
    virtual HRESULT STDMETHODCALLTYPE CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage,
                                                    D3DFORMAT Format, D3DPOOL Pool,
                                                    IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) = 0;
    // Length is in bytes. FVF is 0 when the vertex layout comes from a declaration instead of a
    // format code.
    virtual HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                                         IDirect3DVertexBuffer9** ppVertexBuffer,
                                                         HANDLE* pSharedHandle) = 0;
    // Length is in bytes and Format sets the index width, so 300 indices need 600 bytes as
    // D3DFMT_INDEX16 and 1200 as D3DFMT_INDEX32.
    virtual HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format,
                                                        D3DPOOL Pool, IDirect3DIndexBuffer9** ppIndexBuffer,
                                                        HANDLE* pSharedHandle) = 0;
    // There is no pool argument because render targets live in the default pool. They therefore
    // have to be released before Reset, as do surfaces from CreateDepthStencilSurface.
    virtual HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                                                         D3DMULTISAMPLE_TYPE MultiSample,
                                                         DWORD MultisampleQuality, BOOL Lockable,
                                                         IDirect3DSurface9** ppSurface,
                                                         HANDLE* pSharedHandle) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                                D3DMULTISAMPLE_TYPE MultiSample,
                                                                DWORD MultisampleQuality, BOOL Discard,
                                                                IDirect3DSurface9** ppSurface,
                                                                HANDLE* pSharedHandle) = 0;
    // Uploads without scaling or format conversion, from a system-memory surface to one in the
    // default pool.
    virtual HRESULT STDMETHODCALLTYPE UpdateSurface(IDirect3DSurface9* pSourceSurface,
                                                    const RECT* pSourceRect,
                                                    IDirect3DSurface9* pDestinationSurface,
                                                    const POINT* pDestPoint) = 0;
    // The whole-texture form of UpdateSurface: it copies the areas marked dirty in a system-memory
    // texture to its counterpart in the default pool.
    virtual HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture9* pSourceTexture,
                                                    IDirect3DBaseTexture9* pDestinationTexture) = 0;
    // The read-back direction: the destination is a system-memory surface with the size and format
    // of the target. It has to wait for pending drawing, which makes it costly inside a frame.
    virtual HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                                          IDirect3DSurface9* pDestSurface) = 0;
    // Copies between default-pool surfaces; Filter matters when the two rectangles differ in size
    // and the image is scaled.
    virtual HRESULT STDMETHODCALLTYPE StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                                  IDirect3DSurface9* pDestSurface, const RECT* pDestRect,
                                                  D3DTEXTUREFILTERTYPE Filter) = 0;
    virtual HRESULT STDMETHODCALLTYPE ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect,
                                                D3DCOLOR color) = 0;
    // With D3DPOOL_SYSTEMMEM this makes the kind of surface that GetRenderTargetData writes to and
    // UpdateSurface reads from.
    virtual HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                                  D3DPOOL Pool, IDirect3DSurface9** ppSurface,
                                                                  HANDLE* pSharedHandle) = 0;
    // Setting target 0 also resets the viewport to the whole new target, so SetViewport has to
    // come after this call, not before it.
    virtual HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD RenderTargetIndex,
                                                      IDirect3DSurface9* pRenderTarget) = 0;
    // Adds a reference. Code that saves a target and restores it later must release the saved
    // pointer once it has been set again.
    virtual HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD RenderTargetIndex,
                                                      IDirect3DSurface9** ppRenderTarget) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) = 0;
    // Drawing goes between BeginScene and EndScene, and scenes do not nest. A successful Reset
    // ends an open scene.
    virtual HRESULT STDMETHODCALLTYPE BeginScene() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndScene() = 0;
    // Count and pRects go together: 0 with null clears the whole viewport, not the whole target
    // when the viewport is smaller.
    virtual HRESULT STDMETHODCALLTYPE Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color,
                                            float Z, DWORD Stencil) = 0;
    // Matrices use the row-vector convention: translation sits in the fourth row, and world, view
    // and projection are multiplied in that order.
    virtual HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL9* pMaterial) = 0;
    // Describes a light but does not switch it on; LightEnable does that separately for the same
    // index.
    virtual HRESULT STDMETHODCALLTYPE SetLight(DWORD Index, const D3DLIGHT9* pLight) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLight(DWORD Index, D3DLIGHT9* pLight) = 0;
    virtual HRESULT STDMETHODCALLTYPE LightEnable(DWORD Index, BOOL Enable) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLightEnable(DWORD Index, BOOL* pEnable) = 0;
    // pPlane points to four floats a, b, c, d, and points with ax + by + cz + d >= 0 are kept: 0,
    // 0, 1, -5 keeps z from 5 upwards. The plane takes effect once it is enabled through a render
    // state.
    virtual HRESULT STDMETHODCALLTYPE SetClipPlane(DWORD Index, const float* pPlane) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClipPlane(DWORD Index, float* pPlane) = 0;
    // Value is a raw DWORD, so states that take a float expect its bit pattern: 1.0f is passed as
    // 0x3F800000, not converted to 1.
    virtual HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
    // From here to the sampler states the getter precedes the setter, the reverse of the pairs
    // above; swapping them would swap the slots.
    virtual HRESULT STDMETHODCALLTYPE GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                           DWORD* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                           DWORD Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type,
                                                      DWORD* pValue) = 0;
    // Filtering and addressing are set here per sampler, apart from the colour and alpha blending
    // of SetTextureStageState.
    virtual HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type,
                                                      DWORD Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE ValidateDevice(DWORD* pNumPasses) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetScissorRect(const RECT* pRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScissorRect(RECT* pRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSoftwareVertexProcessing(BOOL bSoftware) = 0;
    virtual BOOL STDMETHODCALLTYPE GetSoftwareVertexProcessing() = 0;
    // PrimitiveCount counts primitives, not vertices: 10 triangles read 30 vertices as a list but
    // 12 as a strip.
    virtual HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                                                    UINT PrimitiveCount) = 0;
    // BaseVertexIndex is added to the indices before a vertex is fetched: index 5 with a base of
    // 100 reads vertex 105. MinVertexIndex and NumVertices describe the range before that
    // addition.
    virtual HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType,
                                                           INT BaseVertexIndex, UINT MinVertexIndex,
                                                           UINT NumVertices, UINT startIndex,
                                                           UINT primCount) = 0;
    // Reads vertices straight from the caller's memory. Stream 0 is left unset afterwards, so a
    // following DrawPrimitive needs a new SetStreamSource.
    virtual HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                                      const void* pVertexStreamZeroData,
                                                      UINT VertexStreamZeroStride) = 0;
    // Like DrawPrimitiveUP, but it takes the indices from the caller as well and leaves the index
    // buffer unset too, so SetIndices has to be repeated.
    virtual HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType,
                                                             UINT MinVertexIndex, UINT NumVertices,
                                                             UINT PrimitiveCount, const void* pIndexData,
                                                             D3DFORMAT IndexDataFormat,
                                                             const void* pVertexStreamZeroData,
                                                             UINT VertexStreamZeroStride) = 0;
    // The element array has no length argument; its end is marked by D3DDECL_END, and without that
    // entry the read runs past the array.
    virtual HRESULT STDMETHODCALLTYPE CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                                              IDirect3DVertexDeclaration9** ppDecl) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) = 0;
    // A format code and a vertex declaration both define the vertex layout, so the later of SetFVF
    // and SetVertexDeclaration takes effect.
    virtual HRESULT STDMETHODCALLTYPE SetFVF(DWORD FVF) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFVF(DWORD* pFVF) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVertexShader(IDirect3DVertexShader9** ppShader) = 0;
    // Vertex i starts at OffsetInBytes + i * Stride: with offset 64 and stride 32, vertex 3 is at
    // byte 160.
    virtual HRESULT STDMETHODCALLTYPE SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                                      UINT OffsetInBytes, UINT Stride) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreamSource(UINT StreamNumber,
                                                      IDirect3DVertexBuffer9** ppStreamData,
                                                      UINT* pOffsetInBytes, UINT* pStride) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer9** ppIndexData) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPixelShader(IDirect3DPixelShader9** ppShader) = 0;

protected:
    ~IDirect3DDevice9() = default;
};
WQ5_COM_INTERFACE(IDirect3DDevice9, IUnknown, IID_IDirect3DDevice9);

// The starting point, obtained from Direct3DCreate9: callers query adapters and formats here, then
// create a device with values that passed. A device keeps a reference to this object for as long
// as it lives.
struct IDirect3D9 : IUnknown {
    virtual UINT STDMETHODCALLTYPE GetAdapterCount() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT Adapter, DWORD Flags,
                                                           D3DADAPTER_IDENTIFIER9* pIdentifier) = 0;
    virtual UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) = 0;
    // Mode runs from 0 to GetAdapterModeCount - 1 for the same adapter and format; a count taken
    // for another format does not apply.
    virtual HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode,
                                                       D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) = 0;
    // Tests a display and back-buffer format pair. The answer depends on bWindowed, so a pair
    // accepted for a window has to be tested again for full screen.
    virtual HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType,
                                                      D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                                                      BOOL bWindowed) = 0;
    // Usage and RType are part of the question: a format that works for a plain texture may be
    // refused as a render target.
    virtual HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType,
                                                        D3DFORMAT AdapterFormat, DWORD Usage,
                                                        D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) = 0;
    // Colour and depth formats need separate queries, because both surfaces must use the same
    // sample type when they are bound together.
    virtual HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType,
                                                                 D3DFORMAT SurfaceFormat, BOOL Windowed,
                                                                 D3DMULTISAMPLE_TYPE MultiSampleType,
                                                                 DWORD* pQualityLevels) = 0;
    // Passing CheckDeviceFormat is not enough for a depth format; it must also work together with
    // the chosen render target format, which is tested here.
    virtual HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType,
                                                             D3DFORMAT AdapterFormat,
                                                             D3DFORMAT RenderTargetFormat,
                                                             D3DFORMAT DepthStencilFormat) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) = 0;
    virtual HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT Adapter) = 0;
    // The presentation parameters are in and out, as in Reset, and the returned device comes with
    // a reference for the caller.
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                                   DWORD BehaviorFlags,
                                                   D3DPRESENT_PARAMETERS* pPresentationParameters,
                                                   IDirect3DDevice9** ppReturnedDeviceInterface) = 0;

protected:
    ~IDirect3D9() = default;
};
WQ5_COM_INTERFACE(IDirect3D9, IUnknown, IID_IDirect3D9);

using LPDIRECT3D9 = IDirect3D9*;
using LPDIRECT3DDEVICE9 = IDirect3DDevice9*;
using LPDIRECT3DRESOURCE9 = IDirect3DResource9*;
using LPDIRECT3DBASETEXTURE9 = IDirect3DBaseTexture9*;
using LPDIRECT3DTEXTURE9 = IDirect3DTexture9*;
using LPDIRECT3DSURFACE9 = IDirect3DSurface9*;
using LPDIRECT3DVERTEXBUFFER9 = IDirect3DVertexBuffer9*;
using LPDIRECT3DINDEXBUFFER9 = IDirect3DIndexBuffer9*;
using LPDIRECT3DVERTEXDECLARATION9 = IDirect3DVertexDeclaration9*;

// Creates the Direct3D object; null when the SDK version does not match or when the test
// controls say that Direct3D is not installed. The engine reaches it through the module layer
// ("d3d9.dll", "Direct3DCreate9"); this is the function that the registration points to.
IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion);
