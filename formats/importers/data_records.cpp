// Collecting the data records of a model.
#include "formats/importers/data_records.h"
#include "engine/render/all_globals.h"

// The pointers lead into this object's buffer, so they hold only while it lives and its buffer is
// not changed.
std::vector<ImportedDataRecord> CollectedRecords::Records() const {
    std::vector<ImportedDataRecord> records;
    for (const DataRecordDescriptor& d : descriptors)
        records.push_back({d.type, buffer.data() + d.offset, d.size});
    return records;
}

void CollectChunkTableRecords(const char* name, CollectedRecords* records) {
    *records = CollectedRecords{};
    // The result has been emptied by now, so each early return leaves no records from a previous
    // call.
    AllGlobals_* engine = StartedEngine();
    if (!engine || !name) return;
    LoadEntry* entry = nullptr;
    if (engine->loaders.ResolveName(kLoaderKindChunkTable, name, false, &entry) != kLoaderLoaded || !entry)
        return;
    // The size is checked before the data is read as a chunk set.
    if (entry->data && entry->size >= sizeof(ObjectChunkSet)) {
        const auto* set = reinterpret_cast<const ObjectChunkSet*>(entry->data);
        for (uint32_t i = 0; set->entries && i < set->count; ++i) {
            const ObjectChunkEntry& chunk = set->entries[i];
            const uint32_t size = chunk.data ? chunk.size : 0;
            // Offsets are stored because the growing buffer may move: chunks of 10 and 6 bytes get
            // offsets 0 and 10. A chunk without data keeps its id with size 0.
            records->descriptors.push_back(
                {chunk.id, static_cast<uint32_t>(records->buffer.size()), size, 0});
            if (size) records->buffer.insert(records->buffer.end(), chunk.data, chunk.data + size);
        }
    }
    // Comes last, since the chunks are read from the entry until here.
    engine->loaders.DestroyEntry(entry);
}

// Nothing is copied or checked: the records point into base, which must outlive them.
std::vector<ImportedDataRecord> RecordsOfDescriptors(const BYTE* base,
                                                     const std::vector<DataRecordDescriptor>& descriptors) {
    std::vector<ImportedDataRecord> records;
    for (const DataRecordDescriptor& d : descriptors)
        records.push_back({d.type, base + d.offset, d.size});
    return records;
}
