/*
 * Finds a table's chunk and reads it, recording attempt and discovery separately, so a missing
 * chunk differs from an unreadable one.
 */
#include "persistence/tables/obj_to_id.h"

namespace persistence {

bool CObjToIDBase::LoadFromChunk(IqpLoader* loader, uint32_t chunkId) {
    m_bLoadAttempted = true;
    QornChunkEntry entry;
    if (!loader->GetChunkEntry(entry, chunkId)) return false;
    m_bChunkFound = true;
    CqpChunkLoader chunk(loader, entry);
    if (!chunk.IsValid()) return false;
    return ReadVerifiedChunk(loader, chunk);
}

} // namespace persistence
