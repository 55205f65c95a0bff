// The readers behind the engine's resource and translation registries: resource bundles in the
// layout of Qt's resource compiler, version 1 (a tree of 14-byte entries, a name table and a
// payload, all big-endian), and Qt Linguist's binary translation files (.qm) inside them. Both
// check every count, offset and size against the bytes they were given.
#pragma once

#include "platform/base/byte_view.h"
#include "platform/catalog/api/engine.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::catalog::core {

// Limits of a bundle: entries of its tree, UTF-16 units of a name, bytes of one file, offsets into
// the name table and the payload.
constexpr size_t kBundleMaxEntries = 4096;
constexpr size_t kBundleMaxNameUnits = 1024;
constexpr size_t kBundleMaxFileBytes = size_t{64} << 20;
constexpr size_t kBundleMaxTableBytes = size_t{256} << 20;

struct BundleFile {
    std::u16string path; // "translations/x.qm": the folders and the name, joined by '/'
    platform::base::ByteView bytes;
};

// The files of a bundle, walked from the root entry 0. False on a malformed bundle (an entry,
// name or payload outside its table, a folder that holds itself, a limit passed).
bool ReadBundle(platform::base::ByteView tree, platform::base::ByteView names,
                platform::base::ByteView payload, std::vector<BundleFile>* files);

// A registered record holds only the addresses of its three tables: their extents are taken from
// the tree itself, walking it within the limits. False when a limit is passed.
bool MeasureBundle(const mzComResourceRecordS& record, size_t* treeSize, size_t* namesSize,
                   size_t* payloadSize);

// Translations of the messages of a .qm file that have no context and no comment (the source texts
// the framework translates carry neither), source text to its first translation. False on a file
// that is no .qm file or is malformed.
bool ReadQm(platform::base::ByteView file, std::unordered_map<std::u16string, std::u16string>* translations);

} // namespace platform::catalog::core
