// Toolbar connectors of the framework controls: each control asks the factory for its own kind
// and keeps it; a connector that takes a change or a dependency switch over leaves the parent and
// its controls alone, one that declines leaves the control's own handling. Also the check box's
// and radio button's in-place editor faces.
#include "framework/controls/check_box.h"
#include "framework/controls/numeric_edit.h"
#include "framework/controls/qf_combo.h"
#include "framework/controls/qf_static.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/seams.h"
#include "tests/framework/controls/field_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace drv = platform::testing;
namespace fm = framework::messages;

namespace {

using fieldtest::CPlainEdit;
using fieldtest::FieldTest;

const UINT kCreateConnector = fm::Register(fm::kToolbarCreateConnector);

// Records what its control offers it and takes over what it is told to.
class CRecordingConnector : public CQFTBConnector {
public:
    bool takeChanges = false;
    bool takeSwitches = false;
    std::vector<bool> changes;
    std::vector<std::string> switches; // "on 1007" per switched list, first id only

    bool OnControlChanged(bool byUser) override {
        changes.push_back(byUser);
        return takeChanges;
    }
    bool SwitchDependents(bool on, const UINT* list) override {
        switches.push_back(std::string(on ? "on " : "off ") + std::to_string(*list));
        return takeSwitches;
    }
    bool SwitchDependencyList(bool enable, const int32_t* list) override {
        switches.push_back(std::string(enable ? "on " : "off ") + std::to_string(*list));
        return takeSwitches;
    }
};

// Makes and owns one connector per request and records which kind was asked for, and for whom.
class CRecordingFactory : public CQFTBConnectorFactory {
public:
    std::string kind;
    const void* control = nullptr;
    std::vector<std::unique_ptr<CRecordingConnector>> made;

    CQFTBConnector* CreateButtonConnector(CQFButton* button) override { return Make("button", button); }
    CQFTBConnector* CreateStaticConnector(CQFStatic* text) override { return Make("static", text); }
    CQFTBConnector* CreateCheckBoxConnector(CQFCheckBox* box) override { return Make("check box", box); }
    CQFTBConnector* CreateEditConnector(CQFEdit* edit) override { return Make("edit", edit); }
    CQFTBConnector* CreateNumericConnector(CQFEditWithScope* field) override {
        return Make("numeric", field);
    }
    CQFTBConnector* CreateComboBoxConnector(CQFComboBox* box) override { return Make("combo box", box); }

    CRecordingConnector* Last() const { return made.empty() ? nullptr : made.back().get(); }

private:
    CRecordingConnector* Make(const char* name, const void* who) {
        kind = name;
        control = who;
        made.push_back(std::make_unique<CRecordingConnector>());
        return made.back().get();
    }
};

class CChoiceBox : public CQFComboBoxTempl<uint8_t, int> {
public:
    CChoiceBox(uint8_t* bound, const QFComboDependency* dependencies)
        : CQFComboBoxTempl(bound, dependencies) {}
    void AddItems() override {
        AddItem("zero", 0);
        AddItem("one", 1);
    }
};

class CRecordingListener : public IQFComboChangeListener {
public:
    explicit CRecordingListener(const CRecordingConnector* connector) : connector_(connector) {}
    std::vector<size_t> changesSeenBefore; // connector changes already made when told
    void OnComboChanged(CQFComboBox*) override { changesSeenBefore.push_back(connector_->changes.size()); }

private:
    const CRecordingConnector* connector_;
};

class Connectors : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        for (UINT id : {1007u, 1008u}) {
            auto dependant = std::make_unique<CButton>();
            ASSERT_TRUE(dependant->Create("dependant", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                          CRect(200, 10, 260, 30), &parent_, id));
            dependants_.push_back(std::move(dependant));
        }
    }
    void TearDown() override {
        dependants_.clear();
        FieldTest::TearDown();
    }
    // The toolbar's request; the control keeps the connector the factory made for it.
    CRecordingConnector* Connect(CWnd& control) {
        ::SendMessageA(control.m_hWnd, kCreateConnector, reinterpret_cast<WPARAM>(&factory_), 0);
        return factory_.Last();
    }
    bool Enabled(UINT id) {
        return ::IsWindowEnabled(::GetDlgItem(parent_.m_hWnd, static_cast<int>(id))) != 0;
    }
    void SetEnabled(UINT id, bool enable) {
        ::EnableWindow(::GetDlgItem(parent_.m_hWnd, static_cast<int>(id)), enable);
    }

    CRecordingFactory factory_;
    std::vector<std::unique_ptr<CButton>> dependants_;
};

TEST_F(Connectors, EachControlAsksForItsOwnKindAndKeepsIt) {
    // Without a factory nothing is kept; with one the control keeps what the factory made for it,
    // of the control's kind and handed the control as the class that kind names.
    auto expectKeeps = [this](auto& control, const char* kind, const void* asNamed) {
        ::SendMessageA(control.m_hWnd, kCreateConnector, 0, 0);
        EXPECT_EQ(control.Connector(), nullptr) << kind;
        CRecordingConnector* made = Connect(control);
        EXPECT_EQ(control.Connector(), made) << kind;
        EXPECT_EQ(factory_.kind, kind);
        EXPECT_EQ(factory_.control, asNamed) << kind;
        // The connector stays the factory's: the control going must leave it alone (else the
        // factory's own deletion fails under the sanitiser).
        control.DestroyWindow();
    };
    const CRect place(10, 10, 110, 32);
    CQFButton button;
    button.SetAutoDelete(false);
    ASSERT_TRUE(button.Create("b", WS_CHILD | BS_PUSHBUTTON, place, &parent_, 1001));
    expectKeeps(button, "button", static_cast<CQFButton*>(&button));

    uint8_t flag = 0;
    CQFCheckBox box(&flag, nullptr, nullptr);
    box.SetAutoDelete(false);
    ASSERT_TRUE(box.Create("c", WS_CHILD | BS_AUTOCHECKBOX, place, &parent_, 1001));
    expectKeeps(box, "check box", static_cast<CQFCheckBox*>(&box));

    CQFStatic text(false);
    ASSERT_TRUE(text.Create("s", WS_CHILD, place, &parent_, 1001));
    expectKeeps(text, "static", static_cast<CQFStatic*>(&text));

    CPlainEdit edit;
    edit.SetAutoDelete(false);
    ASSERT_TRUE(edit.Create(WS_CHILD, place, &parent_, 1001));
    expectKeeps(edit, "edit", static_cast<CQFEdit*>(&edit));

    float number = 0;
    CQFFloatEdit floatField(&number, 2);
    floatField.SetAutoDelete(false);
    ASSERT_TRUE(floatField.Create(WS_CHILD, place, &parent_, 1001));
    expectKeeps(floatField, "numeric", static_cast<CQFEditWithScope*>(&floatField));

    // The integer field's first base is its slider connector: the edit part sits elsewhere.
    int32_t count = 0;
    CQFLongEdit longField(&count);
    longField.SetAutoDelete(false);
    ASSERT_TRUE(longField.Create(WS_CHILD, place, &parent_, 1001));
    expectKeeps(longField, "numeric", static_cast<CQFEditWithScope*>(&longField));

    uint8_t choice = 0;
    CChoiceBox combo(&choice, nullptr);
    ASSERT_TRUE(
        combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(10, 10, 110, 200), &parent_, 1001));
    expectKeeps(combo, "combo box", static_cast<CQFComboBox*>(&combo));
}

const UINT kChecked[] = {1007, 0};
const UINT kUnchecked[] = {1008, 0};

TEST_F(Connectors, CheckBoxOffersClicksAndDependents) {
    for (const bool take : {false, true}) {
        uint8_t value = 0;
        CQFCheckBox box(&value, kUnchecked, kChecked);
        ASSERT_TRUE(
            box.Create("c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 110, 30), &parent_, 1001));
        box.SetAutoDelete(false);
        Exchange(box, 0); // 1008 on, 1007 off, before any connector
        CRecordingConnector* connector = Connect(box);
        connector->takeChanges = connector->takeSwitches = take;
        parent_.displays.clear();
        box.SendMessage(BM_CLICK);
        EXPECT_EQ(connector->changes, std::vector<bool>{true}) << take;
        EXPECT_EQ(connector->switches, (std::vector<std::string>{"off 1008", "on 1007"})) << take;
        // Taken over, the parent hears nothing and its controls stay as they were.
        EXPECT_EQ(parent_.displays.size(), take ? 0u : 1u);
        EXPECT_EQ(Enabled(1007), !take);
        EXPECT_EQ(Enabled(1008), take);
        box.DestroyWindow();
        SetEnabled(1007, true);
        SetEnabled(1008, true);
    }
}

TEST_F(Connectors, EditsOfferTheirChangesWithHowTheyWereMade) {
    for (const bool take : {false, true}) {
        CPlainEdit edit;
        edit.SetCommitDelay(0);
        Place(edit, 1001);
        CRecordingConnector* connector = Connect(edit);
        connector->takeChanges = take;
        int32_t count = 5;
        CQFLongEdit field(&count);
        Place(field, 1002, 10, 40);
        CRecordingConnector* numeric = Connect(field);
        numeric->takeChanges = take;
        parent_.displays.clear();

        Type(edit, "typed");
        Spin(field, 1);
        EXPECT_EQ(connector->changes, std::vector<bool>{true}) << take;
        EXPECT_EQ(numeric->changes, std::vector<bool>{false}) << take; // a spin step
        EXPECT_FALSE(edit.Flags() & CQFEdit::kChangePending);
        EXPECT_FALSE(field.Flags() & CQFEdit::kChangePending);
        EXPECT_EQ(parent_.displays.size(), take ? 0u : 2u);
        // Nothing pending: nothing is offered again.
        edit.NotifyChange(false);
        EXPECT_EQ(connector->changes.size(), 1u);
        edit.DestroyWindow();
        field.DestroyWindow();
    }
}

TEST_F(Connectors, ComboBoxOffersChangesAfterItsListenerAndItsDependencyLists) {
    QFComboDependency table[2] = {};
    table[0].value = 1;
    table[0].enable[0] = -1007;
    table[0].disable[0] = 1008;
    for (const bool take : {false, true}) {
        uint8_t choice = 0;
        CChoiceBox box(&choice, table);
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                               CRect(10, 10, 110, 200), &parent_, 1001));
        Exchange(box, 0); // "zero": 1007 off and hidden, 1008 on
        CRecordingConnector* connector = Connect(box);
        connector->takeChanges = connector->takeSwitches = take;
        CRecordingListener listener(connector);
        box.SetChangeListener(&listener);
        parent_.displays.clear();

        box.SetCurSel(1);
        parent_.SendMessage(WM_COMMAND, MAKEWPARAM(1001, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(box.m_hWnd));
        EXPECT_EQ(listener.changesSeenBefore, std::vector<size_t>{0}) << take; // the listener first
        EXPECT_EQ(connector->changes, std::vector<bool>{true}) << take;
        EXPECT_EQ(parent_.displays.size(), take ? 0u : 1u);
        // Each list is offered as a whole: the entry's pass, then the selected entry again.
        EXPECT_EQ(connector->switches,
                  (std::vector<std::string>{"off 1008", "on -1007", "off 1008", "on -1007"}))
            << take;
        EXPECT_EQ(Enabled(1007), !take);
        EXPECT_EQ(::IsWindowVisible(::GetDlgItem(parent_.m_hWnd, 1007)) != 0, !take);
        EXPECT_EQ(Enabled(1008), take);
        box.DestroyWindow();
        SetEnabled(1007, true);
        SetEnabled(1008, true);
        ::ShowWindow(::GetDlgItem(parent_.m_hWnd, 1007), SW_SHOWNA);
    }
}

// The cell picture as an image of the test driver, to look at and to probe.
drv::Image ToImage(Gdiplus::Bitmap& bitmap) {
    drv::Image image;
    image.width = static_cast<int>(bitmap.GetWidth());
    image.height = static_cast<int>(bitmap.GetHeight());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, y, &color);
            image.pixels.push_back(color.GetValue());
        }
    return image;
}

TEST_F(Connectors, CheckAndRadioEditorFaces) {
    uint8_t value = 0;
    auto* box = new CQFCheckBox(&value, nullptr, nullptr);
    ASSERT_TRUE(box->CreateEditor(&parent_, WS_CHILD | WS_VISIBLE, CRect(10, 10, 40, 30), 1001));
    CString caption;
    box->GetWindowText(caption);
    EXPECT_EQ(caption, "      ");
    EXPECT_EQ(box->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
    CString text = "untouched";
    EXPECT_FALSE(box->GetEditorText(text));
    EXPECT_TRUE(box->ActivateEditor());
    EXPECT_FALSE(box->IsTextEditor());

    // The picture of the raw state at its own 13 x 13 in the corner of an opaque white cell.
    std::vector<drv::Image> faces;
    for (const int state : {BST_CHECKED, BST_UNCHECKED}) {
        box->SetCheck(state);
        Gdiplus::Bitmap* bitmap = nullptr;
        ASSERT_TRUE(box->GetEditorImage(24, 18, 0, &bitmap));
        ASSERT_NE(bitmap, nullptr);
        std::unique_ptr<Gdiplus::Bitmap> owned(bitmap);
        faces.push_back(ToImage(*owned));
        drv::SaveImage(faces.back(),
                       state == BST_CHECKED ? "check_editor_checked" : "check_editor_unchecked");
    }
    for (const drv::Image& face : faces) {
        ASSERT_EQ(face.width, 24);
        ASSERT_EQ(face.height, 18);
        for (const auto& [x, y] : {std::pair{13, 0}, std::pair{0, 13}, std::pair{23, 17}})
            EXPECT_EQ(face.At(x, y), 0xFFFFFFFFu) << x << "," << y;
    }
    int differing = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            differing += faces[0].At(x, y) != faces[1].At(x, y);
    EXPECT_GT(differing, 0); // the checked picture is not the other one
    Gdiplus::Bitmap* none = reinterpret_cast<Gdiplus::Bitmap*>(1);
    EXPECT_FALSE(box->GetEditorImage(0, 18, 0, &none));
    EXPECT_EQ(none, nullptr);
    box->DestroyWindow(); // deletes itself

    int32_t group = 0;
    auto* radio = new CQFRadioBtn(&group, 4, 1, nullptr, nullptr);
    ASSERT_TRUE(radio->CreateEditor(&parent_, WS_CHILD | WS_VISIBLE, CRect(10, 40, 300, 60),
                                    CQFComboBox::kSelectionRequired));
    radio->GetWindowText(caption);
    EXPECT_EQ(caption, "Please choose an entry from the list.");
    EXPECT_EQ(radio->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_AUTORADIOBUTTON));
    EXPECT_TRUE(radio->GetEditorText(text));
    EXPECT_EQ(text, " ");
    radio->SetCheck(BST_CHECKED);
    EXPECT_TRUE(radio->GetEditorText(text));
    EXPECT_EQ(text, "X");
    radio->DestroyWindow();
}

} // namespace
