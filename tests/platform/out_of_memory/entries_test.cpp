// Entries of the Direct3D, D3DX, GDI+ and DOM stand-ins that allocate, run with each of their
// allocations failing in turn: every run answers out of memory or success and gives everything
// back.
#include "platform/d3dx9/d3dx9effect.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/msxml/msxml.h"

#include "platform/com/objbase.h"
#include "tests/platform/d3dx9/mesh_fixture.h"
#include "tests/platform/gdiplus/support.h"
#include "tests/support/failing_allocations.h"

#include <string>
#include <vector>

namespace {

// One triangle with a textured material.
const char kTriangle[] = R"(xof 0303txt 0032
Mesh {
 3;
 0.0;0.0;0.0;,
 1.0;0.0;0.0;,
 0.0;1.0;0.0;;
 1;
 3;0,1,2;;
 MeshMaterialList {
  1;
  1;
  0;;
  Material {
   1.0;0.0;0.0;1.0;;
   10.0;
   1.0;1.0;1.0;;
   0.0;0.0;0.0;;
   TextureFilename {
    "a.png";
   }
  }
 }
}
)";

// Gives the effect parser several kinds of declaration to allocate for: an initialised vector, a
// matrix with a semantic, a texture with a string annotation, and a technique with two passes.
const char kEffect[] = R"(
float4 Colour = {1, 0, 0, 1};
float4x4 matWorld : WORLD;
texture tex0 < string ResourceName = "a.png"; >;
technique T { pass P0 { } pass P1 { } }
)";

// Drops the reference if there is one, clears the caller's pointer and hands the result through
// unchanged. The result is passed by value, so a body can end in "return Released(hr, x)" and
// still report what happened before the release. Null objects are accepted, which lets failed runs
// use the same clean-up path.
template <class T> HRESULT Released(HRESULT hr, T*& object) {
    if (object) object->Release();
    object = nullptr;
    return hr;
}

// Keeps out of memory apart from other failures: any status other than Ok and OutOfMemory becomes
// E_FAIL, so a wrong error code is not mistaken for an expected one.
HRESULT FromStatus(Gdiplus::Status s) {
    return s == Gdiplus::Ok ? S_OK : s == Gdiplus::OutOfMemory ? E_OUTOFMEMORY : E_FAIL;
}

class EntriesOutOfMemory : public DeviceTest {};

TEST_F(EntriesOutOfMemory, DeviceCreation) {
    // The body runs many times, so it has to create and release everything it uses within one
    // call; an object kept across runs would look like a leak.
    wq5test::FailEachAllocation([&] {
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        // This function returns no error code, so null is the only sign of failure and is reported
        // as out of memory.
        if (!d3d) return E_OUTOFMEMORY;
        D3DPRESENT_PARAMETERS pp = WindowedParams(64, 32);
        IDirect3DDevice9* device = nullptr;
        const HRESULT hr =
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device);
        // The device goes first because it holds a reference to the Direct3D object. A count of
        // zero from both releases shows that creation, failed or not, left no stray reference
        // behind.
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
        EXPECT_EQ(d3d->Release(), 0u);
        return hr;
    });
}

TEST_F(EntriesOutOfMemory, XFileMeshWithEveryOutput) {
    wq5test::FailEachAllocation([&] {
        ID3DXBuffer *adjacency = nullptr, *materials = nullptr, *effects = nullptr;
        ID3DXMesh* mesh = nullptr;
        DWORD count = 0;
        const HRESULT hr =
            D3DXLoadMeshFromXInMemory(kTriangle, sizeof kTriangle - 1, D3DXMESH_MANAGED, device_, &adjacency,
                                      &materials, &effects, &count, &mesh);
        // A failure must not hand out part of the results: with an allocation failing late, the
        // buffers already made have to be taken back before the call returns.
        if (FAILED(hr)) {
            EXPECT_TRUE(!adjacency && !materials && !effects && !mesh);
        }
        Released(hr, adjacency), Released(hr, materials), Released(hr, effects);
        return Released(hr, mesh);
    });
}

TEST_F(EntriesOutOfMemory, EffectCreation) {
    wq5test::FailEachAllocation([&] {
        ID3DXEffect* effect = nullptr;
        const HRESULT hr = D3DXCreateEffect(device_, kEffect, sizeof kEffect, nullptr, nullptr, 0, nullptr,
                                            &effect, nullptr);
        return Released(hr, effect);
    });
}

TEST_F(EntriesOutOfMemory, StripsOfOneSubset) {
    const Grid grid = MakeGrid(4, 3);
    // Built before the failing runs and released after them, so only the allocations of the strip
    // conversion are made to fail.
    ID3DXMesh* mesh = MakeMesh(device_, grid.positions, grid.indices);
    ASSERT_NE(mesh, nullptr);
    wq5test::FailEachAllocation([&] {
        IDirect3DIndexBuffer9* indices = nullptr;
        ID3DXBuffer* lengths = nullptr;
        DWORD count = 0, strips = 0;
        const HRESULT hr =
            D3DXConvertMeshSubsetToStrips(mesh, 0, D3DXMESH_MANAGED, &indices, &count, &lengths, &strips);
        if (FAILED(hr)) {
            EXPECT_TRUE(!indices && !lengths);
        }
        Released(hr, lengths);
        return Released(hr, indices);
    });
    mesh->Release();
}

TEST(EntriesOutOfMemoryGdiplus, TextureBrushFillAndDraw) {
    using namespace Gdiplus;
    // The source bitmap works directly on these pixels, so the vector is declared before it and
    // outlives it. The stride of 32 is 8 pixels of 4 bytes.
    std::vector<ARGB> pixels(8 * 8, 0xFF336699u);
    Bitmap source(8, 8, 32, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    Bitmap target(16, 16, PixelFormat32bppARGB);
    ASSERT_EQ(source.GetLastStatus(), Ok);
    ASSERT_EQ(target.GetLastStatus(), Ok);
    wq5test::FailEachAllocation([&] {
        TextureBrush brush(&source, WrapModeTile);
        // A GDI+ constructor cannot return a status, so a failed allocation in it shows up only
        // here.
        Status s = brush.GetLastStatus();
        if (s != Ok) return FromStatus(s);
        Graphics graphics(&target);
        s = graphics.GetLastStatus();
        // Each step runs only while the status is Ok, so the first failure is the one reported.
        // The 12 × 12 area is larger than the 8 × 8 image, which makes the brush repeat.
        if (s == Ok) s = graphics.FillRectangle(&brush, 1, 1, 12, 12);
        if (s == Ok) s = graphics.DrawImage(&source, 0, 0, 5, 5);
        return FromStatus(s);
    });
}

TEST(EntriesOutOfMemoryGdiplus, BitmapRotateLockSaveAndHandle) {
    using namespace Gdiplus;
    std::vector<ARGB> pixels(8 * 6);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<ARGB>(i * 0x030507u);
    // Looked up outside the failing runs, so the search for the encoder takes no part in them.
    const CLSID png = gdiplus_test::EncoderFor(u"image/png");
    // A block larger than the file, made once: a save then writes without growing it.
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULARGE_INTEGER room{};
    room.QuadPart = 1 << 16;
    ASSERT_EQ(stream->SetSize(room), S_OK);
    wq5test::FailEachAllocation([&] {
        Bitmap bitmap(8, 6, 32, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
        Status s = bitmap.GetLastStatus();
        // The quarter turn makes the 8 × 6 bitmap 6 × 8. The area locked next spans x 1 to 4 and y
        // 1 to 3 and fits the turned size.
        if (s == Ok) s = bitmap.RotateFlip(Rotate90FlipX);
        if (s == Ok) {
            BitmapData data{};
            const Rect area(1, 1, 4, 3);
            // Asking for 24 bits per pixel from a 32-bit bitmap requires converted pixels instead
            // of a direct view. A successful lock is always paired with an unlock.
            s = bitmap.LockBits(&area, ImageLockModeRead, PixelFormat24bppRGB, &data);
            if (s == Ok) s = bitmap.UnlockBits(&data);
        }
        if (s == Ok) {
            // Every run saves from the start of the same stream. Without the seek each save would
            // append to the last one and in time outgrow the 64 KiB reserved above.
            const LARGE_INTEGER start{};
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            s = bitmap.Save(stream, &png);
        }
        if (s == Ok) {
            HBITMAP handle = nullptr;
            s = bitmap.GetHBITMAP(0, &handle);
            // The bitmap handle belongs to the caller, so it has to be deleted for the run to give
            // everything back.
            if (handle) DeleteObject(handle);
        }
        return FromStatus(s);
    });
    stream->Release();
}

TEST(EntriesOutOfMemoryCom, StreamOnAGrowingBlock) {
    const BYTE bytes[300] = {1, 2, 3};
    wq5test::FailEachAllocation([&] {
        IStream* stream = nullptr;
        HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
        // Four writes of 300 bytes make 1200, so the block has to grow along the way; the loop
        // stops at the first failure.
        for (int i = 0; SUCCEEDED(hr) && i < 4; ++i)
            hr = stream->Write(bytes, sizeof bytes, nullptr);
        IStream* clone = nullptr;
        if (SUCCEEDED(hr)) hr = stream->Clone(&clone);
        Released(hr, clone);
        // How a stream on memory says that its block could not grow.
        return Released(hr == STG_E_MEDIUMFULL ? E_OUTOFMEMORY : hr, stream);
    });
}

TEST(EntriesOutOfMemoryDom, CreateAndLoadXml) {
    // COM and the XML string are set up before the failing runs and torn down after them, so their
    // allocations are not among those that fail. COM is left last, when each run has already
    // released its document.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    SetErrorInfo(0, nullptr); // its first call registers a reset hook, which stays
    BSTR xml = SysAllocString(u"<r a=\"1\" b=\"2\"><c>text</c><!-- note --><d/></r>");
    wq5test::FailEachAllocation([&] {
        IXMLDOMDocument* doc = nullptr;
        HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                                      reinterpret_cast<void**>(&doc));
        VARIANT_BOOL ok = VARIANT_FALSE;
        if (SUCCEEDED(hr)) hr = doc->loadXML(xml, &ok);
        // S_OK together with a false flag contradicts itself, so it is turned into a failure that
        // is not out of memory.
        if (hr == S_OK && ok != VARIANT_TRUE) hr = E_FAIL;
        SetErrorInfo(0, nullptr); // what a failed load leaves the thread
        return Released(hr, doc);
    });
    SysFreeString(xml);
    CoUninitialize();
}

} // namespace
