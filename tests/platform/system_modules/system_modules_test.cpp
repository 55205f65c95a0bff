// The small system modules: the HTML Help record, the not-themed UxTheme and Shlwapi 6.0 reached by
// name, the absent Direct2D, and WinMM's timer-resolution record.
#include "platform/system_modules/htmlhelp.h"
#include "platform/system_modules/mmsystem.h"
#include "platform/system_modules/shlwapi.h"
#include "platform/system_modules/uxtheme.h"
#include "platform/win32/modules.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace sm = platform::system_modules;

// Going through void (*)() avoids compiler warnings about casts between unrelated function types.
// A null from GetProcAddress stays null, so callers check the result before calling it.
template <class Function> Function* Lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The record is compared entry by entry and by exact count, so it has to be empty when the test
// starts.
TEST(HtmlHelp, RecordsCookiesContextIndexAndContents) {
    // Not a real window: the value is only stored and compared.
    HWND main = reinterpret_cast<HWND>(0x1234);
    DWORD_PTR first = 0, second = 0;
    // For HH_INITIALIZE the data argument is the address that receives the cookie. For
    // HH_UNINITIALIZE it is the cookie itself.
    EXPECT_EQ(HtmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&first)), nullptr);
    HtmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&second));
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(sm::HtmlHelpOpenCookies(), 2u);
    // A message offered first to HTML Help is not taken, and not recorded.
    EXPECT_EQ(HtmlHelp(nullptr, nullptr, HH_PRETRANSLATEMESSAGE, 0), nullptr);
    HtmlHelp(main, "C:\\App\\help.chm", HH_HELP_CONTEXT, 2070);
    HtmlHelp(main, "C:\\App\\help.chm", HH_DISPLAY_INDEX, 0);
    HtmlHelp(main, "C:\\App\\help.chm", HH_DISPLAY_TOC, 0);
    HtmlHelp(nullptr, nullptr, HH_UNINITIALIZE, first);
    HtmlHelp(nullptr, nullptr, HH_UNINITIALIZE, 999); // never given out: recorded, changes nothing
    // Two cookies were given out and one was returned. The unknown 999 must not lower the count.
    EXPECT_EQ(sm::HtmlHelpOpenCookies(), 1u);
    // No place for the cookie: refused.
    HtmlHelp(nullptr, nullptr, HH_INITIALIZE, 0);

    const auto calls = sm::HtmlHelpCalls();
    struct Expected {
        HWND caller;
        const char* file;
        UINT command;
        DWORD_PTR data;
    };
    // Null file names are recorded as empty strings.
    const Expected expected[] = {
        {nullptr, "", HH_INITIALIZE, first},
        {nullptr, "", HH_INITIALIZE, second},
        {main, "C:\\App\\help.chm", HH_HELP_CONTEXT, 2070},
        {main, "C:\\App\\help.chm", HH_DISPLAY_INDEX, 0},
        {main, "C:\\App\\help.chm", HH_DISPLAY_TOC, 0},
        {nullptr, "", HH_UNINITIALIZE, first},
        {nullptr, "", HH_UNINITIALIZE, 999},
    };
    // Nine calls were made. The offered message and the HH_INITIALIZE without an address leave no
    // entry, so seven remain.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].caller, expected[i].caller);
        EXPECT_EQ(calls[i].file, expected[i].file);
        EXPECT_EQ(calls[i].command, expected[i].command);
        EXPECT_EQ(calls[i].data, expected[i].data);
    }
}

// The record is accepted with the 32-bit layout's size or with this build's own sizeof, so callers
// that state either one work. Sizes four bytes to either side of the 32-bit one, and zero, are
// refused and leave no entry.
TEST(HtmlHelp, TextPopupRecordTakesBothLayoutSizesOnly) {
    HH_POPUP popup{};
    popup.pszText = "Opens the material";
    popup.pt = {120, 80};
    // The -1 values for colours and margins have to reach the record unchanged, not replaced by
    // concrete defaults.
    popup.clrForeground = static_cast<COLORREF>(-1);
    popup.clrBackground = static_cast<COLORREF>(-1);
    popup.rcMargins = {-1, -1, -1, -1};
    struct Case {
        int size;
        bool taken;
    };
    const Case cases[] = {{kHhPopupSize32, true},
                          {static_cast<int>(sizeof(HH_POPUP)), true},
                          {0, false},
                          {kHhPopupSize32 - 4, false},
                          {kHhPopupSize32 + 4, false}};
    size_t taken = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Only the size changes between the cases, so nothing else can explain a refusal.
        popup.cbStruct = c.size;
        EXPECT_EQ(HtmlHelp(nullptr, nullptr, HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup)),
                  nullptr);
        // Counts the accepted calls so far: 1 and 2 for the first two cases, then 2 for the rest,
        // which shows that a refused record adds nothing.
        taken += c.taken ? 1 : 0;
        const auto calls = sm::HtmlHelpCalls();
        ASSERT_EQ(calls.size(), taken);
        if (!c.taken) continue;
        const sm::HelpCall& call = calls.back();
        EXPECT_EQ(call.command, HH_DISPLAY_TEXT_POPUP);
        EXPECT_EQ(call.popupText, "Opens the material");
        EXPECT_EQ(call.popupPoint.x, 120);
        EXPECT_EQ(call.popupPoint.y, 80);
        EXPECT_EQ(call.popupForeground, static_cast<COLORREF>(-1));
        EXPECT_EQ(call.popupBackground, static_cast<COLORREF>(-1));
        EXPECT_EQ(call.popupMargins.left, -1);
        EXPECT_EQ(call.popupMargins.bottom, -1);
        // The instance, string id and font were left zero in popup, and are recorded as null, 0
        // and an empty string.
        EXPECT_EQ(call.popupInstance, nullptr);
        EXPECT_EQ(call.popupStringId, 0u);
        EXPECT_TRUE(call.popupFont.empty());
    }
    // A null record pointer is refused as well and leaves the count as it was.
    HtmlHelp(nullptr, nullptr, HH_DISPLAY_TEXT_POPUP, 0);
    EXPECT_EQ(sm::HtmlHelpCalls().size(), taken);
}

// The names are linked in: a file of the same name in the current folder is not loaded.
TEST(SystemModules, ThemeAndShellVersionByNameDirect2DAbsent) {
    wq5test::TempDir dir;
    dir.write("UxTheme.dll", "not a module");
    dir.write("Shlwapi.dll", "not a module");
    // The current folder belongs to the whole process, so it is saved here and put back at the
    // end.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // Taken before the first LoadLibraryA, so that the comparison further down covers all the
    // loads of the two linked-in modules.
    const uint32_t attempts = platform::win32::ModuleFileLoadAttempts();

    HMODULE theme = LoadLibraryA("UxTheme");
    ASSERT_NE(theme, nullptr);
    auto* isAppThemed = Lookup<BOOL()>(theme, "IsAppThemed");
    auto* isThemeActive = Lookup<BOOL()>(theme, "IsThemeActive");
    ASSERT_NE(isAppThemed, nullptr);
    ASSERT_NE(isThemeActive, nullptr);
    EXPECT_FALSE(isAppThemed());
    EXPECT_FALSE(isThemeActive());
    auto* open = Lookup<HTHEME(HWND, LPCWSTR)>(theme, "OpenThemeData");
    ASSERT_NE(open, nullptr);
    // A null theme handle tells the caller that the class has no theme. Drawing with that null
    // handle must then fail instead of reporting success without painting.
    EXPECT_EQ(open(nullptr, u"Edit"), nullptr);
    auto* draw =
        Lookup<HRESULT(HTHEME, HDC, int, int, const RECT*, const RECT*)>(theme, "DrawThemeBackground");
    ASSERT_NE(draw, nullptr);
    RECT r{0, 0, 10, 10};
    EXPECT_TRUE(FAILED(draw(nullptr, nullptr, 1, 1, &r, &r)));
    EXPECT_NE(Lookup<HRESULT(HTHEME)>(theme, "CloseThemeData"), nullptr);

    // Module names match without regard to case, and the extension may be left out.
    for (const char* name : {"Shlwapi.dll", "SHLWAPI.DLL", "shlwapi"}) {
        SCOPED_TRACE(name);
        HMODULE shell = LoadLibraryA(name);
        ASSERT_NE(shell, nullptr);
        auto* getVersion = Lookup<HRESULT(DLLVERSIONINFO*)>(shell, "DllGetVersion");
        ASSERT_NE(getVersion, nullptr);
        DLLVERSIONINFO info{};
        // DllGetVersion tells the record's layout by its size, so cbSize has to be set before the
        // call.
        info.cbSize = sizeof info;
        ASSERT_EQ(getVersion(&info), S_OK);
        EXPECT_EQ(info.dwMajorVersion, 6u);
        EXPECT_EQ(info.dwMinorVersion, 0u);
        EXPECT_EQ(info.dwPlatformID, DLLVER_PLATFORM_NT);
    }
    // An unchanged counter proves that no file load was even attempted. A load that was tried and
    // failed on the fake files would have raised it.
    EXPECT_EQ(platform::win32::ModuleFileLoadAttempts(), attempts);

    // Cleared first, so the error read below can only come from this LoadLibraryA.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("D2D1.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    std::filesystem::current_path(before);
}

// The longer record begins with the shorter one, so both are passed through the same pointer type
// and only cbSize tells them apart.
TEST(SystemModules, DllGetVersionChecksTheRecordSize) {
    DLLVERSIONINFO2 v2{};
    v2.info1.cbSize = sizeof v2;
    ASSERT_EQ(DllGetVersion(&v2.info1), S_OK);
    EXPECT_EQ(v2.info1.dwMajorVersion, 6u);
    // The macro packs four 16-bit parts with the major version on top, so version 6.0 is
    // 0x0006000000000000.
    EXPECT_EQ(v2.ullVersion, MAKEDLLVERULL(6, 0, 0, 0));
    DLLVERSIONINFO odd{};
    // One byte more than the short record matches neither layout.
    odd.cbSize = sizeof odd + 1;
    EXPECT_EQ(DllGetVersion(&odd), E_INVALIDARG);
    EXPECT_EQ(odd.dwMajorVersion, 0u) << "a refused record is left alone";
    EXPECT_EQ(DllGetVersion(nullptr), E_INVALIDARG);
}

TEST(WinMM, TimerResolutionCallsAreRecordedAndPaired) {
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_GE(caps.wPeriodMax, caps.wPeriodMin);
    // A buffer one byte too small is refused, and so is a null one. Both calls still appear in the
    // record checked at the end.
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps - 1), TIMERR_NOCANDO);
    EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);

    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMax + 1), TIMERR_NOCANDO);
    // Beginning the same period twice keeps two entries, so it has to be ended twice. The two
    // refused values, 0 and one above the maximum, leave none.
    EXPECT_EQ(sm::OpenTimerPeriods(), (std::vector<UINT>{1, 1}));
    EXPECT_EQ(timeEndPeriod(5), TIMERR_NOCANDO) << "no period 5 was begun";
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO) << "each begin is ended once";
    EXPECT_TRUE(sm::OpenTimerPeriods().empty());

    const auto calls = sm::TimerCalls();
    // Three capability queries, four begins and four ends make eleven, refused calls included.
    // Entries 0 to 2 are the queries, 3 to 6 the begins and 7 to 10 the ends, so entry 5 is the
    // begin with period 0.
    ASSERT_EQ(calls.size(), 11u);
    EXPECT_EQ(calls[0].api, "timeGetDevCaps");
    EXPECT_EQ(calls[3].api, "timeBeginPeriod");
    EXPECT_EQ(calls[3].period, 1u);
    EXPECT_EQ(calls[5].result, TIMERR_NOCANDO);
    EXPECT_EQ(calls[7].api, "timeEndPeriod");
    EXPECT_EQ(calls[7].period, 5u);
    EXPECT_EQ(calls[7].result, TIMERR_NOCANDO);
}

} // namespace
