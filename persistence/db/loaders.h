// The engine loaders that resolve database reference texts ("*0;db;row;{GUID};"): models,
// textures, materials and the further chunks of a model are read from the referenced object, the
// engine is offered the object's level-of-detail alternatives, and a built model is given the
// object's properties and, for plants, the growth data of the encyclopaedia table. Every loader
// is put at the front of the loader table, so it is asked before the file loaders. The engine
// must be running while a registration is made and destroyed.
#pragma once

#include "persistence/db/database.h"

#include "engine/scene/loaders.h"

class CQDBManager;

class CQDBLoaderRegistration {
public:
    // One chunk of the further chunks of a model (loader kind 4), owned by the engine until it
    // gives the set back.
    struct ChunkSetEntry {
        uint32_t chunkId = 0;
        uint8_t* data = nullptr; // new[]
        uint32_t size = 0;
    };
    struct ChunkSet {
        uint32_t count = 0;
        ChunkSetEntry* entries = nullptr; // new[]
    };

    // Neither the database nor the manager is counted; both must outlive the registration.
    CQDBLoaderRegistration(CQDBDatabase* database, CQDBManager* manager);
    ~CQDBLoaderRegistration();
    CQDBLoaderRegistration(const CQDBLoaderRegistration&) = delete;
    CQDBLoaderRegistration& operator=(const CQDBLoaderRegistration&) = delete;

    // The callbacks, also called directly by tests. Reads answer 0 loaded, -1 the database did
    // not deliver, -3 not a database reference.
    static int ReadObjectChunk(const LoaderRequest* request, BYTE** data, DWORD* size, char** name,
                               DWORD* extra);
    static int ReadModelChunk(const LoaderRequest* request, BYTE** data, DWORD* size, char** name,
                              DWORD* extra);
    static int ReadChunkSet(const LoaderRequest* request, BYTE** data, DWORD* size, char** name,
                            DWORD* extra);
    // All chunks of the object as a set the engine gives back to ReleaseChunkSet; null (with
    // nothing kept) when the database delivers none.
    static ChunkSet* NewChunkSet(CQDBDatabase* database, const CQDBDatabase::DBObjID& id);
    static void ReleaseChunk(void* context, BYTE* data, char* name, DWORD extra, LoadedPart_* part);
    static void ReleaseChunkSet(void* context, BYTE* data, char* name, DWORD extra, LoadedPart_* part);
    static void FinishModel(void* context, BYTE* data, char* name, DWORD extra, LoadedPart_* part);
    static int ListThresholdAlternatives(void* context, const char* name,
                                         IqornVector<LoaderLODStruct_TYP>* list);
    static int ListTaggedAlternatives(void* context, const char* name,
                                      IqornVector<LoaderAlternativeStruct_TYP>* list);

private:
    int Resolve(const char* text, CQDBDatabase::HierObjInfoItem& item, char** name);
    bool GetAlternatives(const char* text, bool untagged,
                         IqornVector<CQDBDatabase::ObjLodAlternativeInfoItem>& out, int& result);
    void GivePlantGrowth(const CQDBDatabase::DBObjID& id, uint32_t reference, LoadedPart_* part);

    CQDBDatabase* database_;
    CQDBManager* manager_;
    Loader_* modelLoader_ = nullptr;
    Loader_* textureLoader_ = nullptr;
    Loader_* materialLoader_ = nullptr;
    Loader_* chunkSetLoader_ = nullptr;
    bool propertiesPresent_ = false;
};
