// Keyboard layouts and key names: US English until another layout is loaded, the names of the
// layout's keys (extended keys by their bit), letter rows of the layout, and the user32 module
// that programs reach by name.
#include "platform/testing/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string NameOf(UINT scan, bool extended, int size = 200) {
    char text[200] = {'?'};
    const int length =
        GetKeyNameTextA(static_cast<LONG>((scan << 16) | (extended ? 1u << 24 : 0u)), text, size);
    EXPECT_EQ(static_cast<size_t>(length), std::string(text).size());
    return text;
}

TEST(KeyboardLayout, NamesFollowTheActiveLayout) {
    const UINT home = MapVirtualKeyA(VK_HOME, 0), f2 = MapVirtualKeyA(VK_F2, 0), y = 0x15,
               end = MapVirtualKeyA(VK_END, 0);
    const struct {
        const char* layout;
        const char* home;
        const char* keypadSeven;
        const char* end;
        const char* letter; // the key right of T
    } cases[] = {{"00000409", "Home", "Num 7", "End", "Y"},
                 {"00000407", "Pos1", "7 (ZEHNERTASTATUR)", "ENDE", "Z"},
                 {"0000040c", "ORIGINE", "", "FIN", "Y"},
                 {"00000419", "Home", "Num 7", "End", "Y"}}; // not in the table: US English
    for (const auto& c : cases) {
        const HKL layout = LoadKeyboardLayoutA(c.layout, KLF_ACTIVATE);
        ASSERT_NE(layout, nullptr) << c.layout;
        EXPECT_EQ(GetKeyboardLayout(0), layout);
        EXPECT_EQ(NameOf(home, true), c.home) << c.layout;
        EXPECT_EQ(NameOf(home, false), c.keypadSeven) << c.layout;
        EXPECT_EQ(NameOf(end, true), c.end) << c.layout;
        EXPECT_EQ(NameOf(f2, false), "F2") << c.layout;
        EXPECT_EQ(NameOf(y, false), c.letter) << c.layout;
    }
    // A key without a name, and a buffer too small for the name.
    EXPECT_EQ(NameOf(0x7F, false), "");
    LoadKeyboardLayoutA("00000407", KLF_ACTIVATE);
    EXPECT_EQ(NameOf(home, true, 3), "Po");
    EXPECT_EQ(GetKeyNameTextA(0, nullptr, 10), 0);
}

TEST(KeyboardLayout, LoadingWithoutActivatingAndSwitching) {
    const HKL us = GetKeyboardLayout(0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(us), 0x04090409u) << "US English as the process starts";
    const HKL german = LoadKeyboardLayoutA("00000407", 0);
    EXPECT_EQ(GetKeyboardLayout(0), us) << "loaded, not active";
    EXPECT_EQ(ActivateKeyboardLayout(german, 0), us);
    EXPECT_EQ(GetKeyboardLayout(0), german);
    EXPECT_EQ(ActivateKeyboardLayout(reinterpret_cast<HKL>(uintptr_t{0x12345678}), 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetKeyboardLayout(0), german);
    // The seams' reset brings US English back.
    platform::testing::ResetAll();
    EXPECT_EQ(GetKeyboardLayout(0), us);
}

TEST(KeyboardLayout, User32ByNameGivesTheKeyFunctions) {
    HMODULE user32 = LoadLibraryA("user32.dll");
    ASSERT_NE(user32, nullptr);
    using KeyName = int (*)(LONG, LPSTR, int);
    const auto name =
        reinterpret_cast<KeyName>(reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetKeyNameTextA")));
    ASSERT_NE(name, nullptr);
    EXPECT_NE(GetProcAddress(user32, "MapVirtualKeyA"), nullptr);
    char text[32] = {};
    EXPECT_EQ(name(static_cast<LONG>((0x3Cu << 16)), text, sizeof text), 2);
    EXPECT_STREQ(text, "F2");
    FreeLibrary(user32);
    platform::win32::SetModuleAbsent("user32", true);
    EXPECT_EQ(LoadLibraryA("user32"), nullptr);
}

} // namespace
