/*
 * Converts object references between database entries and their text form, and packs lists of such
 * texts into one block. Parsing runs in layers: ReadNumber takes one number, ReadIds the prefix
 * and two numbers, and Parse adds the GUID part that ParseId leaves alone. The two low-level
 * readers move the caller's pointer, so each step starts where the one before stopped.
 */
#include "persistence/db/node_ref.h"

#include "platform/win32/guid.h"

#include <cstring>
#include <string_view>

namespace {

// One decimal number of at most 32 bits followed by ';'; advances past the ';'.
bool ReadNumber(const char*& p, uint32_t& number) {
    if (*p < '0' || *p > '9') return false;
    uint64_t value = 0;
    // The limit is tested after every digit, so the 64-bit value cannot wrap however long the
    // digit run is: 4294967295 passes, 4294967296 fails on its last digit.
    for (; *p >= '0' && *p <= '9'; ++p)
        if ((value = value * 10 + static_cast<uint64_t>(*p - '0')) > 0xFFFFFFFFu) return false;
    if (*p != ';') return false;
    ++p;
    number = static_cast<uint32_t>(value);
    return true;
}

bool ReadIds(const char*& p, CQDBDatabase::DBObjID& id) {
    if (!p || std::strncmp(p, "*0;", 3) != 0) return false;
    p += 3;
    uint32_t dbId = 0;
    uint32_t rowId = 0;
    if (!ReadNumber(p, dbId) || !ReadNumber(p, rowId)) return false;
    id = CQDBDatabase::DBObjID{dbId, rowId, CQDBDatabase::kObject};
    return true;
}

} // namespace

bool QDBNodeRef::Format(const CQDBDatabase::HierObjInfoItem& entry, CString& out) {
    out.Format("*0;%u;%u;%s;", entry.id.dbId, entry.id.id, platform::win32::GuidToString(entry.guid).c_str());
    return true;
}

bool QDBNodeRef::Parse(const char* text, CQDBDatabase::HierObjInfoItem& entry) {
    const char* p = text;
    CQDBDatabase::DBObjID id;
    if (!ReadIds(p, id)) return false;
    // The entry is touched only once the ids have been read, so a bad prefix or number leaves it
    // unchanged. A bad GUID part leaves it with a cleared id, because the id is stored last.
    entry.id = CQDBDatabase::DBObjID{};
    entry.guid = GUID{};
    entry.preview = nullptr;
    const char* end = std::strchr(p, ';');
    if (end) {
        const auto length = static_cast<size_t>(end - p);
        GUID guid{};
        if (length >= 64 || !platform::win32::ParseGuid(std::string_view(p, length), &guid)) return false;
        entry.guid = guid;
    }
    entry.id = id;
    return true;
}

bool QDBNodeRef::ParseId(const char* text, CQDBDatabase::DBObjID& id) {
    const char* p = text;
    // Whatever follows the row id's ';' is not looked at, so a reference with a damaged GUID part
    // still gives its id here.
    return ReadIds(p, id);
}

namespace persistence::db {

bool IsReferenceText(const char* text) {
    return text && text[0] == '*' && text[1] == '0';
}

uint8_t* JoinReferenceList(const std::vector<CString>& texts, uint32_t* size) {
    size_t total = 10;
    for (const CString& text : texts)
        total += static_cast<size_t>(text.GetLength()) + 1;
    // The block starts zero-filled, so neither the terminators nor the tail need writing. "ab" and
    // "c" take 3 + 2 + 10 = 15 bytes, with "c" at offset 3.
    auto* block = new uint8_t[total]();
    size_t at = 0;
    for (const CString& text : texts) {
        const auto length = static_cast<size_t>(text.GetLength());
        std::memcpy(block + at, static_cast<LPCSTR>(text), length);
        at += length + 1;
    }
    if (size) *size = static_cast<uint32_t>(total);
    return block;
}

void FreeReferenceList(uint8_t*& block) {
    delete[] block;
    block = nullptr;
}

} // namespace persistence::db
