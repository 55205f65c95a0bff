// Object files, pictures, part-list records, texture detail, names, the label font, the registered
// messages, the redraw timer on the test clock and a viewer whose back buffer failed.
#include "tests/framework/viewer/viewer_fixture.h"

#include "api/wrappers/wrapper_helpers.h"
#include "engine/render/model_entries.h"
#include "framework/messages/registered_messages.h"
#include "framework/viewer/viewer_records.h"
#include "platform/gdiplus/drawing.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/win32/files.h"
#include "platform/win32/modules.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using wq5test::ViewerTest;

// LoadFile refuses the saved scene until this format has been handed to AddAcceptedFormats.
constexpr GUID kViewerFormat{0x04E945C9, 0x2FAB, 0x4AD4, {0xBC, 0xBA, 0x5F, 0x41, 0x86, 0xB4, 0x70, 0x37}};

// Reads in binary mode, so that two results can be compared byte for byte. A file that cannot be
// opened gives an empty string, so the caller checks for that before it relies on a comparison.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Saves two cubes, loads them into an emptied scene, then makes a second save to the same path
// fail. The bytes read after the first save are the reference for the last check: a failed save
// must leave the file on disk exactly as it was.
TEST_F(ViewerTest, SavedObjectsLoadBackAndAFailingWriteKeepsThePreviousFile) {
    Object_* a = MakeCube();
    Object_* b = MakeCube(4);
    Object_* both[] = {a, b};
    viewer->AddObjects(both, 2, nullptr);
    const std::string path = (dir.path() / "scene.p3d").string();
    ASSERT_TRUE(viewer->SaveObjects(nullptr, path.c_str()));
    const std::string saved = Slurp(path);
    ASSERT_FALSE(saved.empty());

    // Emptying the scene first means that the two objects counted later can only have come from
    // the file.
    viewer->RemoveAllObjects();
    EXPECT_FALSE(viewer->LoadFile(path.c_str(), nullptr)) << "no accepted formats";
    // The list has no count; the null pointer ends it.
    const GUID* formats[] = {&kViewerFormat, nullptr};
    viewer->AddAcceptedFormats(formats);
    ASSERT_TRUE(viewer->LoadFile(path.c_str(), nullptr));
    EXPECT_EQ(viewer->GetObjectCount(), 2);
    D3DXVECTOR3 low, high;
    // The cube at 0 spans -1 to 1 in x and the one moved by 4 spans 3 to 5, so the joint box runs
    // from -1 to 5 in x and stays at 1 in z.
    viewer->SceneBox(false, &low, &high);
    EXPECT_NEAR(low.x, -1, 1e-3f); // positions are stored quantised
    EXPECT_NEAR(high.x, 5, 1e-3f);
    EXPECT_NEAR(high.z, 1, 1e-3f);

    // A rejected file leaves the scene as it was, accepted formats or not.
    const std::string junk = dir.write("junk.p3d", std::string(64, 'x')).string();
    EXPECT_FALSE(viewer->LoadFile(junk.c_str(), nullptr));
    EXPECT_EQ(viewer->GetObjectCount(), 2);

    viewer->RemoveObjects(&b, 1);
    // Half the length of the good file lets the save begin and then fail part way, which is the
    // case where a half-written file could replace the old one.
    platform::testing::FailWritesAfter(saved.size() / 2);
    EXPECT_FALSE(viewer->SaveObjects(nullptr, path.c_str()));
    // The failure is a process-wide switch, so it is turned off here before later code writes
    // files.
    platform::testing::StopFailingWrites();
    EXPECT_EQ(Slurp(path), saved);
}

// Feeds raw records to ReadPartListRecord: a number first, then up to eight texts parted by byte
// 1. The end of the buffer ends the last text just as a zero byte does.
TEST(ViewerRecords, PartListRecordsStopAtTheirEnd) {
    struct Case {
        std::string bytes;
        bool read;
        std::vector<std::string> texts; // texts 1 to 8
    };
    // The explicit length of 6 keeps the leading zero bytes, at which a plain C string would stop.
    // Bytes 2 to 5 are 00 00 40 40, the little-endian float 0x40400000, which is 3.0.
    const std::string value("\0\0\0\0\x40\x40", 6); // 3.0 at byte 2
    // Three bytes are too short for the number, so that record is refused. In the second case the
    // eighth text takes the rest, separator included, giving "h\1i", and what follows the zero
    // byte is ignored. Its length of 23 counts 17 bytes of text, the zero, "junk" and the
    // literal's own terminator. Texts that the record does not reach stay empty.
    const Case cases[] = {
        {std::string("\0\0\0", 3), false, {}},
        {value + std::string("a\1b\1c\1d\1e\1f\1g\1h\1i\0junk", 23),
         true,
         {"a", "b", "c", "d", "e", "f", "g", "h\1i"}},
        {value + "one\1two", true, {"one", "two", "", "", "", "", "", ""}}, // no terminator
        {value, true, {"", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        // The record's bytes alone on the heap, so that reading past them is caught.
        std::vector<BYTE> record(c.bytes.begin(), c.bytes.end());
        // A new entry for each case, so that texts left by the case before cannot pass for results
        // of this one.
        qornvis::qppPartList entry(0, 0);
        ASSERT_EQ(ReadPartListRecord(record.data(), record.size(), &entry), c.read) << c.bytes;
        // A refused record has no expected texts, so indexing c.texts below would run past an
        // empty vector.
        if (!c.read) continue;
        EXPECT_DOUBLE_EQ(entry.value, 3.0);
        EXPECT_EQ(entry.valueFlag, 0);
        // The texts are separate members; this table of pointers lets the loop compare them by
        // index.
        const CString* texts[] = {&entry.text1, &entry.text2, &entry.text3, &entry.text4,
                                  &entry.text5, &entry.text6, &entry.text7, &entry.text8};
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(std::string(texts[i]->GetString()), c.texts[i]) << i;
    }
}

// Begins with a picture that works and then spoils one condition at a time: an unknown encoder,
// too large a size factor, a hidden window. Hiding comes last because the cases before it need the
// window visible.
TEST_F(ViewerTest, PicturesNeedAnEncoderAVisibleWindowAndASizeTheImagingLayerHolds) {
    Object_* object = MakeCube();
    viewer->AddObjects(&object, 1, nullptr);
    Gdiplus::Bitmap target(60, 40, Gdiplus::PixelFormat32bppARGB);
    ASSERT_TRUE(viewer->RenderToBitmap(nullptr, &target, 1, nullptr));
    const std::string png = (dir.path() / "cube.png").string();
    EXPECT_TRUE(viewer->SavePicture(nullptr, png.c_str(), 60, 40, "image/png", 1, nullptr));
    // A PNG file starts with the byte 0x89, so the letters are at offsets 1 to 3.
    EXPECT_EQ(Slurp(png).substr(1, 3), "PNG");
    const std::string unknown = (dir.path() / "cube.xyz").string();
    EXPECT_FALSE(viewer->SavePicture(nullptr, unknown.c_str(), 60, 40, "image/x-unknown", 1, nullptr));
    // The refusal must also leave no empty file behind.
    EXPECT_FALSE(std::filesystem::exists(unknown));

    EXPECT_FALSE(viewer->RenderToBitmap(nullptr, &target, 65535, nullptr)); // 255 x 255 windows
    viewer->ShowWindow(SW_HIDE);
    EXPECT_FALSE(viewer->RenderToBitmap(nullptr, &target, 1, nullptr)) << "a hidden window draws nothing";
}

// Changing the detail replaces the scene's objects while their models stay, so a pointer taken
// before the change no longer names what the scene holds. The rest works on the model alone, with
// no viewer call.
TEST_F(ViewerTest, TextureDetailRenewsTheObjectsAndNamesAreStoredAsABlock) {
    Object_* object = MakeCube();
    viewer->AddObjects(&object, 1, nullptr);
    Model_* model = object->model;
    viewer->SetTextureDetail(0.25f);
    EXPECT_FLOAT_EQ(model->textureDetail, 0.25f);
    // GetObject hands out a reference of its own, which is why it is released below.
    Object_* renewed = viewer->GetObject(0);
    EXPECT_NE(renewed, object); // made anew from the same model and transform
    EXPECT_EQ(renewed->model, model);
    QVReleaseObject(&renewed);
    // The one reference left is the fixture's, dropped in TearDown.
    EXPECT_EQ(object->refCount, 1); // the scene let go of the old one

    // Values are clamped to 0 to 1: -3 becomes 0, 7 becomes 1 and 0.5 passes unchanged.
    // Out-of-range input still reports S_OK.
    for (const auto& [given, kept] : {std::pair{-3.0f, 0.0f}, {7.0f, 1.0f}, {0.5f, 0.5f}}) {
        EXPECT_EQ(ModelSetTextureDetail(model, given), S_OK);
        EXPECT_FLOAT_EQ(model->textureDetail, kept);
    }
    EXPECT_EQ(ModelSetTextureDetail(nullptr, 1), E_INVALIDARG);

    // The list is a run of zero-terminated names closed by one more zero. The model keeps each
    // name's terminator but not the closing zero: 4 + 1 + 5 + 1 = 11 bytes for the two names.
    EXPECT_EQ(ModelSetNameList(model, "wood\0steel\0\0"), S_OK);
    EXPECT_EQ(model->nameCount, 2u);
    EXPECT_EQ(model->nameList, std::string("wood\0steel\0", 11));
    // A null list is valid and clears the names, whereas a null model is an error.
    EXPECT_EQ(ModelSetNameList(model, nullptr), S_OK);
    EXPECT_EQ(model->nameCount, 0u);
    EXPECT_TRUE(model->nameList.empty());
    EXPECT_EQ(ModelSetNameList(nullptr, "a\0\0"), E_INVALIDARG);
}

TEST(ViewerLabelFont, TheIconTitleFaceAtElevenPixels) {
    // The face and the italic flag depend on the machine's settings, so they are compared with
    // what the system reports; the other values are fixed.
    LOGFONTA iconTitle{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0));
    LOGFONTA font{};
    GetDefaultLabelFont(&font);
    // A negative height asks for the character height, without the internal leading that a
    // positive cell height includes.
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(font.lfOutPrecision, 7);
    EXPECT_EQ(font.lfPitchAndFamily, 0x22);
    EXPECT_STREQ(font.lfFaceName, iconTitle.lfFaceName);
    EXPECT_EQ(font.lfItalic, iconTitle.lfItalic);
}

// RegisterWindowMessageA gives the same number for the same text throughout a session, so the test
// can look up the messages for itself and send them straight to the window.
TEST_F(ViewerTest, RegisteredMessagesAreAnswered) {
    HWND window = viewer->GetSafeHwnd();
    EXPECT_EQ(SendMessageA(window, RegisterWindowMessageA(framework::messages::kIgnoreAccels), 0, 0), 123);
    EXPECT_EQ(SendMessageA(window, RegisterWindowMessageA(framework::messages::kUpdateData), 0, 0), 1);
    EXPECT_EQ(SendMessageA(window, WM_GETDLGCODE, 0, 0), 0x85);
}

// Counts frames over stretches of test time, first after a fit and then after a spin. An idle
// viewer must add none in 2000 ms, or a timer is still drawing for nothing.
TEST_F(ViewerTest, NoRedrawTickDrawsAfterTheLastChangingFrame) {
    platform::testing::SetTicks(200000);
    Object_* object = MakeCube();
    viewer->AddObjects(&object, 1, nullptr);
    platform::testing::AdvanceClock(1000); // the fit's changing frames settle
    const int32_t settled = viewer->FramesDrawn();
    platform::testing::AdvanceClock(2000);
    EXPECT_EQ(viewer->FramesDrawn(), settled);

    // A spin keeps the one-shot timer drawing about every 33 ms.
    viewer->SetSpin(10, 0, true);
    platform::testing::AdvanceClock(330);
    const int32_t spun = viewer->FramesDrawn() - settled;
    // 330 ms at 33 ms a frame is 10 frames; the bounds of 8 and 11 leave room for timer rounding
    // and the first and last tick.
    EXPECT_GE(spun, 8);
    EXPECT_LE(spun, 11);
    viewer->SetSpin(0, 0, true);
    // The frames that follow the end of the spin may still be drawn in this second; the count is
    // taken after them.
    platform::testing::AdvanceClock(1000);
    const int32_t stopped = viewer->FramesDrawn();
    platform::testing::AdvanceClock(2000);
    EXPECT_EQ(viewer->FramesDrawn(), stopped);
}

// A dialog container double: it names itself as the container does and paints its page in one
// colour for a request that carries addresses from this process.
class Container : public wq5test::Host {
public:
    // Counts the requests that were painted, so that a test can tell a new picture from a kept
    // one.
    UINT paints = 0;
    // The rectangle sent with the last request, in screen coordinates.
    RECT painted{};
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == RegisterWindowMessageA(framework::messages::kIsDialogContainer)) return 42;
        // Both parameters are used as pointers below, so the message must first be confirmed as
        // one sent with addresses. A registered message can also come from another process, whose
        // addresses mean nothing here.
        if (message == RegisterWindowMessageA(framework::messages::kDrawChildBackground) && wParam &&
            lParam && framework::messages::IsSentWithAddresses(message, wParam, lParam)) {
            ++paints;
            // Copied by value, because the sender's rectangle need not outlive the call.
            painted = *reinterpret_cast<const RECT*>(lParam);
            reinterpret_cast<Gdiplus::Graphics*>(wParam)->Clear(Gdiplus::Color(0xff20a040));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Goes through the sources of a background in turn: a description set by the caller, none, a
// parent that is no dialog container, and a container that paints. The viewer inside the container
// is a second one, made and destroyed within the test.
TEST_F(ViewerTest, BackgroundsAreSetOrTakenFromADialogContainerAndBlackOtherwise) {
    TextureGroupDesc plain{};
    plain.kind = 0;
    plain.colorA = {1, 0, 0, 1};
    viewer->SetBackground(true, &plain);
    ViewerScene* scene = viewer->CurrentScene();
    EXPECT_NE(scene->backgroundObject, nullptr);
    viewer->SetBackground(false, nullptr);
    EXPECT_EQ(scene->backgroundObject, nullptr); // no framework application asks for the sky

    viewer->UseParentBackground(); // the host is no dialog container
    // The picture holds one 32-bit pixel for each client pixel of the 300 x 200 viewer.
    ASSERT_EQ(viewer->ParentPicture().size(), 300u * 200u);
    for (uint32_t pixel : viewer->ParentPicture())
        ASSERT_EQ(pixel, 0xff000000u);
    EXPECT_TRUE(scene->backgroundFromParent && scene->backgroundSet);
    EXPECT_NE(scene->backgroundObject, nullptr);

    Container container;
    ASSERT_TRUE(container.Make());
    auto* inner = static_cast<qorn3DViewerImpl*>(
        C3DViewerWrapper().CreateViewer(RECT{20, 30, 120, 80}, &container, 0, WS_CHILD | WS_VISIBLE));
    ASSERT_NE(inner, nullptr);
    inner->UseParentBackground();
    // One call to UseParentBackground sends exactly one paint request.
    EXPECT_EQ(container.paints, 1u);
    RECT expected{};
    GetWindowRect(inner->GetSafeHwnd(), &expected);
    // RECT is four LONGs without padding, so comparing the bytes compares the coordinates.
    EXPECT_EQ(std::memcmp(&container.painted, &expected, sizeof expected), 0);
    ASSERT_EQ(inner->ParentPicture().size(), 100u * 50u);
    EXPECT_EQ(inner->ParentPicture()[0], 0xff20a040u);
    inner->SetWindowRect(RECT{20, 30, 140, 90}, TRUE); // taken again after a move
    EXPECT_EQ(container.paints, 2u);
    // The inner viewer goes before the window that is its parent.
    inner->Destroy();
    container.DestroyWindow();
}

// A framework dialog double: it names itself for QF_WM_ISDIALOGIMPL and paints, in its client
// coordinates, red left of x = 70.
class FrameworkDialog : public wq5test::Host {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The reply is the dialog's own window handle, not a mere yes.
        if (message == RegisterWindowMessageA(framework::messages::kIsDialogImpl))
            return reinterpret_cast<LRESULT>(m_hWnd);
        // Only wParam is needed here, since the rectangle in lParam is not read.
        if (message == RegisterWindowMessageA(framework::messages::kDrawChildBackground) && wParam) {
            Gdiplus::SolidBrush red(Gdiplus::Color(0xffff0000));
            reinterpret_cast<Gdiplus::Graphics*>(wParam)->FillRectangle(&red, 0, 0, 70, 300);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ViewerTest, AFrameworkDialogPaintsItsBackgroundUnderTheViewer) {
    FrameworkDialog dialog;
    ASSERT_TRUE(dialog.Make());
    auto* inner = static_cast<qorn3DViewerImpl*>(
        C3DViewerWrapper().CreateViewer(RECT{20, 30, 120, 80}, &dialog, 0, WS_CHILD | WS_VISIBLE));
    ASSERT_NE(inner, nullptr);
    inner->UseParentBackground();
    // The viewer's left edge lies at dialog x = 20, so column 49 of its picture is dialog x 69,
    // the last red one, and column 50 is x 70. Rows are 100 pixels long, so 10 * 100 starts row
    // 10. If the drawing were not shifted by the viewer's position, both pixels would be red.
    ASSERT_EQ(inner->ParentPicture().size(), 100u * 50u);
    EXPECT_EQ(inner->ParentPicture()[10 * 100 + 49], 0xffff0000u); // dialog x 69
    EXPECT_EQ(inner->ParentPicture()[10 * 100 + 50], 0xff000000u); // dialog x 70
    inner->Destroy();
    dialog.DestroyWindow();
}

TEST(ViewerClass, TheClassIconComesFromTheResourceChain) {
    HMODULE language = LoadLibraryExA(WQ5_LANGUAGE_1033, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(language, nullptr);
    // Set before the viewer is made, so that the language module is in the resource chain when the
    // class icon is looked up.
    AfxSetResourceHandle(language);
    wq5test::Host host;
    ASSERT_TRUE(host.Make());
    qorn3DViewer* viewer =
        C3DViewerWrapper().CreateViewer(RECT{0, 0, 50, 50}, &host, 0, WS_CHILD | WS_VISIBLE);
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(GetClassLongPtrA(viewer->GetSafeHwnd(), GCLP_HICON), 0u);
    viewer->Destroy();
    host.DestroyWindow();
    // The handle is cleared before the module is freed, so that no later lookup uses an unloaded
    // module.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(language);
    // This test does not use ViewerTest, so it has to stop the engine itself.
    wq5test::StopEngine();
}

TEST(ViewerBackBuffer, AViewerWhoseBackBufferFailedNeverDraws) {
    wq5test::Host host;
    ASSERT_TRUE(host.Make());
    // Without Direct3D the engine does not start, so the viewer's back buffer cannot be made.
    platform::win32::SetModuleAbsent("d3d9");
    auto* viewer = static_cast<qorn3DViewerImpl*>(
        C3DViewerWrapper().CreateViewer(RECT{10, 10, 310, 210}, &host, 0, WS_CHILD | WS_VISIBLE));
    ASSERT_NE(viewer, nullptr);
    viewer->RedrawNow();
    EXPECT_FALSE(viewer->BackBufferAllowed());

    // Later paints do not try again.
    platform::win32::SetModuleAbsent("d3d9", false);
    // The module can be found again by now, so a back buffer that is still refused shows that the
    // first failure is remembered.
    viewer->RedrawNow();
    // RDW_UPDATENOW has the paint done before the call returns, so the checks below see its
    // effect.
    RedrawWindow(host.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_FALSE(viewer->BackBufferAllowed());
    EXPECT_EQ(viewer->LastRigSize(), 0u); // no frame reached the renderer
    ViewerPickInfo pick;
    // Pick returns true even though nothing was hit; pick.hit is what tells a caller whether there
    // is a point.
    EXPECT_TRUE(viewer->Pick(20, 20, &pick));
    EXPECT_EQ(pick.hit, 0);
    viewer->Destroy();
    host.DestroyWindow();
    wq5test::StopEngine();
}

} // namespace
