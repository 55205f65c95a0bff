/*
 * Expands SZDD data in memory and offers it through integer handles. Opening a source reads the
 * whole file, expands it and stores the bytes in a table entry; opening a target stores an open
 * file handle in the same table. LZCopy then writes a source's bytes to a target, and LZRead hands
 * them out piece by piece. The table and the handle counter share one mutex, and an entry lasts
 * until LZClose removes it.
 */
#include "platform/win32/lz.h"

#include "platform/win32/files.h"
#include "platform/win32/handles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace platform::win32 {

namespace {

constexpr uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr size_t kHeaderSize = 14;
constexpr size_t kWindowSize = 4096;
// Writing starts at 4080, so a reference to the first output byte carries position 0xFF0.
constexpr size_t kWindowStart = kWindowSize - 16;
// One control byte and eight references of two bytes give at most 8 * 18 bytes: a length beyond
// that ratio cannot be reached, so it is refused before anything is reserved for it.
constexpr uint64_t kMaxRatio = 9;

} // namespace

// Walks control bytes from the lowest bit up: a set bit means one literal byte, a clear bit a
// two-byte reference into the 4096-byte window. Output goes to a local vector that is moved to the
// caller at the very end, so a failure leaves `out` untouched. A header length of 0 gives Ok with
// no bytes, and input left over after the announced length is ignored.
SzddResult ExpandSzdd(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
    if (size < 8 || std::memcmp(data, kMagic, 8) != 0) return SzddResult::BadSignature;
    if (size < kHeaderSize) return SzddResult::Truncated;
    if (data[8] != 'A') return SzddResult::UnknownMode;
    // The length is little-endian: bytes 10 27 00 00 (hexadecimal) give 0x2710, which is 10000.
    const uint64_t length =
        uint64_t{data[10]} | uint64_t{data[11]} << 8 | uint64_t{data[12]} << 16 | uint64_t{data[13]} << 24;
    const uint8_t* in = data + kHeaderSize;
    const size_t inSize = size - kHeaderSize;
    if (length > uint64_t{inSize} * kMaxRatio) return SzddResult::Truncated;

    std::vector<uint8_t> result(static_cast<size_t>(length));
    const size_t end = result.size();
    uint8_t* o = result.data();
    size_t n = 0;
    uint8_t window[kWindowSize];
    // A reference may point at window positions not yet written; those read as spaces.
    std::memset(window, ' ', sizeof window);
    size_t w = kWindowStart;
    size_t i = 0;
    while (n < end && i < inSize) {
        const uint8_t control = in[i++];
        for (int bit = 0; bit < 8 && n < end; ++bit) {
            if (control & (1u << bit)) {
                if (i >= inSize) return SzddResult::Truncated;
                const uint8_t c = in[i++];
                o[n++] = c;
                window[w] = c;
                w = (w + 1) & (kWindowSize - 1);
            } else {
                if (i + 2 > inSize) return SzddResult::Truncated;
                // The second byte holds the upper four position bits and, in its low half, the
                // length minus 3. Bytes F0 F2 give position 0xFF0 and length 5; after a single
                // literal 'A' they add five more. The length is cut to the room left in the
                // output.
                size_t pos = in[i] | (size_t{in[i + 1]} & 0xF0) << 4;
                const size_t count = std::min<size_t>((in[i + 1] & 0x0F) + 3, end - n);
                i += 2;
                // Byte by byte: a reference may overlap the bytes it writes.
                for (size_t k = 0; k < count; ++k) {
                    const uint8_t c = window[pos];
                    pos = (pos + 1) & (kWindowSize - 1);
                    o[n++] = c;
                    window[w] = c;
                    w = (w + 1) & (kWindowSize - 1);
                }
            }
        }
    }
    if (n != end) return SzddResult::Truncated;
    *out = std::move(result);
    return SzddResult::Ok;
}

} // namespace platform::win32

namespace {

// One table entry is either a source or a target. The kind is told by `target` alone:
// INVALID_HANDLE_VALUE marks a source.
struct LzFile {
    std::vector<uint8_t> expanded; // a source
    size_t position = 0;
    HANDLE target = INVALID_HANDLE_VALUE; // a target
};

// Guards both Files() and NextHandle(). The mutex is not recursive, so Add must not be called with
// it held.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::map<INT, LzFile>& Files() {
    static std::map<INT, LzFile> files;
    return files;
}
INT& NextHandle() {
    static INT next = 1;
    return next;
}

INT Add(LzFile file) {
    std::lock_guard lock(Lock());
    INT h = NextHandle();
    // Handles run from 1 to 0x7FFFFFFF and start over, which avoids signed overflow and keeps them
    // apart from the negative LZERROR_ codes.
    NextHandle() = h == 0x7FFFFFFF ? 1 : h + 1;
    Files()[h] = std::move(file);
    return h;
}

void FillOfstruct(LPOFSTRUCT of, LPCSTR name, WORD error) {
    if (!of) return;
    std::memset(of, 0, sizeof *of);
    of->cBytes = sizeof *of;
    of->nErrCode = error;
    // At most 127 characters are copied into the cleared record, so a longer name is cut but still
    // terminated.
    std::strncpy(of->szPathName, name, OFS_MAXPATHNAME - 1);
}

// Reads in pieces of at most 1 MiB, since one call may return fewer bytes than asked. A file that
// ends early is still a success with the shorter size; the expansion then decides whether enough
// is there.
bool ReadWhole(HANDLE h, std::vector<uint8_t>* bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0 || size.QuadPart > 0xFFFFFFFFll) return false;
    bytes->resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes->size()) {
        DWORD got = 0;
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes->size() - done, 1u << 20));
        if (!ReadFile(h, bytes->data() + done, ask, &got, nullptr)) return false;
        if (got == 0) break;
        done += got;
    }
    bytes->resize(done);
    return true;
}

} // namespace

INT LZOpenFileA(LPCSTR fileName, LPOFSTRUCT reOpen, WORD style) {
    using platform::win32::SzddResult;
    if (!fileName) return LZERROR_BADINHANDLE;
    // OF_CREATE is tested first, so the access bits do not matter for a target.
    if (style & OF_CREATE) {
        HANDLE h =
            CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        FillOfstruct(reOpen, fileName, h == INVALID_HANDLE_VALUE ? static_cast<WORD>(GetLastError()) : 0);
        if (h == INVALID_HANDLE_VALUE) return LZERROR_BADOUTHANDLE;
        LzFile f;
        f.target = h;
        return Add(std::move(f));
    }
    if ((style & 0x3) != OF_READ) return LZERROR_BADVALUE;
    HANDLE h = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    FillOfstruct(reOpen, fileName, h == INVALID_HANDLE_VALUE ? static_cast<WORD>(GetLastError()) : 0);
    if (h == INVALID_HANDLE_VALUE) return LZERROR_BADINHANDLE;
    std::vector<uint8_t> bytes;
    const bool read = ReadWhole(h, &bytes);
    // The expanded bytes live in memory, so the source file need not stay open past this point.
    CloseHandle(h);
    if (!read) return LZERROR_READ;
    LzFile f;
    switch (platform::win32::ExpandSzdd(bytes.data(), bytes.size(), &f.expanded)) {
    case SzddResult::Ok:
        return Add(std::move(f));
    case SzddResult::BadSignature:
        return LZERROR_BADVALUE;
    case SzddResult::UnknownMode:
        return LZERROR_UNKNOWNALG;
    case SzddResult::Truncated:
        break;
    }
    return LZERROR_READ;
}

// The lock is held for the whole copy, so LZClose cannot remove either entry while it is in use.
// The read position is neither used nor moved: a source gives its full contents even after LZRead.
LONG LZCopy(INT source, INT target) {
    std::lock_guard lock(Lock());
    auto s = Files().find(source);
    if (s == Files().end() || s->second.target != INVALID_HANDLE_VALUE) return LZERROR_BADINHANDLE;
    auto t = Files().find(target);
    if (t == Files().end() || t->second.target == INVALID_HANDLE_VALUE) return LZERROR_BADOUTHANDLE;
    const std::vector<uint8_t>& bytes = s->second.expanded;
    // The byte count is returned as a LONG, so a larger expansion is refused before anything is
    // written.
    if (bytes.size() > 0x7FFFFFFF) return LZERROR_WRITE;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(t->second.target, bytes.data() + done, ask, &wrote, nullptr) || wrote == 0)
            return LZERROR_WRITE;
        done += wrote;
    }
    return static_cast<LONG>(done);
}

INT LZRead(INT file, LPSTR buffer, INT count) {
    std::lock_guard lock(Lock());
    auto f = Files().find(file);
    if (f == Files().end() || f->second.target != INVALID_HANDLE_VALUE) return LZERROR_BADINHANDLE;
    if (count < 0 || (count > 0 && !buffer)) return LZERROR_BADVALUE;
    LzFile& lz = f->second;
    // The position never passes the end, so the subtraction cannot wrap. With 10 bytes expanded,
    // position 8 and count 5, n is 2; the next call returns 0.
    const size_t n = std::min<size_t>(static_cast<size_t>(count), lz.expanded.size() - lz.position);
    if (n) std::memcpy(buffer, lz.expanded.data() + lz.position, n);
    lz.position += n;
    return static_cast<INT>(n);
}

// An unknown or already closed handle is ignored. Only a target has a file handle to close.
void LZClose(INT file) {
    std::lock_guard lock(Lock());
    auto f = Files().find(file);
    if (f == Files().end()) return;
    if (f->second.target != INVALID_HANDLE_VALUE) CloseHandle(f->second.target);
    Files().erase(f);
}
