/*
 * Keeps custom colours in the application's profile, one key a cell, with the text form left to
 * the colour_text functions. Reading fills a whole record, while storing and removing touch a
 * single key and leave the record to the caller. Without an application object the profile
 * functions do nothing.
 */
#include "framework/controls/colour/custom_colors.h"

#include "framework/controls/colour/colour_text.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/profile.h"
#include "platform/win32/text.h"

#include <cstring>
#include <vector>

namespace qfcolour {

namespace {

// Two digits at least: cell 7 gives "COLOR07", cell 15 "COLOR15".
CString Key(int cell) {
    CString key;
    key.Format("COLOR%02d", cell);
    return key;
}

// The names come back as one block, each ended by a null and the list by an empty name, so the
// walk steps by length plus one. The caller must pass a non-null app.
bool SectionExists(CWinApp* app) {
    if (!app->m_pszProfileName) return false;
    std::vector<char> names(64 * 1024);
    const DWORD length = ::GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()),
                                                          app->m_pszProfileName);
    for (size_t at = 0; at < length && names[at];) {
        const char* name = names.data() + at;
        if (_stricmp(name, kColorsSection) == 0) return true;
        at += std::strlen(name) + 1;
    }
    return false;
}

constexpr uint32_t kDefaults[8] = {0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFF00FF00,
                                   0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF};

} // namespace

QFCustomColorData& SharedCustomColors() {
    static QFCustomColorData data;
    return data;
}

void WriteDefaultCustomColors() {
    CWinApp* app = AfxGetApp();
    if (!app || SectionExists(app)) return;
    for (int cell = 0; cell < 8; ++cell) {
        const CString key = Key(cell);
        if (app->GetProfileString(kColorsSection, key, "").IsEmpty())
            app->WriteProfileString(kColorsSection, key, FormatProfileColour(kDefaults[cell]));
    }
}

// A missing or unreadable value clears the cell's set flag but leaves its old number in colours,
// so test set before using a colour.
void ReadCustomColors(QFCustomColorData& data) {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int cell = 0; cell < QFCustomColorData::kCells; ++cell) {
        const CString value = app->GetProfileString(kColorsSection, Key(cell), "");
        const auto colour = ParseProfileColour(std::string_view(value.GetString(), value.GetLength()));
        data.set[cell] = colour.has_value();
        if (colour) data.colours[cell] = *colour;
    }
}

void StoreCustomColor(int cell, uint32_t argb) {
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kColorsSection, Key(cell), FormatProfileColour(argb));
}

// A null value deletes the key, so the next read finds the cell empty.
void RemoveCustomColor(int cell) {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kColorsSection, Key(cell), nullptr);
}

} // namespace qfcolour
