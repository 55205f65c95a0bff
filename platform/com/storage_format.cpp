// The layout of a storage tree in lock bytes: writing it, and reading outside bytes back with every
// count, size and name checked before use.
#include "platform/com/storage_internal.h"

#include "platform/base/little_endian.h"

#include <cstring>

namespace platform::com::storage_detail {
namespace {

using platform::base::AppendU16;
using platform::base::AppendU32;
using platform::base::AppendU64;
using platform::base::AppendU8;

// Turns a tree of nodes into one flat block of bytes and back. Serialize writes a fixed header and
// then the nodes depth first, parents before children; Parse checks the header, then walks the
// same order through a bounded cursor. The writing and reading of a node must change together,
// since fields carry no tags and are known by position alone. How many objects are open on a node
// is not written, so a tree read back starts with none open.
constexpr BYTE kMagic[8] = {'W', 'Q', '5', 'S', 'T', 'G', '\r', '\n'};
constexpr DWORD kVersion = 1;
constexpr size_t kHeaderSize = 8 + 4 + 8;
// The smallest node: type, name length, one character, class id, state bits, count or size.
constexpr size_t kMinChildSize = 1 + 2 + 2 + 16 + 4 + 4;
// The root is depth 0, so nodes down to depth 64 are accepted. The limit bounds the recursion in
// ReadNode, whatever nesting the bytes claim.
constexpr int kMaxDepth = 64;

// Folds A to Z only: 'A' (65) becomes 'a' (97), while accented letters stay distinct from their
// other case.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

void PutGuid(std::vector<BYTE>& out, const GUID& g) {
    AppendU32(out, g.Data1);
    AppendU16(out, g.Data2);
    AppendU16(out, g.Data3);
    out.insert(out.end(), g.Data4, g.Data4 + 8);
}

void PutNode(std::vector<BYTE>& out, const Node& node) {
    AppendU8(out, static_cast<BYTE>(node.type));
    AppendU16(out, static_cast<uint16_t>(node.name.size()));
    for (char16_t c : node.name)
        AppendU16(out, c);
    PutGuid(out, node.clsid);
    AppendU32(out, node.stateBits);
    if (node.type == STGTY_STREAM) {
        AppendU64(out, node.bytes.size());
        out.insert(out.end(), node.bytes.begin(), node.bytes.end());
    } else {
        AppendU32(out, static_cast<uint32_t>(node.children.size()));
        for (const auto& child : node.children)
            PutNode(out, *child);
    }
}

// A bounded cursor: every read checks what is left first.
struct Reader {
    const BYTE* p;
    size_t left;
    // On failure the cursor does not move and the output is untouched. The bytes handed out are
    // not copied, so they live only as long as the input.
    bool Take(size_t n, const BYTE** out) {
        if (n > left) return false;
        *out = p;
        p += n;
        left -= n;
        return true;
    }
    // Builds the value byte by byte, so neither alignment nor the machine's byte order matters: 01
    // 02 read as 16 bits gives 0x0201.
    template <class T> bool Int(T* v) {
        const BYTE* b;
        if (!Take(sizeof(T), &b)) return false;
        uint64_t x = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            x |= uint64_t{b[i]} << (8 * i);
        *v = static_cast<T>(x);
        return true;
    }
};

// A false return can leave the node partly filled, so callers must discard it.
bool ReadNode(Reader& r, Node* node, int depth, bool root) {
    if (depth > kMaxDepth) return false;
    uint8_t type;
    uint16_t nameLength;
    if (!r.Int(&type) || !r.Int(&nameLength)) return false;
    if (type != STGTY_STORAGE && type != STGTY_STREAM) return false;
    if (root && type != STGTY_STORAGE) return false;
    const BYTE* name;
    if (!r.Take(size_t{nameLength} * 2, &name)) return false;
    node->type = type;
    node->name.resize(nameLength);
    for (size_t i = 0; i < nameLength; ++i)
        node->name[i] = static_cast<char16_t>(name[2 * i] | (name[2 * i + 1] << 8));
    // The root is exempt and may have an empty name.
    if (!root && !ValidName(node->name)) return false;
    if (!r.Int(&node->clsid.Data1) || !r.Int(&node->clsid.Data2) || !r.Int(&node->clsid.Data3)) return false;
    const BYTE* data4;
    if (!r.Take(8, &data4)) return false;
    std::memcpy(node->clsid.Data4, data4, 8);
    if (!r.Int(&node->stateBits)) return false;
    if (type == STGTY_STREAM) {
        uint64_t size;
        // Compared in 64 bits before the cast to size_t, so a huge size cannot be cut down to one
        // that fits.
        if (!r.Int(&size) || size > r.left) return false;
        const BYTE* bytes;
        if (!r.Take(static_cast<size_t>(size), &bytes)) return false;
        node->bytes.assign(bytes, bytes + size);
        return true;
    }
    uint32_t count;
    // Bounds the reserve below by what the bytes could hold: with 58 left, a count of 3 fails
    // because 58 / 29 is 2.
    if (!r.Int(&count) || count > r.left / kMinChildSize) return false;
    node->children.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto child = std::make_shared<Node>();
        if (!ReadNode(r, child.get(), depth + 1, false)) return false;
        // Siblings "Data" and "DATA" make the whole tree invalid, as names must be unique without
        // regard to case.
        for (const auto& sibling : node->children)
            if (SameName(sibling->name, child->name)) return false;
        node->children.push_back(std::move(child));
    }
    return true;
}

} // namespace

// An embedded null is refused too, since it would end the name early wherever it is read as a
// null-terminated string.
bool ValidName(const std::u16string& name) {
    if (name.empty() || name.size() > 31) return false;
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0) return false;
    return true;
}

bool SameName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::vector<BYTE> Serialize(const Node& root) {
    std::vector<BYTE> out(kMagic, kMagic + 8);
    AppendU32(out, kVersion);
    AppendU64(out, 0); // body length, filled in below
    PutNode(out, root);
    // An unnamed, empty root takes 27 bytes, so the block is 47 long and byte 12, after the magic
    // and version, becomes 27.
    const uint64_t body = out.size() - kHeaderSize;
    for (int i = 0; i < 8; ++i)
        out[12 + i] = static_cast<BYTE>(body >> (8 * i));
    return out;
}

// The version is not looked at, so a block with another version passes here and gets
// STG_E_OLDFORMAT from Parse.
bool LooksLikeStorage(const BYTE* data, size_t size) {
    return data && size >= kHeaderSize && std::memcmp(data, kMagic, 8) == 0;
}

HRESULT Parse(const BYTE* data, size_t size, Node* root) {
    if (!LooksLikeStorage(data, size)) return STG_E_FILEALREADYEXISTS;
    Reader header{data + 8, size - 8};
    uint32_t version;
    uint64_t body;
    if (!header.Int(&version) || !header.Int(&body)) return STG_E_DOCFILECORRUPT;
    if (version != kVersion) return STG_E_OLDFORMAT;
    if (body > header.left) return STG_E_DOCFILECORRUPT;
    // Limits the nodes to the stated body, which the root must then use up exactly; a leftover
    // byte inside it counts as damage.
    Reader r{header.p, static_cast<size_t>(body)};
    // Read into a local tree first, so the caller's root is unchanged on every error return.
    Node tree;
    if (!ReadNode(r, &tree, 0, true) || r.left != 0) return STG_E_DOCFILECORRUPT;
    *root = std::move(tree);
    return S_OK;
}

} // namespace platform::com::storage_detail
