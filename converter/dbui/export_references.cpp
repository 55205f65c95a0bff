// References met while an export copies chunks: link chunks, model load references, and the
// texture and material names of materials and object data, remapped to copies in the target.
#include "converter/dbui/db_exporter.h"

#include "engine/scene/records/material_record.h"
#include "persistence/container/reader/reader.h"
#include "persistence/container/storage.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "platform/base/little_endian.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/guid.h"

#include <algorithm>
#include <cstring>

namespace {

// The text form is the key in copies_, journal_ and targetGuids_ alike, so a GUID has to pass
// through here before any lookup or erase in them.
std::string GuidKey(const GUID& guid) {
    return platform::win32::GuidToString(guid);
}

// Sixteen zero bytes count as "no GUID"; such a value is never used to look an object up.
bool IsNullGuid(const GUID& guid) {
    static const GUID zero{};
    return std::memcmp(&guid, &zero, sizeof guid) == 0;
}

// Builds the reference text of an object row. Format is the counterpart of the Parse call in
// IsKeptReference, so text written here can be read back there.
CString NodeRefText(uint32_t dbId, uint32_t rowId, const GUID& guid) {
    CQDBDatabase::HierObjInfoItem item;
    item.id = CQDBDatabase::DBObjID{dbId, rowId, CQDBDatabase::kObject};
    item.guid = guid;
    CString text;
    QDBNodeRef::Format(item, text);
    return text;
}

bool g_objectTextureMessageShown = false;

} // namespace

// The flag is set before the box opens: a message box runs its own message loop, and a call
// arriving during it must not open a second box.
void ShowObjectTextureMessageOnce() {
    if (g_objectTextureMessageShown) return;
    g_objectTextureMessageShown = true;
    AfxMessageBox(LoadExportString(IDS_EXPORT_OBJECT_TEXTURES_KEPT), MB_OK);
}

namespace dbexport::testing {
// The flag lives as long as the process, so a test that expects the message has to clear what an
// earlier one left.
void ResetObjectTextureMessage() {
    g_objectTextureMessageShown = false;
}
} // namespace dbexport::testing

// --- Link chunks and model load references

bool IsLinkChunk(const uint8_t* data, uint32_t size) {
    // The size test comes before the comparison, which keeps memcmp from reading past the end of a
    // short block.
    return data && size >= kLinkChunkHeaderSize &&
           std::memcmp(data, kLinkChunkSignature, sizeof kLinkChunkSignature) == 0;
}

// The chunk holds string ids, not text: bytes 16 to 19 give the reference, bytes 20 to 23 the
// second text. The loader turns both into strings. If the second lookup fails, referenceText may
// already have been filled, so use the texts only on true.
bool ReadLinkChunk(const uint8_t* data, uint32_t size, CQORNLoaderInterface& loader, CString& referenceText,
                   CString& secondText) {
    if (!IsLinkChunk(data, size)) return false;
    return loader.GetString(platform::base::LoadU32(data + 16), referenceText) &&
           loader.GetString(platform::base::LoadU32(data + 20), secondText);
}

bool WriteLinkChunk(const CString& secondText, const CString& referenceText, uint8_t* data, uint32_t size,
                    CQORNSaverInterface& saver) {
    if (!IsLinkChunk(data, size)) return false;
    // Both ids are fetched before either is stored. An id of 0 counts as failure, and the chunk
    // then still holds its old pair rather than one new and one old id.
    const uint32_t reference = saver.GetStringID(referenceText);
    const uint32_t second = saver.GetStringID(secondText);
    if (reference == 0 || second == 0) return false;
    platform::base::StoreU32(data + 16, reference);
    platform::base::StoreU32(data + 20, second);
    return true;
}

// Appends to texts without clearing it or removing duplicates. A block that loads but has neither
// table still gives true; false means an empty block or one that could not be loaded.
bool CollectModelLoadRefs(const uint8_t* data, uint32_t size, std::vector<CString>& texts) {
    if (!data || size == 0) return false;
    // The storage only reads: the block is not changed through it.
    persistence::CqpStorageMem storage(const_cast<uint8_t*>(data), size, 0);
    persistence::CqpLoader loader(&storage, nullptr, 0, "chunk 496");
    if (!loader.LoadAll(true)) return false;
    if (loader.HasChunk(persistence::kModelLoadRefExChunk)) {
        persistence::CModelLoadRefExIDQuery table;
        table.LoadFromChunk(&loader, persistence::kModelLoadRefExChunk);
        for (uint32_t i = 0; i < table.GetCount(); ++i) {
            // In this table the name sits one level down, inside ref; the other table has it
            // directly in the object.
            const char* name = table.GetObject(static_cast<uint16_t>(i)).ref.name.GetString();
            if (name && *name) texts.emplace_back(name);
        }
    }
    if (loader.HasChunk(persistence::kModelLoadRefChunk)) {
        persistence::CModelLoadRefIDQuery table;
        table.LoadFromChunk(&loader, persistence::kModelLoadRefChunk);
        for (uint32_t i = 0; i < table.GetCount(); ++i) {
            const char* name = table.GetObject(static_cast<uint16_t>(i)).name.GetString();
            if (name && *name) texts.emplace_back(name);
        }
    }
    return true;
}

// --- The reference context

ExportReferenceContext::ExportReferenceContext(CQDBDatabase* source_, CQDBDatabase* target_,
                                               CQDBDatabase* cache_, std::vector<uint32_t> standard,
                                               bool exportReferenced_)
    : source(source_), target(target_), cache(cache_), standardDbIds(std::move(standard)),
      exportReferenced(exportReferenced_) {}

// True means the text stays as it is: it is null, lacks the "*0;" prefix, does not parse, or
// points into a standard database. With standardDbIds {5}, a reference into database 5 is kept and
// one into 90001 must be remapped. The item is filled from the text only when parsing succeeds.
bool ExportReferenceContext::IsKeptReference(const char* text, Item& item) const {
    item = Item{};
    item.id.kind = CQDBDatabase::kNode;
    if (!text || std::strncmp(text, "*0;", 3) != 0) return true;
    Item parsed;
    if (!QDBNodeRef::Parse(text, parsed)) return true; // not a node reference: a name like any other
    item = parsed;
    item.id.kind = CQDBDatabase::kObject;
    return std::find(standardDbIds.begin(), standardDbIds.end(), item.id.dbId) != standardDbIds.end();
}

// Finds or makes the root that receives copies, one for materials and one for textures. An
// existing root of the right category is taken whatever its name; "Import" is used only for a new
// one. If adding fails the slot stays unknown, so the next call tries again.
bool ExportReferenceContext::GetImportRoot(int32_t type, DBObjID& root) {
    Root* slot = type == kMaterialReference  ? &materialRoot_
                 : type == kTextureReference ? &textureRoot_
                                             : nullptr;
    if (!slot) return false;
    if (slot->known) {
        root = slot->id;
        return true;
    }
    const uint32_t category = type == kMaterialReference ? kMaterialCategory : kTextureCategory;
    qornVector<CQDBDatabase::RootInfoItem> roots;
    bool found = false;
    if (target->GetRoots(roots))
        for (const auto& r : roots.storage())
            if (r.type == category) {
                slot->id = r.root;
                found = true;
                break;
            }
    if (!found && !target->AddRoot(slot->id, category, "Import", nullptr, nullptr)) return false;
    slot->known = true;
    // The level lets RollBackTo forget a root that may have been undone. A root noted at level 2
    // is dropped by a rollback to level 1 or 2 and kept by one to level 3.
    slot->level = level_;
    root = slot->id;
    return true;
}

// Reads the target's GUIDs once, on first use, and answers from memory afterwards. A yes is only a
// hint, since the set is not reduced when an object is deleted or rolled back; RemapReference
// confirms it with FindByGUID.
bool ExportReferenceContext::TargetMayHaveObject(const GUID& guid) {
    if (!targetGuidsRead_) {
        targetGuidsRead_ = true;
        CQDBRecordSet rows(target->GetDaoDatabase(false), "SELECT GUID FROM tObj;", true);
        for (; !rows.IsEOFOrClosed(); rows.MoveNext()) {
            GUID g{};
            if (rows.GetFieldGUID(0, g)) targetGuids_.insert(GuidKey(g));
        }
    }
    return targetGuids_.count(GuidKey(guid)) != 0;
}

void ExportReferenceContext::NoteTargetObject(const GUID& guid) {
    targetGuids_.insert(GuidKey(guid));
}

// journal_ lists the keys of copies_ in the order they were added. With five entries and a mark of
// 3, the last two are taken out of both, so later references no longer point to rows that were
// undone.
void ExportReferenceContext::RollBackTo(size_t mark, int level) {
    while (journal_.size() > mark) {
        copies_.erase(journal_.back());
        journal_.pop_back();
    }
    for (Root* slot : {&materialRoot_, &textureRoot_})
        if (slot->known && slot->level >= level) slot->known = false;
}

// Looks for the referenced object by id, then by GUID. An id hit counts at once if the reference
// has no GUID or the GUIDs agree; otherwise the source is searched by GUID, with its row of that
// id as the last choice.
bool ExportReferenceContext::Resolve(const Item& parsed, Item& item) {
    auto byId = [&](CQDBDatabase* db) {
        if (!db) return false;
        Item info;
        if (!db->GetEntryInfoWithPreview(parsed.id, info)) return false;
        // The item owns its preview, so the old one is freed before being overwritten. The caller
        // frees the last one.
        delete item.preview;
        item = info;
        item.id = parsed.id;
        return true;
    };
    auto byGuid = [&](CQDBDatabase* db) {
        if (!db || IsNullGuid(parsed.guid)) return false;
        DBObjID found;
        if (!db->FindByGUID(&parsed.guid, found) || found.kind != CQDBDatabase::kObject) return false;
        delete item.preview;
        item = Item{};
        item.id = found;
        item.guid = parsed.guid;
        // The copy needs a name: the found row's own.
        Item info;
        if (db->GetEntryInfo(found, info)) item.name = info.name;
        return true;
    };
    const bool fromSource = byId(source);
    if (fromSource || byId(cache)) {
        if (IsNullGuid(parsed.guid) || std::memcmp(&item.guid, &parsed.guid, sizeof(GUID)) == 0) return true;
        return byGuid(source) || byId(source);
    }
    return byGuid(source) || byId(source) || byGuid(cache) || byId(cache);
}

// Copies one object's chunk 1 to the target. The data is complete before AddObject runs, so a
// material that cannot be decoded or encoded leaves no row of its own behind.
bool ExportReferenceContext::CopyItem(int32_t type, Item& item, const DBObjID& root, DBObjID& copy) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    CQDBDatabase* from = source;
    if (!source->ReadChunk(item.id, 1, data, size)) {
        if (!cache || !cache->ReadChunk(item.id, 1, data, size)) return false;
        from = cache;
    }
    std::vector<uint8_t> blob;
    if (type == kMaterialReference) {
        MaterialRecord* record = nullptr;
        const bool decoded = SUCCEEDED(MaterialRecordFromBlob(data, size, &record));
        // The buffer goes back to the database that supplied it, which may be the cache.
        from->FreeBuffer(data);
        if (!decoded) return false;
        for (char** name :
             {&record->colorTextureName, &record->bumpTextureName, &record->reflectionTextureName}) {
            if (!*name || !**name || std::strcmp(*name, " ") == 0) continue;
            CString replaced;
            // A material's textures are copied first, through a nested call. On false the old name
            // stays; if the texture was not found, unresolved has already counted it while the
            // material itself is still copied.
            if (!RemapReference(kTextureReference, *name, replaced)) continue;
            delete[] * name;
            *name = new char[replaced.GetLength() + 1];
            std::memcpy(*name, replaced.GetString(), replaced.GetLength() + 1);
        }
        BYTE* encoded = nullptr;
        DWORD encodedSize = 0;
        const bool ok = SUCCEEDED(MaterialRecordToBlob(record, &encoded, &encodedSize));
        FreeMaterialRecord(&record);
        if (!ok) return false;
        blob.assign(encoded, encoded + encodedSize);
        delete[] encoded;
    } else {
        blob.assign(data, data + size);
        from->FreeBuffer(data);
    }
    // The copy is added under the source object's GUID, which is how later references to the same
    // object find it.
    if (!target->AddObject(copy, root, item.name, item.preview, &item.guid)) return false;
    NoteTargetObject(item.guid);
    if (target->WriteChunk(copy, 1, blob.data(), static_cast<uint32_t>(blob.size()))) return true;
    // The copy without its data would be a broken item: take it away again.
    target->DeleteObject(copy);
    return false;
}

// True means newText holds the new reference. False with unresolved unchanged means there was
// nothing to remap; false with unresolved one higher means a copy was needed but not made.
bool ExportReferenceContext::RemapReference(int32_t type, const CString& text, CString& newText) {
    if (type != kObjectTextureReference && type != kTextureReference && type != kMaterialReference)
        return false;
    Item parsed;
    if (IsKeptReference(text, parsed)) return false;
    ++unresolved; // until a copy is found or made
    if (type == kObjectTextureReference) {
        ShowObjectTextureMessageOnce();
        return false;
    }
    auto known = [&](const GUID& guid) {
        if (IsNullGuid(guid)) return false;
        const auto it = copies_.find(GuidKey(guid));
        if (it != copies_.end()) {
            newText = NodeRefText(it->second.dbId, it->second.id, guid);
            return true;
        }
        DBObjID found;
        // The set in memory is asked first, which spares a database query for GUIDs the target has
        // never had.
        if (TargetMayHaveObject(guid) && target->FindByGUID(&guid, found) &&
            found.kind == CQDBDatabase::kObject) {
            copies_[GuidKey(guid)] = found;
            journal_.push_back(GuidKey(guid));
            newText = NodeRefText(found.dbId, found.id, guid);
            return true;
        }
        return false;
    };
    if (known(parsed.guid)) {
        --unresolved;
        return true;
    }
    DBObjID root;
    if (!GetImportRoot(type, root)) return false;
    Item item;
    bool ok = Resolve(parsed, item);
    // The second check is needed when the reference carried no GUID or another one than the object
    // found: only now is the object's own GUID known, and a copy may exist under it.
    if (ok && known(item.guid)) {
        delete item.preview;
        --unresolved;
        return true;
    }
    DBObjID copy;
    ok = ok && CopyItem(type, item, root, copy);
    if (ok) {
        // A copy made without a GUID of its own got a new one from the target.
        Item made;
        if (IsNullGuid(item.guid) && target->GetEntryInfo(copy, made)) item.guid = made.guid;
        copies_[GuidKey(item.guid)] = copy;
        journal_.push_back(GuidKey(item.guid));
        newText = NodeRefText(copy.dbId, copy.id, item.guid);
        --unresolved;
    }
    delete item.preview;
    return ok;
}
