// Localised names: lists of entries (a two-letter language code, its text, the byte 1), one
// NUL-terminated list after another.
#include "player/engine/player_engine.h"

#include <cstring>

namespace {

constexpr BYTE kEntryEnd = 1;
constexpr char kUniversal[] = "XX";
constexpr char kDatabase[] = "XY";

bool SameCode(const BYTE* at, const char* code) {
    return at[0] == static_cast<BYTE>(code[0]) && at[1] == static_cast<BYTE>(code[1]);
}

// The text of code's entry in [begin, end): S_OK with a copy, S_FALSE when no entry has the code,
// E_FAIL when the entry runs to the end of the list.
HRESULT FindEntry(const BYTE* begin, const BYTE* end, const char* code, char** text) {
    const BYTE* entry = begin;
    while (end - entry >= 2) {
        const BYTE* textStart = entry + 2;
        const auto* stop = static_cast<const BYTE*>(std::memchr(textStart, kEntryEnd, end - textStart));
        if (SameCode(entry, code)) {
            if (!stop) return E_FAIL;
            const size_t length = stop - textStart;
            auto* copy = new char[length + 1];
            std::memcpy(copy, textStart, length);
            copy[length] = '\0';
            *text = copy;
            return S_OK;
        }
        if (!stop) break;
        entry = stop + 1;
    }
    return S_FALSE;
}

} // namespace

HRESULT PickLocalisedName(const BYTE* data, DWORD size, const char* language, bool fallBack, UINT listIndex,
                          char** text) {
    if (!text) return S_OK;
    *text = nullptr;
    if (!data || size < 3) return E_FAIL;
    // A code of fewer than two characters matches no entry.
    if (!language || !language[0] || !language[1]) return E_FAIL;
    const BYTE* const end = data + size;
    const BYTE* list = data;
    for (UINT i = 0; i < listIndex; ++i) {
        const auto* nul = static_cast<const BYTE*>(std::memchr(list, 0, end - list));
        if (!nul || nul + 1 >= end) return E_FAIL;
        list = nul + 1;
    }
    const auto* listEnd = static_cast<const BYTE*>(std::memchr(list, 0, end - list));
    if (!listEnd) return E_FAIL;
    HRESULT hr = FindEntry(list, listEnd, language, text);
    if (hr != S_FALSE) return hr;
    if (!fallBack || SameCode(reinterpret_cast<const BYTE*>(language), kDatabase)) return E_FAIL;
    hr = FindEntry(list, listEnd, kUniversal, text);
    return hr == S_OK ? S_OK : E_FAIL;
}
