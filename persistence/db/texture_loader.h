// The texture loader the converter hands to the object encoder: textures whose source bytes the
// engine does not hold are read from a database, as chunk 1 of the object their load name refers
// to. Until the database cache exists the loader reads from one database, of which it holds a
// counted reference for its lifetime.
#pragma once

#include "formats/p3d/codec/p3d_write_params.h"
#include "persistence/db/database.h"

class CutilDBITexLoad final : public P3DTextureCallback {
public:
    // Takes a reference to the database (which may be null: then no texture loads).
    explicit CutilDBITexLoad(CQDBDatabase* database);
    ~CutilDBITexLoad();
    CutilDBITexLoad(const CutilDBITexLoad&) = delete;
    CutilDBITexLoad& operator=(const CutilDBITexLoad&) = delete;

    // Oversized textures are always written.
    bool AcceptOversizeTexture(const char* name, UINT width, UINT height, DWORD recordSize) override;
    // The load name as a database reference; true with chunk 1 of that object (a new[] block
    // given back through FreeTextureSourceBytes).
    bool GetTextureSourceBytes(const char* loadName, const BYTE** bytes, DWORD* size) override;
    void FreeTextureSourceBytes(const BYTE* bytes, DWORD size) override;

private:
    CQDBDatabase* database_;
};
