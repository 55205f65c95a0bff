// The unit field: values in the base unit shown in a display unit with its label, unit switches
// with conversion, feet and inches (read in metres, stepped with carries), and the label search.
#include "framework/controls/unit_edit.h"
#include "framework/messages/registered_messages.h"
#include "framework/units/units.h"
#include "platform/win32/message_box.h"
#include "tests/framework/controls/field_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace drv = platform::testing;

namespace {

class UnitField : public fieldtest::FieldTest {
protected:
    void TearDown() override {
        labels_.clear();
        FieldTest::TearDown();
        FreeUnitDefinitions();
    }
    // A static text with the id, placed right after the window in the child order.
    HWND AddLabel(UINT id, HWND after) {
        auto label = std::make_unique<CStatic>();
        EXPECT_TRUE(label->Create("", WS_CHILD | WS_VISIBLE, CRect(120, 10, 180, 30), &parent_, id));
        ::SetWindowPos(label->m_hWnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        labels_.push_back(std::move(label));
        return labels_.back()->m_hWnd;
    }
    static CString LabelText(HWND label) {
        char text[64] = {};
        ::GetWindowTextA(label, text, sizeof text);
        return text;
    }
    std::vector<std::unique_ptr<CStatic>> labels_;
};

TEST_F(UnitField, ShowsTheBaseValueInTheUnitAndSwitchesWithConversion) {
    float metres = 0.25f;
    CQFUFloatEdit field(4, &metres);
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 32), &parent_, 1001));
    field.SetAutoDelete(false);
    HWND label = AddLabel(2305, field.m_hWnd);
    Exchange(field, 0);
    EXPECT_EQ(Text(field), "25.0");
    EXPECT_EQ(LabelText(label), "cm");
    field.SetUnit(5, true);
    EXPECT_EQ(Text(field), "0.250");
    EXPECT_EQ(LabelText(label), "m");
    EXPECT_EQ(metres, 0.25f);
    // A text typed in one unit and not yet committed is read in the new one.
    Type(field, "2");
    field.SetUnit(4, true);
    EXPECT_FLOAT_EQ(metres, 2.0f);
    EXPECT_EQ(Text(field), "200.0");
}

TEST_F(UnitField, FeetAndInchesAreReadInMetresOnlyByLengthFields) {
    float value = 0;
    CQFUFloatEdit length(4, &value);
    Place(length, 1001);
    Type(length, "5' 3");
    EXPECT_EQ(Exchange(length, 1), 1);
    EXPECT_FLOAT_EQ(value, 1.6002f);
    Type(length, "10");
    EXPECT_EQ(Exchange(length, 1), 1);
    EXPECT_FLOAT_EQ(value, 0.1f); // a plain number is read with the factor
    // An angle given in feet is an input error, not 3.048 radians.
    float angle = 1;
    CQFUFloatEdit degrees(12, &angle);
    Place(degrees, 1002, 10, 50);
    Type(degrees, "10'");
    const size_t before = drv::MessageBoxCalls().size();
    EXPECT_EQ(Exchange(degrees, 1), 0);
    ASSERT_EQ(drv::MessageBoxCalls().size(), before + 1);
    EXPECT_EQ(angle, 1.0f);
}

TEST_F(UnitField, FeetAndInchesStepWithCarries) {
    struct Case {
        const char* text;
        int caret;
        int delta;
        const char* stepped;
        int caretAfter;
    };
    const Case cases[] = {
        {"5'11\"", 4, 1, "6'0\"", 3},
        {" 5' 11\"", 6, 1, " 6' 0\"", 5},
        {"6'0\"", 3, -1, "5'11\"", 4},
        {"5' 3\"", 1, 1, "6' 3\"", 1},
        {"5' 3 15/16\"", 7, 1, "5' 4 0/16\"", 6},
        {"0' 11 15/16\"", 8, 1, "1' 0 0/16\"", 6},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        int caret = c.caret;
        ASSERT_TRUE(CQFUFloatEdit::StepFeetAndInches(text, caret, c.delta)) << c.text;
        EXPECT_EQ(text, c.stepped) << c.text;
        EXPECT_EQ(caret, c.caretAfter) << c.text;
    }
    std::string outside = "5'11\" ";
    int caret = 6;
    EXPECT_FALSE(CQFUFloatEdit::StepFeetAndInches(outside, caret, 1));

    // In a field of unit 24 through the spin.
    float metres = static_cast<float>(5 * 0.3048 + 11 * 0.0254);
    CQFUFloatEdit field(CQFUFloatEdit::kFeetAndInches, &metres);
    Place(field, 1001);
    EXPECT_EQ(Text(field), " 5' 11\"");
    field.SetSel(6, 6);
    Spin(field, 1);
    EXPECT_EQ(Text(field), " 6' 0\"");
    EXPECT_EQ(Exchange(field, 1), 1);
    EXPECT_NEAR(metres, 6 * 0.3048, 1e-6);
}

TEST_F(UnitField, TheLabelIsFoundAmongTheNextThreeWindowsByItsId) {
    float value = 1;
    CQFUFloatEdit field(5, &value);
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 32), &parent_, 1001));
    field.SetAutoDelete(false);
    // Order after the field: 1500, 1501, 2320 -> the third qualifies.
    HWND label = AddLabel(2320, field.m_hWnd);
    AddLabel(1501, field.m_hWnd);
    AddLabel(1500, field.m_hWnd);
    EXPECT_EQ(field.FindLabel(), label);

    CQFUFloatEdit far(5, &value);
    ASSERT_TRUE(far.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 110, 72), &parent_, 1002));
    far.SetAutoDelete(false);
    // Fourth after the field, or an id outside 2300-2331: not found, and not looked for again.
    AddLabel(2310, far.m_hWnd);
    AddLabel(2332, far.m_hWnd);
    AddLabel(1601, far.m_hWnd);
    AddLabel(1600, far.m_hWnd);
    EXPECT_EQ(far.FindLabel(), nullptr);
    AddLabel(2311, far.m_hWnd);
    EXPECT_EQ(far.FindLabel(), nullptr);
}

TEST_F(UnitField, SquaredUnitsAndTheSystemUnits) {
    float area = 0.5f;
    CQFUFloatEdit field(CQFUFloatEdit::kSystemLength, 2, &area);
    EXPECT_EQ(field.GetUnit(), 5);
    field.SetSquared(true);
    EXPECT_EQ(field.UnitName(), "m\xC2\xB2");
    CQFUFloatEdit small(CQFUFloatEdit::kSystemLength, 0, &area);
    EXPECT_EQ(small.GetUnit(), 3);
    CQFUFloatEdit angle(CQFUFloatEdit::kSystemAngle, 1, &area);
    EXPECT_EQ(angle.GetUnit(), 12);
    CQFUFloatEdit centimetres(4, &area);
    centimetres.SetSquared(true);
    CString text;
    centimetres.FormatWithUnit(0.5, text, true, true);
    EXPECT_EQ(text, "5000.0 cm\xC2\xB2");
}

} // namespace
