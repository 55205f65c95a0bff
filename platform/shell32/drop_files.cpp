// The dropped-file calls over the HDROP of platform/user32/drop.h. The block is read as outside
// bytes: the names must lie inside it and end in their NUL.
#include "platform/base/utf.h"
#include "platform/com/hglobal.h"
#include "platform/shell32/shellapi.h"
#include "platform/user32/drop.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The names of a drop, UTF-8; empty for a handle that is not a well-formed drop.
std::vector<std::string> NamesOf(HDROP drop) {
    std::vector<std::string> names;
    HGLOBAL memory = reinterpret_cast<HGLOBAL>(drop);
    const SIZE_T size = GlobalSize(memory);
    const auto* block = static_cast<const uint8_t*>(GlobalLock(memory));
    if (!block) return names;
    DROPFILES header{};
    if (size >= sizeof header) std::memcpy(&header, block, sizeof header);
    if (size >= sizeof header && header.pFiles >= sizeof header && header.pFiles <= size) {
        const size_t unit = header.fWide ? 2 : 1;
        size_t at = header.pFiles;
        for (;;) {
            std::u16string wide;
            std::string narrow;
            bool ended = false;
            while (at + unit <= size) {
                uint16_t c = block[at];
                if (unit == 2) c = static_cast<uint16_t>(c | (block[at + 1] << 8));
                at += unit;
                if (c == 0) {
                    ended = true;
                    break;
                }
                if (unit == 2)
                    wide.push_back(static_cast<char16_t>(c));
                else
                    narrow.push_back(static_cast<char>(c));
            }
            // A name without its NUL, or the empty name that ends the list.
            if (!ended || (wide.empty() && narrow.empty())) break;
            names.push_back(unit == 2 ? platform::base::Utf16ToUtf8(wide) : narrow);
        }
    }
    GlobalUnlock(memory);
    return names;
}

} // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    const LONG style = GetWindowLongA(hwnd, GWL_EXSTYLE);
    SetWindowLongA(hwnd, GWL_EXSTYLE,
                   accept ? (style | static_cast<LONG>(WS_EX_ACCEPTFILES))
                          : (style & ~static_cast<LONG>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileA(HDROP drop, UINT file, LPSTR buffer, UINT cch) {
    const std::vector<std::string> names = NamesOf(drop);
    if (file == 0xFFFFFFFF) return static_cast<UINT>(names.size());
    if (file >= names.size()) return 0;
    const std::string& name = names[file];
    if (!buffer) return static_cast<UINT>(name.size());
    if (cch == 0) return 0;
    const size_t n = std::min<size_t>(name.size(), cch - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

void DragFinish(HDROP drop) {
    GlobalFree(reinterpret_cast<HGLOBAL>(drop));
}
