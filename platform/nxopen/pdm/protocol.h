// The data-management server's wire form (docs/pdm-server.md). A message is a frame: a 32-bit
// little-endian length, then that many bytes. A request's bytes are a 16-bit operation, a 32-bit
// value count and the values; a reply's are a 32-bit status, a 32-bit value count and the values.
// A value is a kind byte (1 integer: 64 bits; 2 text: a 32-bit length and the bytes).
#pragma once

#include "platform/base/byte_view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nxopen::pdm {

inline constexpr uint32_t kMaxFrame = 64u << 20; // the largest message, part files included
inline constexpr uint32_t kMaxValues = 1024;     // per request; replies may carry more

enum class Op : uint16_t {
    kPing = 1,
    kCreateItem,
    kFindItem,
    kListItems,
    kSetAttribute,
    kAddRevision,
    kRevisions,
    kAddDataset,
    kDatasets,
    kFindDataset,
    kStoreFile,
    kFetchFile,
    kRootFolder,
    kUserFolder,
    kCreateFolder,
    kAddOtherEntry,
    kFolderName,
    kFolderContents,
    kSetDefaultFolder,
    kDefaultFolder,
    kAssignNumber,
    kAssignRevision,
    kSetAutoLock,
    kAutoLock,
    kAssignProject,
    kProjects,
    kRecordCheckIn,
    kCheckIns,
    kInvokeSiteFunction,
    kInvocations,
    kLast = kInvocations,
};

struct Value {
    bool isText = false;
    int64_t number = 0;
    std::string text;

    static Value Int(int64_t v) { return {false, v, {}}; }
    static Value Text(std::string v) { return {true, 0, std::move(v)}; }
};

struct Request {
    uint16_t op = 0;
    std::vector<Value> values;
};

struct Reply {
    int32_t status = 0;
    std::vector<Value> values;
};

// The bytes of a frame (length included).
std::string EncodeRequest(const Request& request);
std::string EncodeReply(const Reply& reply);

// Read a frame's bytes (after its length); false with the reason for anything malformed: a value
// count or text length beyond what the frame holds, an unknown kind, bytes left over.
bool ReadRequest(platform::base::ByteView payload, Request* request, std::string* error);
bool ReadReply(platform::base::ByteView payload, Reply* reply, std::string* error);

} // namespace nxopen::pdm
