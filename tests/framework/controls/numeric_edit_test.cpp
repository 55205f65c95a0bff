// Edit fields: the commit timer on the test clock, quiet and outside texts, the spin found beside
// a field, and the numeric fields' formatting, expressions, limits, steps and settled test.
#include "framework/controls/numeric_edit.h"
#include "framework/expr/evaluator.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/testing/seams.h"
#include "platform/win32/message_box.h"
#include "tests/framework/controls/field_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace drv = platform::testing;
namespace fm = framework::messages;

namespace {

using fieldtest::CPlainEdit;
using fieldtest::FieldTest;

const UINT kSetTimeout = fm::Register(fm::kSetTimeout);

class EditField : public FieldTest {};

TEST_F(EditField, KeystrokesWithinTheDelayCommitOnceAfterTheLast) {
    CPlainEdit field;
    Place(field, 1001);
    field.SetFocus();
    const DWORD start = ::GetTickCount();
    for (const char* key : {"a", "b", "c"}) {
        drv::TypeText(key);
        drv::AdvanceClock(100);
    }
    EXPECT_TRUE(parent_.displays.empty());
    drv::AdvanceClock(149); // 249 ms after the last key
    EXPECT_TRUE(parent_.displays.empty());
    drv::AdvanceClock(1);
    ASSERT_EQ(parent_.displays.size(), 1u);
    EXPECT_EQ(parent_.displays[0].field, field.m_hWnd);
    EXPECT_EQ(parent_.displays[0].stepped, 0);
    EXPECT_EQ(parent_.displays[0].time, start + 200 + 250);
    drv::AdvanceClock(1000);
    EXPECT_EQ(parent_.displays.size(), 1u);
    // Losing the focus has nothing left to hand on.
    parent_.SetFocus();
    EXPECT_EQ(parent_.displays.size(), 1u);
}

TEST_F(EditField, NegativeDelayCommitsOnFocusLossOnly) {
    CPlainEdit field;
    Place(field, 1001);
    ::SendMessageA(field.m_hWnd, kSetTimeout, static_cast<WPARAM>(-1), 1);
    field.SetFocus();
    drv::TypeText("12");
    drv::AdvanceClock(5000);
    EXPECT_TRUE(parent_.displays.empty());
    parent_.SetFocus();
    EXPECT_EQ(parent_.displays.size(), 1u);
}

TEST_F(EditField, QuietAndOutsideTexts) {
    CPlainEdit field;
    Place(field, 1001);
    field.SetCommitDelay(0);
    field.SetText("quiet", false);
    EXPECT_TRUE(parent_.displays.empty());
    EXPECT_FALSE(field.Flags() & CQFEdit::kModified);
    ::SetWindowTextA(field.m_hWnd, "outside");
    EXPECT_EQ(parent_.displays.size(), 1u);
    EXPECT_TRUE(field.Flags() & CQFEdit::kModified);
    // The field's own selection guard swallows the next EM_SETSEL once.
    field.SetFlags(CQFEdit::kSwallowSelection, 0);
    ::SendMessageA(field.m_hWnd, EM_SETSEL, 0, 3);
    int start = -1, end = -1;
    field.GetSel(start, end);
    EXPECT_EQ(end - start, 0);
    ::SendMessageA(field.m_hWnd, EM_SETSEL, 0, 3);
    field.GetSel(start, end);
    EXPECT_EQ(end - start, 3);
}

TEST_F(EditField, ASpinBesideTheFieldCountsOnlyWithTheFieldAsBuddy) {
    float value = 1;
    CQFFloatEdit field(&value, 2);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "EDIT", "", WS_CHILD, 0, 100, 50, 20, parent_.m_hWnd, nullptr));
    HWND foreign =
        ::CreateUpDownControl(WS_CHILD, 0, 0, 16, 20, parent_.m_hWnd, 0, nullptr, other.m_hWnd, 10, 0, 0);
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 32), &parent_, 1001));
    field.SetAutoDelete(false);
    // The foreign spin directly follows the field in the child order.
    ::SetWindowPos(foreign, field.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(::GetWindow(field.m_hWnd, GW_HWNDNEXT), foreign);
    field.SetScope(scope_);
    ASSERT_NE(field.Spin(), nullptr);
    EXPECT_NE(field.Spin(), foreign);
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageA(field.Spin(), UDM_GETBUDDY, 0, 0)), field.m_hWnd);
    // Glued to the field's right edge with its height.
    CRect fieldRect, spinRect;
    field.GetWindowRect(&fieldRect);
    ::GetWindowRect(field.Spin(), &spinRect);
    EXPECT_EQ(spinRect.left, fieldRect.right);
    EXPECT_EQ(spinRect.Height(), fieldRect.Height());

    float second = 2;
    CQFFloatEdit without(&second, 2);
    without.SetCreateSpin(false);
    ASSERT_TRUE(without.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 110, 72), &parent_, 1002));
    without.SetAutoDelete(false);
    without.SetScope(scope_);
    EXPECT_EQ(without.Spin(), nullptr);
}

class NumericField : public FieldTest {};

TEST_F(NumericField, FloatFormatsWithExtraPlacesWhileEditable) {
    struct Case {
        double value;
        const char* enabled;
        const char* disabled;
    };
    float bound = 0;
    CQFFloatEdit field(&bound, 2);
    Place(field, 1001);
    for (const Case& c :
         {Case{3, "3.00", "3.00"}, Case{3.14159, "3.1416", "3.14"}, Case{-0.5, "-0.50", "-0.50"}}) {
        CString text;
        field.EnableWindow(TRUE);
        field.FormatValue(c.value, text, true);
        EXPECT_EQ(text, c.enabled);
        field.EnableWindow(FALSE);
        field.FormatValue(c.value, text, true);
        EXPECT_EQ(text, c.disabled);
    }
    // A float written as 0.5 reads back 0.5 in a locale with a decimal comma, with the full stop
    // as decimal point (the default) and, where a full stop is none, with the locale's separator.
    field.EnableWindow(TRUE);
    drv::SetUserLocale(drv::LocaleFromName("de_DE"));
    const std::string profile = ::testing::TempDir() + "fields_dot_option.ini";
    std::remove(profile.c_str());
    CWinApp::SetText(&app_.m_pszProfileName, profile.c_str());
    for (const auto& [dotOption, shown] : {std::pair{1, "0.50"}, std::pair{0, "0,50"}}) {
        app_.WriteProfileInt("Numbers", "DotIsDecimalPoint", dotOption);
        ReloadNumberFormat();
        bound = 0.5f;
        Exchange(field, 0);
        EXPECT_EQ(Text(field), shown);
        Type(field, Text(field));
        bound = 0;
        EXPECT_EQ(Exchange(field, 1), 1);
        EXPECT_EQ(bound, 0.5f);
    }
    field.SetSel(4, 4);
    Spin(field, 1);
    EXPECT_EQ(Text(field), "0,51");
    std::remove(profile.c_str());
}

TEST_F(NumericField, ExpressionsSaveTheirValueAndASpinRewritesThem) {
    float bound = 1;
    CQFFloatEdit field(&bound, 0);
    Place(field, 1001);
    Type(field, "2*(3+4)");
    EXPECT_EQ(Exchange(field, 1), 1);
    EXPECT_EQ(bound, 14.0f);
    Spin(field, 1);
    EXPECT_EQ(Text(field), "14");
    // A result a field cannot store is refused with the evaluator's message.
    for (const char* refused : {"1/0", "5'", "(1<2)"}) {
        const size_t before = drv::MessageBoxCalls().size();
        Type(field, refused);
        EXPECT_EQ(Exchange(field, 1), 0) << refused;
        const auto boxes = drv::MessageBoxCalls();
        ASSERT_EQ(boxes.size(), before + 1) << refused;
        EXPECT_EQ(boxes.back().textId, 54001u);
        EXPECT_EQ(bound, 14.0f);
    }
}

TEST_F(NumericField, LimitsRefuseWithTheRangeMessageAndKeepTheValue) {
    float bound = 5;
    CQFFloatEdit field(&bound, 0, 0.0f, 10.0f);
    Place(field, 1001);
    Type(field, "12");
    EXPECT_EQ(Exchange(field, 3), 0); // quiet
    EXPECT_TRUE(drv::MessageBoxCalls().empty());
    EXPECT_EQ(Exchange(field, 5), 0); // check
    EXPECT_EQ(Exchange(field, 1), 0);
    const auto boxes = drv::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].helpId, 52003u);
    EXPECT_EQ(boxes[1].text, "The value must lie between 0 and 10.");
    EXPECT_EQ(bound, 5.0f);
    // A check of an acceptable text writes nothing; the save does.
    Type(field, "7");
    EXPECT_EQ(Exchange(field, 5), 1);
    EXPECT_EQ(bound, 5.0f);
    EXPECT_EQ(Exchange(field, 1), 1);
    EXPECT_EQ(bound, 7.0f);
    // An empty range makes the field read-only, and disabled when asked.
    field.SetReadOnlyDisables(true);
    const double same = 3;
    field.SetRange(&same, &same);
    EXPECT_TRUE(field.GetStyle() & ES_READONLY);
    EXPECT_FALSE(field.IsWindowEnabled());
}

TEST_F(NumericField, IntegerStepsAtTheCaret) {
    struct Case {
        int32_t start;
        int caret;
        int delta;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {1234, 2, 1, {"1300", "1400"}},
        {1234, 2, -1, {"1200", "1100"}},
        {-1234, 3, 1, {"-1200", "-1100"}}, // up is toward zero for a negative value
        {5, 0, -1, {"4", "3"}},
        // The step would leave the 32-bit range: nothing changes.
        {2000000000, 1, 1, {"2000000000"}},
    };
    for (const Case& c : cases) {
        int32_t bound = c.start;
        CQFLongEdit field(&bound);
        Place(field, 1001);
        field.SetSel(c.caret, c.caret);
        for (const char* expected : c.texts) {
            Spin(field, c.delta);
            EXPECT_EQ(Text(field), expected) << c.start;
        }
        field.DestroyWindow();
    }
}

TEST_F(NumericField, IntegerLimitsBoundTheStepsAndTheSpin) {
    int32_t bound = 8;
    CQFLongEdit field(&bound, 0, 9);
    Place(field, 1001);
    int32_t low = 0, high = 0;
    ::SendMessageA(field.Spin(), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                   reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 9);
    field.SetSel(1, 1);
    Spin(field, 1);
    Spin(field, 1);
    EXPECT_EQ(Text(field), "9");
    EXPECT_EQ(bound, 9); // a refused step stores the limit
}

TEST_F(NumericField, FloatStepsTheDigitLeftOfTheCaret) {
    float bound = 1.25f;
    CQFFloatEdit field(&bound, 2);
    Place(field, 1001);
    ASSERT_EQ(Text(field), "1.25");
    field.SetSel(1, 1);
    Spin(field, 1);
    EXPECT_EQ(Text(field), "2.00");
    int start = -1, end = -1;
    field.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
    // A spin step is handed on at once, marked as a step.
    ASSERT_FALSE(parent_.displays.empty());
    EXPECT_EQ(parent_.displays.back().stepped, 1);
    EXPECT_EQ(Exchange(field, 1), 1);
    EXPECT_EQ(bound, 2.0f);
    // A full selection steps after the second digit (the guard against the dialog's select-all
    // is off first).
    field.SetFlags(0, CQFEdit::kSwallowSelection);
    field.SetSel(0, -1);
    Spin(field, -1);
    EXPECT_EQ(Text(field), "1.90");
}

TEST_F(NumericField, TypedValuesCommitWhenSettled) {
    struct Case {
        float last;
        const char* typed;
        bool commits;
    };
    const Case cases[] = {
        {100, "101", true},
        {100, "1", false},
        {-100, "-101", true}, // magnitudes: negative values settle too
        {0, "5", true},       // without a scale every value settles
    };
    for (const Case& c : cases) {
        float bound = c.last;
        CQFFloatEdit field(&bound, 0);
        Place(field, 1001);
        parent_.displays.clear();
        Type(field, c.typed);
        drv::AdvanceClock(1000);
        EXPECT_EQ(parent_.displays.size(), c.commits ? 1u : 0u) << c.last << " " << c.typed;
        field.DestroyWindow();
    }
    // The integer field settles on small values and on its own value retyped; a far value waits
    // until the quiet period has passed.
    int32_t number = 100;
    CQFLongEdit field(&number);
    Place(field, 1001);
    field.SetQuietPeriod(2);
    parent_.displays.clear();
    Type(field, "100");
    drv::AdvanceClock(1000);
    EXPECT_EQ(parent_.displays.size(), 1u);
    Type(field, "7");
    drv::AdvanceClock(500);
    EXPECT_EQ(parent_.displays.size(), 1u);
    drv::AdvanceClock(1500);
    EXPECT_EQ(parent_.displays.size(), 2u);
}

TEST_F(NumericField, DoubleFieldLoadsAndSaves) {
    double bound = 2.5;
    CQFDoubleEdit field(&bound, 1, 0.0);
    Place(field, 1001);
    EXPECT_EQ(Text(field), "2.5");
    Type(field, "-1");
    EXPECT_EQ(Exchange(field, 1), 0);
    ASSERT_EQ(drv::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(drv::MessageBoxCalls()[0].helpId, 52001u);
    EXPECT_EQ(bound, 2.5);
    Type(field, "4.25");
    EXPECT_EQ(Exchange(field, 1), 1);
    EXPECT_EQ(bound, 4.25);
}

} // namespace

namespace {

TEST_F(NumericField, SetValuePlacesTheCaretByScaleAndLeavesAnEqualTextAlone) {
    struct Case {
        double value;
        bool ranged;
        const char* text;
        int caret;
    };
    // Without limits the step is a tenth of the value, with limits 0..10 a thousandth of them.
    const Case cases[] = {
        {1234.5, false, "1234.50", 2},
        {1234.5, true, "1234.50", 7},
        {0.5, false, "0.50", 4},
    };
    for (const Case& c : cases) {
        float bound = 0;
        CQFFloatEdit field(&bound, 2);
        Place(field, 1001);
        if (c.ranged) {
            const double low = 0, high = 10;
            field.SetRange(&low, &high);
        }
        field.SetText("", false);
        field.SetValue(c.value, false);
        EXPECT_EQ(Text(field), c.text);
        int start = -1, end = -1;
        field.GetSel(start, end);
        EXPECT_EQ(start, c.caret) << c.value << " " << c.ranged;
        EXPECT_EQ(end, c.caret);
        // The value shown again (or one within 1e-7 of it) leaves the selection alone.
        field.SetSel(1, 3);
        field.SetValue(c.value * (1 + 1e-9), false);
        field.GetSel(start, end);
        EXPECT_EQ(start, 1);
        EXPECT_EQ(end, 3);
        field.DestroyWindow();
    }
}

} // namespace
