// OLE drag and drop: registration in the window property, a scripted drag of two files that the
// target reads as CF_HDROP with the control key held, leaving and cancelling, and drops where no
// target accepts them.
#include "platform/com/com_ptr.h"
#include "platform/com/dragdrop/dragdrop.h"
#include "platform/com/hglobal.h"
#include "platform/com/object.h"
#include "platform/shell32/shellapi.h"
#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::com::ComPtr;
using platform::testing::DragStep;

// Turns each callback into one line of text, so a test can compare a whole drag with a list of
// strings. Creation leaves one reference with the creator, and a registration adds its own.
class RecordingTarget final : public platform::com::Object<IDropTarget> {
public:
    std::vector<std::string> calls;
    std::vector<std::string> files;
    // Mask applied to the effects the source offers. With copy and move offered (1 | 2 = 3), the
    // default leaves 3 & 1 = 1, a copy; DROPEFFECT_NONE leaves 0 and so refuses the drag.
    DWORD answer = DROPEFFECT_COPY;

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // Entering only asks whether the format is on offer; the data itself is not fetched until
        // Drop.
        Record("enter", keys, pt, data->QueryGetData(&format) == S_OK);
        *effect &= answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
        // DragOver is handed no data object, so it passes true to keep the " no-hdrop" suffix out
        // of the record.
        Record("over", keys, pt, true);
        *effect &= answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        // Both conditions matter: hGlobal is one member of a union, and may be read only when
        // tymed says that it is the one filled in.
        const bool got = data->GetData(&format, &medium) == S_OK && medium.tymed == TYMED_HGLOBAL;
        Record("drop", keys, pt, got);
        if (got) {
            auto drop = reinterpret_cast<HDROP>(medium.hGlobal);
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                char name[260];
                DragQueryFileA(drop, i, name, sizeof name);
                files.push_back(name);
            }
            // The medium belongs to the caller of GetData. It is released only after the loop
            // because drop is the same handle, and the names have been copied into strings by
            // then.
            ReleaseStgMedium(&medium);
        }
        *effect &= answer;
        return S_OK;
    }

private:
    // Builds the text the expectations spell out, for example "drop 180,160 ctrl". The suffixes
    // come in a fixed order, ctrl before left, whatever the order of the key bits, so changing it
    // breaks the expected lists.
    void Record(const char* what, DWORD keys, POINTL pt, bool hdrop) {
        std::string text = what;
        text += " " + std::to_string(pt.x) + "," + std::to_string(pt.y);
        if (keys & MK_CONTROL) text += " ctrl";
        if (keys & MK_LBUTTON) text += " left";
        if (!hdrop) text += " no-hdrop";
        calls.push_back(text);
    }
};

// Drops when the left button is let go, cancels on Escape.
class LeftButtonSource final : public platform::com::Object<IDropSource> {
public:
    // Counts the GiveFeedback calls, which shows how many steps of a drag went on without ending
    // it.
    int feedback = 0;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        // Escape is tested first, so it cancels even in a step where the button is also up.
        if (escape) return DRAGDROP_S_CANCEL;
        return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override {
        ++feedback;
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
};

// Gives each test a frame without a target, a child control to register, a target and a data
// object holding two files. The fixture keeps its own reference to target_, so the recorded calls
// can still be read after the target is revoked.
class DragDrop : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DragDropTest";
        // The result is not checked: SetUp runs for each test and nothing here unregisters the
        // class, so a later test in the same process finds it already registered. The check on
        // both windows below catches a class that is really absent.
        RegisterClassA(&wc);
        // The frame at (100, 100); its client area starts at a screen point the test reads back.
        frame_ = CreateWindowExA(0, "DragDropTest", "frame", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        // A child's position counts from the frame's client area, so the control begins 50 right
        // of and 40 below that corner. This leaves a strip of bare frame for the tests to point
        // at.
        control_ = CreateWindowExA(0, "DragDropTest", "control", WS_CHILD | WS_VISIBLE, 50, 40, 200, 100,
                                   frame_, nullptr, nullptr, nullptr);
        ASSERT_TRUE(frame_ && control_);
        target_ = new RecordingTarget;
        // The second name carries a two-byte UTF-8 character, so the comparison after the drop
        // also covers names outside ASCII.
        ASSERT_EQ(platform::com::CreateFileDropDataObject({"/data/one.txt", "/data/tw\xC3\xB6.png"},
                                                          data_.ReleaseAndGetAddressOf()),
                  S_OK);
    }
    void TearDown() override {
        // Revoking comes first, while the window still exists, and gives back the registration's
        // reference before the fixture drops the last one. A test that has already revoked gets an
        // error here, which is ignored.
        RevokeDragDrop(control_);
        DestroyWindow(frame_);
        target_->Release();
    }
    // A screen point inside the control.
    POINT InControl(int x, int y) const {
        // ClientToScreen converts the point in place, from the control's client coordinates to the
        // screen coordinates that the drag script uses.
        POINT p{x, y};
        ClientToScreen(control_, &p);
        return p;
    }

    HWND frame_ = nullptr;
    HWND control_ = nullptr;
    RecordingTarget* target_ = nullptr;
    ComPtr<IDataObject> data_;
};

TEST_F(DragDrop, RegistrationLivesInTheWindowProperty) {
    EXPECT_EQ(RevokeDragDrop(control_), DRAGDROP_E_NOTREGISTERED);
    ASSERT_EQ(RegisterDragDrop(control_, target_), S_OK);
    // The property holds the IDropTarget pointer itself. The inner cast picks that interface's
    // address before it becomes a plain handle, as a direct cast from the class might give another
    // address.
    EXPECT_EQ(GetPropA(control_, "OleDropTargetInterface"),
              static_cast<HANDLE>(static_cast<IDropTarget*>(target_)));
    // Found by the atom of the name too, as a program taking over a registration looks it up.
    const ATOM atom = GlobalFindAtomW(u"OleDropTargetInterface");
    ASSERT_NE(atom, 0);
    // A window property can be named by an atom placed in the low word of the string pointer, with
    // the upper bits zero.
    EXPECT_EQ(GetPropW(control_, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom))),
              GetPropA(control_, "OleDropTargetInterface"));
    EXPECT_EQ(RegisterDragDrop(control_, target_), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(nullptr, target_), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(frame_, nullptr), E_INVALIDARG);
    // Release returns the count that is left, so this pair reads the count without changing it: 2
    // is the fixture's reference plus the registration's.
    target_->AddRef();
    EXPECT_EQ(target_->Release(), 2u); // the registration holds one
    EXPECT_EQ(RevokeDragDrop(control_), S_OK);
    target_->AddRef();
    EXPECT_EQ(target_->Release(), 1u);
    EXPECT_EQ(GetPropA(control_, "OleDropTargetInterface"), nullptr);
}

TEST_F(DragDrop, AScriptedDragOfTwoFilesDropsThemWithTheControlKey) {
    ASSERT_EQ(RegisterDragDrop(control_, target_), S_OK);
    const POINT outside{110, 110}; // on the frame, which has no target
    const POINT a = InControl(10, 10), b = InControl(30, 20);
    // Each step is a screen point, the key state and whether Escape is pressed. The first lies
    // over the frame and reaches no target, so the records begin with "enter" at the second.
    platform::testing::ScriptDrag({
        {outside.x, outside.y, MK_LBUTTON, false},
        {a.x, a.y, MK_LBUTTON | MK_CONTROL, false},
        {b.x, b.y, MK_LBUTTON | MK_CONTROL, false},
        {b.x, b.y, MK_CONTROL, false}, // the button let go: the source drops
    });
    auto* source = new LeftButtonSource;
    // A value that no expected result uses, so the check below proves that DoDragDrop wrote the
    // effect.
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data_.Get(), source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    const std::string at = std::to_string(a.x) + "," + std::to_string(a.y);
    const std::string bt = std::to_string(b.x) + "," + std::to_string(b.y);
    // The last step repeats the point with the button up. The source ends the drag there, so the
    // target gets "drop" with no further "over", and the key state has lost left but kept ctrl.
    EXPECT_EQ(target_->calls,
              (std::vector<std::string>{"enter " + at + " ctrl left", "over " + bt + " ctrl left",
                                        "drop " + bt + " ctrl"}));
    EXPECT_EQ(target_->files, (std::vector<std::string>{"/data/one.txt", "/data/tw\xC3\xB6.png"}));
    // The three steps with the button down give feedback, including the one over the bare frame;
    // the fourth ends the drag first.
    EXPECT_EQ(source->feedback, 3);
    source->Release();
}

// Runs four drags against one registration. Each enters the control once and must end with
// "leave", a cancelled result and no effect, even where the source itself answered
// DRAGDROP_S_DROP, as it does when the button goes up off the control or over a refusing target.
TEST_F(DragDrop, LeavingCancellingAndRefusingEndWithoutADrop) {
    ASSERT_EQ(RegisterDragDrop(control_, target_), S_OK);
    const POINT in = InControl(5, 5);
    struct Case {
        const char* name;
        std::vector<DragStep> steps;
        DWORD answer;
        HRESULT result;
        std::vector<std::string> calls;
    };
    const std::string at = std::to_string(in.x) + "," + std::to_string(in.y);
    const Case cases[] = {
        {"escape",
         {{in.x, in.y, MK_LBUTTON, false}, {in.x, in.y, MK_LBUTTON, true}},
         DROPEFFECT_COPY,
         DRAGDROP_S_CANCEL,
         {"enter " + at + " left", "leave"}},
        {"moved off, dropped outside",
         {{in.x, in.y, MK_LBUTTON, false}, {110, 110, MK_LBUTTON, false}, {110, 110, 0, false}},
         DROPEFFECT_COPY,
         DRAGDROP_S_CANCEL,
         {"enter " + at + " left", "leave"}},
        {"target refuses",
         {{in.x, in.y, MK_LBUTTON, false}, {in.x, in.y, 0, false}},
         DROPEFFECT_NONE,
         DRAGDROP_S_CANCEL,
         {"enter " + at + " left", "leave"}},
        {"script runs out",
         {{in.x, in.y, MK_LBUTTON, false}},
         DROPEFFECT_COPY,
         DRAGDROP_S_CANCEL,
         {"enter " + at + " left", "leave"}},
    };
    for (const Case& c : cases) {
        // Only calls is cleared between cases. files keeps anything dropped in any of them, so the
        // single check after the loop covers all four.
        target_->calls.clear();
        target_->answer = c.answer;
        platform::testing::ScriptDrag(c.steps);
        auto* source = new LeftButtonSource;
        DWORD effect = 99;
        EXPECT_EQ(DoDragDrop(data_.Get(), source, DROPEFFECT_COPY, &effect), c.result) << c.name;
        EXPECT_EQ(effect, DROPEFFECT_NONE) << c.name;
        EXPECT_EQ(target_->calls, c.calls) << c.name;
        source->Release();
    }
    EXPECT_TRUE(target_->files.empty());
    EXPECT_EQ(DoDragDrop(nullptr, nullptr, DROPEFFECT_COPY, nullptr), E_INVALIDARG);
}

TEST(FileDropData, OffersOnlyHdropAndHandsOutCopies) {
    ComPtr<IDataObject> data;
    ASSERT_EQ(platform::com::CreateFileDropDataObject({"a", "b"}, data.ReleaseAndGetAddressOf()), S_OK);
    FORMATETC text{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    EXPECT_EQ(data->QueryGetData(&text), DV_E_FORMATETC);
    EXPECT_EQ(data->GetData(&text, &medium), DV_E_FORMATETC);
    // The right clipboard format in a medium that is not offered gets its own error, distinct from
    // the one for an unknown format.
    FORMATETC stream{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    EXPECT_EQ(data->GetData(&stream, &medium), DV_E_TYMED);
    FORMATETC hdrop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM first{}, second{};
    ASSERT_EQ(data->GetData(&hdrop, &first), S_OK);
    ASSERT_EQ(data->GetData(&hdrop, &second), S_OK);
    // Two requests give two blocks, so releasing one medium leaves the other usable.
    EXPECT_NE(first.hGlobal, second.hGlobal);
    // A null pUnkForRelease makes ReleaseStgMedium free the handle itself, which is why each
    // medium is released separately below.
    EXPECT_EQ(first.pUnkForRelease, nullptr);
    EXPECT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(second.hGlobal), 0xFFFFFFFF, nullptr, 0), 2u);
    ReleaseStgMedium(&first);
    ReleaseStgMedium(&second);

    ComPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, formats.ReleaseAndGetAddressOf()), S_OK);
    FORMATETC got[2]{};
    ULONG fetched = 0;
    // Asking for two formats when one exists fills one slot and returns S_FALSE; fetched tells how
    // many entries of got are valid.
    EXPECT_EQ(formats->Next(2, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, CF_HDROP);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, formats.ReleaseAndGetAddressOf()), E_NOTIMPL);
}

} // namespace
