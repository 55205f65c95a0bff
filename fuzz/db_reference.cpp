// Outside text as a database object reference. A text either parses into ids that format back to
// a text parsing to the same ids and GUID, or is refused.
#include "persistence/db/node_ref.h"

#include <cstdint>
#include <cstring>
#include <string>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CQDBDatabase::HierObjInfoItem item;
    CQDBDatabase::DBObjID id;
    const bool parsed = QDBNodeRef::Parse(text.c_str(), item);
    Require(parsed == QDBNodeRef::ParseId(text.c_str(), id) || !parsed);
    if (!parsed) return 0;
    Require(item.id == id && item.preview == nullptr);
    CString again;
    QDBNodeRef::Format(item, again);
    CQDBDatabase::HierObjInfoItem back;
    Require(QDBNodeRef::Parse(again, back) && back.id == item.id &&
            std::memcmp(&back.guid, &item.guid, sizeof(GUID)) == 0);
    return 0;
}
