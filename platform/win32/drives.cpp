// Drive enumeration over the drive map of paths.h.
#include "platform/win32/drives.h"

#include "platform/testing/seams.h"
#include "platform/win32/paths.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <string>

namespace {

std::atomic<char> g_disc{0};

void ResetDisc() {
    g_disc = 0;
}

void EnsureReset() {
    static const bool registered = (platform::testing::RegisterReset(ResetDisc), true);
    (void)registered;
}

bool Mapped(char letter) {
    return !platform::win32::DriveRoot(letter).empty();
}

} // namespace

// With only C and D mapped, roots holds two 4-byte entries, so length is 8: a buffer of 9 or more
// is filled and 8 returned, while a smaller or null one stays untouched and 9 is returned.
DWORD GetLogicalDriveStringsA(DWORD bufferLength, LPSTR buffer) {
    EnsureReset();
    std::string roots;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (Mapped(letter)) {
            roots += letter;
            roots += ":\\";
            roots += '\0';
        }
    const auto length = static_cast<DWORD>(roots.size());
    if (!buffer || bufferLength < length + 1) return length + 1;
    std::memcpy(buffer, roots.data(), roots.size());
    buffer[length] = 0;
    return length;
}

UINT GetDriveTypeA(LPCSTR root) {
    EnsureReset();
    char letter = 'C';
    if (root) {
        if (!std::isalpha(static_cast<unsigned char>(root[0])) || root[1] != ':') return DRIVE_NO_ROOT_DIR;
        // Evaluation stops at the first mismatch, so nothing past the terminator is read. A longer
        // path such as "C:\dir" is refused.
        if (root[2] != 0 && !((root[2] == '\\' || root[2] == '/') && root[3] == 0)) return DRIVE_NO_ROOT_DIR;
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    }
    if (!Mapped(letter)) return DRIVE_NO_ROOT_DIR;
    // With no disc drive set g_disc is 0, which equals no letter, so a mapped drive reads as
    // fixed.
    return letter == g_disc.load() ? DRIVE_CDROM : DRIVE_FIXED;
}

namespace platform::win32 {

void SetDiscDrive(char letter) {
    EnsureReset();
    // Stored in upper case because GetDriveTypeA compares it with an upper-cased letter.
    g_disc = letter ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : 0;
}

} // namespace platform::win32
