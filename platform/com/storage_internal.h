// The tree of a storage and its layout in lock bytes, shared by the storage objects and the reader.
#pragma once

#include "platform/com/storage.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::com::storage_detail {

struct Node {
    std::u16string name;
    DWORD type = STGTY_STORAGE; // STGTY_STORAGE or STGTY_STREAM
    CLSID clsid{};
    DWORD stateBits = 0;
    std::vector<BYTE> bytes;                     // a stream's
    std::vector<std::shared_ptr<Node>> children; // a storage's, in creation order
    int openCount = 0;                           // storage and stream objects open on this node now
};

// Names of elements: 1 to 31 characters, none of / \ : !
bool ValidName(const std::u16string& name);
bool SameName(const std::u16string& a, const std::u16string& b);

// The layout: "WQ5STG\r\n", u32 version 1, u64 length of the body, then the root node. A node is
// u8 type, u16 name length, the name in UTF-16LE, 16 bytes of class id, u32 state bits, then for a
// stream u64 size and its bytes, for a storage u32 count and its elements. Little-endian.
std::vector<BYTE> Serialize(const Node& root);
// S_OK with the tree, STG_E_FILEALREADYEXISTS for bytes that do not start like a storage,
// STG_E_DOCFILECORRUPT for a damaged tree. Bytes after the body are ignored.
HRESULT Parse(const BYTE* data, size_t size, Node* root);
bool LooksLikeStorage(const BYTE* data, size_t size);

} // namespace platform::com::storage_detail
