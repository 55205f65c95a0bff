/*
 * Answers an encoder's requests for texture bytes by resolving the load name to a database object
 * and handing out its chunk 1. The reference counted at construction keeps the database alive
 * until destruction.
 */
#include "persistence/db/texture_loader.h"

CutilDBITexLoad::CutilDBITexLoad(CQDBDatabase* database) : database_(database) {
    if (database_) database_->AddRef();
}

CutilDBITexLoad::~CutilDBITexLoad() {
    if (database_) database_->Release();
}

bool CutilDBITexLoad::AcceptOversizeTexture(const char*, UINT, UINT, DWORD) {
    return true;
}

bool CutilDBITexLoad::GetTextureSourceBytes(const char* loadName, const BYTE** bytes, DWORD* size) {
    if (!bytes || !size) return false;
    *bytes = nullptr;
    *size = 0;
    // From here a false return leaves null and 0, since the outputs are set again only after a
    // successful read.
    if (!database_ || !loadName) return false;
    CQDBDatabase::HierObjInfoItem item;
    if (!database_->ParseObjectReference(loadName, item)) return false;
    delete item.preview;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!database_->ReadChunk(item.id, 1, data, length)) return false;
    *bytes = data;
    *size = length;
    return true;
}

void CutilDBITexLoad::FreeTextureSourceBytes(const BYTE* bytes, DWORD) {
    delete[] bytes;
}
