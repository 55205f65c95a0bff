// The colour dialog answered by the modal script: the boxes, the swatches and the custom colours.
#include "platform/comdlg32/commdlg.h"
#include "platform/testing/driver/driver.h"

#include <gtest/gtest.h>

#include <functional>

namespace drv = platform::testing;

namespace {

BOOL Choose(CHOOSECOLORA& cc, std::function<void(HWND)> script) {
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind == MSGF_DIALOGBOX) script(loop.window);
    });
    const BOOL r = ChooseColorA(&cc);
    drv::OnModalLoop(nullptr);
    return r;
}

void Type(HWND dialog, int id, const char* text) {
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    drv::TypeText(text);
}

void Press(HWND dialog, int id) {
    drv::Click(GetDlgItem(dialog, id), {3, 3});
}

TEST(ChooseColor, TheScriptedColourComesBackAndTheCustomColoursStay) {
    COLORREF custom[16] = {};
    for (COLORREF& c : custom)
        c = RGB(255, 255, 255);
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.lpCustColors = custom;
    cc.rgbResult = RGB(10, 20, 30);
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    unsigned shownRed = 0;
    ASSERT_TRUE(Choose(cc, [&](HWND dialog) {
        shownRed = GetDlgItemInt(dialog, COLOR_RED, nullptr, FALSE);
        Type(dialog, COLOR_RED, "200");
        Type(dialog, COLOR_GREEN, "100");
        Type(dialog, COLOR_BLUE, "300"); // past the top: 255
        Press(dialog, COLOR_ADD);
        drv::SaveSnapshot(dialog, "comdlg32_choose_color");
        Press(dialog, IDOK);
    }));
    EXPECT_EQ(shownRed, 10u);
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 255));
    EXPECT_EQ(custom[0], RGB(200, 100, 255));
    EXPECT_EQ(custom[1], RGB(255, 255, 255));

    // The next call shows the custom colours kept in the caller's cells: a click on one makes it
    // the colour, and a basic swatch is another way to choose.
    COLORREF clicked = 0;
    ASSERT_TRUE(Choose(cc, [&](HWND dialog) {
        Press(dialog, COLOR_CUSTOM_FIRST);
        clicked = RGB(GetDlgItemInt(dialog, COLOR_RED, nullptr, FALSE),
                      GetDlgItemInt(dialog, COLOR_GREEN, nullptr, FALSE),
                      GetDlgItemInt(dialog, COLOR_BLUE, nullptr, FALSE));
        Press(dialog, COLOR_BASIC_FIRST); // the first basic colour
        Press(dialog, IDOK);
    }));
    EXPECT_EQ(clicked, RGB(200, 100, 255));
    EXPECT_NE(cc.rgbResult, RGB(200, 100, 255));

    // Cancel: 0, the result untouched.
    const COLORREF before = cc.rgbResult;
    EXPECT_FALSE(Choose(cc, [&](HWND dialog) {
        Type(dialog, COLOR_RED, "1");
        Press(dialog, IDCANCEL);
    }));
    EXPECT_EQ(cc.rgbResult, before);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST(ChooseColor, RecordsItCannotUseAreRefused) {
    COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = 12;
    cc.lpCustColors = custom;
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    cc.lStructSize = 36; // a 32-bit program's record
    cc.lpCustColors = nullptr;
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

} // namespace
