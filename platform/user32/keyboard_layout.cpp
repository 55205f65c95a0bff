// Keyboard layouts and the names of keys: which layout is active and what GetKeyNameText calls a
// key in it. The layouts differ in the names of the keys and in the letters of a few keys.
#include "platform/testing/seams.h"
#include "platform/user32/window_table.h"
#include "platform/win32/text.h"
#include "platform/win32/utf16.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Answers key-name queries from constant tables of layouts, with one shared pointer to the active
// layout. Loading or activating a layout moves that pointer. A query first searches the active
// layout's name table and then works out function keys, digits and letters from the scan code. The
// pointer is read and changed under the shared user32 mutex; the tables are constant and need no
// lock.
struct KeyName {
    UINT scan;
    bool extended;
    const char* name;
};

// A Layout owns nothing: its strings and its name table are static. The row strings are indexed by
// the distance from the row's first scan code, so the order of their letters is the order of the
// keys.
struct Layout {
    WORD language;
    const char* id;
    const char* topRow;    // the letters of scan codes 0x10 to 0x19
    const char* middleRow; // 0x1E to 0x26
    const char* bottomRow; // 0x2C to 0x32
    const KeyName* names;
    size_t nameCount;
};

// A scan code does not name a key alone: 0x47 is "Num 7" without the extended flag and "Home" with
// it. Letters, digits and function keys are absent because NameOf derives them.
constexpr KeyName kEnglishNames[] = {
    {0x01, false, "Esc"},         {0x0E, false, "Backspace"}, {0x0F, false, "Tab"},
    {0x1C, false, "Enter"},       {0x1D, false, "Ctrl"},      {0x2A, false, "Shift"},
    {0x36, false, "Right Shift"}, {0x38, false, "Alt"},       {0x39, false, "Space"},
    {0x47, false, "Num 7"},       {0x47, true, "Home"},       {0x48, true, "Up"},
    {0x49, true, "Page Up"},      {0x4B, true, "Left"},       {0x4D, true, "Right"},
    {0x4F, true, "End"},          {0x50, true, "Down"},       {0x51, true, "Page Down"},
    {0x52, true, "Insert"},       {0x53, true, "Delete"},     {0x1C, true, "Num Enter"},
    {0x1D, true, "Right Ctrl"},   {0x38, true, "Right Alt"},
};

// Letters outside ASCII must be stored as UTF-8, because GetKeyNameTextA decodes the names from
// it.
constexpr KeyName kGermanNames[] = {
    {0x01, false, "ESC"},
    {0x0E, false, "RÜCK"},
    {0x0F, false, "TABULATOR"},
    {0x1C, false, "EINGABE"},
    {0x1D, false, "STRG"},
    {0x2A, false, "UMSCHALT"},
    {0x36, false, "UMSCHALT RECHTS"},
    {0x38, false, "ALT"},
    {0x39, false, "LEER"},
    {0x47, false, "7 (ZEHNERTASTATUR)"},
    {0x47, true, "Pos1"},
    {0x48, true, "NACH-OBEN"},
    {0x49, true, "BILD-AUF"},
    {0x4B, true, "NACH-LINKS"},
    {0x4D, true, "NACH-RECHTS"},
    {0x4F, true, "ENDE"},
    {0x50, true, "NACH-UNTEN"},
    {0x51, true, "BILD-AB"},
    {0x52, true, "EINFG"},
    {0x53, true, "ENTF"},
    {0x1C, true, "EINGABE (ZEHNERTASTATUR)"},
    {0x1D, true, "STRG-RECHTS"},
    {0x38, true, "ALT GR"},
};

constexpr KeyName kFrenchNames[] = {
    {0x01, false, "ÉCHAP"},  {0x0E, false, "RET.ARR"},  {0x0F, false, "TAB"},        {0x1C, false, "ENTRÉE"},
    {0x1D, false, "CTRL"},   {0x2A, false, "MAJ"},      {0x36, false, "MAJ DROITE"}, {0x38, false, "ALT"},
    {0x39, false, "ESPACE"}, {0x47, true, "ORIGINE"},   {0x48, true, "HAUT"},        {0x49, true, "PG.PRÉC"},
    {0x4B, true, "GAUCHE"},  {0x4D, true, "DROITE"},    {0x4F, true, "FIN"},         {0x50, true, "BAS"},
    {0x51, true, "PG.SUIV"}, {0x52, true, "INSERTION"}, {0x53, true, "SUPPRESSION"},
};

// The first entry is both the initial layout and the fallback for an unknown id, so a new entry
// belongs after it.
constexpr Layout kLayouts[] = {
    {0x0409, "00000409", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM", kEnglishNames, std::size(kEnglishNames)},
    {0x0407, "00000407", "QWERTZUIOP", "ASDFGHJKL", "YXCVBNM", kGermanNames, std::size(kGermanNames)},
    {0x0807, "00000807", "QWERTZUIOP", "ASDFGHJKL", "YXCVBNM", kGermanNames, std::size(kGermanNames)},
    {0x040C, "0000040C", "AZERTYUIOP", "QSDFGHJKL", "WXCVBN", kFrenchNames, std::size(kFrenchNames)},
};

HKL HandleOf(const Layout& layout) {
    // The language in the low word and the layout's device in the high word, as Windows has them.
    const uintptr_t word = layout.language;
    // Language 0x0409 gives 0x04090409. FindLayout relies on the languages in the table being
    // distinct, since the handle holds nothing else.
    return reinterpret_cast<HKL>((word << 16) | word);
}

struct LayoutState {
    const Layout* active = &kLayouts[0];
};

void ResetLayout();

LayoutState& State() {
    // The state is allocated once and not freed, so it stays usable while static objects are
    // destroyed at exit.
    static LayoutState* s = new LayoutState;
    static const bool registered = (platform::testing::RegisterReset(ResetLayout), true);
    (void)registered;
    return *s;
}

void ResetLayout() {
    std::lock_guard lock(platform::user32::detail::Mutex());
    State() = LayoutState{};
}

// Rebuilds the handle of each entry and compares; null means the handle belongs to no layout here.
const Layout* FindLayout(HKL handle) {
    for (const Layout& layout : kLayouts)
        if (HandleOf(layout) == handle) return &layout;
    return nullptr;
}

char RowLetter(const char* row, UINT first, UINT scan) {
    const size_t length = std::strlen(row);
    // The lower bound is tested first because the unsigned subtraction would wrap below it. With
    // first 0x10, scan 0x12 gives index 2, the E of "QWERTYUIOP".
    return scan >= first && scan - first < length ? row[scan - first] : 0;
}

std::string NameOf(const Layout& layout, UINT scan, bool extended) {
    for (size_t i = 0; i < layout.nameCount; ++i)
        if (layout.names[i].scan == scan && layout.names[i].extended == extended) return layout.names[i].name;
    // Extended keys reuse the scan codes of plain ones, so the rules below would give them another
    // key's name.
    if (extended) return {};
    // 0x3B gives F1 and 0x44 gives F10; F11 and F12 lie apart at 0x57 and 0x58.
    if (scan >= 0x3B && scan <= 0x44) return "F" + std::to_string(scan - 0x3B + 1);
    if (scan == 0x57 || scan == 0x58) return "F" + std::to_string(scan - 0x57 + 11);
    // 0x02 gives '1' and 0x0A gives '9'; the zero key follows the nine and needs its own case.
    if (scan >= 0x02 && scan <= 0x0B)
        return std::string(1, static_cast<char>(scan == 0x0B ? '0' : '1' + scan - 2));
    for (const auto& [row, first] : {std::pair{layout.topRow, 0x10u}, std::pair{layout.middleRow, 0x1Eu},
                                     std::pair{layout.bottomRow, 0x2Cu}})
        if (const char letter = RowLetter(row, first, scan)) return std::string(1, letter);
    return {};
}

} // namespace

// An id that is null, not eight characters long or not in the table yields the first layout
// instead of an error. The active layout changes only with KLF_ACTIVATE.
HKL LoadKeyboardLayoutA(LPCSTR layoutId, UINT flags) {
    const Layout* found = &kLayouts[0];
    if (layoutId) {
        const std::string_view id(layoutId);
        for (const Layout& layout : kLayouts)
            if (id.size() == 8 && ::strncasecmp(layout.id, layoutId, 8) == 0) found = &layout;
    }
    if (flags & KLF_ACTIVATE) {
        std::lock_guard lock(platform::user32::detail::Mutex());
        State().active = found;
    }
    return HandleOf(*found);
}

HKL ActivateKeyboardLayout(HKL layout, UINT) {
    std::lock_guard lock(platform::user32::detail::Mutex());
    const Layout* found = FindLayout(layout);
    // A handle outside the table leaves the active layout as it was.
    if (!found) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HKL previous = HandleOf(*State().active);
    State().active = found;
    return previous;
}

HKL GetKeyboardLayout(DWORD) {
    std::lock_guard lock(platform::user32::detail::Mutex());
    return HandleOf(*State().active);
}

int GetKeyNameTextA(LONG lParam, LPSTR text, int size) {
    if (!text || size <= 0) return 0;
    // Bits 16 to 23 hold the scan code and bit 24 the extended flag, so 0x01470000 asks for
    // extended 0x47, "Home" in English.
    const UINT scan = (static_cast<ULONG>(lParam) >> 16) & 0xFF;
    const bool extended = (static_cast<ULONG>(lParam) >> 24) & 1;
    std::string name;
    {
        std::lock_guard lock(platform::user32::detail::Mutex());
        name = NameOf(*State().active, scan, extended);
    }
    name = platform::win32::Utf16ToCodePage(CP_THREAD_ACP, platform::win32::wide::FromUtf8(name));
    // The name in the thread code page, cut to the buffer.
    const size_t length = std::min(name.size(), static_cast<size_t>(size - 1));
    // One byte is kept for the terminator: size 4 turns "Home" into "Hom" and returns 3.
    std::memcpy(text, name.data(), length);
    text[length] = 0;
    return static_cast<int>(length);
}
