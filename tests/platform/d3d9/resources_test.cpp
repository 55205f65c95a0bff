/*
 * Exercises the resources of a Direct3D 9 device: textures, surfaces, vertex and index buffers and
 * vertex declarations. Most tests use the device from the shared fixture, create a resource, and
 * check the returned codes, the memory seen through locks and the reference counts; the lifetime
 * test makes its own device so that it can watch it go. Com holders release what they own at the
 * end of a scope or when out() is called again, and several counts below depend on that. Many
 * checks are pairs in which one property changes and the call goes from accepted to refused.
 */
#include "device_fixture.h"

#include <cstring>
#include <vector>

using namespace platform::d3d9;

using D3d9Resources = DeviceTest;

TEST_F(D3d9Resources, TexturesHaveTheirMipChainAndPitches) {
    Com<IDirect3DTexture9> texture;
    // A level count of 0 asks for the full chain. 64 x 16 needs seven levels, since 64 halves six
    // times to reach 1, while the height stops at 1 from level 4 on.
    ASSERT_EQ(device_->CreateTexture(64, 16, 0, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, texture.out(), nullptr),
              D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 7u);
    const UINT widths[] = {64, 32, 16, 8, 4, 2, 1}, heights[] = {16, 8, 4, 2, 1, 1, 1};
    for (UINT i = 0; i < 7; ++i) {
        D3DSURFACE_DESC d{};
        ASSERT_EQ(texture->GetLevelDesc(i, &d), D3D_OK);
        EXPECT_EQ(d.Width, widths[i]);
        EXPECT_EQ(d.Height, heights[i]);
        EXPECT_EQ(d.Format, D3DFMT_R8G8B8);
        EXPECT_EQ(d.Pool, D3DPOOL_MANAGED);
    }
    D3DSURFACE_DESC d{};
    EXPECT_EQ(texture->GetLevelDesc(7, &d), D3DERR_INVALIDCALL);

    // Rows are padded to the pitch alignment: 3 bytes x 2 pixels at level 5 give 8 bytes.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(5, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 8);
    // A level takes one lock at a time, and each successful lock is matched by exactly one unlock;
    // the second UnlockRect below fails for the same reason.
    EXPECT_EQ(texture->LockRect(5, &locked, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    ASSERT_EQ(texture->UnlockRect(5), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(5), D3DERR_INVALIDCALL);

    // A rectangle lock points at its top-left pixel.
    D3DLOCKED_RECT whole{}, part{};
    // The pointer is kept past the unlock only to measure a distance. That works because the
    // level's memory stays in place between locks.
    texture->LockRect(0, &whole, nullptr, D3DLOCK_READONLY);
    texture->UnlockRect(0);
    const RECT r{3, 2, 10, 9};
    ASSERT_EQ(texture->LockRect(0, &part, &r, 0), D3D_OK);
    // Two rows down and three pixels of 3 bytes across: with a pitch of 64 * 3 = 192 the distance
    // is 2 * 192 + 9 = 393 bytes.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), 2 * whole.Pitch + 3 * 3);
    texture->UnlockRect(0);
    // The three rectangles reach past the right edge (65 of 64), have no width, and start left of
    // the surface.
    for (RECT bad : {RECT{0, 0, 65, 1}, RECT{4, 4, 4, 8}, RECT{-1, 0, 2, 2}})
        EXPECT_EQ(texture->LockRect(0, &part, &bad, 0), D3DERR_INVALIDCALL);

    // The alignment is set before the texture is created. Five pixels of 4 bytes take 20 bytes,
    // rounded up to 64.
    SetPitchAlignment(64);
    Com<IDirect3DTexture9> padded;
    ASSERT_EQ(device_->CreateTexture(5, 5, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, padded.out(), nullptr),
              D3D_OK);
    ASSERT_EQ(padded->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 64);
    padded->UnlockRect(0);
}

TEST_F(D3d9Resources, TextureCreationRules) {
    Com<IDirect3DTexture9> t;
    // Apart from the accepted rows, each case names the rule it breaks. "Too many levels" asks for
    // 5 where an 8 x 8 texture has 4: 8, 4, 2 and 1.
    struct Case {
        const char* what;
        UINT w, h, levels;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
        HRESULT result;
    } cases[] = {
        {"too many levels", 8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"zero size", 0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"larger than the caps", 8193, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"render target outside the default pool", 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
         D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"dynamic managed", 8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"DXT not a multiple of 4", 6, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"depth texture without depth usage", 8, 8, 1, 0, D3DFMT_D24S8, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
        {"render target in a paletted format", 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_P8, D3DPOOL_DEFAULT,
         D3DERR_INVALIDCALL},
        {"paletted", 8, 8, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, D3D_OK},
        {"bump map", 8, 8, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, D3D_OK},
        {"render target", 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3D_OK},
        {"non power of two", 100, 30, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, D3D_OK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device_->CreateTexture(c.w, c.h, c.levels, c.usage, c.format, c.pool, t.out(), nullptr),
                  c.result)
            << c.what;
        // A refused call must leave the holder empty, not still holding the texture from the case
        // before.
        EXPECT_EQ(t.get() != nullptr, c.result == D3D_OK) << c.what;
    }
    ASSERT_EQ(device_->CreateTexture(256, 256, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     t.out(), nullptr),
              D3D_OK);
    EXPECT_EQ(t->GetLevelCount(), 1u); // generated sublevels are not exposed
    EXPECT_EQ(t->GetAutoGenFilterType(), D3DTEXF_LINEAR);
    EXPECT_EQ(t->SetAutoGenFilterType(D3DTEXF_POINT), D3D_OK);
    // The filter for generated levels can be changed, but not to none.
    EXPECT_EQ(t->SetAutoGenFilterType(D3DTEXF_NONE), D3DERR_INVALIDCALL);
    t->GenerateMipSubLevels();

    // DXT locks go by whole blocks.
    ASSERT_EQ(device_->CreateTexture(16, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, t.out(), nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // DXT1 stores each 4 x 4 block in 8 bytes. Sixteen pixels are four blocks, so the pitch is the
    // size of a row of blocks: 32 bytes.
    EXPECT_EQ(locked.Pitch, 32);
    t->UnlockRect(0);
    // The first rectangle has all its edges on multiples of 4. The second starts at column 2,
    // inside a block, and is refused although its other edges fit.
    const RECT blocks{4, 4, 12, 8}, inside{2, 0, 8, 4};
    EXPECT_EQ(t->LockRect(0, &locked, &blocks, 0), D3D_OK);
    t->UnlockRect(0);
    EXPECT_EQ(t->LockRect(0, &locked, &inside, 0), D3DERR_INVALIDCALL);

    // A narrower format table or power-of-two caps refuse what the default allows.
    AdapterConfig narrow = DefaultAdapter();
    narrow.textureFormats = {D3DFMT_A8R8G8B8};
    narrow.caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
    SetAdapters({narrow});
    // A new Direct3D object is created after SetAdapters, so that its device is made under the
    // narrowed adapter.
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    D3DPRESENT_PARAMETERS pp = WindowedParams(16, 16);
    Com<IDirect3DDevice9> device;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, device.out()),
        D3D_OK);
    // Each refusal has one cause: here the size is a power of two and the format is missing; next
    // the format is listed and the width of 12 is not a power of two. The last call meets both
    // rules.
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, t.out(), nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(12, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t.out(), nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(16, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t.out(), nullptr), D3D_OK);
}

TEST_F(D3d9Resources, LockabilityFollowsPoolAndUsage) {
    D3DLOCKED_RECT locked{};
    Com<IDirect3DTexture9> t;
    // A default-pool texture can be locked only if it was created as dynamic, which the next
    // creation shows with the same size and format.
    device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, t.out(), nullptr);
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    device_->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, t.out(), nullptr);
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    t->UnlockRect(0);
    device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t.out(), nullptr);
    // The managed pool allows plain locks, as other tests here use, but D3DLOCK_DISCARD needs a
    // dynamic resource.
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);

    Com<IDirect3DSurface9> s;
    device_->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, s.out(), nullptr);
    EXPECT_EQ(s->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    // The TRUE argument asks for a lockable target; it is the sole difference from the creation
    // above.
    device_->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, s.out(), nullptr);
    EXPECT_EQ(s->LockRect(&locked, nullptr, 0), D3D_OK);
    s->UnlockRect();
    // Asking for a lockable target together with multisampling fails at creation, not later at the
    // lock.
    EXPECT_EQ(device_->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES, 0, TRUE, s.out(),
                                          nullptr),
              D3DERR_INVALIDCALL);
    device_->CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, s.out(), nullptr);
    EXPECT_EQ(s->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    // For depth surfaces the format decides: D24S8 cannot be locked, while D16_LOCKABLE can.
    device_->CreateDepthStencilSurface(8, 8, D3DFMT_D16_LOCKABLE, D3DMULTISAMPLE_NONE, 0, FALSE, s.out(),
                                       nullptr);
    EXPECT_EQ(s->LockRect(&locked, nullptr, 0), D3D_OK);
    s->UnlockRect();
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, s.out());
    EXPECT_EQ(s->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL); // no lockable back-buffer flag
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, s.out(), nullptr),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, s.out(), nullptr),
        D3D_OK);
    EXPECT_EQ(s->LockRect(&locked, nullptr, 0), D3D_OK);
    s->UnlockRect();
}

TEST_F(D3d9Resources, BuffersLockByOffsetAndSize) {
    Com<IDirect3DVertexBuffer9> vb;
    ASSERT_EQ(device_->CreateVertexBuffer(400, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2,
                                          D3DPOOL_MANAGED, vb.out(), nullptr),
              D3D_OK);
    D3DVERTEXBUFFER_DESC vd{};
    vb->GetDesc(&vd);
    EXPECT_EQ(vd.Size, 400u);
    // 0x212 is XYZ (0x002), NORMAL (0x010) and two texture coordinate sets (0x200). Such a vertex
    // takes 12 + 12 + 16 = 40 bytes, which is why a buffer of 39 bytes is refused further down.
    EXPECT_EQ(vd.FVF, 0x212u);
    EXPECT_EQ(vd.Format, D3DFMT_VERTEXDATA);
    EXPECT_EQ(vd.Pool, D3DPOOL_MANAGED);
    void* all = nullptr;
    void* part = nullptr;
    // Size 0 at offset 0 locks the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &all, 0), D3D_OK);
    ASSERT_EQ(vb->Lock(120, 40, &part, D3DLOCK_READONLY), D3D_OK); // nested locks are allowed
    EXPECT_EQ(static_cast<BYTE*>(part) - static_cast<BYTE*>(all), 120);
    vb->Unlock();
    vb->Unlock();
    // Locks are counted: two were taken and two given back, so a third unlock has nothing to
    // close.
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    // 360 + 41 = 401 runs one byte past the end of the 400.
    EXPECT_EQ(vb->Lock(360, 41, &part, 0), D3DERR_INVALIDCALL);
    // An offset beyond the end is refused even with size 0, which would otherwise mean a lock of
    // the whole buffer.
    EXPECT_EQ(vb->Lock(401, 0, &part, 0), D3DERR_INVALIDCALL);
    // A vertex buffer with an FVF holds at least one vertex.
    EXPECT_EQ(device_->CreateVertexBuffer(39, 0, 0x212, D3DPOOL_MANAGED, vb.out(), nullptr),
              D3DERR_INVALIDCALL);

    for (D3DFORMAT format : {D3DFMT_INDEX16, D3DFMT_INDEX32}) {
        Com<IDirect3DIndexBuffer9> ib;
        // The same 24 bytes hold twelve 16-bit or six 32-bit indices; the size in the description
        // is in bytes for both.
        ASSERT_EQ(device_->CreateIndexBuffer(24, 0, format, D3DPOOL_MANAGED, ib.out(), nullptr), D3D_OK);
        D3DINDEXBUFFER_DESC id{};
        ib->GetDesc(&id);
        EXPECT_EQ(id.Format, format);
        EXPECT_EQ(id.Size, 24u);
    }
    Com<IDirect3DIndexBuffer9> ib;
    EXPECT_EQ(device_->CreateIndexBuffer(24, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, ib.out(), nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(D3d9Resources, NewBuffersAndSurfacesHoldZeros) {
    // Each is made, filled and released, then made again of the same size: the memory given back
    // must not show through, small blocks (from the heap) and large ones (pages of their own).
    for (UINT size : {400u, 8u << 20}) {
        SCOPED_TRACE(size);
        // Round 0 dirties the memory at its end and the holder releases it at the closing brace.
        // Round 1 can then be given that same memory, and the comparison fails if it was not
        // cleared.
        for (int round = 0; round < 2; ++round) {
            Com<IDirect3DVertexBuffer9> vb;
            ASSERT_EQ(device_->CreateVertexBuffer(size, 0, 0, D3DPOOL_MANAGED, vb.out(), nullptr), D3D_OK);
            void* bytes = nullptr;
            ASSERT_EQ(vb->Lock(0, 0, &bytes, 0), D3D_OK);
            const std::vector<BYTE> zeros(size, 0);
            EXPECT_EQ(std::memcmp(bytes, zeros.data(), size), 0);
            std::memset(bytes, 0xA5, size);
            vb->Unlock();
        }
        // The sides are chosen to match the buffer sizes: 10 * 10 * 4 = 400 bytes and 1448 * 1448
        // * 4 = 8386816, just under 8 MB.
        const UINT side = size == 400u ? 10 : 1448; // 400 and about 8 MB of pixels
        for (int round = 0; round < 2; ++round) {
            Com<IDirect3DSurface9> surface;
            ASSERT_EQ(device_->CreateOffscreenPlainSurface(side, side, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                           surface.out(), nullptr),
                      D3D_OK);
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
            // The size is counted with the pitch, so any padding at the end of the rows must be
            // zero as well.
            const size_t bytes = static_cast<size_t>(locked.Pitch) * side;
            const std::vector<BYTE> zeros(bytes, 0);
            EXPECT_EQ(std::memcmp(locked.pBits, zeros.data(), bytes), 0);
            std::memset(locked.pBits, 0x5A, bytes);
            surface->UnlockRect();
        }
    }
}

TEST_F(D3d9Resources, ReferenceCountsAndInterfaces) {
    Com<IDirect3DTexture9> texture;
    ASSERT_EQ(device_->CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.out(), nullptr),
              D3D_OK);
    // Surface levels share the texture's count.
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    // The texture starts at 1, the level pointer brings the count to 2, and this call to 3. The
    // level has no count of its own, so its Release below returns the texture's.
    EXPECT_EQ(texture->AddRef(), 3u);
    EXPECT_EQ(texture->Release(), 2u);
    Com<IDirect3DTexture9> container;
    ASSERT_EQ(level->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(container.out())), D3D_OK);
    EXPECT_EQ(container.get(), texture.get());
    // GetContainer added a reference, which has to go before the level's Release can report 1.
    container.reset();
    EXPECT_EQ(level->Release(), 1u);

    void* p = nullptr;
    for (const IID& iid :
         {IID_IUnknown, IID_IDirect3DResource9, IID_IDirect3DBaseTexture9, IID_IDirect3DTexture9}) {
        ASSERT_EQ(texture->QueryInterface(iid, &p), S_OK);
        // A successful QueryInterface adds a reference; giving it back at once keeps the counts
        // checked later right.
        static_cast<IUnknown*>(p)->Release();
    }
    EXPECT_EQ(texture->QueryInterface(IID_IDirect3DSurface9, &p), E_NOINTERFACE);
    // The out pointer held the last interface from the loop, so this shows that a failed query
    // clears it.
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(texture->GetType(), D3DRTYPE_TEXTURE);

    // Getters add a reference; the binding keeps a released texture alive until it is unbound.
    ASSERT_EQ(device_->SetTexture(2, texture.get()), D3D_OK);
    IDirect3DBaseTexture9* got = nullptr;
    ASSERT_EQ(device_->GetTexture(2, &got), D3D_OK);
    EXPECT_EQ(got, texture.get());
    // The result is 1 for the caller's own reference: the binding keeps the texture alive but does
    // not appear in the public count.
    EXPECT_EQ(got->Release(), 1u);
    // The raw pointer serves only for an address comparison after the holder has let go.
    IDirect3DTexture9* raw = texture.get();
    // Calling out() for its side effect releases the held reference. The public count is now 0 and
    // the texture lives on through the binding.
    texture.out(); // released by the caller, still bound
    ASSERT_EQ(device_->GetTexture(2, &got), D3D_OK);
    EXPECT_EQ(got, raw);
    D3DSURFACE_DESC d{};
    EXPECT_EQ(static_cast<IDirect3DTexture9*>(got)->GetLevelDesc(0, &d), D3D_OK);
    // The count returns to 0 here without destroying anything, because stage 2 still holds the
    // texture.
    EXPECT_EQ(got->Release(), 0u);
    EXPECT_EQ(device_->SetTexture(2, nullptr), D3D_OK); // destroys it
    ASSERT_EQ(device_->GetTexture(2, &got), D3D_OK);
    EXPECT_EQ(got, nullptr);

    // System-memory textures cannot be bound.
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, texture.out(), nullptr),
              D3D_OK);
    EXPECT_EQ(device_->SetTexture(0, texture.get()), D3DERR_INVALIDCALL);
    // Stage 16 is refused even for null, so the index is checked whatever the pointer is.
    EXPECT_EQ(device_->SetTexture(16, nullptr), D3DERR_INVALIDCALL);

    // Streams and indices.
    Com<IDirect3DVertexBuffer9> vb;
    Com<IDirect3DIndexBuffer9> ib;
    device_->CreateVertexBuffer(80, 0, 0, D3DPOOL_MANAGED, vb.out(), nullptr);
    device_->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib.out(), nullptr);
    ASSERT_EQ(device_->SetStreamSource(1, vb.get(), 8, 20), D3D_OK);
    ASSERT_EQ(device_->SetIndices(ib.get()), D3D_OK);
    Com<IDirect3DVertexBuffer9> vb2;
    UINT offset = 0, stride = 0;
    // The getter returns the offset and stride along with the buffer, as they were passed for this
    // stream.
    ASSERT_EQ(device_->GetStreamSource(1, vb2.out(), &offset, &stride), D3D_OK);
    EXPECT_EQ(vb2.get(), vb.get());
    EXPECT_EQ(offset, 8u);
    EXPECT_EQ(stride, 20u);
    Com<IDirect3DIndexBuffer9> ib2;
    ASSERT_EQ(device_->GetIndices(ib2.out()), D3D_OK);
    EXPECT_EQ(ib2.get(), ib.get());
    EXPECT_EQ(device_->SetStreamSource(16, vb.get(), 0, 20), D3DERR_INVALIDCALL);
    device_->SetStreamSource(1, nullptr, 0, 0);
    device_->SetIndices(nullptr);

    // Render targets: the back buffer is target 0 and the automatic depth buffer is current.
    Com<IDirect3DSurface9> rt, back, ds;
    ASSERT_EQ(device_->GetRenderTarget(0, rt.out()), D3D_OK);
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.out());
    EXPECT_EQ(rt.get(), back.get());
    // An empty slot is reported as not found, which differs from the invalid call returned for a
    // wrong argument.
    EXPECT_EQ(device_->GetRenderTarget(1, rt.out()), D3DERR_NOTFOUND);
    // Target 0 must hold a surface, whereas the depth surface may be null, as the last lines show.
    EXPECT_EQ(device_->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->GetDepthStencilSurface(ds.out()), D3D_OK);
    EXPECT_EQ(device_->SetRenderTarget(0, ds.get()), D3DERR_INVALIDCALL); // not a render target
    EXPECT_EQ(device_->SetDepthStencilSurface(back.get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetDepthStencilSurface(nullptr), D3D_OK);
    EXPECT_EQ(device_->GetDepthStencilSurface(ds.out()), D3DERR_NOTFOUND);
}

// The test makes its own device without the fixture, so the list of live devices can be checked
// for exactly one entry and then for none.
TEST(D3d9Lifetime, ResourcesKeepTheirDeviceAlive) {
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    D3DPRESENT_PARAMETERS pp = WindowedParams(16, 16);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
        D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    device->SetTexture(0, texture);
    // The caller's reference is gone and the 1 that remains belongs to the texture, so the pointer
    // is still valid for the lines below.
    EXPECT_EQ(device->Release(), 1u); // the texture holds the device
    EXPECT_EQ(LiveDevices().size(), 1u);
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(texture->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device);
    // GetDevice added a reference; if it were kept, the device would outlive the texture.
    owner->Release();
    // The order matters here: the texture is still bound to stage 0, so releasing it drops the
    // device, whose end in turn removes the last hold on the texture.
    EXPECT_EQ(texture->Release(), 0u); // last reference: the device goes, and unbinds the texture
    EXPECT_TRUE(LiveDevices().empty());
}

TEST_F(D3d9Resources, DeclarationsAndFvf) {
    // The elements are packed without gaps: two float3 at 0 and 12, two float2 at 24 and 32. That
    // is the layout of FVF 0x212, which lets GetFVF translate it below.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                          {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0, 32, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                          D3DDECL_END()};
    Com<IDirect3DVertexDeclaration9> decl;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, decl.out()), D3D_OK);
    UINT count = 0;
    // With a null array the call reports only the size. The count includes the end marker, so four
    // elements give 5.
    ASSERT_EQ(decl->GetDeclaration(nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 5u);
    D3DVERTEXELEMENT9 back[5];
    decl->GetDeclaration(back, &count);
    // A byte comparison is enough because the elements, end marker included, must come back
    // unchanged and in order.
    EXPECT_EQ(std::memcmp(back, elements, sizeof elements), 0);

    ASSERT_EQ(device_->SetVertexDeclaration(decl.get()), D3D_OK);
    DWORD fvf = 0;
    device_->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0x212u); // the declaration has an FVF form

    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1), D3D_OK);
    Com<IDirect3DVertexDeclaration9> fromFvf;
    ASSERT_EQ(device_->GetVertexDeclaration(fromFvf.out()), D3D_OK);
    ASSERT_TRUE(fromFvf);
    fromFvf->GetDeclaration(back, &count);
    // The FVF expands to a position, one texture coordinate and the end marker. XYZRHW is four
    // floats, so the coordinate starts at byte 16.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(back[0].Usage, D3DDECLUSAGE_POSITIONT);
    EXPECT_EQ(back[1].Offset, 16u);
    EXPECT_EQ(device_->SetFVF(0x4004), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetVertexShader(nullptr), D3D_OK);
    EXPECT_EQ(device_->SetPixelShader(nullptr), D3D_OK);

    // The offset of 2 is not a multiple of 4, which vertex elements have to be aligned to.
    const D3DVERTEXELEMENT9 odd[] = {{0, 2, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    EXPECT_EQ(device_->CreateVertexDeclaration(odd, decl.out()), D3DERR_INVALIDCALL);
}

TEST_F(D3d9Resources, CopiesAndFillsWriteThePixels) {
    Com<IDirect3DSurface9> rt, sys;
    ASSERT_EQ(
        device_->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, rt.out(), nullptr),
        D3D_OK);
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, sys.out(), nullptr),
        D3D_OK);
    ASSERT_EQ(device_->ColorFill(rt.get(), nullptr, 0xFF112233), D3D_OK);
    const RECT corner{2, 2, 4, 4};
    // The fill covers columns and rows 2 and 3, and its alpha of 0x80 must be stored as given, not
    // blended.
    ASSERT_EQ(device_->ColorFill(rt.get(), &corner, 0x80FFFFFF), D3D_OK);
    EXPECT_EQ(device_->ColorFill(sys.get(), nullptr, 0), D3DERR_INVALIDCALL); // not in the default pool
    // The target was created without the lockable flag, so its pixels are read through a copy in
    // system memory of the same size and format.
    ASSERT_EQ(device_->GetRenderTargetData(rt.get(), sys.get()), D3D_OK);
    const auto pixel = [](IDirect3DSurface9* s, int x, int y) {
        D3DLOCKED_RECT l{};
        s->LockRect(&l, nullptr, D3DLOCK_READONLY);
        DWORD v;
        std::memcpy(&v, static_cast<BYTE*>(l.pBits) + y * l.Pitch + x * 4, 4);
        s->UnlockRect();
        return v;
    };
    EXPECT_EQ(pixel(sys.get(), 0, 0), 0xFF112233u);
    EXPECT_EQ(pixel(sys.get(), 3, 3), 0x80FFFFFFu);
    // This pixel is in a filled row but left of the rectangle, so it keeps the first colour.
    EXPECT_EQ(pixel(sys.get(), 1, 3), 0xFF112233u);

    // Stretching a 4 x 4 target onto 2 x 2 samples pixel centres; formats convert.
    Com<IDirect3DSurface9> small;
    ASSERT_EQ(
        device_->CreateRenderTarget(2, 2, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, TRUE, small.out(), nullptr),
        D3D_OK);
    ASSERT_EQ(device_->StretchRect(rt.get(), nullptr, small.get(), nullptr, D3DTEXF_POINT), D3D_OK);
    D3DLOCKED_RECT l{};
    small->LockRect(&l, nullptr, D3DLOCK_READONLY);
    WORD texels[2];
    // Adding one pitch selects the second row, and the 4 bytes are its two 16-bit pixels. Each
    // comes from a 2 x 2 block of a single colour, the right one from the white corner.
    std::memcpy(texels, static_cast<BYTE*>(l.pBits) + l.Pitch, 4);
    small->UnlockRect();
    // 0x11 becomes 2 in five bits, 0x22 becomes 8 in six and 0x33 becomes 6 in five: 2 << 11 | 8
    // << 5 | 6 = 0x1106.
    EXPECT_EQ(texels[0], 0x1106); // (0x11, 0x22, 0x33) in 5:6:5
    EXPECT_EQ(texels[1], 0xFFFF);
    EXPECT_EQ(device_->StretchRect(rt.get(), nullptr, sys.get(), nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);

    // System memory to the default pool, and texture to texture down the chain.
    Com<IDirect3DTexture9> src, dst;
    ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, src.out(), nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateTexture(4, 4, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, dst.out(), nullptr),
              D3D_OK);
    for (UINT level = 0; level < src->GetLevelCount(); ++level) {
        src->LockRect(level, &l, nullptr, 0);
        // Only the first row of each level is filled, with the level number plus one, so the first
        // byte is enough to tell which level was copied.
        std::memset(l.pBits, static_cast<int>(level + 1), static_cast<size_t>(l.Pitch));
        src->UnlockRect(level);
    }
    // The source has one level more than the destination; its 4 x 4 level 1 lines up with the
    // destination's level 0.
    ASSERT_EQ(device_->UpdateTexture(src.get(), dst.get()), D3D_OK);
    Com<IDirect3DSurface9> dstTop, readBack;
    dst->GetSurfaceLevel(0, dstTop.out());
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, readBack.out(), nullptr),
        D3D_OK);
    Com<IDirect3DSurface9> srcLevel;
    src->GetSurfaceLevel(1, srcLevel.out());
    const POINT at{0, 0};
    EXPECT_EQ(device_->UpdateSurface(srcLevel.get(), nullptr, readBack.get(), &at), D3D_OK);
    // UpdateSurface copies from system memory to the default pool, so a source in the default pool
    // is refused, although sizes and formats match.
    EXPECT_EQ(device_->UpdateSurface(readBack.get(), nullptr, dstTop.get(), &at), D3DERR_INVALIDCALL);
    readBack->LockRect(&l, nullptr, D3DLOCK_READONLY);
    // The byte read is the 2 that the loop wrote into level 1 of the source, carried here by
    // UpdateSurface.
    EXPECT_EQ(static_cast<BYTE*>(l.pBits)[0], 2); // level 1 of the source matches the destination's top
    readBack->UnlockRect();
    Com<IDirect3DTexture9> tooSmall;
    // At 16 x 16 this destination is larger than the source's 8 x 8 top level, so no source level
    // matches it.
    device_->CreateTexture(16, 16, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, tooSmall.out(), nullptr);
    EXPECT_EQ(device_->UpdateTexture(src.get(), tooSmall.get()), D3DERR_INVALIDCALL);
}

TEST_F(D3d9Resources, ClearWritesTargetsWithinTheViewport) {
    Com<IDirect3DSurface9> rt, ds, sys;
    device_->CreateRenderTarget(4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, rt.out(), nullptr);
    device_->CreateDepthStencilSurface(4, 4, D3DFMT_D16_LOCKABLE, D3DMULTISAMPLE_NONE, 0, FALSE, ds.out(),
                                       nullptr);
    device_->SetRenderTarget(0, rt.get());
    device_->SetDepthStencilSurface(ds.get());
    // The viewport covers columns and rows 1 and 2. It is set after the render target, because
    // changing target 0 resets the viewport to the whole surface.
    D3DVIEWPORT9 vp{1, 1, 2, 2, 0.f, 1.f};
    device_->SetViewport(&vp);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFABCDEF, 1.f, 0), D3D_OK);
    // The rectangle is clipped to the viewport, so of its pixels only (2, 2) is written.
    const D3DRECT only{2, 2, 10, 10};
    // The depth value of 0 is ignored here, since the flags name the colour target alone.
    ASSERT_EQ(device_->Clear(1, &only, D3DCLEAR_TARGET, 0xFF000001, 0.f, 0), D3D_OK);
    // A count of 1 without a rectangle array contradicts itself and is refused.
    EXPECT_EQ(device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 0.f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 0.f, 0),
              D3DERR_INVALIDCALL); // D16 has no stencil
    // Depth has to lie between 0 and 1.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 2.f, 0), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT l{};
    rt->LockRect(&l, nullptr, D3DLOCK_READONLY);
    const auto at = [&](int x, int y) {
        DWORD v;
        std::memcpy(&v, static_cast<BYTE*>(l.pBits) + y * l.Pitch + x * 4, 4);
        // The format has no alpha, so the top byte is masked off before comparing.
        return v & 0x00FFFFFF;
    };
    // Zero is what the new surface started with; the clear must not have reached this pixel or (3,
    // 3).
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(1, 1), 0xABCDEFu);
    EXPECT_EQ(at(2, 2), 0x000001u);
    EXPECT_EQ(at(3, 3), 0u);
    rt->UnlockRect();
    ds->LockRect(&l, nullptr, D3DLOCK_READONLY);
    WORD depth[4];
    // Row 1 is the first row inside the viewport; its 8 bytes are four 16-bit depths.
    std::memcpy(depth, static_cast<BYTE*>(l.pBits) + l.Pitch, 8);
    ds->UnlockRect();
    EXPECT_EQ(depth[0], 0);
    // Column 1 holds 1.0, which is 0xFFFF in 16 bits, while column 0 is outside the viewport and
    // stays 0.
    EXPECT_EQ(depth[1], 0xFFFF);

    Com<IDirect3DSurface9> back, autoDepth;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.out());
    // The back buffer returns to slot 0, so the device no longer draws to the small target that
    // this test made.
    device_->SetRenderTarget(0, back.get());
}
