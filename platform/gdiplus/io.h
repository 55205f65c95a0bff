// Bytes in and out of streams and files.
#pragma once

#include "platform/gdiplus/flat.h"

#include <vector>

namespace platform::gdiplus::detail {

// From the stream's current position to its end.
Gdiplus::Status ReadStream(IStream* stream, std::vector<BYTE>* out);
Gdiplus::Status WriteStream(IStream* stream, const std::vector<BYTE>& bytes);
// Win32Error when the file cannot be opened, read or written.
Gdiplus::Status ReadWholeFile(const WCHAR* path, std::vector<BYTE>* out);
Gdiplus::Status WriteWholeFile(const WCHAR* path, const std::vector<BYTE>& bytes);

}  // namespace platform::gdiplus::detail
