// Material import into a database: each material of a model becomes a material object below an
// import folder, the pictures its textures use become texture objects below the textures root,
// and the model keeps only their reference texts. Materials already imported (same bytes) and
// texture files already imported (same name) give the first import's reference again, through
// two bookkeeping tables in the primary database (tTempMatCRCs, tTempImpTrans).
//
// Texture names come from model files: they are read only inside the model's folder (a name
// with "..", an absolute name outside it, or a network name is refused), and a name longer than
// the bookkeeping table's text column is refused rather than cut.
#pragma once

#include "persistence/db/database.h"

#include <string>
#include <vector>

class Model_;

namespace persistence {

class CQDBMatImportHelperBase {
public:
    virtual ~CQDBMatImportHelperBase() = default;
    virtual bool ImportTextureFile(CQDBDatabase* database, const char* fileName, bool hasAlpha,
                                   CString& reference, Gdiplus::Bitmap* picture) = 0;
    virtual bool StoreTextureImage(CQDBDatabase* database, Gdiplus::Bitmap* picture, const char* fileName,
                                   bool hasAlpha, CString& reference) = 0;

    // One text per material slot of the model: a reference, or " " for a slot whose import
    // failed (the result is then false; the other slots are still imported).
    bool ImportModelMaterials(CQDBDatabase* database, Model_* model, const char* baseName,
                              Gdiplus::Bitmap* folderPreview, std::vector<CString>& references);
    // True when a new object was stored; false when an equal material was found (reference names
    // it) or the folder or object could not be made (reference is " ").
    bool ImportMaterialChunk(CQDBDatabase* database, const uint8_t* bytes, uint32_t size, CString& reference,
                             const char* objectName, Gdiplus::Bitmap* objectPreview,
                             Gdiplus::Bitmap* folderPreview);

    // The folder texture names of the model resolve in (empty: only plain relative names).
    void SetModelFolder(const std::string& folder) { modelFolder_ = folder; }

protected:
    explicit CQDBMatImportHelperBase(uint32_t folderNameId) : folderNameId_(folderNameId) {}
    // The file a texture name stands for, or empty when the name may not be read.
    std::string TextureFile(const char* name) const;

    CQDBDatabase::DBObjID folder_{};
    uint32_t folderNameId_ = 0; // string of the import folder's name; 0: "impMat"
    std::string modelFolder_;
};

class CQDBMatImportHelper : public CQDBMatImportHelperBase {
public:
    // messageId: the string shown (once) when there is no textures root; 0 shows nothing.
    CQDBMatImportHelper(uint32_t folderNameId, uint32_t messageId)
        : CQDBMatImportHelperBase(folderNameId), messageId_(messageId) {}
    bool ImportTextureFile(CQDBDatabase* database, const char* fileName, bool hasAlpha, CString& reference,
                           Gdiplus::Bitmap* picture) override;
    bool StoreTextureImage(CQDBDatabase* database, Gdiplus::Bitmap* picture, const char* fileName,
                           bool hasAlpha, CString& reference) override;
    void SetSkipTextures(bool skip) { skipTextures_ = skip; }
    void SetMayCreateTexturesRoot(bool may) { mayCreateTexturesRoot_ = may; }

private:
    uint32_t messageId_ = 0;
    bool messageShown_ = false;
    bool skipTextures_ = false;
    bool mayCreateTexturesRoot_ = false;
};

// Texture files copied into a folder instead of a database (the database argument is not used).
// A name "<base>><relative>" keeps its relative part below the folder; a relative part that would
// leave the folder (an absolute, drive or network name, or ".." anywhere) is refused.
class CQDBMatImportHelperFile : public CQDBMatImportHelperBase {
public:
    CQDBMatImportHelperFile(const char* textureFolder, uint32_t folderNameId)
        : CQDBMatImportHelperBase(folderNameId), textureFolder_(textureFolder ? textureFolder : "") {}
    bool ImportTextureFile(CQDBDatabase* database, const char* fileName, bool hasAlpha, CString& reference,
                           Gdiplus::Bitmap* picture) override;
    // The reference is ">" and the relative part.
    bool StoreTextureImage(CQDBDatabase* database, Gdiplus::Bitmap* picture, const char* fileName,
                           bool hasAlpha, CString& reference) override;
    void ResetImportFolder() { folder_ = CQDBDatabase::DBObjID{}; }

private:
    std::string textureFolder_;
};

// Imports the three texture names of one material record at once; the copy keeps the references.
class CQDBSingleMatImportHelper : public CQDBMatImportHelper {
public:
    CQDBSingleMatImportHelper(CQDBDatabase* database, const MaterialRecord& material);
    ~CQDBSingleMatImportHelper() override;
    const MaterialRecord& GetMaterial() const { return material_; }

private:
    MaterialRecord material_{};
};

// Whether the bitmap has a pixel whose alpha is below 254.
bool HasTranslucentPixels(Gdiplus::Bitmap* bitmap);
bool TableExists(CDaoDatabase* database, const char* table);

} // namespace persistence
