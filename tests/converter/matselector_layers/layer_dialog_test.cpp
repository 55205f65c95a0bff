// The texture layer and effects pages inside the selector dialog: a textured material with bump
// and reflection maps and an animated texture opens with all of them, and an edit on a layer page
// reaches the preview.
#include "converter/matselector/layer_pages.h"
#include "converter/matselector/matsel_dialog.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/messages/registered_messages.h"
#include "platform/testing/driver/driver.h"
#include "tests/converter/matselector/selector_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pt = platform::testing;

namespace {

const char* const kPng = "/usr/share/assimp/models/glTF/BoxTextured-glTF/CesiumLogoFlat.png";
const UINT kUpdateDisplay = framework::messages::Register(framework::messages::kUpdateDisplay);

// Each call gives an array of its own, so the three texture names of one record do not share a
// pointer.
char* Copy(const char* text) {
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

class LayerDialog : public matseltest::SelectorTest {};

TEST_F(LayerDialog, ATexturedMaterialOpensWithItsLayerPages) {
    UseViewerControl();
    MaterialRecord* record = matseltest::NewRecord(1, 1, 1);
    record->colorTextureName = Copy(kPng);
    record->bumpTextureName = Copy(kPng);
    record->reflectionTextureName = Copy(kPng);
    record->hasLayer[kColorLayer] = 1;
    record->layers[kColorLayer].effectOn = 1;
    record->layers[kColorLayer].effectIndex = 2;
    // The script sets these while the dialog is open and the test checks them after it has closed.
    // They start as false, so a script that never ran fails the test as well.
    bool pagesThere = false, shown = false, borderFollows = false;
    OnDialog([&](CMatSelectorMainDlg& d) {
        d.SetWindowPos(nullptr, 0, 0, 760, 620, SWP_NOMOVE | SWP_NOZORDER);
        pt::PumpUntilIdle();
        const CMatSelectorMainDlg::Pages& pages = d.GetPages();
        pagesThere = pages.texture && pages.textureEffects && pages.bumpmap && pages.bumpmapEffects &&
                     pages.reflectionmap && pages.reflectionmapEffects;
        // The script goes on to use the texture page's window, so a missing page has to skip this
        // block. The expectation after the dialog then reports it.
        if (pagesThere) {
            CQFDialogContainer* container = d.PageContainer();
            // Only the texture layer has its effect switched on in the record, so the effects
            // pages of the bump and reflection maps have to exist but are not expected to be
            // shown.
            shown = container->IsDialogShownByWnd(pages.texture, true) &&
                    container->IsDialogShownByWnd(pages.textureEffects, true) &&
                    container->IsDialogShownByWnd(pages.bumpmap, true) &&
                    container->IsDialogShownByWnd(pages.reflectionmap, true);
            // One page open at a time, as the user reads them.
            const auto showOnly = [&](CWnd* open, const char* name) {
                // Visits the pages in turn, expands the one that equals open and collapses the
                // others. The general and colour pages were not checked above, hence the test for
                // null.
                for (CWnd* page :
                     {static_cast<CWnd*>(pages.general), static_cast<CWnd*>(pages.colors),
                      static_cast<CWnd*>(pages.texture), static_cast<CWnd*>(pages.textureEffects),
                      static_cast<CWnd*>(pages.bumpmap), static_cast<CWnd*>(pages.bumpmapEffects),
                      static_cast<CWnd*>(pages.reflectionmap),
                      static_cast<CWnd*>(pages.reflectionmapEffects)})
                    if (page) container->ExpandDialogByWnd(page, page == open);
                pt::PumpUntilIdle();
                pt::SaveSnapshot(d.m_hWnd, name);
            };
            showOnly(pages.texture, "matsel_dialog_texture");
            showOnly(pages.textureEffects, "matsel_dialog_texture_effects");
            showOnly(pages.bumpmap, "matsel_dialog_bump_map");
            showOnly(pages.reflectionmap, "matsel_dialog_reflection_map");
            // An edit on the texture page reaches the working record and the page's controls.
            const HWND addressU = ::GetDlgItem(pages.texture->m_hWnd, CQMLayerFilePage::kAddressU);
            ::SendMessageA(addressU, CB_SETCURSEL, 3, 0);
            // CB_SETCURSEL sends no notification to the parent, so the test reports the change to
            // the page itself, with the combo's handle as the sender. Index 3 is the border mode.
            pages.texture->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(addressU), 0);
            pt::PumpUntilIdle();
            // This reads the record the dialog works on, not the one the test passed in. The
            // caller's record is checked after the dialog has closed.
            borderFollows =
                d.PageData().record->layers[kColorLayer].addressU == D3DTADDRESS_BORDER &&
                ::IsWindowEnabled(::GetDlgItem(pages.texture->m_hWnd, CQMLayerFilePage::kBorderColour));
        }
        // Stands outside the block above so that the dialog is ended even when pages are missing.
        // Without it the modal loop would keep running and the call below would not return.
        Press(d, IDCANCEL);
    });
    // Returns only when the script has ended the dialog, so the script can safely hold the locals
    // above by reference.
    ShowMaterialDialog(record, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0,
                       0xFFFFFFFFu);
    EXPECT_TRUE(pagesThere);
    EXPECT_TRUE(shown) << "the texture with its effect, the bump and the reflection map are switched on";
    EXPECT_TRUE(borderFollows);
    EXPECT_EQ(record->layers[kColorLayer].addressU, D3DTADDRESS_WRAP) << "the caller's record is not edited";
    FreeMaterialRecord(&record);
}

} // namespace
