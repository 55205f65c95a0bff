/*
 * Expands a compressed file into a temporary one and hands out the path to read. The constructor
 * settles that path once: the temporary file if the expansion worked, otherwise the path it was
 * given. The destructor removes the temporary file, so the path must not outlive the object.
 */
#include "player/services/szdd.h"

#include "engine/scene/util/mapped_file.h"
#include "platform/win32/files.h"
#include "platform/win32/lz.h"
#include "platform/win32/temp.h"

namespace player {

bool ExpandCompressedFile(const char* source, const char* target) {
    if (!source || !target) return false;
    {
        CMappedFile mapped(source);
        if (!mapped.IsOpen()) return false;
        DWORD low = 0, high = 0;
        mapped.GetSize(&low, &high);
        const BYTE* p = mapped.GetCurrentPtr();
        // The size test comes first, so a file of 8 bytes or fewer is refused before its bytes are
        // read. Without the signature test LZCopy would copy an ordinary file unchanged and it
        // would count as expanded.
        if ((high == 0 && low <= 8) || p[4] != 0x88 || p[5] != 0xF0 || p[6] != 0x27) return false;
    }
    OFSTRUCT sourceInfo{}, targetInfo{};
    const INT in = LZOpenFileA(source, &sourceInfo, OF_READ);
    if (in < 0) return false;
    const INT out = LZOpenFileA(target, &targetInfo, OF_CREATE | OF_WRITE);
    if (out < 0) {
        LZClose(in);
        return false;
    }
    const LONG copied = LZCopy(in, out);
    LZClose(in);
    LZClose(out);
    // A copy that failed leaves no half-written target that would pass as expanded.
    if (copied < 0) {
        DeleteFileA(target);
        return false;
    }
    return true;
}

ExpandedFile::ExpandedFile(const char* downloaded) : path_(downloaded ? downloaded : "") {
    if (!downloaded) return;
    char folder[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "JQO", 0, name) == 0) return;
    if (ExpandCompressedFile(downloaded, name)) {
        temporary_ = name;
        path_ = temporary_;
    } else {
        // GetTempFileNameA with a zero number has already created the file, so a refused or failed
        // expansion has to remove it.
        DeleteFileA(name);
    }
}

ExpandedFile::~ExpandedFile() {
    if (!temporary_.empty()) DeleteFileA(temporary_.c_str());
}

} // namespace player
