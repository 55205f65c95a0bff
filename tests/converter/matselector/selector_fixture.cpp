/*
 * Puts up and takes down what a test of the selector dialog runs on: COM, the OpenGL backend, the
 * engine and the selector's entries. A test hands its script to OnDialog before it opens the
 * dialog, because the script runs from the modal loop hook, and the script ends the dialog through
 * Press. The destructor takes back the hook and both creators before it stops the engine, so none
 * of them carries over into the next test.
 */
#include "tests/converter/matselector/selector_fixture.h"

#include "tests/converter/matselector/linked_viewer.h"

#include "converter/matselector/viewer_control.h"
#include "engine/render/engine_api.h"
#include "engine/scene/records/material_record.h"
#include "platform/atl/module.h"
#include "platform/com/activation.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "player/control/control.h"
#include "player/control/interfaces.h"

#include <cstring>

namespace pt = platform::testing;

namespace matseltest {

SelectorTest::SelectorTest() {
    CoInitialize(nullptr);
    platform::d3d9::gl::UseOpenGlBackend();
    engineStarted_ = InitEngine(nullptr) == S_OK;
    EXPECT_TRUE(engineStarted_);
    RegisterMatSelectorEntries();
}

SelectorTest::~SelectorTest() {
    pt::OnModalLoop(nullptr);
    SetViewerControlCreator(nullptr);
    SetMaterialDialogCreator(nullptr);
    FreeMatSelectorGlobals();
    // Only an engine start that succeeded is paired with a stop.
    if (engineStarted_) ExitEngine();
    CoUninitialize();
}

void SelectorTest::UseViewerControl() {
    UseLinkedViewer();
}

void SelectorTest::OnDialog(std::function<void(CMatSelectorMainDlg&)> script) {
    // The script is captured by value because the hook runs after this call has returned.
    pt::OnModalLoop([script](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        // A dialog of another class fails the cast and is left to run without the script.
        auto* dialog = dynamic_cast<CMatSelectorMainDlg*>(CWnd::FromHandlePermanent(loop.window));
        if (dialog) script(*dialog);
    });
}

void SelectorTest::Press(CMatSelectorMainDlg& dialog, UINT command) {
    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, command, 0);
}

MaterialRecord* NewRecord(float red, float green, float blue) {
    // The caller owns the record. The braces zero every field that is not set below.
    auto* record = new MaterialRecord{};
    record->diffuse = {red, green, blue, 1};
    record->ambient.a = 1;
    record->specular = {1, 1, 1, 1};
    record->emissive.a = 1;
    record->power = 14;
    for (TextureLayer& layer : record->layers) {
        layer = IdentityTextureLayer(1);
        layer.borderColor = 0xFF00008C;
    }
    return record;
}

} // namespace matseltest
