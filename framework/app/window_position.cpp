#include "framework/app/window_position.h"

#include "platform/mfc/winapp.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCount = 10;

// The ten fields in their stored order.
void Fields(WINDOWPLACEMENT& p, uint32_t* out[kCount]) {
    uint32_t* fields[kCount] = {
        reinterpret_cast<uint32_t*>(&p.flags),
        reinterpret_cast<uint32_t*>(&p.showCmd),
        reinterpret_cast<uint32_t*>(&p.ptMinPosition.x),
        reinterpret_cast<uint32_t*>(&p.ptMinPosition.y),
        reinterpret_cast<uint32_t*>(&p.ptMaxPosition.x),
        reinterpret_cast<uint32_t*>(&p.ptMaxPosition.y),
        reinterpret_cast<uint32_t*>(&p.rcNormalPosition.left),
        reinterpret_cast<uint32_t*>(&p.rcNormalPosition.top),
        reinterpret_cast<uint32_t*>(&p.rcNormalPosition.right),
        reinterpret_cast<uint32_t*>(&p.rcNormalPosition.bottom),
    };
    std::memcpy(out, fields, sizeof fields);
}

} // namespace

std::string FormatWindowPosition(const WINDOWPLACEMENT& placement) {
    WINDOWPLACEMENT copy = placement;
    uint32_t* fields[kCount];
    Fields(copy, fields);
    std::string text;
    for (int i = 0; i < kCount; ++i) {
        if (i) text += "; ";
        text += std::to_string(*fields[i]);
    }
    return text;
}

bool ParseWindowPosition(const char* text, WINDOWPLACEMENT* placement) {
    *placement = WINDOWPLACEMENT{};
    placement->length = sizeof(WINDOWPLACEMENT);
    if (!text || !*text) return false;
    WINDOWPLACEMENT read = *placement;
    uint32_t* fields[kCount];
    Fields(read, fields);
    const char* at = text;
    for (int i = 0; i < kCount; ++i) {
        while (*at == ' ' || *at == '\t')
            ++at;
        if (!std::isdigit(static_cast<unsigned char>(*at))) return false;
        uint64_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(*at))) {
            value = value * 10 + static_cast<uint64_t>(*at++ - '0');
            if (value > 0xFFFFFFFFull) return false; // no 32-bit field holds it
        }
        *fields[i] = static_cast<uint32_t>(value);
        if (i + 1 < kCount) {
            while (*at == ' ')
                ++at;
            if (*at != ';') return false;
            ++at;
        }
    }
    *placement = read;
    return true;
}

bool SaveWindowPosition(const WINDOWPLACEMENT& placement) {
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    return app->WriteProfileString(kWindowPositionSection, kWindowPositionKey,
                                   FormatWindowPosition(placement).c_str()) != FALSE;
}

bool LoadWindowPosition(WINDOWPLACEMENT* placement) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        *placement = WINDOWPLACEMENT{};
        return false;
    }
    const CString text = app->GetProfileString(kWindowPositionSection, kWindowPositionKey, "");
    return ParseWindowPosition(text, placement);
}
