/*
 * Connects the engine's loader table to a database: a reference text arrives in a static callback,
 * is resolved to an object ID, and the object's chunk data goes back with a newly formatted
 * reference as its name. The callbacks find their registration through the context pointer given
 * when the loaders were created. Chunk data made with new[] and names made with malloc belong to
 * the engine until the matching release callback gets them back. For a model, the read also hands
 * on an encyclopaedia number, which the finishing callback uses to add plant growth to the built
 * part.
 */
#include "persistence/db/loaders.h"

#include "persistence/db/manager.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"

#include "engine/scene/loader_api.h"
#include "engine/scene/part_data.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The context is the registration's own address, stored in the callback table by the constructor;
// the cast only removes the const of the callback signature.
CQDBLoaderRegistration* Of(const void* context) {
    return static_cast<CQDBLoaderRegistration*>(const_cast<void*>(context));
}

// The copy includes the terminating zero and comes from malloc because the release callbacks hand
// it to free. It is null when memory runs out.
char* CopyOf(const CString& text) {
    const size_t length = static_cast<size_t>(text.GetLength()) + 1;
    auto* copy = static_cast<char*>(std::malloc(length));
    if (copy) std::memcpy(copy, static_cast<LPCSTR>(text), length);
    return copy;
}

// The list items hold raw preview pointers which the receiver of the list must delete. The
// pointers are not reset, so the list may only be destroyed afterwards.
void FreeAlternatives(qornVector<CQDBDatabase::ObjLodAlternativeInfoItem>& list) {
    for (auto& item : list.storage())
        delete item.preview;
}

// FinishModel parses the ID back out of this text, so it has to stay in the format that QDBNodeRef
// reads.
CString ReferenceOf(const CQDBDatabase::DBObjID& id, const GUID& guid) {
    CQDBDatabase::HierObjInfoItem item;
    item.id = id;
    item.guid = guid;
    CString text;
    QDBNodeRef::Format(item, text);
    return text;
}

// The plant table's columns are numbers of whatever type its author chose; NULL is 0.
double NumberOf(const COleVariant& value) {
    switch (value.vt) {
    case VT_R8:
        return value.dblVal;
    case VT_R4:
        return value.fltVal;
    case VT_I4:
        return value.lVal;
    case VT_I2:
        return value.iVal;
    case VT_UI1:
        return value.bVal;
    default:
        return 0;
    }
}

} // namespace

CQDBLoaderRegistration::CQDBLoaderRegistration(CQDBDatabase* database, CQDBManager* manager)
    : database_(database), manager_(manager) {
    // Taken once here, so a database with properties that is registered later does not change it
    // for this registration.
    propertiesPresent_ = manager_ && manager_->AnyDatabaseHasFlags(persistence::db::kFeatureProperties);
    auto make = [this](int32_t kind, LoaderReadFn read, LoaderFreeFn release, LoaderLodsFn lods,
                       LoaderAlternativesFn alternatives, Loader_** loader) {
        // The engine keeps this address as the context of each callback, so the registration must
        // stay where it is; copying is deleted for that reason.
        const LoaderCallbacks callbacks{read, release, nullptr, this, lods, alternatives, nullptr};
        // A loader that could not be created stays null, and the destructor passes over it; the
        // other kinds still work.
        if (FAILED(CreateLoader(kind, &callbacks, TRUE, loader))) *loader = nullptr;
    };
    // Only models offer threshold alternatives, and only they need FinishModel, which works on the
    // built part. Chunk sets have their own release because their data is a structure with
    // pointers and not one flat block.
    make(kLoaderKindModel, ReadModelChunk, FinishModel, ListThresholdAlternatives, ListTaggedAlternatives,
         &modelLoader_);
    make(kLoaderKindTexture, ReadObjectChunk, ReleaseChunk, nullptr, ListTaggedAlternatives, &textureLoader_);
    make(kLoaderKindMaterial, ReadObjectChunk, ReleaseChunk, nullptr, ListTaggedAlternatives,
         &materialLoader_);
    make(kLoaderKindChunkTable, ReadChunkSet, ReleaseChunkSet, nullptr, nullptr, &chunkSetLoader_);
}

CQDBLoaderRegistration::~CQDBLoaderRegistration() {
    for (Loader_** loader : {&modelLoader_, &materialLoader_, &textureLoader_, &chunkSetLoader_})
        if (*loader) DestroyLoader(loader);
}

// Separates two failures: a text that does not parse as a reference is "not mine", while one that
// parses but is not delivered by the database is "not found". The name is set to null first, so a
// failed read leaves no stale pointer in it.
int CQDBLoaderRegistration::Resolve(const char* text, CQDBDatabase::HierObjInfoItem& item, char** name) {
    if (name) *name = nullptr;
    CQDBDatabase::HierObjInfoItem parsed;
    if (!persistence::db::IsReferenceText(text) || !QDBNodeRef::Parse(text, parsed)) return kLoaderNotMine;
    if (!database_ || !database_->ParseObjectReference(text, item)) return kLoaderNotFound;
    // The lookup can attach a preview picture that no read uses; it is deleted here so that
    // callers need not free it.
    delete item.preview;
    item.preview = nullptr;
    return kLoaderLoaded;
}

// Textures and materials share the model read but pass no place for the encyclopaedia number, so
// their extra value stays 0.
int CQDBLoaderRegistration::ReadObjectChunk(const LoaderRequest* request, BYTE** data, DWORD* size,
                                            char** name, DWORD* extra) {
    if (extra) *extra = 0;
    return ReadModelChunk(request, data, size, name, nullptr);
}

int CQDBLoaderRegistration::ReadModelChunk(const LoaderRequest* request, BYTE** data, DWORD* size,
                                           char** name, DWORD* extra) {
    *data = nullptr;
    *size = 0;
    CQDBLoaderRegistration* self = Of(request->userData);
    CQDBDatabase::HierObjInfoItem item;
    const int resolved = self->Resolve(request->name, item, name);
    if (resolved != kLoaderLoaded) return resolved;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    // The bytes are passed on without a copy; ReleaseChunk or FinishModel later frees them with
    // delete[].
    if (!self->database_->ReadChunk(item.id, 1, bytes, length)) return kLoaderNotFound;
    *data = bytes;
    *size = length;
    *name = CopyOf(ReferenceOf(item.id, item.guid));
    // The number travels through the engine as the extra value and comes back in FinishModel,
    // where nonzero means that a plant row is to be looked up.
    if (extra) {
        const uint32_t reference = self->database_->GetEncyclopaediaRef(item.id);
        if (reference) *extra = reference;
    }
    return kLoaderLoaded;
}

CQDBLoaderRegistration::ChunkSet* CQDBLoaderRegistration::NewChunkSet(CQDBDatabase* database,
                                                                      const CQDBDatabase::DBObjID& id) {
    qornVector<CQDBDatabase::ObjChunkData> chunks;
    // A failed read may already have delivered some chunks, so whatever is in the list is freed
    // before null is returned.
    if (!database->ReadAllChunks(id, chunks) || chunks.Size() == 0) {
        for (auto& chunk : chunks.storage())
            delete[] chunk.data;
        return nullptr;
    }
    auto* set = new ChunkSet;
    set->count = static_cast<uint32_t>(chunks.Size());
    set->entries = new ChunkSetEntry[set->count];
    for (uint32_t i = 0; i < set->count; ++i) {
        const auto& chunk = chunks.storage()[i];
        // Only the pointer is copied: from here the set owns the chunk's bytes, and
        // ReleaseChunkSet frees them.
        set->entries[i] = ChunkSetEntry{chunk.chunkId, chunk.data, chunk.size};
    }
    return set;
}

int CQDBLoaderRegistration::ReadChunkSet(const LoaderRequest* request, BYTE** data, DWORD* size, char** name,
                                         DWORD* extra) {
    *data = nullptr;
    *size = 0;
    if (extra) *extra = 0;
    CQDBLoaderRegistration* self = Of(request->userData);
    CQDBDatabase::HierObjInfoItem item;
    const int resolved = self->Resolve(request->name, item, name);
    if (resolved != kLoaderLoaded) return resolved;
    // The engine receives the set's address as if it were bytes, and the size is that of the
    // ChunkSet structure alone, not of the chunks behind it.
    ChunkSet* set = NewChunkSet(self->database_, item.id);
    if (!set) return kLoaderNotFound;
    *data = reinterpret_cast<BYTE*>(set);
    *size = sizeof(ChunkSet);
    *name = CopyOf(ReferenceOf(item.id, item.guid));
    return kLoaderLoaded;
}

void CQDBLoaderRegistration::ReleaseChunk(void*, BYTE* data, char* name, DWORD, LoadedPart_*) {
    delete[] data;
    std::free(name);
}

// Frees the chunk bytes before the array that holds their pointers, and that array before the set.
// Null data is accepted; the name is freed either way.
void CQDBLoaderRegistration::ReleaseChunkSet(void*, BYTE* data, char* name, DWORD, LoadedPart_*) {
    if (auto* set = reinterpret_cast<ChunkSet*>(data)) {
        for (uint32_t i = 0; i < set->count; ++i)
            delete[] set->entries[i].data;
        delete[] set->entries;
        delete set;
    }
    std::free(name);
}

// Runs after the engine has built the part. Without a part or a parsable name nothing is attached,
// but data and name are freed on every path.
void CQDBLoaderRegistration::FinishModel(void* context, BYTE* data, char* name, DWORD extra,
                                         LoadedPart_* part) {
    CQDBLoaderRegistration* self = Of(context);
    CQDBDatabase::DBObjID id;
    if (self && part && name && QDBNodeRef::ParseId(name, id)) {
        // The flag from the constructor spares the lookup when no database had properties; the
        // second test asks about the database this object belongs to.
        if (self->propertiesPresent_ && self->manager_ &&
            self->manager_->DatabaseHasFlags(id.dbId, persistence::db::kFeatureProperties)) {
            qornVector<DBProps::DBPropertyValue> values;
            if (self->database_->GetProperties(id, values) && values.Size() > 0) {
                std::vector<PartProperty> properties;
                for (const DBProps::DBPropertyValue& v : values.storage())
                    properties.push_back(PartProperty{v.guid, static_cast<LPCSTR>(v.name), v.type, v.subItem,
                                                      static_cast<LPCSTR>(v.strVal), v.dblVal});
                SetPartProperties(part, properties);
            }
        }
        if (extra) self->GivePlantGrowth(id, extra, part);
    }
    delete[] data;
    std::free(name);
}

// Leaves the part unchanged when there is no manager, no encyclopaedia or no matching row. The
// database returned by the manager stays the manager's and is not closed here.
void CQDBLoaderRegistration::GivePlantGrowth(const CQDBDatabase::DBObjID& id, uint32_t reference,
                                             LoadedPart_* part) {
    if (!manager_) return;
    CString folder;
    CDaoDatabase* encyclopaedia = manager_->GetEncyclopaediaDatabase(id.dbId, folder);
    if (!encyclopaedia) return;
    char sql[256];
    std::snprintf(sql, sizeof sql,
                  "SELECT [Wuchshöhe von (in cm)], [Wuchshöhe bis (in cm)], [Durchmesser von (in cm)], "
                  "[Durchmesser bis (in cm)], [Wachstumsgeschwindigkeit] FROM Tabelle1 WHERE NR=%u;",
                  reference);
    CQDBRecordSet rs(encyclopaedia, sql, true);
    if (!rs.HasCurrentRecord()) return;
    try {
        double values[5];
        for (int i = 0; i < 5; ++i)
            values[i] = NumberOf(rs.GetFieldValue(i));
        // The query delivers heights before diameters, but the call takes diameters first, hence
        // indices 2, 3, 0, 1. Lengths change from centimetres to metres, so 250 becomes 2.5; the
        // growth speed is passed undivided.
        SetPlantGrowth(part, static_cast<float>(values[2] / 100), static_cast<float>(values[3] / 100),
                       static_cast<float>(values[0] / 100), static_cast<float>(values[1] / 100),
                       static_cast<float>(values[4]));
    } catch (CDaoException* e) {
        e->Delete(); // a plant row that cannot be read leaves the model without growth data
    }
}

// Returns true only when the list was delivered; result then says loaded, otherwise not mine or
// not found. Items in the list belong to the caller in both cases.
bool CQDBLoaderRegistration::GetAlternatives(const char* text, bool untagged,
                                             IqornVector<CQDBDatabase::ObjLodAlternativeInfoItem>& out,
                                             int& result) {
    CQDBDatabase::HierObjInfoItem item;
    if (!persistence::db::IsReferenceText(text) || !QDBNodeRef::Parse(text, item)) {
        result = kLoaderNotMine;
        return false;
    }
    if (!database_ || !database_->GetAlternatives(item.id, untagged, out)) {
        result = kLoaderNotFound;
        return false;
    }
    result = kLoaderLoaded;
    return true;
}

// Asks for the untagged alternatives and reports each with its threshold. The list is freed even
// after a failure, and a null output list still yields the result code.
int CQDBLoaderRegistration::ListThresholdAlternatives(void* context, const char* name,
                                                      IqornVector<LoaderLODStruct_TYP>* list) {
    qornVector<CQDBDatabase::ObjLodAlternativeInfoItem> alternatives;
    int result = kLoaderNotMine;
    if (Of(context)->GetAlternatives(name, true, alternatives, result) && list)
        for (const auto& a : alternatives.storage())
            list->PushBack(LoaderLODStruct_TYP{static_cast<LPCSTR>(ReferenceOf(a.id, a.guid)), a.threshold});
    FreeAlternatives(alternatives);
    return result;
}

// The counterpart for tagged alternatives: the same lookup with untagged false, reporting the tag
// in place of the threshold.
int CQDBLoaderRegistration::ListTaggedAlternatives(void* context, const char* name,
                                                   IqornVector<LoaderAlternativeStruct_TYP>* list) {
    qornVector<CQDBDatabase::ObjLodAlternativeInfoItem> alternatives;
    int result = kLoaderNotMine;
    if (Of(context)->GetAlternatives(name, false, alternatives, result) && list)
        for (const auto& a : alternatives.storage())
            list->PushBack(
                LoaderAlternativeStruct_TYP{static_cast<LPCSTR>(ReferenceOf(a.id, a.guid)), a.tag});
    FreeAlternatives(alternatives);
    return result;
}
