/*
 * Checks which draw calls the device accepts, what they leave bound and how calls are logged. The
 * fixture binds one vertex and one index buffer before each test, and the tests then vary the call
 * arguments, the stream setup or the buffer contents. Drawing is accepted only between BeginScene
 * and EndScene, so the tests that draw open a scene first. Results are judged by return codes,
 * device state and log text, not by pixels.
 */
#include "device_fixture.h"

#include <cstring>

using namespace platform::d3d9;

namespace {

// Four 40-byte vertices of FVF 0x212 and two triangles.
class D3d9Draw : public DeviceTest {
protected:
    // The base class goes first because device_ is used right after it. The vertex buffer is
    // created but not filled: these checks depend on its size, not on its contents.
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_EQ(device_->CreateVertexBuffer(4 * 40, 0, 0x212, D3DPOOL_MANAGED, vb_.out(), nullptr), D3D_OK);
        ASSERT_EQ(device_->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib_.out(), nullptr),
                  D3D_OK);
        void* p = nullptr;
        // Offset 0 and size 0 lock the whole buffer.
        ib_->Lock(0, 0, &p, 0);
        // The second triangle starts at index position 3 and uses vertices 2, 1 and 3. That is why
        // later draws announce it with minimum 1 and 3 vertices, the range 1 to 3.
        const WORD indices[] = {0, 1, 2, 2, 1, 3};
        std::memcpy(p, indices, sizeof indices);
        ib_->Unlock();
        device_->SetStreamSource(0, vb_.get(), 0, 40);
        device_->SetIndices(ib_.get());
        device_->SetFVF(0x212);
    }
    // Takes the buffers off the device before the holders let go of them, and leaves the device to
    // the base class last, since the calls above still need it.
    void TearDown() override {
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->SetIndices(nullptr);
        vb_.reset();
        ib_.reset();
        DeviceTest::TearDown();
    }
    Com<IDirect3DVertexBuffer9> vb_;
    Com<IDirect3DIndexBuffer9> ib_;
};

} // namespace

TEST_F(D3d9Draw, ScenesDoNotNest) {
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    // The refused second BeginScene did not disturb the open scene: a single EndScene closes it,
    // and the next one is refused.
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    // Drawing needs a scene; clearing does not.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0), D3D_OK);
}

// Non-indexed draws must stay within the four vertices. A fan of 2 needs 2 + 2 = 4 and a line
// strip of 3 needs 3 + 1 = 4, so both just fit. A list starting at vertex 2 would read 2 to 4, one
// past the last vertex, 3. Zero primitives are refused rather than ignored.
TEST_F(D3d9Draw, DrawsAreCheckedAgainstTheBoundBuffers) {
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    struct Case {
        const char* what;
        // Indexed draws take the base vertex, minimum index, vertex count, start index and
        // primitive count. Start 3 with range 0 to 2 fails because the second triangle uses vertex
        // 3. Start 3 with two triangles needs 3 + 6 = 9 of 6 indices. Base 1 moves indices 0 to 3
        // onto vertices 1 to 4, and base -1 moves index 0 onto vertex -1; both leave the buffer.
        HRESULT (*draw)(IDirect3DDevice9*);
        HRESULT result;
    } cases[] = {
        {"fan over the four vertices",
         [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2); }, D3D_OK},
        {"list past the end", [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1); },
         D3DERR_INVALIDCALL},
        {"line strip to the last vertex",
         [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_LINESTRIP, 0, 3); }, D3D_OK},
        {"no primitives", [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0); },
         D3DERR_INVALIDCALL},
        {"unknown primitive type",
         [](IDirect3DDevice9* d) { return d->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(7), 0, 1); },
         D3DERR_INVALIDCALL},
        {"indexed, both triangles",
         [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2); },
         D3D_OK},
        {"indexed, second triangle in its own range",
         [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 1, 3, 3, 1); },
         D3D_OK},
        {"index outside the announced range",
         [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 3, 1); },
         D3DERR_INVALIDCALL},
        {"indices past the buffer",
         [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2); },
         D3DERR_INVALIDCALL},
        {"base vertex past the vertices",
         [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2); },
         D3DERR_INVALIDCALL},
        {"negative base vertex below the buffer",
         [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 4, 0, 2); },
         D3DERR_INVALIDCALL},
        // An unknown primitive type is refused by every draw, whatever the buffers hold.
        {"unknown primitive type, indexed",
         [](IDirect3DDevice9* d) {
             return d->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(7), 0, 0, 4, 0, 1);
         },
         D3DERR_INVALIDCALL},
        {"unknown primitive type, user vertices",
         [](IDirect3DDevice9* d) {
             static const BYTE vertices[4 * 40] = {};
             return d->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(0), 1, vertices, 40);
         },
         D3DERR_INVALIDCALL},
        {"unknown primitive type, user indices",
         [](IDirect3DDevice9* d) {
             static const BYTE vertices[4 * 40] = {};
             static const WORD indices[] = {0, 1, 2, 3};
             return d->DrawIndexedPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(7), 0, 4, 1, indices,
                                              D3DFMT_INDEX16, vertices, 40);
         },
         D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.draw(device_), c.result) << c.what;

    // A stride shorter than the vertex format is refused.
    device_->SetStreamSource(0, vb_.get(), 0, 20);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    // The stream offset counts too.
    device_->SetStreamSource(0, vb_.get(), 40, 40);
    // An offset of 40 leaves 120 of the 160 bytes, which is three vertices. A fan of 2 needs four
    // and fails, a fan of 1 needs three and fits.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 1), D3D_OK);
    device_->SetStreamSource(0, vb_.get(), 0, 40);

    // Without a vertex format nothing can be drawn.
    device_->SetFVF(0);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    device_->SetFVF(0x212);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
}

// A range check on indices may be remembered between draws, but it has to be dropped once the
// buffer can have changed. The same draw is repeated around several locks to show when its answer
// must change.
TEST_F(D3d9Draw, TheIndexRangeCheckSeesIndicesWrittenAfterADraw) {
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    const auto drawSecond = [&] { return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 1, 3, 3, 1); };
    ASSERT_EQ(drawSecond(), D3D_OK);
    // The locks below take bytes, not indices: offset 6 is position 3 of the 16-bit indices, the
    // first one of the second triangle.
    void* p = nullptr;
    // Rewritten to index 0, below the announced range: refused although the range was checked before.
    ASSERT_EQ(ib_->Lock(6, 2, &p, 0), D3D_OK);
    const WORD zero = 0;
    std::memcpy(p, &zero, 2);
    ASSERT_EQ(ib_->Unlock(), D3D_OK);
    EXPECT_EQ(drawSecond(), D3DERR_INVALIDCALL);
    // A draw while a lock is open checks again at the next draw, since the caller may still write.
    ASSERT_EQ(ib_->Lock(6, 2, &p, 0), D3D_OK);
    // Puts back the original index, so the draw is valid again while the lock is still open.
    const WORD two = 2;
    std::memcpy(p, &two, 2);
    EXPECT_EQ(drawSecond(), D3D_OK);
    // Written through the same open lock after a draw has succeeded. A result remembered from that
    // draw would wrongly accept the next one.
    std::memcpy(p, &zero, 2);
    EXPECT_EQ(drawSecond(), D3DERR_INVALIDCALL);
    ASSERT_EQ(ib_->Unlock(), D3D_OK);
    EXPECT_EQ(drawSecond(), D3DERR_INVALIDCALL);
    // A read-only lock changes nothing.
    ASSERT_EQ(ib_->Lock(0, 0, &p, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(ib_->Unlock(), D3D_OK);
    // The buffer now holds 0, 1, 2, 0, 1, 3, which fits the announced range 0 to 3, so the full
    // draw passes where the second triangle alone did not.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    device_->EndScene();
}

// SetUp bound vb_ and ib_, so an empty holder after a user pointer draw shows that the draw itself
// cleared the binding: stream 0 in both kinds of draw, and the indices in the indexed kind.
TEST_F(D3d9Draw, UserPointerDrawsUnbindWhatTheyReplace) {
    struct Vertex {
        float x, y, z, rhw, u, v;
    } quad[4] = {};
    const WORD indices[] = {0, 1, 2, 2, 1, 3};
    // Four floats of position and two of texture coordinates make 24 bytes, the size of Vertex.
    // The stride of 16 used below is too short for it.
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    Com<IDirect3DVertexBuffer9> stream;
    // Starts at 1 so that the stride of 0 must have been written by GetStreamSource.
    UINT offset = 1, stride = 1;
    device_->GetStreamSource(0, stream.out(), &offset, &stride);
    EXPECT_FALSE(stream);
    EXPECT_EQ(stride, 0u);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 16), D3DERR_INVALIDCALL); // stride < 24
    EXPECT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, quad,
                                              sizeof(Vertex)),
              D3D_OK);
    Com<IDirect3DIndexBuffer9> ib;
    device_->GetIndices(ib.out());
    EXPECT_FALSE(ib);
    EXPECT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 2, indices, D3DFMT_INDEX16, quad,
                                              sizeof(Vertex)),
              D3DERR_INVALIDCALL); // index 3 is outside the three vertices
    device_->EndScene();
}

// Entries hold the method name and its arguments in call order, with enumerators as their numeric
// values: D3DRS_ALPHAREF appears as 24. Recording depends on the switch at the time of the call,
// so calls made before or after it are absent.
TEST_F(D3d9Draw, CallLogRecordsCallsInOrderWithArguments) {
    device_->SetRenderState(D3DRS_LIGHTING, FALSE); // before the log is on: not recorded
    EnableCallLog(true);
    device_->SetRenderState(D3DRS_ALPHAREF, 254);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->BeginScene();
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    device_->EndScene();
    D3DVIEWPORT9 vp{0, 0, 10, 10, 0.f, 1.f};
    device_->SetViewport(&vp);
    const std::vector<std::string> expected = {
        "SetRenderState(24,254)",
        "SetTextureStageState(1,1,4)",
        "SetSamplerState(0,1,3)",
        "BeginScene()",
        "DrawIndexedPrimitive(4,0,0,4,0,2)",
        "EndScene()",
        "SetViewport(0,0,10,10,0,1)",
    };
    EXPECT_EQ(CallLogText(device_), expected);
    // The list of names filters the log and keeps the recorded order.
    EXPECT_EQ(CallLogText(device_, {"BeginScene", "EndScene"}),
              (std::vector<std::string>{"BeginScene()", "EndScene()"}));
    const std::vector<LoggedCall> calls = CallLog(device_);
    // Arguments count from 0, so U(1) is the value after the render state.
    EXPECT_EQ(calls[0].U(1), 254u);

    D3DMATRIX m{};
    // The logged call has 17 arguments, the transform state and then 16 matrix values row by row.
    // _41 is the first value of the fourth row, matrix position 12, and so argument 13.
    m._41 = 2.5f;
    device_->SetTransform(D3DTS_VIEW, &m);
    const LoggedCall last = CallLog(device_).back();
    EXPECT_EQ(last.method, "SetTransform");
    EXPECT_EQ(last.args.size(), 17u);
    EXPECT_EQ(last.F(13), 2.5);

    ClearCallLog(device_);
    EXPECT_TRUE(CallLog(device_).empty());
    EnableCallLog(false);
    // Without this call, the empty log would show the clearing but not that recording has stopped.
    device_->SetRenderState(D3DRS_ALPHAREF, 0);
    EXPECT_TRUE(CallLog(device_).empty());
}
