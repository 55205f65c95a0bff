// A small control for the hosting tests: a dual interface, two events, property-bag loading,
// safety options, window-only in-place activation that draws a blue field with a yellow disc and
// its caption, and a drop target on its window that records what is dropped.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/oleembed.h"

#include <string>
#include <vector>

namespace axtest {

// {5C0A7E10-1B2D-4A3F-8E6D-7F1A2B3C4D5E}
inline constexpr CLSID kClsid{0x5C0A7E10, 0x1B2D, 0x4A3F, {0x8E, 0x6D, 0x7F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
inline constexpr char kClsidText[] = "{5C0A7E10-1B2D-4A3F-8E6D-7F1A2B3C4D5E}";
inline constexpr char16_t kProgId[] = u"AxTest.Control";
// {5C0A7E12-1B2D-4A3F-8E6D-7F1A2B3C4D5E}: the events.
inline constexpr IID kEvents{0x5C0A7E12, 0x1B2D, 0x4A3F, {0x8E, 0x6D, 0x7F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
inline constexpr COLORREF kBlue = 0x00C85A1E;   // RGB(30, 90, 200)
inline constexpr COLORREF kYellow = 0x0000DCFF; // RGB(255, 220, 0)

// What the last control made saw and had done to it.
struct Record {
    std::vector<std::string> drops; // "enter ...", "over ...", "drop ..." with " ctrl" when MK_CONTROL
    std::vector<std::string> files; // read from CF_HDROP at the drop
    LCID locale = 0;
    bool userMode = false;
    bool uiDead = false;
    std::vector<DISPID> ambientChanges;
    std::u16string caption;
    LONG count = 0;
    DWORD safetyCalls = 0;
};
Record& Last();
// When false, the control refuses to be safe for scripting and for initialising.
void SetSafe(bool safe);

// Registers the class object (and the ProgID in HKEY_CLASSES_ROOT); revoke with the cookie.
DWORD Register();
void Revoke(DWORD cookie);

} // namespace axtest
