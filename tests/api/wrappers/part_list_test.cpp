/*
 * Checks the construction, copying and strict ordering of part list entries, and the wait cursor
 * helpers. The ordering cases start from one common entry, change it on either side and compare in
 * both directions. The cursor test depends on no application object existing before it creates its
 * own.
 */
#include "api/wrappers/part_list.h"

#include "platform/mfc/winapp.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using qornvis::qppPartList;

// Gives the baseline entry with one change applied. Its codes are A 3, B 4, C 5, final 6 and D 7,
// and its value flag is 0.
qppPartList Entry(std::function<void(qppPartList&)> change) {
    qppPartList entry(3, 4, "t1", "t2", "t3", "t4", "t5", "t6", 5, 0, 1.5, "t7", "t8", 6, 7);
    change(entry);
    return entry;
}

TEST(PartList, ConstructorsSetTheirFields) {
    const qppPartList plain(9, 8);
    EXPECT_EQ(plain.leading, 1);
    EXPECT_EQ(plain.codeA, 9);
    EXPECT_EQ(plain.codeB, 8);
    EXPECT_EQ(plain.codeC, 0);
    EXPECT_EQ(plain.codeD, 1);
    EXPECT_TRUE(plain.text1.IsEmpty());
    EXPECT_EQ(plain.valueFlag, 0);
    EXPECT_EQ(plain.value, 0.0);

    qppPartList full = Entry([](qppPartList&) {});
    full.leading = 0;
    const qppPartList copy(full);
    EXPECT_EQ(copy.leading, 0);
    EXPECT_STREQ(copy.text3, "t3");
    EXPECT_STREQ(copy.text8, "t8");
    EXPECT_EQ(copy.codeC, 5);
    EXPECT_EQ(copy.finalCode, 6);
    EXPECT_EQ(copy.codeD, 7);
    // The question is put to the argument: plain has an empty text 3, full does not.
    EXPECT_TRUE(full.HasNoText3(plain));
    EXPECT_FALSE(plain.HasNoText3(full));
}

TEST(PartList, Ordering) {
    struct Case {
        const char* what;
        std::function<void(qppPartList&)> lower, higher;
        // Where it is true, most rows raise a later field on the lower side, so the earlier field
        // has to decide. C 5 against 6 wins over A 200 against 3, for instance.
        bool ordered; // false: the two are equal
    } cases[] = {
        {"value flag before codes", [](auto& e) { e.codeC = 200; }, [](auto& e) { e.valueFlag = 1; }, true},
        {"code C before code A", [](auto& e) { e.codeA = 200; }, [](auto& e) { e.codeC = 6; }, true},
        {"codes are unsigned", [](auto& e) { e.codeB = 1; }, [](auto& e) { e.codeB = 0xff; }, true},
        {"text 1", [](auto& e) { e.text2 = "zz"; }, [](auto& e) { e.text1 = "u"; }, true},
        {"text 3 after texts 4, 5, 6", [](auto& e) { e.text3 = "zz"; }, [](auto& e) { e.text6 = "u"; }, true},
        {"text 3 alone", [](auto&) {}, [](auto& e) { e.text3 = "u"; }, true},
        {"final code before code D", [](auto& e) { e.codeD = 200; }, [](auto& e) { e.finalCode = 7; }, true},
        {"code D", [](auto&) {}, [](auto& e) { e.codeD = 8; }, true},
        {"value ignored without the flag", [](auto&) {}, [](auto& e) { e.value = 9; }, false},
        {"text 7 ignored without the flag", [](auto&) {}, [](auto& e) { e.text7 = "zz"; }, false},
        {"text 8 ignored without the flag", [](auto&) {}, [](auto& e) { e.text8 = "zz"; }, false},
        {"value with the flag", [](auto& e) { e.valueFlag = 1, e.text7 = "zz"; },
         [](auto& e) { e.valueFlag = 1, e.value = 2; }, true},
        {"text 7 with the flag", [](auto& e) { e.valueFlag = 1, e.text8 = "zz"; },
         [](auto& e) { e.valueFlag = 1, e.text7 = "u"; }, true},
        {"text 8 with the flag", [](auto& e) { e.valueFlag = 1; },
         [](auto& e) { e.valueFlag = 1, e.text8 = "u"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qppPartList a = Entry(c.lower), b = Entry(c.higher);
        EXPECT_EQ(a < b, c.ordered);
        // Holds for each row; where a < b is false too, the two entries are equivalent.
        EXPECT_FALSE(b < a);
    }
}

TEST(PartList, WaitCursorNeedsAnApplication) {
    // Without an application the helpers must leave the cursor alone, so this half has to run
    // before app is constructed.
    ASSERT_EQ(AfxGetApp(), nullptr);
    const HCURSOR before = GetCursor();
    qornvis::BeginAppWaitCursor();
    EXPECT_EQ(GetCursor(), before);
    qornvis::EndAppWaitCursor();
    EXPECT_EQ(GetCursor(), before);

    // Constructing a CWinApp makes it the one AfxGetApp returns, and the helpers now take effect.
    CWinApp app("Wait cursor test");
    qornvis::BeginAppWaitCursor();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    qornvis::EndAppWaitCursor();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

} // namespace
