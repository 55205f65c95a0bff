// Files stored in the SZDD "compress" format.
#pragma once

#include "platform/base/windows_types.h"

#include <string>

namespace player {

// True when `source` is an SZDD file and has been expanded into `target`.
bool ExpandCompressedFile(const char* source, const char* target);

// A downloaded file as the control uses it: an SZDD file is expanded into a temporary file
// (prefix "JQO"), which is deleted with this object; any other file is used as it is.
class ExpandedFile {
public:
    explicit ExpandedFile(const char* downloaded);
    ~ExpandedFile();
    ExpandedFile(const ExpandedFile&) = delete;
    ExpandedFile& operator=(const ExpandedFile&) = delete;
    const std::string& Path() const { return path_; }
    bool Expanded() const { return !temporary_.empty(); }

private:
    std::string path_;
    std::string temporary_;
};

} // namespace player
