// The resource bundle of one translation domain in the layout of Qt's resource compiler, format
// version 1, as `rcc --format-version 1 --no-compress` lays out a folder "translations" holding
// the given files: the tree, the name table and the payload, every field big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmpack {

struct BundleFile {
    std::string name; // ASCII
    std::vector<uint8_t> bytes;
};

struct Bundle {
    std::vector<uint8_t> tree, names, payload;
};

// The files in the order the resource list names them (it decides ties of rcc's hash order).
Bundle WriteBundle(const std::string& folder, const std::vector<BundleFile>& files);

} // namespace qmpack
