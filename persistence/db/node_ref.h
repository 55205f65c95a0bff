// The text form of a database object reference, "*0;<database id>;<row id>;{GUID};", which stands
// wherever a file name could (material and texture slots, the engine's load names), and the lists
// of such texts that a model's material import hands back.
#pragma once

#include "persistence/db/database.h"

#include <cstdint>
#include <string>
#include <vector>

struct QDBNodeRef {
    // The reference text of an entry (its database id, row id and GUID). Always true.
    static bool Format(const CQDBDatabase::HierObjInfoItem& entry, CString& out);
    // Reads a reference text into an entry naming an object row. A text that ends right after the
    // row id's ";" has no GUID part and gives a null GUID. Everything else is refused: another
    // prefix, a missing number or separator, a number beyond 32 bits, a GUID part of 64
    // characters or more, or one that is not a GUID.
    static bool Parse(const char* text, CQDBDatabase::HierObjInfoItem& entry);
    // Only the id part of a reference (database id, row id, kind 0).
    static bool ParseId(const char* text, CQDBDatabase::DBObjID& id);
};

namespace persistence::db {

// Texts that begin with "*0" are references: everywhere they are taken as already imported.
bool IsReferenceText(const char* text);

// Packs a list of texts into one new[] block: every text with its terminating zero, then 10 zero
// bytes. An empty list gives the 10 zero bytes alone.
uint8_t* JoinReferenceList(const std::vector<CString>& texts, uint32_t* size = nullptr);
// Frees a block of JoinReferenceList and nulls the pointer.
void FreeReferenceList(uint8_t*& block);

} // namespace persistence::db
