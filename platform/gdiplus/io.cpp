/*
 * Moves whole byte blocks between memory and COM streams or disk files, reporting each outcome as
 * a GDI+ Status. Both readers empty the caller's vector, then append chunk by chunk until the
 * input ends or kMaxInput stops them with OutOfMemory. The stream writer loops over partial
 * writes, while the file functions convert the path through LocalPath and hold the handle in a
 * unique_ptr, so early returns close it too.
 */
#include "platform/gdiplus/io.h"

#include "platform/com/utf16.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

constexpr size_t kMaxInput = size_t{1} << 30;
constexpr size_t kChunk = 65536;

// The layer's files are opened with the platform's own calls for now; paths may use either
// separator.
std::string LocalPath(const WCHAR* path) {
    std::string local = platform::com::Utf16ToUtf8(path);
    std::replace(local.begin(), local.end(), '\\', '/');
    return local;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

Status ReadStream(IStream* stream, std::vector<BYTE>* out) {
    if (!stream || !out) return InvalidParameter;
    out->clear();
    STATSTG stat{};
    // The reported size is only a hint: below 64 MiB it saves reallocations, otherwise the vector
    // grows as data really arrives.
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart < (64u << 20))
        out->reserve(static_cast<size_t>(stat.cbSize.QuadPart));
    for (;;) {
        if (out->size() >= kMaxInput) return OutOfMemory;
        const size_t at = out->size();
        out->resize(at + kChunk);
        ULONG got = 0;
        const HRESULT hr = stream->Read(out->data() + at, static_cast<ULONG>(kChunk), &got);
        // Trims the chunk to what arrived. A short read isn't the end: 100,000 bytes may come as
        // 65,536, then 34,464, then 0, which stops the loop.
        out->resize(at + std::min<size_t>(got, kChunk));
        if (FAILED(hr) || got == 0) break;
    }
    return Ok;
}

Status WriteStream(IStream* stream, const std::vector<BYTE>& bytes) {
    if (!stream) return InvalidParameter;
    size_t done = 0;
    while (done < bytes.size()) {
        const ULONG chunk = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
        ULONG written = 0;
        if (FAILED(stream->Write(bytes.data() + done, chunk, &written)) || written == 0) return Win32Error;
        done += std::min<size_t>(written, chunk);
    }
    return Ok;
}

Status ReadWholeFile(const WCHAR* path, std::vector<BYTE>* out) {
    if (!path || !out) return InvalidParameter;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(LocalPath(path).c_str(), "rb"));
    if (!file) return Win32Error;
    out->clear();
    BYTE buffer[kChunk];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        out->insert(out->end(), buffer, buffer + n);
        if (out->size() > kMaxInput) return OutOfMemory;
        if (n < sizeof buffer) break;
    }
    return std::ferror(file.get()) ? Win32Error : Ok;
}

Status WriteWholeFile(const WCHAR* path, const std::vector<BYTE>& bytes) {
    if (!path) return InvalidParameter;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(LocalPath(path).c_str(), "wb"));
    if (!file) return Win32Error;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return Win32Error;
    // Closing flushes buffered bytes, so a full disk may show only here; release() keeps the
    // deleter from closing the file twice.
    return std::fclose(file.release()) == 0 ? Ok : Win32Error;
}

}  // namespace platform::gdiplus::detail
