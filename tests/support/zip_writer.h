// A small ZIP writer for tests and seed corpora: local headers, stored or deflated members, an
// optional central directory, and fields that a test can spoil on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wq5test {

struct ZipEntry {
    std::string name;
    std::string data;                     // uncompressed
    uint16_t method = 8;                  // 0 stored, 8 deflated, anything else as given (data then stored)
    uint16_t flags = 0;                   // 0x0800: the name is UTF-8
    std::optional<uint32_t> declaredSize; // replaces the uncompressed size in the header
    std::optional<uint32_t> declaredStoredSize; // replaces the compressed size in the header
    std::string extra;                          // extra field bytes
};

class ZipWriter {
public:
    ZipWriter& Add(ZipEntry entry);
    ZipWriter& Add(const std::string& name, const std::string& data, uint16_t method = 8);
    // The archive: local headers and data, then (when asked) the central directory and its end.
    std::string Finish(bool centralDirectory = true) const;

private:
    std::vector<ZipEntry> entries_;
};

// Raw deflate (no zlib header) of bytes.
std::string RawDeflate(const std::string& data);

} // namespace wq5test
