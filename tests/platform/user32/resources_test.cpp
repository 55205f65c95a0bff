// Resources of the test program (linked in by wq5_resources) and of a language library loaded as
// data: look-ups by language, strings, menus, accelerators, icons, cursors, bitmaps and dialog
// templates.
#include "platform/testing/driver/driver.h"
#include "platform/user32/dialog_template.h"
#include "platform/user32/user32.h"
#include "platform/win32/locale.h"
#include "platform/win32/modules.h"
#include "tests/platform/user32/resources/ids.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Looks resources up through the Win32 calls and compares what comes back with fixed values. Most
// look-ups go to the running program by a null module or its own handle, while the last test
// copies a library into a temporary directory and loads that. Strings depend on the thread's UI
// language, which is shared state, so the string test sets it before each look-up and resets it
// when done. Handles that a test creates are given back in that same test.
std::string String(HINSTANCE module, UINT id) {
    // Starting from a valid string keeps the returned value defined even if the load writes
    // nothing.
    char buffer[128] = "?";
    LoadStringA(module, id, buffer, sizeof buffer);
    return buffer;
}

TEST(Resources, StringsFollowTheThreadLanguageWithFallbacks) {
    struct Case {
        LANGID language;
        const char* greeting;
    };
    const std::vector<Case> cases = {
        {0x0409, "Hello"}, {0x0407, "Hallo"}, {0x0807, "Hallo"}, // German (Switzerland): its primary language
        {0x0809, "Hello"},                                       // English (United Kingdom)
        {0x040C, "Hello"},                                       // French: none, so the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetThreadUILanguage(c.language);
        EXPECT_EQ(String(nullptr, IDS_GREETING), c.greeting);
        // A string only in English comes in English whatever the language.
        EXPECT_EQ(String(nullptr, IDS_ONLY_ENGLISH), "Only in English");
    }
    // German is set again because the loop above ended on French.
    SetThreadUILanguage(0x0407);
    EXPECT_EQ(String(nullptr, IDS_FAREWELL), "Auf Wiedersehen, Gr\xC3\xBC\xC3\x9F Gott");
    // Six bytes hold five characters and the terminator, so the text is cut to "Auf W". The
    // returned 5 leaves the terminator out.
    char small[6];
    EXPECT_EQ(LoadStringA(nullptr, IDS_FAREWELL, small, sizeof small), 5);
    EXPECT_STREQ(small, "Auf W");
    EXPECT_EQ(LoadStringA(nullptr, 9999, small, sizeof small), 0);
    // FindResourceEx with a language that has it, and with one that does not.
    EXPECT_NE(FindResourceExA(nullptr, RT_STRING, MAKEINTRESOURCEA(IDS_GREETING / 16 + 1), 0x0407), nullptr);
    // Strings are stored in blocks of 16, numbered id / 16 + 1: 101 is in block 7 and 4001 in
    // block 251. Block 251 has no German version, and naming a language here gives no fallback to
    // English, unlike LoadStringA above.
    EXPECT_EQ(FindResourceExA(nullptr, RT_STRING, MAKEINTRESOURCEA(IDS_ONLY_ENGLISH / 16 + 1), 0x0407),
              nullptr);
    // The language belongs to the thread, so without this reset later tests would still run with
    // German.
    SetThreadUILanguage(0);
}

TEST(Resources, CustomTypesKeepTheirBytes) {
    HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_BLOB), "raw");
    ASSERT_NE(r, nullptr);
    // The size must be right before any byte is read: index 513 below is the last of 514.
    ASSERT_EQ(SizeofResource(nullptr, r), 514u);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, r)));
    EXPECT_EQ(bytes[255], 255);
    EXPECT_EQ(bytes[513], 0xFF);
    // A name written as "#4902" means the integer id 4902, that is IDR_INLINE. The type matches in
    // either case, as "raw" above and "RAW" here show.
    EXPECT_EQ(FindResourceA(nullptr, "#4902", "RAW") != nullptr, true);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(4903), "RAW"), nullptr);
    // The error must be read before another call can replace it.
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(Resources, MenusAndAcceleratorsLoad) {
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_MAIN));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_FILE_OPEN));
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    // A look-up by command also searches submenus, so the Exit item is found from the menu bar
    // although it sits inside the first popup.
    EXPECT_TRUE(GetMenuState(menu, ID_FILE_EXIT, MF_BYCOMMAND) & MF_GRAYED);
    char text[32];
    GetMenuStringA(menu, ID_HELP_ABOUT, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&About");
    // This destroys the submenus too, so the handle in file must not be destroyed separately or
    // used afterwards.
    DestroyMenu(menu);
    HACCEL keys = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_KEYS));
    ASSERT_NE(keys, nullptr);
    ACCEL entries[4];
    // There is room for four entries but three are expected, so an extra one in the table would
    // show up in the count.
    ASSERT_EQ(CopyAcceleratorTableA(keys, entries, 4), 3);
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(entries[0].key, 'O');
    // A control character is its letter minus 64: 'Q' is 81, and 81 - 64 = 17.
    EXPECT_EQ(entries[2].key, 17); // "^Q"
    DestroyAcceleratorTable(keys);
}

TEST(Resources, ImagesLoadWithTheirPixels) {
    const HINSTANCE self = reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr));
    HICON icon = LoadIconA(self, MAKEINTRESOURCEA(IDI_APP));
    ASSERT_NE(icon, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with that would lose the colours.
    HBITMAP target = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 20, 20};
    // The white background makes transparency visible: a pixel the icon leaves alone stays white.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
    DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)); // transparent border
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(220, 30, 30));
    HCURSOR cursor = LoadCursorA(self, MAKEINTRESOURCEA(IDC_POINTER));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 15u);
    // GetIconInfo creates both bitmaps for the caller, who has to delete them; the cursor itself
    // stays valid.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    HBITMAP stripes = LoadBitmapA(self, MAKEINTRESOURCEA(IDB_STRIPES));
    ASSERT_NE(stripes, nullptr);
    // The bitmap is selected so that its pixels can be read. This also takes target out of the DC.
    SelectObject(dc, stripes);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 3, 2), RGB(0, 0, 255));
    // A bitmap cannot be deleted while it is selected, so the DC's first bitmap goes back in
    // before the deletions.
    SelectObject(dc, old);
    DeleteObject(stripes);
    DeleteObject(target);
    DeleteDC(dc);
    DestroyIcon(icon);
    DestroyCursor(cursor);
    // The system's cursors exist and stay the same.
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    // System cursors are shared: repeated loads give the same handle, and the test does not
    // destroy it.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZENS), LoadCursorA(nullptr, IDC_SIZENS));
    // LoadImage reaches the same resources by type; files and unknown types are refused.
    struct Case {
        LPCSTR name;
        UINT type, flags;
        bool loads;
    } cases[] = {
        {MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 0, true},
        {MAKEINTRESOURCEA(IDC_POINTER), IMAGE_CURSOR, 0, true},
        {MAKEINTRESOURCEA(IDB_STRIPES), IMAGE_BITMAP, 0, true},
        {MAKEINTRESOURCEA(IDB_STRIPES), IMAGE_ICON, 0, false},
        {MAKEINTRESOURCEA(IDI_APP), 7, 0, false},
        {"app.ico", IMAGE_ICON, LR_LOADFROMFILE, false},
    };
    // The id alone is not enough: IDB_STRIPES loads as a bitmap but fails as an icon, because the
    // type picks where to look.
    for (const Case& c : cases) {
        HANDLE image = LoadImageA(self, c.name, c.type, 0, 0, c.flags);
        EXPECT_EQ(image != nullptr, c.loads) << c.type;
        // A refused load has nothing to free.
        if (!image) continue;
        if (c.type == IMAGE_BITMAP)
            DeleteObject(image);
        else
            DestroyIcon(static_cast<HICON>(image));
    }
}

TEST(Resources, DialogTemplatesReadBack) {
    HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_ABOUT), RT_DIALOG);
    ASSERT_NE(r, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, r)));
    platform::user32::DialogTemplate t;
    // The size is passed along so the reader knows where the template ends; the loop at the end
    // relies on this by passing shorter sizes.
    ASSERT_TRUE(platform::user32::ReadDialogTemplate(bytes, SizeofResource(nullptr, r), &t));
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.title, "About");
    EXPECT_EQ(t.face, "MS Shell Dlg");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.cx, 186);
    ASSERT_EQ(t.items.size(), 4u);
    // Predefined control classes are stored as a number instead of a name, and 0x82 is the static
    // control. The progress bar below has no such number, so its class comes back as text.
    EXPECT_EQ(t.items[0].windowClass.ordinal, 0x82);
    EXPECT_EQ(t.items[0].title.text, "Name:");
    EXPECT_EQ(t.items[1].id, static_cast<DWORD>(IDC_NAME));
    EXPECT_TRUE(t.items[1].style & WS_BORDER);
    EXPECT_EQ(t.items[2].id, 1u);
    EXPECT_EQ(t.items[3].windowClass.text, "MSCTLS_PROGRESS32");
    // Any shorter, the template is refused.
    for (size_t cut = 0; cut < SizeofResource(nullptr, r); cut += 7)
        EXPECT_FALSE(platform::user32::ReadDialogTemplate(bytes, cut, &t)) << cut;
}

TEST(Resources, ALanguageLibraryLoadsAsDataAndAProgramInItsPlaceIsRefused) {
    wq5test::TempDir dir;
    const auto library = dir.path() / "WQ5Converter1031.dll";
    // Works on a copy because the file name is part of the case.
    std::filesystem::copy_file(WQ5_LANGUAGE_LIBRARY, library);
    HMODULE module = LoadLibraryA(library.string().c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(String(reinterpret_cast<HINSTANCE>(module), IDS_GREETING), "Servus");
    EXPECT_EQ(String(reinterpret_cast<HINSTANCE>(module), 57344), "Konverter");
    // The module loads, yet no entry point can be reached through it.
    EXPECT_EQ(GetProcAddress(module, "main"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    HMODULE data = LoadLibraryExA(library.string().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(FreeLibrary(data));
    // A shared object named like the library, loaded as data: refused, nothing runs.
    const auto planted = dir.path() / "WQ5Converter1036.dll";
    // On Linux this path is the running test program, a real and readable executable. The refusal
    // below is therefore not caused by a missing file.
    std::filesystem::copy_file("/proc/self/exe", planted);
    EXPECT_EQ(LoadLibraryExA(planted.string().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

} // namespace
