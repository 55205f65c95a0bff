// Local files through the platform's file layer: the size is known before the first byte.
#include "platform/urlmon/transfer.h"
#include "platform/urlmon/urlmon.h"
#include "platform/win32/files.h"

#include <vector>

namespace platform::urlmon {

// Opens the file, announces its size and copies it into the pipe block by block until the end of
// the file, an abort or an error.
HRESULT RunFileTransfer(Pipe& pipe, const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return INET_E_OBJECT_NOT_FOUND;
    HRESULT result = S_OK;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        result = INET_E_DOWNLOAD_FAILURE;
    } else {
        pipe.Announce(static_cast<uint64_t>(size.QuadPart));
        std::vector<char> block(Pipe::kBlock);
        for (;;) {
            pipe.WaitForRoom();
            // Checked after the wait, since an abort may arrive during it. The result stays S_OK
            // here; the worker lambda in the binding's Start turns it into E_ABORT.
            if (pipe.Aborted()) break;
            DWORD got = 0;
            if (!ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
                result = INET_E_DOWNLOAD_FAILURE;
                break;
            }
            if (!got) break;
            if (!pipe.Append(block.data(), got)) break;
        }
    }
    CloseHandle(file);
    return result;
}

} // namespace platform::urlmon
