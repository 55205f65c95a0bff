// The selector dialog: the camera block's bytes, the remembered size, live editing of the caller's
// objects and their restoration on Cancel, the preview in the hosted viewer control (painted to
// PNG), the name that must not stay empty.
#include "tests/converter/matselector/selector_fixture.h"

#include "converter/matselector/viewer_control.h"

#include "engine/render/impostors.h"
#include "engine/render/model_entries.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "framework/dialogs/dialog_container.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/message_box.h"
#include "player/control/interfaces.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace pt = platform::testing;

namespace {

using matseltest::NewRecord;

// A view that reports a fixed state and keeps what it is given.
class FixedView final : public CQMSCurrentViewState {
public:
    // Always succeeds, so a caller that finds no stored state can fall back on this one.
    bool GetCurrentViewState(CQMSViewState* s) override {
        *s = current;
        return true;
    }
    // Until something is stored this fails and leaves the output untouched.
    bool GetStoredViewState(CQMSViewState* s) override {
        if (!hasStored) return false;
        *s = stored;
        return true;
    }
    // Keeps a copy and counts the call, so a test can tell "stored once" from "never stored". A
    // test may also preset stored and hasStored itself, which leaves stores at 0.
    void StoreViewState(const CQMSViewState* s) override {
        stored = *s;
        hasStored = true;
        ++stores;
    }
    CQMSViewState current;
    CQMSViewState stored;
    bool hasStored = false;
    int stores = 0;
};

// The fields hold small values that a float represents exactly, so comparisons after a round trip
// can be exact. Eye and look-at share no number, so swapping the two points would show.
CQMSViewState KnownState() {
    CQMSViewState s;
    s.eye[0] = 1, s.eye[1] = 2, s.eye[2] = 3;
    s.lookAt[0] = 4, s.lookAt[1] = 5, s.lookAt[2] = 6;
    s.tanHalfAngle = 0.5f;
    s.time = 7;
    s.zoom = 2;
    return s;
}

// The size adds up as 12 bytes for the reference point, 12 for the eye, 4 for the tangent, 2 for
// the parallel flag and 4 for the zoom, which makes 34. Little endian puts the float 4.0,
// 0x40800000, down as 00 00 80 40. The look-at point comes before the eye, the reverse of the
// order in KnownState.
TEST(CameraBlock, AKnownViewStatePacksTo34BytesLittleEndian) {
    std::vector<BYTE> bytes;
    EncodeCameraBlock(CameraBlockFromViewState(KnownState()), &bytes);
    const std::vector<BYTE> expected = {
        0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0xC0, 0x40, // view reference point 4 5 6
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // eye 1 2 3
        0x00, 0x00, 0x00, 0x3F,                                                 // tan(half angle) 0.5
        0x00, 0x00,                                                             // parallel: false
        0x00, 0x00, 0x00, 0x40};                                                // zoom 2
    EXPECT_EQ(bytes, expected);

    SelectorCameraBlock block;
    ASSERT_TRUE(DecodeCameraBlock(bytes.data(), bytes.size(), &block));
    CQMSViewState back;
    // A value that differs from KnownState's 7, so an overwritten time would be noticed.
    back.time = 9;
    ViewStateFromCameraBlock(block, &back);
    EXPECT_EQ(back.eye[2], 3);
    EXPECT_EQ(back.lookAt[0], 4);
    EXPECT_EQ(back.zoom, 2);
    EXPECT_EQ(back.time, 9); // the time is the caller's
    // Seven floats of 4 bytes precede the flag, so offset 28 is its low byte.
    bytes[28] = 1;
    ASSERT_TRUE(DecodeCameraBlock(bytes.data(), bytes.size(), &block));
    EXPECT_TRUE(block.parallel);
    // Only a whole block decodes; anything else leaves the block as it was.
    block.zoom = 5;
    // One byte short, one byte long and a null pointer with the right length are all refused. The
    // zoom of 5 set just before differs from the encoded 2, so even a partial decode would show at
    // the end.
    EXPECT_FALSE(DecodeCameraBlock(bytes.data(), 33, &block));
    bytes.push_back(0);
    EXPECT_FALSE(DecodeCameraBlock(bytes.data(), bytes.size(), &block));
    EXPECT_FALSE(DecodeCameraBlock(nullptr, 34, &block));
    EXPECT_EQ(block.zoom, 5);
}

class Dialog : public matseltest::SelectorTest {};

// The dialog is only constructed here, never run, so this covers the camera state it holds without
// a window or a control.
TEST_F(Dialog, TheViewStateBecomesThePendingCameraAndWithoutAControlNoBlockComesBack) {
    MaterialRecord* record = NewRecord(0, 0, 1);
    CMatSelectorMainDlg dialog(record, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0);
    dialog.SetCameraFromViewState(KnownState());
    std::vector<BYTE> expected;
    EncodeCameraBlock(CameraBlockFromViewState(KnownState()), &expected);
    EXPECT_EQ(dialog.PendingCameraBytes(), expected);
    CQMSViewState state;
    // A marker value: the failing call must not write to the caller's state.
    state.zoom = 42;
    EXPECT_FALSE(dialog.GetCameraIntoViewState(&state)); // no control was ever attached
    EXPECT_EQ(state.zoom, 42);
    FreeMaterialRecord(&record);
}

// The camera is handed back even when the dialog is cancelled: the result is E_FAIL, yet the view
// receives exactly one store. The time of 7 comes from the view's own state and has to survive the
// trip through the camera block, which has no field for it.
TEST_F(Dialog, TheRunnerStoresThePreviewCameraInTheCallersViewAndKeepsItsTime) {
    UseViewerControl();
    FixedView view;
    view.current = KnownState();
    // The handler has to be registered before ShowMaterialDialog, which returns only once the
    // handler has closed the dialog.
    OnDialog([](CMatSelectorMainDlg& d) { Press(d, IDCANCEL); });
    EXPECT_EQ(ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &view, 0,
                                 0xFFFFFFFFu),
              E_FAIL);
    EXPECT_EQ(view.stores, 1);
    EXPECT_EQ(view.stored.time, 7);
    // Without a control the dialog has no camera to give back.
    SetViewerControlCreator(nullptr);
    // A fresh view sets the counter back to 0, so a store from the first run cannot be mistaken
    // for one from the second.
    view = FixedView();
    view.current = KnownState();
    ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &view, 0,
                       0xFFFFFFFFu);
    EXPECT_EQ(view.stores, 0);
}

// Follows a stored camera both ways: from the view into the control, read there while the dialog
// is open, and from the control back into the view on closing. The comparisons allow 1e-4 because
// the values pass through the control's own camera.
TEST_F(Dialog, AStoredCameraReachesThePreviewAndComesBackToTheCaller) {
    UseViewerControl();
    FixedView view;
    view.current = KnownState();
    // With 40 here and 1 in the stored state, the eye's x tells which of the two reached the
    // preview.
    view.current.eye[0] = 40; // the live view differs: the stored camera wins
    view.stored = KnownState();
    view.hasStored = true;
    float seen[7] = {};
    // Starts as true, the opposite of what is expected, so the later check fails unless the
    // control really writes the flag.
    VARIANT_BOOL parallel = VARIANT_TRUE;
    float zoom = 0;
    OnDialog([&](CMatSelectorMainDlg& d) {
        VARIANT_BOOL ok = VARIANT_FALSE;
        ASSERT_NE(d.Viewer(), nullptr);
        d.Viewer()->GetViewing3DEx(&seen[0], &seen[1], &seen[2], &seen[3], &seen[4], &seen[5], &seen[6],
                                   &parallel, &ok);
        d.Viewer()->get_Zoom(&zoom);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &view, 0,
                                 0xFFFFFFFFu),
              E_FAIL);
    const float lookAt[3] = {4, 5, 6}, eye[3] = {1, 2, 3};
    // The control reports the look-at point in seen[0] to seen[2] and the eye in seen[3] to
    // seen[5], the same order as the camera block.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(seen[i], lookAt[i], 1e-4) << i;
        EXPECT_NEAR(seen[3 + i], eye[i], 1e-4) << i;
        EXPECT_NEAR(view.stored.lookAt[i], lookAt[i], 1e-4) << i;
        EXPECT_NEAR(view.stored.eye[i], eye[i], 1e-4) << i;
    }
    EXPECT_FALSE(parallel);
    EXPECT_NEAR(zoom, 2.0f, 1e-4);
    EXPECT_NEAR(view.stored.zoom, 2.0f, 1e-4);
    EXPECT_EQ(view.stores, 1);
}

// The profile entry "Height" holds the width of 800 and "Width" holds the height of 600. Reading
// and writing have to keep the same swap: changing one side alone would reopen the dialog at 600
// by 800.
TEST_F(Dialog, TheSizeIsStoredWithSwappedNamesAndReopensTheSame) {
    CRect opened;
    OnDialog([](CMatSelectorMainDlg& d) {
        // SWP_NOMOVE makes the two zeros meaningless, so only the size changes.
        d.SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
        Press(d, IDOK);
    });
    ASSERT_EQ(ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0,
                                 0xFFFFFFFFu),
              S_OK);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("MaterialDialog", "Height", 0), 800u);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("MaterialDialog", "Width", 0), 600u);
    // The second run sets no size of its own, so what it measures comes from the stored entries.
    OnDialog([&](CMatSelectorMainDlg& d) {
        d.GetWindowRect(&opened);
        Press(d, IDCANCEL);
    });
    ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0,
                       0xFFFFFFFFu);
    EXPECT_EQ(opened.Width(), 800);
    EXPECT_EQ(opened.Height(), 600);
}

// The diffuse colour the object's first part shows.
D3DCOLORVALUE DiffuseOf(Object_* object) {
    // Both pointers start null, so each step can be skipped when the one before yields nothing. An
    // object without a material gives -1 in all channels, which no colour set in these tests can
    // equal.
    Material_* material = nullptr;
    GetObjectMaterial(object, 0, &material, nullptr);
    MaterialRecord* record = nullptr;
    if (material) GetMaterialRecord(material, &record);
    // The colour is copied out before the record that holds it is freed.
    const D3DCOLORVALUE colour = record ? record->diffuse : D3DCOLORVALUE{-1, -1, -1, -1};
    FreeMaterialRecord(&record);
    if (material) QVReleaseMaterial(&material);
    return colour;
}

// Unlike the object overload, this one does not release the material, because the reference
// belongs to the caller.
D3DCOLORVALUE DiffuseOf(Material_* material) {
    MaterialRecord* record = nullptr;
    GetMaterialRecord(material, &record);
    const D3DCOLORVALUE colour = record ? record->diffuse : D3DCOLORVALUE{-1, -1, -1, -1};
    FreeMaterialRecord(&record);
    return colour;
}

// Three colours keep the stages apart: the objects start red, the dialog is opened with blue, and
// the edits are shades of green. After Cancel the red of the holder must be back on both objects,
// not the blue the dialog started from.
TEST_F(Dialog, LiveEditsReachTheObjectsAndCancelPutsTheStartingMaterialBack) {
    UseViewerControl();
    Material_* holder = nullptr;
    ASSERT_EQ(CreateColorMaterial(1, 0, 0, 1, &holder), S_OK);
    std::vector<Object_*> objects(2, nullptr);
    for (Object_*& object : objects) {
        // Each object is a separate one, but both are given the same holder material.
        ASSERT_EQ(GetMaterialPreviewObject(nullptr, &object), S_OK);
        ObjectSetAllMaterials(object, holder);
    }
    std::vector<float> seenGreen;
    OnDialog([&](CMatSelectorMainDlg& d) {
        for (float green : {0.25f, 0.5f, 1.0f}) {
            d.PageData().record->diffuse = {0, green, 0, 1};
            d.ApplyMaterialToPreview();
            // Read through the second object, so an edit that reached only the first entry of the
            // array would be caught.
            seenGreen.push_back(DiffuseOf(objects[1]).g);
        }
        Press(d, IDCANCEL);
    });
    MaterialRecord* initial = NewRecord(0, 0, 1);
    // The holder is passed by address, so the dialog may replace the pointer; the checks below use
    // whatever it holds afterwards.
    EXPECT_EQ(ShowMaterialDialog(initial, nullptr, nullptr, nullptr, nullptr, objects.data(), 2, &holder,
                                 nullptr, 0, 0xFFFFFFFFu),
              E_FAIL);
    EXPECT_EQ(seenGreen, (std::vector<float>{0.25f, 0.5f, 1.0f}));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(DiffuseOf(holder).r, 1);
    EXPECT_EQ(DiffuseOf(holder).g, 0);
    for (Object_* object : objects) {
        EXPECT_EQ(DiffuseOf(object).r, 1);
        EXPECT_EQ(DiffuseOf(object).g, 0);
    }
    for (Object_*& object : objects)
        QVReleaseObject(&object);
    // The test still owns its reference to the holder after the dialog has closed, and releases it
    // once the objects are gone.
    QVReleaseMaterial(&holder);
    FreeMaterialRecord(&initial);
}

// Passing a name pointer is what makes the name required; other tests pass null there and close
// with OK straight away. The first OK is refused with a message, and the second succeeds once the
// page data has a name.
TEST_F(Dialog, ARequestedNameLeftEmptyKeepsTheDialogOpenWithMessage19259) {
    CString name = "";
    bool stillOpen = false;
    OnDialog([&](CMatSelectorMainDlg& d) {
        Press(d, IDOK);
        // Checked between the two presses, since after the second the window is closed in any
        // case.
        stillOpen = ::IsWindow(d.m_hWnd) && ::IsWindowVisible(d.m_hWnd);
        d.PageData().name = "Brass";
        Press(d, IDOK);
    });
    EXPECT_EQ(ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, &name, nullptr, 0, nullptr, nullptr, 0,
                                 0xFFFFFFFFu),
              S_OK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(name, "Brass");
    // The recorded calls are searched for the text id instead of being counted, so other message
    // boxes do not disturb the result.
    bool asked = false;
    for (const auto& call : pt::MessageBoxCalls())
        asked |= call.textId == 19259;
    EXPECT_TRUE(asked);
}

// The share of pixels of the area that differ.
double Changed(const pt::Image& a, const pt::Image& b, const CRect& area) {
    // Right and bottom are exclusive, and an empty area gives 0 rather than a division by zero.
    // With 3 differing pixels in a 4 by 3 area the result is 0.25. The area is in image
    // coordinates, so a window's screen rectangle has to be shifted first.
    int changed = 0, total = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x, ++total)
            if (a.At(x, y) != b.At(x, y)) ++changed;
    return total ? static_cast<double>(changed) / total : 0;
}

// Takes two pictures of the same dialog around one colour change, then compares them by area: the
// preview must differ and the pages must not.
TEST_F(Dialog, ThePreviewShowsTheMaterialAndFollowsADiffuseChangeAtTheNextPaint) {
    UseViewerControl();
    pt::Image before, after;
    CRect preview;
    bool hasControl = false;
    OnDialog([&](CMatSelectorMainDlg& d) {
        hasControl = d.Viewer() != nullptr;
        d.SetWindowPos(nullptr, 0, 0, 760, 520, SWP_NOMOVE | SWP_NOZORDER);
        ::GetWindowRect(d.ViewerHost()->m_hWnd, &preview);
        CRect dialog;
        d.GetWindowRect(&dialog);
        // Turns screen coordinates into coordinates of the dialog's picture. With the dialog at
        // 100, 50 and the preview at 380, 90, the preview starts at 280, 40.
        preview.OffsetRect(-dialog.left, -dialog.top);
        dlgtest::Pump(); // the preview's frame at the new size, as the user sees it
        before = pt::Snapshot(d.m_hWnd);
        pt::SaveSnapshot(d.m_hWnd, "matselector_dialog_blue");
        // Writing to the record alone changes nothing on screen; ApplyMaterialToPreview carries it
        // to the preview.
        d.PageData().record->diffuse = {1, 0.5f, 0, 1};
        d.ApplyMaterialToPreview();
        // No messages are pumped between the change and this picture, so the new colour has to
        // appear in the very next paint.
        after = pt::Snapshot(d.m_hWnd);
        pt::SaveSnapshot(d.m_hWnd, "matselector_dialog_orange");
        Press(d, IDCANCEL);
    });
    ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0,
                       0xFFFFFFFFu);
    ASSERT_TRUE(hasControl);
    ASSERT_GT(preview.Width(), 100);
    // Pixels are compared position by position, which makes sense only if both pictures have the
    // same size.
    ASSERT_EQ(before.width, after.width);
    // The cube covers a good part of the preview; only it changes colour.
    EXPECT_GT(Changed(before, after, preview), 0.05);
    // A fixed strip of 250 by 160 pixels at the left, where the pages are. Not one pixel may
    // differ, so a repaint that alters the pages would fail here.
    CRect pages(0, 40, 250, 200);
    EXPECT_EQ(Changed(before, after, pages), 0);
}

// UseViewerControl is not called, so there is no control to attach. The dialog must still open and
// return S_OK, and the bitmap passed in for the preview picture must stay as it was.
TEST_F(Dialog, WithoutAViewerControlTheDialogStillOpensAndDrawsNoPreview) {
    bool hasControl = true;
    OnDialog([&](CMatSelectorMainDlg& d) {
        hasControl = d.Viewer() != nullptr;
        Press(d, IDOK);
    });
    // A new ARGB bitmap starts fully transparent with value 0, so a zero at its centre afterwards
    // shows that nothing was drawn.
    Gdiplus::Bitmap bitmap(64, 64, Gdiplus::PixelFormat32bppARGB);
    EXPECT_EQ(ShowMaterialDialog(nullptr, nullptr, nullptr, &bitmap, nullptr, nullptr, 0, nullptr, nullptr, 0,
                                 0xFFFFFFFFu),
              S_OK);
    EXPECT_FALSE(hasControl);
    Gdiplus::Color pixel;
    bitmap.GetPixel(32, 32, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0u); // untouched
}

// For a box from -1 to 1 the diagonal is the root of 4 + 4 + 4, about 3.46, and each label's
// centre must lie that far from the origin along its axis. The order of the first four is fixed:
// -y, +x, +y, -x.
TEST_F(Dialog, TheLabelsSurroundTheBoxOnAllSides) {
    const float low[3] = {-1, -1, -1}, high[3] = {1, 1, 1};
    Object_** labels = nullptr;
    int32_t count = 0;
    // The caller receives both the array and a reference to each object, so every object is
    // released before the array is deleted.
    ASSERT_EQ(CreatePreviewLabelObjects(low, high, &labels, &count), S_OK);
    ASSERT_EQ(count, 6);
    // Below, and turned about Z to the four sides, then above and beneath.
    const float d = std::sqrt(12.0f);
    std::vector<D3DXVECTOR3> centres;
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(labels[i], nullptr) << i;
        D3DXVECTOR3 a, b;
        ObjectGetBoundingBox(labels[i], &a, &b);
        centres.push_back((a + b) * 0.5f);
        QVReleaseObject(&labels[i]);
    }
    delete[] labels;
    EXPECT_NEAR(centres[0].y, -d, 0.01);
    EXPECT_NEAR(centres[1].x, d, 0.01);
    EXPECT_NEAR(centres[2].y, d, 0.01);
    EXPECT_NEAR(centres[3].x, -d, 0.01);
    // For the last two only the distance and the opposite signs are checked, not which of them
    // comes first.
    EXPECT_NEAR(std::fabs(centres[4].z), d, 0.01);
    EXPECT_NEAR(centres[5].z, -centres[4].z, 0.01);
}

} // namespace

namespace {

// Pairs a page window with the name used for its picture file and in failure messages. The page
// may be null, and the loop then skips it.
struct NamedPage {
    const char* name;
    CWnd* page;
};

// Every page, each expanded on its own with the preview beside it: snapshots/matselector_page_*.png.
TEST_F(Dialog, EveryPageIsPaintedWithThePreview) {
    UseViewerControl();
    app_.appOptions = {134, 274, 364};
    int painted = 0;
    OnDialog([&](CMatSelectorMainDlg& d) {
        // Every switch is turned on so that no page is left out as unavailable. The calls that
        // follow bring the pages, the scene and the material into line with these values before
        // anything is painted.
        MaterialPageData& data = d.PageData();
        data.record->diffuse = {0.8f, 0.45f, 0.1f, 1};
        data.record->transparencyOn = 1;
        data.record->hasSettingsBlock = 1;
        data.textureOn = data.textureEffectOn = true;
        data.bumpOn = data.bumpEffectOn = true;
        data.reflectionOn = data.reflectionEffectOn = true;
        data.objectTextureOn = data.objectTextureEffectOn = true;
        d.UpdatePageAvailability(nullptr);
        d.RebuildPreviewScene();
        d.ApplyMaterialToPreview();
        d.SetWindowPos(nullptr, 0, 0, 780, 620, SWP_NOMOVE | SWP_NOZORDER);
        const CMatSelectorMainDlg::Pages& p = d.GetPages();
        const NamedPage pages[] = {{"general", p.general},
                                   {"colours", p.colors},
                                   {"mirror", p.mirror},
                                   {"texture", p.texture},
                                   {"texture_effects", p.textureEffects},
                                   {"bump_map", p.bumpmap},
                                   {"bump_map_effects", p.bumpmapEffects},
                                   {"reflection_map", p.reflectionmap},
                                   {"reflection_map_effects", p.reflectionmapEffects},
                                   {"template", reinterpret_cast<CWnd*>(p.templateContainer)},
                                   {"object_texture", p.objTexture},
                                   {"object_texture_effects", p.objTextureEffects}};
        CQFDialogContainer* container = d.PageContainer();
        CRect dialog, preview, column;
        d.GetWindowRect(&dialog);
        ::GetWindowRect(d.ViewerHost()->m_hWnd, &preview);
        preview.OffsetRect(-dialog.left, -dialog.top);
        column = CRect(0, preview.top, preview.left, preview.bottom); // the pages beside the preview
        // Empty on the first pass, so the comparison with the previous page starts at the second
        // one.
        pt::Image last;
        for (const NamedPage& shown : pages) {
            // A missing page is passed over quietly here; the final count of 12 is what reports
            // it.
            if (!shown.page) continue;
            SCOPED_TRACE(shown.name);
            // Opens the page under test and closes the others, so each picture shows one page and
            // neighbouring pictures can be compared.
            for (const NamedPage& other : pages)
                if (other.page) container->ExpandDialogByWnd(other.page, other.page == shown.page);
            // The new layout and the pending paint messages have to be done before the picture is
            // taken, or it could still show the page before.
            container->ForceLayout();
            dlgtest::Pump();
            pt::SaveSnapshot(d.m_hWnd, std::string("matselector_page_") + shown.name);
            const pt::Image shot = pt::Snapshot(d.m_hWnd);
            ++painted;
            // The page is open and shows in the column, each page its own; the preview beside
            // it shows the cube in the material's orange.
            EXPECT_TRUE(::IsWindowVisible(shown.page->m_hWnd));
            if (!last.pixels.empty()) {
                // More than 2 percent of the column must differ from the previous page, which
                // shows that the switch really took place.
                EXPECT_GT(Changed(last, shot, column), 0.02);
            }
            int orange = 0;
            for (int y = preview.top; y < preview.bottom; ++y)
                for (int x = preview.left; x < preview.right; ++x) {
                    const COLORREF c = shot.ColorAt(x, y);
                    // The diffuse colour 0.8, 0.45, 0.1 is about 204, 115, 26 in bytes, which lies
                    // inside these limits. The ranges leave room for shading that makes the cube
                    // lighter.
                    orange +=
                        GetRValue(c) > 200 && GetGValue(c) > 110 && GetGValue(c) < 210 && GetBValue(c) < 110;
                }
            // One fortieth is 2.5 percent: a preview of 400 by 400 pixels needs more than 4000
            // orange ones.
            EXPECT_GT(orange, preview.Width() * preview.Height() / 40) << "no cube in the preview";
            last = shot;
        }
        Press(d, IDCANCEL);
    });
    ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 1,
                       0xFFFFFFFFu);
    EXPECT_EQ(painted, 12);
}

} // namespace

namespace {

// The flag is switched on, refreshed twice and switched off again, and over all of that the user
// may be told only once. Two independent counts confirm it: the dialog's own counter and the
// recorded message boxes with help id 19230.
TEST_F(Dialog, SwitchingTheTemplateFlagOnShowsTheTemplatePageAndTellsTheUserOnce) {
    // Starts at -1, so the test cannot pass if the handler never runs.
    int boxes = -1;
    bool shown = false;
    OnDialog([&](CMatSelectorMainDlg& d) {
        d.PageData().record->hasSettingsBlock = 1;
        d.UpdatePageAvailability(nullptr);
        d.UpdatePageAvailability(nullptr); // shown already: no second box
        shown = d.PageContainer()->IsDialogShownByWnd(reinterpret_cast<CWnd*>(d.GetPages().templateContainer),
                                                      true);
        // Read before the flag goes off; the message box count after the dialog covers the
        // switching off as well.
        boxes = d.InformationBoxesShown();
        d.PageData().record->hasSettingsBlock = 0;
        d.UpdatePageAvailability(nullptr);
        Press(d, IDCANCEL);
    });
    ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 1,
                       0xFFFFFFFFu);
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxes, 1);
    int told = 0;
    for (const auto& call : pt::MessageBoxCalls())
        told += call.helpId == 19230 ? 1 : 0;
    EXPECT_EQ(told, 1);
}

// The dialog edits a copy of the record it is given. Turning the texture off clears the name in
// that copy, while the caller's record still has "pot.x" afterwards.
TEST_F(Dialog, TurningTheObjectTextureOffFreesItsFileName) {
    OnDialog([&](CMatSelectorMainDlg& d) {
        MaterialRecord* record = d.PageData().record;
        // Makes sure the name arrived in the dialog's copy, since otherwise the later null would
        // prove nothing.
        ASSERT_NE(record->attachedModelName, nullptr);
        d.PageData().objectTextureOn = false;
        d.UpdatePageAvailability(nullptr);
        EXPECT_EQ(record->attachedModelName, nullptr);
        Press(d, IDCANCEL);
    });
    MaterialRecord* initial = NewRecord(1, 1, 1);
    // Allocated with new[] because the record owns its strings; "pot.x" and its terminator take 6
    // of the 8 bytes.
    initial->attachedModelName = new char[8];
    std::strcpy(initial->attachedModelName, "pot.x");
    ShowMaterialDialog(initial, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0,
                       0xFFFFFFFFu);
    EXPECT_STREQ(initial->attachedModelName, "pot.x"); // the caller's record is its own
    FreeMaterialRecord(&initial);
}

} // namespace

namespace {

// A global because the picker is a plain function pointer and cannot capture the path from the
// test.
std::string gLoadedFile;

// Stands in for the user's choice: it names the file to load and, separately, the name to display,
// then reports 1 for a choice made.
int32_t PickStoredMaterial(CQDBDatabase*, CString* name, CString* display) {
    *name = gLoadedFile.c_str();
    *display = "Copper";
    return 1;
}

// Writes a material to disk, lets the picker choose it and sends the load button's command. The
// dialog must then close with S_OK by itself, returning the file's values in chosen and the
// picker's display name in place of "Old".
TEST_F(Dialog, LoadingAMaterialEndsTheDialogWithTheLoadedValues) {
    // The chosen material, as the loaders deliver it: a material blob.
    MaterialRecord* stored = NewRecord(0.7f, 0.35f, 0.2f);
    stored->power = 60;
    BYTE* blob = nullptr;
    DWORD size = 0;
    ASSERT_EQ(MaterialRecordToBlob(stored, &blob, &size), S_OK);
    // The folder lives until the test ends, so the file still exists when the dialog loads it.
    wq5test::TempDir folder;
    gLoadedFile = (folder.path() / "copper.mat").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anyone reads it.
    std::ofstream(gLoadedFile, std::ios::binary).write(reinterpret_cast<const char*>(blob), size);
    delete[] blob;
    FreeMaterialRecord(&stored);

    matselector::testing::SetLoadChoicePicker(&PickStoredMaterial);
    CString name = "Old";
    OnDialog([](CMatSelectorMainDlg& d) {
        ::SendMessageA(d.m_hWnd, WM_COMMAND, CMatSelectorMainDlg::kLoadButton, 0);
        // The dialog closes by itself with OK; nothing else is pressed.
    });
    MaterialRecord* chosen = nullptr;
    ASSERT_EQ(ShowMaterialDialog(nullptr, &chosen, nullptr, nullptr, &name, nullptr, 0, nullptr, nullptr, 0,
                                 0xFFFFFFFFu),
              S_OK);
    ASSERT_NE(chosen, nullptr);
    // A difference of up to 1/255, one step of an 8-bit channel, is accepted for the colour, while
    // the power must match exactly.
    EXPECT_NEAR(chosen->diffuse.r, 0.7f, 1.0 / 255);
    EXPECT_EQ(chosen->power, 60);
    EXPECT_EQ(name, "Copper");
    FreeSelectorMaterialRecord(&chosen);
}

// Both records carry a settings block but with different numbers: the caller's has 1 and 1, the
// stored one 2 and 3. The result must hold 2 and 3, so loading has to win over the settings the
// dialog was opened with.
TEST_F(Dialog, ALoadedTemplateKeepsItsOwnSwitchesRatherThanTheRunsFirst) {
    MaterialRecord* stored = NewRecord(0.7f, 0.35f, 0.2f);
    stored->hasSettingsBlock = 1;
    stored->settings[3] = 2;
    stored->settingsExtra = 3;
    BYTE* blob = nullptr;
    DWORD size = 0;
    ASSERT_EQ(MaterialRecordToBlob(stored, &blob, &size), S_OK);
    wq5test::TempDir folder;
    gLoadedFile = (folder.path() / "template.mat").string();
    std::ofstream(gLoadedFile, std::ios::binary).write(reinterpret_cast<const char*>(blob), size);
    delete[] blob;
    FreeMaterialRecord(&stored);

    matselector::testing::SetLoadChoicePicker(&PickStoredMaterial);
    MaterialRecord* initial = NewRecord(0, 0, 1);
    initial->hasSettingsBlock = 1;
    initial->settings[3] = 1;
    initial->settingsExtra = 1;
    CString name = "Old";
    OnDialog([](CMatSelectorMainDlg& d) {
        ::SendMessageA(d.m_hWnd, WM_COMMAND, CMatSelectorMainDlg::kLoadButton, 0);
    });
    // Filled by the dialog on success and then owned by the test, which frees it with
    // FreeSelectorMaterialRecord.
    MaterialRecord* chosen = nullptr;
    ASSERT_EQ(ShowMaterialDialog(initial, &chosen, nullptr, nullptr, &name, nullptr, 0, nullptr, nullptr,
                                 kMaterialModeFree, 0xFFFFFFFFu),
              S_OK);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->hasSettingsBlock, 1);
    EXPECT_EQ(chosen->settings[3], 2);
    EXPECT_EQ(chosen->settingsExtra, 3);
    FreeSelectorMaterialRecord(&chosen);
    FreeMaterialRecord(&initial);
}

} // namespace

namespace {

// The test program's folder holds no wq5Player.ocx: the creator fails and the dialog has no preview.
TEST_F(Dialog, WithoutTheControlsServerBesideTheProgramThereIsNoPreview) {
    // Installs the creator that looks in the program's folder, so its failure path is exercised
    // rather than the case of having no creator.
    SetViewerControlCreator(&CreateViewerControlFromProgramFolder);
    // Both flags start at the opposite of the expected result, so a handler that never ran would
    // fail the test.
    bool hasControl = true;
    bool hasHost = false;
    OnDialog([&](CMatSelectorMainDlg& d) {
        hasControl = d.Viewer() != nullptr;
        // The host window is created even though the control is not, so code that uses the host
        // must not assume a viewer inside it.
        hasHost = d.ViewerHost() && ::IsWindow(d.ViewerHost()->m_hWnd);
        Press(d, IDOK);
    });
    EXPECT_EQ(ShowMaterialDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0,
                                 0xFFFFFFFFu),
              S_OK);
    EXPECT_FALSE(hasControl);
    EXPECT_TRUE(hasHost); // the preview's place stays, empty
}

} // namespace
