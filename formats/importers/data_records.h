// The typed data records an importer hands to a model, and the object chunk tables that loaders
// of kind 4 deliver for a model name.
#pragma once

#include "formats/importers/records/bramo_file.h"

#include <cstdint>
#include <vector>

// What a kind-4 loader delivers as its entry's data: a chunk set of count entries, each a chunk id
// (the record type), its bytes and their size. The loader owns both arrays until its free
// callback.
struct ObjectChunkEntry {
    uint32_t id;
    BYTE* data;
    uint32_t size;
};
struct ObjectChunkSet {
    uint32_t count;
    ObjectChunkEntry* entries;
};

// A record as an importer found it: type, bytes (inside the file or a buffer that outlives the
// model's construction) and size.
struct ImportedDataRecord {
    uint32_t type = 0;
    const BYTE* data = nullptr;
    uint32_t size = 0;
};

// The kind-4 records under a name, copied into one buffer (the entry is released at once).
struct CollectedRecords {
    std::vector<BYTE> buffer;
    std::vector<DataRecordDescriptor> descriptors; // offsets into the buffer
    std::vector<ImportedDataRecord> Records() const;
};
// Nothing (and no failure) when no loader knows the name as kind 4.
void CollectChunkTableRecords(const char* name, CollectedRecords* records);

// The records of a file's descriptors (which ReadBramoFile has checked against the file).
std::vector<ImportedDataRecord> RecordsOfDescriptors(const BYTE* base,
                                                     const std::vector<DataRecordDescriptor>& descriptors);
