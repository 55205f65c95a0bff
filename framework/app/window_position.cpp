/*
 * Turns a window placement into a text record and back, keeps that record in the profile and
 * restores the main window from it. The free save and load functions prefer the framework
 * application and fall back to a plain MFC one; the application's own methods use the same record
 * helpers. Restoring checks the loaded rectangle first, maximises the window when there is no
 * usable one, and docks the toolbars last.
 */
#include "framework/app/window_position.h"

#include "framework/app/qf_winapp.h"
#include "platform/mfc/frame.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Carries a negative coordinate through the unsigned text: -8 is written as 4294967288, and
// FromBits turns that back into -8.
uint32_t Bits(LONG value) {
    return static_cast<uint32_t>(value);
}

LONG FromBits(uint32_t value) {
    return static_cast<LONG>(static_cast<int32_t>(value));
}

// Far beyond any screen: a stored place outside this is no place a window can take, and sums of
// such numbers would not fit the window system's coordinates.
constexpr LONG kFarthestCoordinate = 1000000;

// Both limits count as inside. A stored 4294967295 has become -1 by now and passes, while 2000000
// does not.
bool IsScreenPlace(const RECT& r) {
    const auto near = [](LONG v) { return v >= -kFarthestCoordinate && v <= kFarthestCoordinate; };
    return near(r.left) && near(r.top) && near(r.right) && near(r.bottom);
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// The profile's record, read or written without the framework application's operations.
bool WriteRecord(CWinApp* app, const WINDOWPLACEMENT& placement) {
    return app->WriteProfileString(kWindowPositionSection, kWindowPositionKey,
                                   FormatWindowPosition(placement).c_str()) != FALSE;
}

bool ReadRecord(CWinApp* app, WINDOWPLACEMENT* placement) {
    const CString text = app->GetProfileString(kWindowPositionSection, kWindowPositionKey, "");
    return ParseWindowPosition(static_cast<const char*>(text), placement);
}

} // namespace

std::string FormatWindowPosition(const WINDOWPLACEMENT& p) {
    // Ten numbers of up to ten digits and nine two-character separators need 118 characters and
    // the terminator, so the text is not cut.
    char text[160];
    std::snprintf(text, sizeof text, "%u; %u; %u; %u; %u; %u; %u; %u; %u; %u", p.flags, p.showCmd,
                  Bits(p.ptMinPosition.x), Bits(p.ptMinPosition.y), Bits(p.ptMaxPosition.x),
                  Bits(p.ptMaxPosition.y), Bits(p.rcNormalPosition.left), Bits(p.rcNormalPosition.top),
                  Bits(p.rcNormalPosition.right), Bits(p.rcNormalPosition.bottom));
    return text;
}

bool ParseWindowPosition(const char* text, WINDOWPLACEMENT* placement) {
    *placement = WINDOWPLACEMENT{};
    // Set on failure too; SetWindowPlacement needs the length filled in.
    placement->length = sizeof(WINDOWPLACEMENT);
    if (text == nullptr) return false;
    // The numbers are gathered here and copied to the placement after the whole text has passed,
    // so a bad record leaves no half-filled placement.
    uint32_t numbers[10] = {};
    const char* p = text;
    for (int i = 0; i < 10; ++i) {
        p = SkipBlanks(p);
        // Rejects an empty field and also a sign: "-8" does not read, since negative values are
        // stored unsigned.
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        uint64_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            value = value * 10 + static_cast<uint64_t>(*p - '0');
            // Tested after each digit, so value is at most 32 bits wide before the next
            // multiplication and the 64-bit sum cannot overflow. 4294967296 fails at its last
            // digit.
            if (value > UINT32_MAX) return false;
            ++p;
        }
        numbers[i] = static_cast<uint32_t>(value);
        p = SkipBlanks(p);
        if (i < 9) {
            if (*p != ';') return false;
            ++p;
        }
    }
    // Catches an eleventh number as well as a ";" after the tenth.
    if (*p != '\0') return false;
    placement->flags = numbers[0];
    placement->showCmd = numbers[1];
    placement->ptMinPosition = POINT{FromBits(numbers[2]), FromBits(numbers[3])};
    placement->ptMaxPosition = POINT{FromBits(numbers[4]), FromBits(numbers[5])};
    placement->rcNormalPosition =
        RECT{FromBits(numbers[6]), FromBits(numbers[7]), FromBits(numbers[8]), FromBits(numbers[9])};
    return true;
}

bool SaveWindowPosition(const WINDOWPLACEMENT& placement) {
    if (CQFWinApp* app = GetQFApp()) return app->SaveWindowPosition(&placement);
    CWinApp* app = AfxGetApp();
    return app && WriteRecord(app, placement);
}

bool LoadWindowPosition(WINDOWPLACEMENT* placement) {
    if (placement == nullptr) return false;
    if (CQFWinApp* app = GetQFApp()) return app->LoadWindowPosition(placement);
    *placement = WINDOWPLACEMENT{};
    placement->length = sizeof(WINDOWPLACEMENT);
    CWinApp* app = AfxGetApp();
    return app && ReadRecord(app, placement);
}

bool CQFWinAppImpl::SaveWindowPosition(const WINDOWPLACEMENT* placement) {
    return placement != nullptr && WriteRecord(this, *placement);
}

bool CQFWinAppImpl::LoadWindowPosition(WINDOWPLACEMENT* placement) {
    return placement != nullptr && ReadRecord(this, placement);
}

void CQFWinAppImpl::RestoreMainWindowPosition() {
    CWnd* main = m_pMainWnd;
    if (main == nullptr || main->m_hWnd == nullptr) return;
    WINDOWPLACEMENT placement{};
    // This is the member function, not the free one of the same name. With no record the profile
    // gives an empty text, which does not parse, so the window is maximised.
    if (LoadWindowPosition(&placement) && IsScreenPlace(placement.rcNormalPosition)) {
        // The record's show command is applied along with the rectangle, so a window saved as
        // maximised comes back maximised and keeps its normal size for later.
        SetWindowPlacement(main->m_hWnd, &placement);
    } else {
        ShowWindow(main->m_hWnd, SW_MAXIMIZE);
    }
    // Runs after either branch, when the frame has already been placed.
    if (CQFAppToolbarHost* toolbars = GetAppToolbarHost()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(main)) toolbars->DockToolbars(frame);
    }
}
