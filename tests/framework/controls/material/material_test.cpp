// The material pick button and the custom material popup in the running application, with the
// built-in viewer drawing through the OpenGL back end. The material selector's own entries answer
// the buttons; a script answers its dialog: it puts the record a test chose into the dialog,
// renames it and accepts, or cancels.
// Pictures: snapshots/material_pick_button.png (the dialog with its buttons and live previews)
// and snapshots/custom_materials.png (the popup with two remembered slots).
#include "api/wrappers/qvh_wrappers.h"
#include "converter/matselector/matsel_dialog.h"
#include "converter/matselector/matselector.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "framework/controls/custom_material_list.h"
#include "framework/controls/material/custom_material_dlg.h"
#include "framework/controls/material/material_pick_button.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/winapp.h"
#include "platform/system_modules/mmsystem.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "tests/converter/matselector/linked_viewer.h"
#include "tests/framework/controls/material/resources/ids.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace drv = platform::testing;
namespace pu = platform::user32;
namespace fm = framework::messages;

namespace {

// --- The selector, scripted

// What a test wants of the material selector's dialog, which runs for real: the record it hands
// back (none: Cancel) and what runs while it is open.
struct SelectorScript {
    // Counts the runs of the whole test, while flags, hadPreview and nameSeen hold what the latest
    // run showed.
    int runs = 0;
    uint32_t flags = 0;
    bool hadPreview = false;
    std::string nameSeen;
    // Points to a record of the test, which must outlive the run. The same pointer decides the
    // button pressed: set means OK, null means Cancel.
    MaterialRecord* answer = nullptr; // copied into the dialog's record before OK when set
    std::function<void()> during;     // runs inside the selector
};
// Set by SetUp and reset by TearDown. The modal loop hook is a lambda without captures, so it
// reaches the running test's script through this pointer.
SelectorScript* gSelector = nullptr;

// Answers the selector's modal dialog when the loop is its; false for any other window.
bool HandleSelector(const pu::ModalLoop& loop) {
    // The false result matters to MaterialPopupTest::Open, which tries this function first and
    // takes a dialog loop it declines for the custom material popup.
    if (loop.kind != MSGF_DIALOGBOX || !gSelector) return false;
    // The permanent map yields null for a window that no lasting CWnd object stands for, and the
    // cast yields null for another dialog class. Both cases leave the loop unanswered.
    auto* dialog = dynamic_cast<CMatSelectorMainDlg*>(CWnd::FromHandlePermanent(loop.window));
    if (!dialog) return false;
    SelectorScript& s = *gSelector;
    ++s.runs;
    s.flags = dialog->GetPageFlags();
    s.hadPreview = dialog->PageData().previewBitmap != nullptr;
    s.nameSeen = static_cast<const char*>(dialog->PageData().name);
    // Runs before the answer is given, so a test can check the state that holds while the selector
    // is still open, such as a disabled popup or a live preview bitmap.
    if (s.during) s.during();
    if (s.answer) {
        // Cleared first, so that the copy goes into an empty record and not over what the dialog
        // had loaded. The source stays the test's own.
        ClearMaterialRecord(dialog->PageData().record);
        CopyMaterialRecord(s.answer, dialog->PageData().record);
        dialog->PageData().name = "Red lacquer";
    }
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, s.answer ? IDOK : IDCANCEL, 0);
    return true;
}

// Fields not set here are zero. That includes transparencyOn, so a preview of such a record starts
// without the six labels.
MaterialRecord Coloured(float r, float g, float b) {
    MaterialRecord record{};
    record.diffuse = {r, g, b, 1.0f};
    record.ambient = {r, g, b, 1.0f};
    record.power = 10;
    return record;
}

// The host dialog: it records the displays its buttons report.
class CHostDialog : public CQFDialogImpl {
public:
    // The buttons get the addresses of the first three elements, so the vector needs at least
    // three and must not be resized while the dialog lives. The buttons differ in mode: 0 opens
    // the selector from the face, 1 opens the popup, 2 ignores the face. The 7 is the group under
    // which the remembered slots are stored, and 263 arrives in the selector as its page flags.
    explicit CHostDialog(CWnd* parent, std::vector<MaterialRecord>* records)
        : CQFDialogImpl(IDD_MATERIAL_HOST, parent) {
        plain = AddMaterialPickButton(this, &(*records)[0], IDC_MATERIAL_PLAIN, 0, nullptr, 7, 263);
        custom = AddMaterialPickButton(this, &(*records)[1], IDC_MATERIAL_CUSTOM, 1, nullptr, 7, 263);
        inert = AddMaterialPickButton(this, &(*records)[2], IDC_MATERIAL_INERT, 2, nullptr, 7, 263);
    }
    CQFMaterialPickButton *plain = nullptr, *custom = nullptr, *inert = nullptr;
    // One entry per report: the address of the reporting button, so a test can tell both who
    // reported and how often.
    std::vector<WPARAM> displays;

protected:
    void UpdateDisplay(WPARAM wParam, LPARAM) override { displays.push_back(wParam); }
};

class MaterialTest : public dlgtest::RunningApp {
protected:
    void SetUp() override {
        std::string reason;
        // A skip or a failed assertion here leaves the test body out, but TearDown still runs.
        // That is why it checks dialog_ and the window handles before using them.
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
        // The back end is chosen before the engine starts, and both precede the dialog, whose
        // buttons create their viewers.
        platform::d3d9::gl::UseOpenGlBackend();
        EngineStartParams params{};
        ASSERT_EQ(InitEngine(&params), S_OK);
        gSelector = &selector_;
        RegisterMatSelectorEntries();
        matseltest::UseLinkedViewer(); // the selector draws its choice into the preview picture
        drv::OnModalLoop([](const pu::ModalLoop& loop) { HandleSelector(loop); });
        // Filled before the dialog is built, because the buttons keep pointers to these elements.
        // The plain button gets blue, the custom one yellow and the inert one green; later colour
        // checks rely on that.
        records_ = {Coloured(0.2f, 0.4f, 0.9f), Coloured(0.9f, 0.7f, 0.1f), Coloured(0.3f, 0.8f, 0.3f)};
        ASSERT_TRUE(host_.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 320,
                                   220, nullptr, nullptr));
        dialog_ = std::make_unique<CHostDialog>(&host_, &records_);
        // Created modeless, so control returns to the test, which then drives the dialog itself.
        ASSERT_TRUE(dialog_->Create(IDD_MATERIAL_HOST, &host_));
        dialog_->MoveWindow(0, 0, 320, 220);
        // Pumping lets the previews finish loading. The list is emptied after that, so a test
        // counts just the reports it causes itself.
        drv::PumpUntilIdle();
        dialog_->displays.clear();
    }
    void TearDown() override {
        // The hooks go first, so that no loop or menu during the clean-up reaches a script of the
        // finished test.
        drv::OnModalLoop(nullptr);
        drv::OnMenu(nullptr);
        // A test may have destroyed the dialog already, hence the handle check. The windows go
        // before the records are cleared, because the buttons point into records_, and the engine
        // stops last.
        if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
        dialog_.reset();
        if (host_.m_hWnd) host_.DestroyWindow();
        for (MaterialRecord& record : records_)
            ClearMaterialRecord(&record);
        gSelector = nullptr;
        SetViewerControlCreator(nullptr);
        FreeMatSelectorGlobals();
        wq5test::StopEngine();
    }
    // Both messages are sent, not posted. When the release opens a modal dialog, the call returns
    // after that dialog has ended, so the results can be checked on the next line.
    static void Release(CQFMaterialPickButton* button, POINT at) {
        button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // A face point outside the preview: the button's frame.
    static constexpr POINT kFace{2, 2};
    // In client coordinates of the viewer, not of the button, so the point belongs with a click
    // sent to the viewer's window.
    static POINT PreviewCentre(CQFMaterialPickButton* button) {
        RECT r{};
        button->Viewer()->GetClientRect(&r);
        return {r.right / 2, r.bottom / 2};
    }

    SelectorScript selector_;
    std::vector<MaterialRecord> records_;
    CWnd host_;
    // Declared after records_ and host_, so it is destroyed before both: it points into the one
    // and is a child of the other.
    std::unique_ptr<CHostDialog> dialog_;
};

TEST_F(MaterialTest, TheSelectorsChoiceIsCopiedAndTheDialogToldOnce) {
    CQFMaterialPickButton* button = dialog_->plain;
    ASSERT_NE(button->Viewer(), nullptr);
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 1); // the preview object, shown since the load
    MaterialRecord red = Coloured(0.8f, 0.1f, 0.1f);
    selector_.answer = &red;
    // The bitmap exists during the run alone, so its presence is checked from inside; the check
    // after the run expects null.
    selector_.during = [&] { EXPECT_NE(button->PreviewBitmap(), nullptr); };
    Release(button, kFace);
    EXPECT_EQ(selector_.runs, 1);
    EXPECT_EQ(selector_.flags, 263u);
    EXPECT_TRUE(selector_.hadPreview);
    // The selector's choice comes back through the stored form: eight bits a channel.
    EXPECT_NEAR(records_[0].diffuse.r, 0.8f, 1.0f / 255);
    // 0.1 times 255 is 25.5, which no byte can hold. Stored as 25 or 26 it comes back as 0.098 or
    // 0.102, off by 0.002 and so within one step of 1/255.
    EXPECT_NEAR(records_[0].diffuse.b, 0.1f, 1.0f / 255);
    EXPECT_EQ(button->MaterialName(), "Red lacquer");
    ASSERT_EQ(dialog_->displays.size(), 1u);
    EXPECT_EQ(dialog_->displays[0], reinterpret_cast<WPARAM>(button));
    EXPECT_EQ(button->PreviewBitmap(), nullptr); // deleted once the run ended
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 1);

    // A cancelled run changes nothing and tells nobody.
    selector_.answer = nullptr;
    Release(button, kFace);
    EXPECT_EQ(selector_.runs, 2);
    // An exact comparison works for this channel: 0.8 times 255 is 204, a whole byte value, so the
    // first run's result comes back as 0.8.
    EXPECT_FLOAT_EQ(records_[0].diffuse.r, 0.8f);
    EXPECT_EQ(dialog_->displays.size(), 1u);
    ClearMaterialRecord(&red);
}

TEST_F(MaterialTest, InModeTwoTheFaceIgnoresClicksButThePreviewOpensTheSelector) {
    CQFMaterialPickButton* button = dialog_->inert;
    Release(button, kFace);
    EXPECT_EQ(selector_.runs, 0);
    ASSERT_NE(button->Viewer(), nullptr);
    // The click goes to the viewer's own window. No answer is set, so the run ends with Cancel,
    // but it is still counted.
    drv::Click(button->Viewer()->m_hWnd, PreviewCentre(button));
    EXPECT_EQ(selector_.runs, 1);
}

TEST_F(MaterialTest, TheSuppressionSwallowsExactlyOneReleaseAndEndsByItself) {
    CQFMaterialPickButton* button = dialog_->plain;
    button->SuppressNextClick();
    // A release without a press before it is enough to open the selector, so sending the release
    // alone tests the suppression by itself. The first is swallowed and the second, with no new
    // suppression, runs the selector.
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(kFace.x, kFace.y));
    EXPECT_EQ(selector_.runs, 0);
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(kFace.x, kFace.y));
    EXPECT_EQ(selector_.runs, 1);

    button->SuppressNextClick();
    // The two steps bracket the end of the suppression: still on after 199 ms of the test clock,
    // off after 199 + 2 = 201 ms. No release arrives in between, so it is the time that ends it.
    drv::AdvanceClock(199);
    EXPECT_TRUE(button->IsClickSuppressed());
    drv::AdvanceClock(2);
    EXPECT_FALSE(button->IsClickSuppressed());
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(kFace.x, kFace.y));
    EXPECT_EQ(selector_.runs, 2);
}

TEST_F(MaterialTest, ASaveExchangeChangesNothingAndALoadTellsNobody) {
    CQFMaterialPickButton* button = dialog_->plain;
    // A plain copy of the record, compared byte by byte below, so a change in any field shows and
    // not just one in the colours.
    const MaterialRecord before = records_[0];
    EXPECT_EQ(dialog_->UpdateControl(button, true, false), true);
    EXPECT_EQ(std::memcmp(&before, &records_[0], sizeof before), 0);
    // Emptying the viewer makes the two directions distinguishable: after a save the count stays
    // 0, after a load the preview object is back and it is 1.
    button->Viewer()->RemoveAllObjects();
    EXPECT_EQ(button->SendMessage(fm::Register(fm::kUpdateData), qfexchange::kSave, 0), 1);
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 0); // not shown again
    EXPECT_EQ(button->SendMessage(fm::Register(fm::kUpdateData), qfexchange::kLoad, 0), 1);
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 1);
    EXPECT_TRUE(dialog_->displays.empty());
    EXPECT_EQ(button->SendMessage(fm::Register(fm::kSaveOrLoad), 1, 0), 1);
    // The fixed reply 42 is how a window answers that it is a button of this kind.
    EXPECT_EQ(button->SendMessage(fm::Register(fm::kIAmAMaterialPickButton), 0, 0), 42);
}

TEST_F(MaterialTest, ALinkedEditorIsToldInsteadOfTheParent) {
    MaterialRecord linkedRecord = Coloured(0.5f, 0.5f, 0.5f);
    CQFMaterialPickButton linked(&linkedRecord, 0);
    // This button and the next live on the stack, so automatic deletion is turned off and their
    // windows are destroyed by hand before the objects go out of scope.
    linked.SetAutoDelete(false);
    ASSERT_TRUE(linked.CreateAsEditor(dialog_.get(), WS_CHILD | WS_VISIBLE, RECT{200, 150, 260, 190}, 4810));
    // The third argument links the two: a change in source is passed on to linked, and it is
    // linked that then reports to the dialog.
    CQFMaterialPickButton source(&records_[0], 0, &linked);
    source.SetAutoDelete(false);
    ASSERT_TRUE(source.CreateAsEditor(dialog_.get(), WS_CHILD | WS_VISIBLE, RECT{10, 150, 70, 190}, 4811));
    // Emptied after both windows exist, so that anything reported during their creation does not
    // count.
    dialog_->displays.clear();
    source.SetMaterial(true, "");
    ASSERT_EQ(dialog_->displays.size(), 1u);
    EXPECT_EQ(dialog_->displays[0], reinterpret_cast<WPARAM>(&linked)); // the editor got the notify flag
    // Without the notify flag the linked editor stays silent too, and the count remains 1.
    source.SetMaterial(false, "");
    EXPECT_EQ(dialog_->displays.size(), 1u);
    source.SetMaterialWrapper(nullptr); // changes nothing
    EXPECT_FALSE(source.ObjectsShown());
    // source holds a pointer to linked, so its window goes first.
    source.DestroyWindow();
    linked.DestroyWindow();
    ClearMaterialRecord(&linkedRecord);
}

TEST_F(MaterialTest, AnEditorWithAnEmptyRectangleIs100By52) {
    CQFMaterialPickButton editor(&records_[0], 0);
    editor.SetAutoDelete(false);
    // Left equals right and top equals bottom, so the rectangle has a position but no size, and
    // the button supplies its default. The size checked is that of the whole window.
    ASSERT_TRUE(editor.CreateAsEditor(dialog_.get(), WS_CHILD | WS_VISIBLE, RECT{20, 30, 20, 30}, 4812));
    RECT r{};
    editor.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 52);
    EXPECT_NE(editor.Viewer(), nullptr);
    editor.DestroyWindow();
}

TEST_F(MaterialTest, WithoutARecordNothingIsWrittenOrTold) {
    CQFMaterialPickButton orphan(nullptr, 0);
    orphan.SetAutoDelete(false);
    ASSERT_TRUE(orphan.CreateAsEditor(dialog_.get(), WS_CHILD | WS_VISIBLE, RECT{20, 150, 80, 190}, 4813));
    MaterialRecord red = Coloured(0.8f, 0.1f, 0.1f);
    selector_.answer = &red;
    // The selector runs and is accepted although there is no record to receive the choice, which
    // is why the run counts as 1 while the dialog hears nothing.
    Release(&orphan, kFace);
    EXPECT_EQ(selector_.runs, 1);
    EXPECT_TRUE(dialog_->displays.empty()); // the returned record is freed, nothing is told
    orphan.SetMaterial(true, "");
    EXPECT_TRUE(dialog_->displays.empty());
    Gdiplus::Bitmap* picture = nullptr;
    // With no record there is no material to picture, so the call reports failure.
    EXPECT_FALSE(orphan.GetPreviewImage(40, 20, 0, &picture));
    orphan.DestroyWindow();
    ClearMaterialRecord(&red);
}

TEST_F(MaterialTest, TheTimerResolutionIsRaisedOnlyWhileAPreviewTurns) {
    // The three buttons of the dialog turn: one period each, ended with their windows.
    EXPECT_EQ(platform::system_modules::OpenTimerPeriods().size(), 3u);
    // Destroyed here and not in TearDown, because the periods must be seen to end with the
    // windows. TearDown finds the handle gone and skips its own call.
    dialog_->DestroyWindow();
    EXPECT_TRUE(platform::system_modules::OpenTimerPeriods().empty());
}

TEST_F(MaterialTest, PreviewImagesRepeatTheSwatch) {
    Gdiplus::Bitmap* picture = nullptr;
    ASSERT_TRUE(dialog_->plain->GetPreviewImage(60, 20, 0, &picture));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 60u);
    EXPECT_EQ(picture->GetHeight(), 20u);
    Gdiplus::Color a, b;
    // The swatch repeats at the picture's height. The picture is 20 high, so x 10 and x 30 are one
    // repeat apart and show the same spot of two neighbouring copies.
    picture->GetPixel(10, 10, &a);
    picture->GetPixel(30, 10, &b);
    EXPECT_EQ(a.GetValue(), b.GetValue());
    // The picture belongs to the caller, who deletes it.
    delete picture;
    // The text is split at line breaks and the second part is wanted. When that part is absent or
    // empty, as in "Only" and "First\n", the first one is returned.
    EXPECT_EQ(GetSecondTextPart("Tip\nPrompt\nThird"), "Prompt");
    EXPECT_EQ(GetSecondTextPart("Only"), "Only");
    EXPECT_EQ(GetSecondTextPart("First\n"), "First");
    EXPECT_EQ(GetSecondTextPart(""), "");
}

TEST_F(MaterialTest, PreviewObjectsStandForTheMaterialWhileShown) {
    MaterialRecord grey = Coloured(0.5f, 0.5f, 0.5f);
    Object_* a = nullptr;
    Object_* b = nullptr;
    ASSERT_EQ(GetMaterialPreviewObject(&grey, &a), S_OK);
    ASSERT_EQ(GetMaterialPreviewObject(&grey, &b), S_OK);
    Material_* material = nullptr;
    ASSERT_EQ(CreateMaterialFromRecord(&grey, &material), S_OK);
    // The null in the middle is deliberate: three entries are passed and two objects appear, so a
    // null entry is skipped without ending the list.
    Object_* objects[] = {a, nullptr, b};
    CQFMaterialPickButton* button = dialog_->plain;
    const UINT updateData = fm::Register(fm::kUpdateData);
    button->SetPreviewObjects(objects, 3, material, true);
    EXPECT_TRUE(button->ObjectsShown());
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 2);
    // The copies are the button's: the caller's own go at once.
    QVReleaseObject(&a);
    QVReleaseObject(&b);
    QVReleaseMaterial(&material);
    // A load rebuilds the preview after the caller's references are gone, so the count of 2 shows
    // that the button's copies are still usable.
    button->SendMessage(updateData, qfexchange::kLoad, 0);
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 2);
    // Objects attached but not shown leave the standard preview object.
    button->AttachPreviewObjects(nullptr, 0, nullptr, false);
    button->SendMessage(updateData, qfexchange::kLoad, 0);
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 1);
    EXPECT_TRUE(dialog_->displays.empty());
    ClearMaterialRecord(&grey);
}

// The record's label flag (its mirror flag) adds the six labels around the preview, for the
// standard preview object and for preview objects alike.
TEST_F(MaterialTest, TheLabelFlagShowsTheLabelsAroundThePreview) {
    CQFMaterialPickButton* button = dialog_->plain;
    ASSERT_NE(button->Viewer(), nullptr);
    records_[0].transparencyOn = 1;
    // SetMaterial makes the button read its record again; changing the field alone does not redraw
    // the preview. The false keeps it from reporting, so displays is still empty at the end.
    button->SetMaterial(false, "");
    // One preview object plus six labels.
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 7);
    records_[0].transparencyOn = 0;
    button->SetMaterial(false, "");
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 1);

    MaterialRecord grey = Coloured(0.5f, 0.5f, 0.5f);
    Object_* a = nullptr;
    ASSERT_EQ(GetMaterialPreviewObject(&grey, &a), S_OK);
    Material_* material = nullptr;
    ASSERT_EQ(CreateMaterialFromRecord(&grey, &material), S_OK);
    records_[0].transparencyOn = 1;
    // The given object takes the place of the standard one, so the sum is again 1 + 6 = 7.
    button->SetPreviewObjects(&a, 1, material, true);
    EXPECT_EQ(button->Viewer()->GetObjectCount(), 7);
    QVReleaseObject(&a);
    QVReleaseMaterial(&material);
    ClearMaterialRecord(&grey);
    EXPECT_TRUE(dialog_->displays.empty());
}

// The database browse of the button runs the shell's material database dialog over the main
// window, for no particular database and with the none button; without one nothing opens.
TEST_F(MaterialTest, OpeningTheMaterialDatabaseRunsTheShellsDialog) {
    struct Call {
        CWnd* parent;
        void* databases;
        std::string name;
        int32_t option;
    };
    // Static, because the runner below is a lambda without captures and can use no ordinary local.
    // A static outlives the test, so it is cleared in case the test is run again in the same
    // process.
    static std::vector<Call> calls;
    calls.clear();
    SetMaterialDBOpenDialogRunner(
        [](CWnd* parent, void* databases, CString& name, CString& text, int32_t option) {
            // The name is recorded before it is overwritten, so the list keeps what the button
            // passed in, while the caller's strings show what came back.
            calls.push_back({parent, databases, name.GetString(), option});
            name = "DB:Materials/Oak";
            text = "Oak";
            return int32_t{1};
        });
    CQFMaterialPickButton* button = dialog_->plain;
    CString name("DB:Materials/Ash"), text;
    EXPECT_EQ(button->OpenMaterialDatabase(name, text), 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].parent, AfxGetMainWnd());
    EXPECT_EQ(calls[0].databases, nullptr);
    EXPECT_EQ(calls[0].name, "DB:Materials/Ash");
    EXPECT_EQ(calls[0].option, 1);
    EXPECT_STREQ(name.GetString(), "DB:Materials/Oak");
    EXPECT_STREQ(text.GetString(), "Oak");
    // The runner is global and is removed here, both for the tests that follow and for the last
    // check: with none set the call returns 0 and the list does not grow.
    SetMaterialDBOpenDialogRunner(nullptr);
    EXPECT_EQ(button->OpenMaterialDatabase(name, text), 0);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MaterialTest, AGivenSlotLetsGoOfTheWrappedMaterial) {
    MaterialRecord grey = Coloured(0.5f, 0.5f, 0.5f);
    Material_* material = nullptr;
    ASSERT_EQ(CreateMaterialFromRecord(&grey, &material), S_OK);
    CQFMaterialPickButton* button = dialog_->plain;
    // The count with the test's own reference, taken as a baseline so that the test does not
    // depend on its absolute value.
    const LONG alone = material->refCount;
    button->SetMaterialWrapper(material);
    EXPECT_EQ(material->refCount, alone + 1);
    static Material_* callersSlot = nullptr; // outlives the button
    button->SetMaterialSlot(&callersSlot);
    // Giving the button a slot drops the reference it took as a wrapper, which brings the count
    // back to the baseline. The test's own reference is released on the next line.
    EXPECT_EQ(material->refCount, alone);
    QVReleaseMaterial(&material);
    ClearMaterialRecord(&grey);
}

TEST_F(MaterialTest, PictureOfTheButtonsWithTheirPreviews) {
    // Five steps of 400 ms with pumping between them, two seconds of test clock in all, give the
    // timers and the drawing a chance to run before the picture is taken.
    for (int i = 0; i < 5; ++i) {
        drv::AdvanceClock(400);
        drv::PumpUntilIdle();
    }
    const drv::Image shot = drv::Snapshot(dialog_->m_hWnd);
    drv::SaveImage(shot, "material_pick_button");
    ASSERT_GT(shot.width, 0);
    // The plain button's preview shows its blue material.
    CQFMaterialPickButton* button = dialog_->plain;
    RECT r{};
    // The viewer's screen rectangle is turned into client coordinates of the dialog, which serve
    // as the pixel coordinates in its snapshot.
    button->Viewer()->GetWindowRect(&r);
    dialog_->ScreenToClient(&r);
    int blue = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t c = shot.At(x, y);
            const int red = (c >> 16) & 255, green = (c >> 8) & 255, bl = c & 255;
            // A pixel counts when blue is bright enough and leads red clearly. The unshaded
            // material is about 51, 102, 230 and passes; shaded to a fifth, about 10, 20, 46, it
            // fails the brightness limit of 60.
            blue += bl > 60 && bl > red + 30 && bl > green;
        }
    // More than a twentieth of the preview must be blue, which leaves room for the background and
    // for dark sides of the object.
    EXPECT_GT(blue, (r.right - r.left) * (r.bottom - r.top) / 20) << "no blue material in the preview";
}

} // namespace

namespace {

// The popup of the custom-mode button, run from a click on its face; the script runs inside the
// popup's modal loop, once its ten previews reported that they are loaded.
class MaterialPopupTest : public MaterialTest {
protected:
    // Behaviour 14: still previews, so that ten turning viewers do not redraw at every step of
    // the test clock.
    void SetUp() override {
        // Set before the base SetUp, which creates the dialog and its buttons.
        app_.behaviours = {14};
        MaterialTest::SetUp();
    }
    // Clicks the custom button and runs the script inside the popup's modal loop. The click does
    // not return until the popup has closed, so after Open a test can check the records, the
    // reports and the number of popups. Checks that need the live popup belong in the script.
    void Open(const std::function<void(CQFCustomMaterialDlg&)>& script) {
        popupsOpened_ = 0;
        drv::OnModalLoop([&](const pu::ModalLoop& loop) {
            // A selector opened from within the popup starts a modal dialog loop of its own. It is
            // answered here first and so does not count as a second popup.
            if (HandleSelector(loop) || loop.kind != MSGF_DIALOGBOX) return;
            ++popupsOpened_;
            // A popup that opens again is counted but not scripted, so a test can detect the
            // reopening by expecting popupsOpened_ to be 1.
            if (popupsOpened_ > 1) return;
            auto* popup = dynamic_cast<CQFCustomMaterialDlg*>(CWnd::FromHandlePermanent(loop.window));
            ASSERT_NE(popup, nullptr);
            // The previews report through messages, so the queue is emptied before AllLoaded is
            // checked.
            drv::PumpUntilIdle();
            EXPECT_TRUE(popup->AllLoaded());
            script(*popup);
            // A script may have closed the popup already, which shows as a missing or a hidden
            // window. If it did not, the popup is closed here so that its modal loop ends and the
            // click below returns.
            if (popup->m_hWnd && ::IsWindowVisible(popup->m_hWnd)) popup->ClosePopup();
        });
        Release(dialog_->custom, kFace);
        // The hook above refers to script, which is gone once Open returns, so the plain selector
        // hook is put back first.
        drv::OnModalLoop([](const pu::ModalLoop& loop) { HandleSelector(loop); });
        drv::PumpUntilIdle();
    }
    // The result is in client coordinates of the popup and not of the child. The popup holds the
    // mouse capture, so the tests click the popup's own window at the place where the child lies.
    static POINT CentreIn(CQFCustomMaterialDlg& popup, CWnd* child) {
        RECT r{};
        child->GetWindowRect(&r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ScreenToClient(popup.m_hWnd, &p);
        return p;
    }
    // Stores a carried material in a slot of the custom button's group.
    static void Remember(int slot, const MaterialRecord& record) {
        CQFCustomMaterialList* list = GetCustomMaterialList();
        ASSERT_NE(list, nullptr);
        QFCustomMaterialEntry entry;
        entry.id = slot;
        BYTE* blob = nullptr;
        DWORD size = 0;
        ASSERT_EQ(MaterialRecordToBlob(&record, &blob, &size), S_OK);
        // The entry takes a copy of the bytes, after which the array, which belongs to the caller,
        // is deleted.
        entry.blob.assign(blob, blob + size);
        delete[] blob;
        // Control, dialog and group 7 form the key. They must match what the custom button passes,
        // or its popup would not find the entry.
        list->StoreEntry(IDC_MATERIAL_CUSTOM, IDD_MATERIAL_HOST, 7, entry);
    }
    int popupsOpened_ = 0;
};

TEST_F(MaterialPopupTest, EscapeClosesItWithinOneTimerPeriod) {
    // Starts as false and is set inside the script, so the test also fails when the popup never
    // opens.
    bool closed = false;
    Open([&](CQFCustomMaterialDlg& popup) {
        drv::AdvanceClock(250);
        ASSERT_TRUE(popup.IsWindowVisible());
        drv::PressKey(VK_ESCAPE);
        // The key takes effect on the popup's timer, so one full period of the test clock must
        // pass before the window is checked.
        drv::AdvanceClock(CQFCustomMaterialDlg::kEscapePeriodMs);
        closed = !popup.m_hWnd || !popup.IsWindowVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(popupsOpened_, 1);
}

TEST_F(MaterialPopupTest, AClickOutsideClosesItAndItsReleaseOnTheButtonDoesNotReopenIt) {
    bool closed = false;
    Open([&](CQFCustomMaterialDlg& popup) {
        // The press falls outside the popup and closes it; the release of the same click then
        // lands on the button's face, where it would normally open the popup anew. The button
        // swallows that one release, so the count stays 1.
        drv::Click(dialog_->custom->m_hWnd, kFace);
        closed = !popup.m_hWnd || !popup.IsWindowVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(popupsOpened_, 1);
    EXPECT_FALSE(dialog_->custom->IsClickSuppressed()); // the suppressed release was that click's
    EXPECT_EQ(selector_.runs, 0);
}

TEST_F(MaterialPopupTest, OnlySlotsHaveAContextMenu) {
    int menus = 0;
    drv::OnMenu([&](const pu::MenuTrack&) {
        ++menus;
        // The menu is answered as closed without a choice, so no slot changes.
        return static_cast<UINT>(CQFCustomMaterialDlg::kMenuClosed);
    });
    Open([&](CQFCustomMaterialDlg& popup) {
        // Tool tips: the slots 2156 onwards, the current button 2165, each with its string.
        for (const auto& [button, id, prefix] : {std::tuple{popup.SlotButton(3), 2159, "A remembered"},
                                                 std::tuple{popup.CurrentButton(), 2165, "The current"}}) {
            // The tip text is allocated by the hit test and becomes the caller's, hence the free
            // at the end of each pass. Slot 3 gives 2156 + 3 = 2159.
            TOOLINFO info{};
            EXPECT_EQ(popup.OnToolHitTest(CentreIn(popup, button), &info), id);
            ASSERT_NE(info.lpszText, nullptr);
            EXPECT_EQ(std::string(info.lpszText).rfind(prefix, 0), 0u) << info.lpszText;
            std::free(info.lpszText);
        }
        drv::Click(popup.m_hWnd, CentreIn(popup, popup.CurrentButton()), drv::Button::Right);
        EXPECT_EQ(menus, 0);
        EXPECT_TRUE(popup.KeepsCapture());
        // The menu runs inside this click. The checks after it show that the popup is still open
        // and has the capture back, which it needs to notice clicks outside itself.
        drv::Click(popup.m_hWnd, CentreIn(popup, popup.SlotButton(4)), drv::Button::Right);
        EXPECT_EQ(menus, 1);
        EXPECT_TRUE(popup.IsWindowVisible());
        EXPECT_EQ(::GetCapture(), popup.m_hWnd);
    });
}

TEST_F(MaterialPopupTest, NearTheScreensCornerItStaysInTheWorkArea) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    // The host is 320 by 220 but starts 260 from the right edge and 130 from the bottom, so it
    // hangs over by 60 and 90 pixels. A popup placed by its button there has to be moved back to
    // fit.
    host_.MoveWindow(width - 260, height - 130, 320, 220);
    drv::PumpUntilIdle();
    // Filled inside the script, because the popup's window is no longer there to ask once Open
    // returns.
    RECT popupRect{}, work{};
    Open([&](CQFCustomMaterialDlg& popup) {
        popup.GetWindowRect(&popupRect);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(::GetMonitorInfoA(::MonitorFromWindow(popup.m_hWnd, MONITOR_DEFAULTTONEAREST), &info));
        work = info.rcWork;
    });
    EXPECT_LE(popupRect.right, work.right);
    EXPECT_LE(popupRect.bottom, work.bottom);
    EXPECT_GE(popupRect.left, work.left);
    EXPECT_GE(popupRect.top, work.top);
    // Two untouched rectangles, all zeros, would pass the four comparisons above; a positive width
    // shows that the popup was really measured.
    EXPECT_GT(popupRect.right - popupRect.left, 0);
}

TEST_F(MaterialPopupTest, ASlotClickedTakesItsMaterialOver) {
    Remember(2, Coloured(0.9f, 0.1f, 0.6f));
    Open([&](CQFCustomMaterialDlg& popup) {
        EXPECT_TRUE(popup.SlotFilled(2));
        EXPECT_FALSE(popup.SlotFilled(3));
        EXPECT_FLOAT_EQ(popup.SlotRecord(3).diffuse.r, 1.0f); // an empty slot is white
        EXPECT_EQ(popup.KeyControl(), static_cast<uint32_t>(IDC_MATERIAL_CUSTOM));
        EXPECT_EQ(popup.KeyDialog(), static_cast<uint32_t>(IDD_MATERIAL_HOST));
        drv::Click(popup.m_hWnd, CentreIn(popup, popup.SlotButton(2)));
        // The slot click closes the popup by itself, so Open has nothing left to close.
        EXPECT_FALSE(popup.m_hWnd && popup.IsWindowVisible());
    });
    // The material passed through the stored bytes: 0.9 times 255 is 229.5, kept as 229 or 230, so
    // the value read back differs by about 0.002.
    EXPECT_NEAR(records_[1].diffuse.r, 0.9f, 1.0f / 255);
    EXPECT_NEAR(records_[1].diffuse.b, 0.6f, 1.0f / 255);
    ASSERT_EQ(dialog_->displays.size(), 1u);
    EXPECT_EQ(dialog_->displays[0], reinterpret_cast<WPARAM>(dialog_->custom));
}

TEST_F(MaterialPopupTest, StoringTheCurrentMaterialInAnEmptySlotSurvivesARestart) {
    // The hook picks the store command as soon as the menu opens, so the slot is already filled
    // when the right click returns.
    drv::OnMenu([](const pu::MenuTrack&) { return static_cast<UINT>(CQFCustomMaterialDlg::kStoreInSlot); });
    Open([&](CQFCustomMaterialDlg& popup) {
        ASSERT_FALSE(popup.SlotFilled(5));
        drv::Click(popup.m_hWnd, CentreIn(popup, popup.SlotButton(5)), drv::Button::Right);
        EXPECT_TRUE(popup.SlotFilled(5));
        // Compared exactly, because the open popup still shows the record with its full values.
        // The entry read back from the file below has been through bytes and is compared with a
        // tolerance.
        EXPECT_FLOAT_EQ(popup.SlotRecord(5).diffuse.r, 0.9f); // the custom button's yellow
        EXPECT_TRUE(popup.KeepsCapture());
    });
    CQFCustomMaterialList* list = GetCustomMaterialList();
    ASSERT_NE(list, nullptr);
    // Saved explicitly, so that the second list object has a file to read. Reading with a fresh
    // object plays the part of the restart, as it shares no memory with the first list.
    ASSERT_TRUE(list->Save());
    // The blob keeps colours as bytes.
    CQFCustomMaterialList restarted; // reads the file next to the program
    const QFCustomMaterialEntry entry = restarted.GetEntry(IDC_MATERIAL_CUSTOM, IDD_MATERIAL_HOST, 7, 5);
    ASSERT_FALSE(entry.blob.empty());
    MaterialRecord* read = nullptr;
    ASSERT_EQ(MaterialRecordFromBlob(entry.blob.data(), static_cast<DWORD>(entry.blob.size()), &read), S_OK);
    EXPECT_NEAR(read->diffuse.r, 0.9f, 1.0f / 255);
    EXPECT_NEAR(read->diffuse.g, 0.7f, 1.0f / 255);
    // The record was created by the blob reader and is the caller's to free.
    FreeMaterialRecord(&read);
}

TEST_F(MaterialPopupTest, ChoosingForASlotStoresTheChoiceWithItsPicture) {
    MaterialRecord red = Coloured(0.8f, 0.1f, 0.1f);
    selector_.answer = &red;
    drv::OnMenu([](const pu::MenuTrack&) { return static_cast<UINT>(CQFCustomMaterialDlg::kChooseForSlot); });
    bool disabledDuringRun = false;
    Open([&](CQFCustomMaterialDlg& popup) {
        // Set inside the script, since it needs the popup. It runs during the right click below,
        // two levels down: the menu answers with the choose command, that opens the selector, and
        // HandleSelector calls this before accepting.
        selector_.during = [&] {
            disabledDuringRun = !popup.IsWindowEnabled() && ::GetCapture() != popup.m_hWnd;
        };
        EXPECT_FALSE(popup.SlotFilled(1));
        drv::Click(popup.m_hWnd, CentreIn(popup, popup.SlotButton(1)), drv::Button::Right);
        EXPECT_EQ(selector_.runs, 1);
        // 0.8 is 204/255, so even a pass through bytes gives it back with no more than float
        // rounding, and the narrow tolerance holds.
        EXPECT_NEAR(popup.SlotRecord(1).diffuse.r, 0.8f, 1e-6f);
        EXPECT_TRUE(popup.SlotFilled(1));
        // The popup stays, enabled and holding the capture again.
        EXPECT_TRUE(popup.IsWindowVisible());
        EXPECT_TRUE(popup.IsWindowEnabled());
        EXPECT_EQ(::GetCapture(), popup.m_hWnd);
    });
    EXPECT_TRUE(disabledDuringRun);
    const QFCustomMaterialEntry entry =
        GetCustomMaterialList()->GetEntry(IDC_MATERIAL_CUSTOM, IDD_MATERIAL_HOST, 7, 1);
    EXPECT_FALSE(entry.named);
    EXPECT_FALSE(entry.blob.empty());
    EXPECT_EQ(entry.previewName, "Red lacquer");
    // 64 by 64 pixels of four bytes: 16384 bytes.
    ASSERT_EQ(entry.preview.size(), 64u * 64u * 4u);
    // The selector's picture of the red choice, ARGB pixels as bytes blue, green, red, alpha: its
    // centre shows the material.
    const size_t centre = (32u * 64u + 32u) * 4u;
    // Pixel 32, 32 starts at byte (32 * 64 + 32) * 4 = 8320, so blue is at 8320, green at 8321 and
    // red at 8322. Red must lead both others by more than 40, which a grey or white pixel cannot
    // do.
    EXPECT_GT(entry.preview[centre + 2], entry.preview[centre + 1] + 40);
    EXPECT_GT(entry.preview[centre + 2], entry.preview[centre] + 40);
    // Choosing for a slot differs from clicking one: it fills the slot and leaves the opener's
    // yellow as it was.
    EXPECT_FLOAT_EQ(records_[1].diffuse.r, 0.9f); // the opener's own material is untouched
    ClearMaterialRecord(&red);
}

TEST_F(MaterialPopupTest, PictureOfThePopupWithTwoRememberedSlots) {
    // Both slots are stored before the popup opens, one red and one blue, so the picture shows
    // filled slots beside empty ones.
    Remember(0, Coloured(0.85f, 0.1f, 0.1f));
    Remember(4, Coloured(0.1f, 0.6f, 0.9f));
    Open([&](CQFCustomMaterialDlg& popup) {
        for (int i = 0; i < 5; ++i) {
            drv::AdvanceClock(400);
            drv::PumpUntilIdle();
        }
        const drv::Image shot = drv::Snapshot(popup.m_hWnd);
        drv::SaveImage(shot, "custom_materials");
        ASSERT_GT(shot.width, 0);
        // The red slot shows red in its preview.
        RECT r{};
        // The rectangle comes in screen coordinates. Its two corners are then converted one after
        // the other by treating the RECT as two POINTs, left and top first, right and bottom
        // second.
        popup.SlotButton(0)->GetWindowRect(&r);
        ::ScreenToClient(popup.m_hWnd, reinterpret_cast<POINT*>(&r));
        ::ScreenToClient(popup.m_hWnd, reinterpret_cast<POINT*>(&r) + 1);
        int red = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const uint32_t c = shot.At(x, y);
                // The unshaded red is about 217, 26, 26 and passes. White of an empty slot fails
                // on green and blue, and the custom button's yellow, about 230, 179, 26, fails on
                // green.
                red += ((c >> 16) & 255) > 90 && ((c >> 8) & 255) < 60 && (c & 255) < 60;
            }
        EXPECT_GT(red, 20) << "no red material in the first slot";
    });
}

} // namespace
