// A window with every field kind in three columns (normal, focused with a refused text, disabled),
// drawn to "fields_dialog.png" for a look, with the texts each state must show.
#include "framework/controls/check_box.h"
#include "framework/controls/numeric_edit.h"
#include "framework/controls/qf_combo.h"
#include "framework/controls/unit_edit.h"
#include "platform/gdi/gdi.h"
#include "tests/framework/controls/field_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace drv = platform::testing;

namespace {

// Fills the fixture's parent window with eight kinds of control in three columns, loads each from
// its own array element and then reads back what the window shows. Edit fields go through Make and
// Field, while the combo, check box and radio button are created in the test body and loaded with
// exchange mode 0. The middle column then gets three texts that exchange mode 1 refuses. Ids tie
// the steps together: a column starts at 1100, 1120 or 1140 and a row adds 0 to 7, so the final
// checks find controls by number.
class CUnitsBox : public CQFComboBoxTempl<int32_t, int32_t> {
public:
    explicit CUnitsBox(int32_t* bound) : CQFComboBoxTempl(bound) {}
    void AddItems() override {
        AddItem("millimetres", 3);
        AddItem("centimetres", 4);
        AddItem("metres", 5);
    }
};

class FieldsPicture : public fieldtest::FieldTest {
protected:
    static constexpr int kRowHeight = 30;
    static constexpr int kColumnWidth = 170;

    // Moves ownership into owned_ as a CWnd and hands back the typed pointer, which stays valid as
    // long as the fixture keeps the vector.
    template <typename T> T* Keep(std::unique_ptr<T> control) {
        T* raw = control.get();
        owned_.push_back(std::unique_ptr<CWnd>(control.release()));
        return raw;
    }
    // The default id is for captions that no code looks up. The unit labels pass their own id,
    // because the length field finds its label by it.
    void Caption(const char* text, int x, int y, int width, UINT id = 0xFFFF) {
        auto* label = Keep(std::make_unique<CStatic>());
        ASSERT_TRUE(
            label->Create(text, WS_CHILD | WS_VISIBLE, CRect(x, y + 3, x + width, y + 20), &parent_, id));
        label->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    }
    // ASSERT_TRUE inside Make returns from Make alone, so the ASSERT_NO_FATAL_FAILURE wrapper is
    // what stops a field without a window from being loaded.
    void Field(CQFEdit* field, int column, int row, UINT id) {
        ASSERT_NO_FATAL_FAILURE(Make(field, column, row, id));
        // Disabling comes before the load because the shown text depends on the state: 3.14159
        // reads "3.1416" in an enabled field and "3.14" in a disabled one.
        if (column == 2) field->EnableWindow(FALSE);
        Load(*field);
    }
    void Make(CQFEdit* field, int column, int row, UINT id) {
        // Column 2, row 3 gives x = 120 + 340 = 460 and y = 40 + 90 = 130.
        const int x = 120 + column * kColumnWidth, y = 40 + row * kRowHeight;
        ASSERT_TRUE(field->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                  CRect(x, y, x + 90, y + 22), &parent_, id));
        // owned_ deletes the field, so it must not delete itself as well.
        field->SetAutoDelete(false);
        field->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    }

    std::vector<std::unique_ptr<CWnd>> owned_;
    // One element per column, so that a control in one column cannot change the value another
    // column shows.
    float floats_[3] = {3.14159f, 3.14159f, 3.14159f};
    double doubles_[3] = {2.5, 2.5, 2.5};
    int32_t longs_[3] = {1234, 1234, 1234};
    float lengths_[3] = {0.25f, 0.25f, 0.25f};
    float feet_[3] = {1.8034f, 1.8034f, 1.8034f};
    int32_t units_[3] = {4, 4, 4};
    uint8_t flags_[3] = {5, 5, 5};
    int32_t choice_[3] = {1, 1, 1};
};

TEST_F(FieldsPicture, EveryFieldKindInThreeStates) {
    parent_.SetWindowPos(nullptr, 0, 0, 660, 340, SWP_NOZORDER | SWP_NOMOVE);
    const char* columns[] = {"normal", "focused, refused", "disabled"};
    for (int c = 0; c < 3; ++c)
        Caption(columns[c], 120 + c * kColumnWidth, 12, 150);
    const char* rows[] = {"Float",        "Double", "Integer",   "Length (cm)",
                          "Feet, inches", "Combo",  "Check box", "Radio button"};
    for (int r = 0; r < 8; ++r)
        Caption(rows[r], 10, 40 + r * kRowHeight, 100);

    std::vector<CQFEdit*> refused;
    for (int c = 0; c < 3; ++c) {
        const UINT base = 1100 + static_cast<UINT>(c) * 20;
        auto* real = Keep(std::make_unique<CQFFloatEdit>(&floats_[c], 2));
        Field(real, c, 0, base);
        auto* precise = Keep(std::make_unique<CQFDoubleEdit>(&doubles_[c], 1, 0.0));
        Field(precise, c, 1, base + 1);
        auto* whole = Keep(std::make_unique<CQFLongEdit>(&longs_[c], 0, 9999));
        Field(whole, c, 2, base + 2);
        auto* length = Keep(std::make_unique<CQFUFloatEdit>(4, &lengths_[c]));
        length->SetLabelId(static_cast<int32_t>(2300 + c));
        // The label is created empty and before the field is loaded, since the load writes the
        // unit into it; the check on id 2300 expects "cm".
        Caption("", 120 + c * kColumnWidth + 122, 40 + 3 * kRowHeight, 40, 2300 + static_cast<UINT>(c));
        Field(length, c, 3, base + 3);
        auto* feet = Keep(std::make_unique<CQFUFloatEdit>(CQFUFloatEdit::kFeetAndInches, &feet_[c]));
        feet->SetLabelId(0);
        Field(feet, c, 4, base + 4);

        const int x = 120 + c * kColumnWidth;
        auto* combo = Keep(std::make_unique<CUnitsBox>(&units_[c]));
        // The height given to a drop-down combo includes its opened list, hence 160 pixels (190 to
        // 350) for a control that closes to one row.
        ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                                  CRect(x, 40 + 5 * kRowHeight, x + 110, 200 + 5 * kRowHeight), &parent_,
                                  base + 5));
        combo->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
        Exchange(*combo, 0);
        // The bound value 5 contains the bit with value 4 (5 & 4 = 4).
        auto* check = Keep(std::make_unique<CQFCheckBox>(&flags_[c], 1, 0, 4, nullptr, nullptr));
        ASSERT_TRUE(check->Create("bit 4", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                  CRect(x, 40 + 6 * kRowHeight, x + 110, 60 + 6 * kRowHeight), &parent_,
                                  base + 6));
        check->SetAutoDelete(false);
        check->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
        Exchange(*check, 0);
        auto* radio = Keep(std::make_unique<CQFRadioBtn>(&choice_[c], 4, 1, nullptr, nullptr));
        ASSERT_TRUE(radio->Create("choice 1", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON,
                                  CRect(x, 40 + 7 * kRowHeight, x + 110, 60 + 7 * kRowHeight), &parent_,
                                  base + 7));
        radio->SetAutoDelete(false);
        radio->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
        Exchange(*radio, 0);

        if (c == 1) {
            refused = {real, precise, whole};
        } else if (c == 2) {
            // Reaches the combo, check box and radio button too, which did not pass through Field
            // and were loaded while enabled. For column 2 the ids run from 1140 to 1147.
            for (UINT id = base; id <= base + 7; ++id)
                ::EnableWindow(::GetDlgItem(parent_.m_hWnd, static_cast<int>(id)), FALSE);
        }
    }
    // The middle column holds texts a save refuses; the last refusal, a parse error, keeps the
    // focus with the text from the error on selected.
    Type(*refused[2], "12345");
    // Each text fails in its own way: 12345 is above the 9999 given to the integer field, -4 is
    // below the 0.0 given to the double field, and "2*(3" lacks its closing bracket.
    Type(*refused[1], "-4");
    Type(*refused[0], "2*(3");
    // The float field is saved last on purpose: a refusal takes the focus, and the next check
    // expects it there.
    for (CQFEdit* field : {refused[2], refused[1], refused[0]})
        EXPECT_EQ(Exchange(*field, 1), 0);
    EXPECT_EQ(::GetFocus(), refused[0]->m_hWnd);

    drv::PumpUntilIdle();
    drv::SaveSnapshot(parent_.m_hWnd, "fields_dialog");

    // The buffer starts zeroed, so an id without a window yields an empty string and a failed
    // comparison instead of stray characters.
    const auto text = [&](UINT id) {
        char shown[64] = {};
        ::GetWindowTextA(::GetDlgItem(parent_.m_hWnd, static_cast<int>(id)), shown, sizeof shown);
        return std::string(shown);
    };
    EXPECT_EQ(text(1100), "3.1416");
    EXPECT_EQ(text(1140), "3.14"); // disabled: no extra places
    // The bound value 0.25 is in metres and is shown in centimetres: 0.25 * 100 = 25.
    EXPECT_EQ(text(1103), "25.0");
    EXPECT_EQ(text(2300), "cm");
    // 1.8034 m / 0.0254 = 71 inches, which is 5 * 12 + 11.
    EXPECT_EQ(text(1104), " 5' 11\"");
    EXPECT_EQ(text(1105), "centimetres");
    EXPECT_EQ(text(1120), "2*(3");
    // A disabled field is painted on the button face, an enabled one on the window colour.
    const drv::Image picture = drv::Snapshot(parent_.m_hWnd);
    CRect normal, disabled;
    ::GetWindowRect(::GetDlgItem(parent_.m_hWnd, 1100), &normal);
    ::GetWindowRect(::GetDlgItem(parent_.m_hWnd, 1140), &disabled);
    // GetWindowRect answers in screen coordinates, while the snapshot is indexed from the parent's
    // client corner.
    parent_.ScreenToClient(&normal);
    parent_.ScreenToClient(&disabled);
    // The sample point lies near the right edge, inside the border and clear of the short
    // left-aligned text, so it compares backgrounds and not glyphs.
    EXPECT_NE(picture.At(normal.right - 4, normal.top + 4), picture.At(disabled.right - 4, disabled.top + 4));
}

} // namespace
