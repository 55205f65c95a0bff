/*
 * Turns the sample COLLADA house into an object file, reads object files back, and runs a control
 * the way an embedding program does. The house passes from document to model to object to encoded
 * bytes, and decoded objects reach the control through SetObjects. TestHost starts the engine
 * first, then the window, the control and the attachment between them. Its destructor takes the
 * hooks off first, then lets go of the control, the window and the objects, and stops the engine
 * last.
 */
#include "tests/player/support/host.h"

#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/scene/object.h"
#include "engine/scene/qorn_vector.h"
#include "engine/scene/texture.h"
#include "formats/collada/collada_model.h"
#include "formats/p3d/codec/p3d_decoder.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "formats/p3d/p3d_format.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace playertest {
namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so the caller
// needs one check for both.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::filesystem::path WriteHouseObjectFile(const std::filesystem::path& samplesFolder,
                                           const std::filesystem::path& folder) {
    const std::filesystem::path samples = samplesFolder / "house";
    const std::string document = ReadBytes(samples / "house.dae");
    if (document.empty()) return {};
    // The document is loaded from memory and brings no path along, so the folder for its textures
    // is set beforehand.
    SetCurrentTextureFolder(samples.string().c_str());
    Model_* model = nullptr;
    if (FAILED(LoadColladaModel(reinterpret_cast<const BYTE*>(document.data()),
                                static_cast<DWORD>(document.size()), &model)) ||
        !model)
        return {};
    Object_* object = nullptr;
    const HRESULT made = CreateObject(model, &object, nullptr);
    // Released before the result is checked, so that the failing path gives its reference back
    // too.
    QVReleaseModel(&model);
    if (FAILED(made) || !object) return {};
    BYTE* data = nullptr;
    DWORD size = 0;
    const HRESULT encoded =
        P3DEncode(&object, 1, nullptr, &data, &size, nullptr, &kP3DFormatObjectConversion);
    QVReleaseObject(&object);
    if (FAILED(encoded) || !data) return {};
    const std::filesystem::path file = folder / "house.z3q";
    {
        // The enclosing block closes the stream, so the file is completely written before its path
        // is answered.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), size);
    }
    P3DBuffer buffer{data, size};
    FreeP3DBuffer(&buffer, size);
    return file;
}

std::vector<Object_*> DecodeObjectFile(const std::filesystem::path& file) {
    qornVector<Object_*> decoded;
    if (P3DDecode(file.string().c_str(), kP3DSystemFormats, &decoded, nullptr) != S_OK) return {};
    std::vector<Object_*> objects;
    for (Object_* object : decoded.items())
        if (object) {
            // The list's own references go with ReleaseObjectList below, so each object needs one
            // for the caller first. Null entries are skipped.
            QVObjectAddRef(object);
            objects.push_back(object);
        }
    ReleaseObjectList(&decoded);
    return objects;
}

// A constructor cannot answer a failure, so it notes one through EXPECT_EQ or returns early with
// the remaining pointers null. The destructor therefore tests each pointer, and attach_ stays
// E_FAIL if the attachment is never reached.
TestHost::TestHost(int width, int height, bool openGl, const platform::axhost::HostOptions& options) {
    if (openGl) platform::d3d9::gl::UseOpenGlBackend();
    EXPECT_EQ(InitEngine(nullptr), S_OK);
    host_ = platform::axhost::CreateHostWindow(nullptr, RECT{0, 0, width, height}, options);
    if (!host_) return;
    IUnknown* control = nullptr;
    EXPECT_EQ(platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IUnknown,
                                                                  reinterpret_cast<void**>(&control)),
              S_OK);
    if (!control) return;
    EXPECT_EQ(host_->AttachControl(control, nullptr, true), S_OK);
    control->QueryInterface(IID_IWQ5Player2, reinterpret_cast<void**>(&player_));
    control->QueryInterface(player::IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(&private_));
    // player_ and private_ hold references of their own by now, so the local one can go.
    control->Release();
    if (!private_) return;
    attach_ = private_->AttachHostEngine(CurrentEngine(), player::kHostLayoutGlobalsSize,
                                         player::kHostLayoutSecondSize, player::kHostLayoutThirdSize,
                                         player::kHostLayoutVersion, player::kHostLayoutFifth);
    private_->SetEventSink(&sink_);
}

TestHost::~TestHost() {
    if (private_) {
        // The hooks are not counted: they go before the control does.
        private_->SetEventSink(nullptr);
        private_->SetHostLights(nullptr);
        private_->ReleaseScene();
        // Null and zeros detach the engine, which is done only if attaching succeeded.
        if (SUCCEEDED(attach_)) private_->AttachHostEngine(nullptr, 0, 0, 0, 0, 0);
        private_->Release();
    }
    if (player_) player_->Release();
    if (host_) {
        host_->ReleaseControl();
        DestroyWindow(host_->Window());
    }
    // The host's own references last until here, after the control is gone but while the engine
    // still runs.
    for (Object_*& object : objects_)
        QVReleaseObject(&object);
    ExitEngine();
}

player::CPreviewCtrl* TestHost::Control() const {
    // The downcast holds because the constructor creates the control as a CPreviewCtrl. A null
    // player_ stays null.
    return static_cast<player::CPreviewCtrl*>(player_);
}

HWND TestHost::Window() const {
    return host_ ? host_->ControlWindow() : nullptr;
}

void TestHost::SetObjects(const std::vector<Object_*>& objects) {
    for (Object_* object : objects) {
        // One more reference per object, kept until the destructor, so callers may release theirs
        // right after the call. Further calls add to objects_ and replace nothing there.
        QVObjectAddRef(object);
        objects_.push_back(object);
    }
    BOOL done = FALSE;
    EXPECT_EQ(private_->SetObjectsEx(objects.data(), static_cast<LONG>(objects.size()), 0, &done), S_OK);
    private_->Invalidate();
}

platform::testing::Image TestHost::Paint() {
    // UpdateWindow paints only if something is invalid, and does so before it returns, so the
    // snapshot shows the new frame.
    InvalidateRect(Window(), nullptr, FALSE);
    UpdateWindow(Window());
    return platform::testing::Snapshot(Window());
}

} // namespace playertest
