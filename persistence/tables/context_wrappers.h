// The table contexts over a plain loader or saver: the database loader and saver serve the
// material table through them.
#pragma once

#include "persistence/container/loader.h"
#include "persistence/container/saver.h"

namespace persistence {

// Strings and materials go to the wrapped loader; it has no chunks, blobs, records or storage.
class CqpLoaderWrapper : public IqpLoader {
public:
    explicit CqpLoaderWrapper(CQORNLoaderInterface* loader) : m_pLoader(loader) {}

    bool GetString(uint32_t stringId, CString& text) override { return m_pLoader->GetString(stringId, text); }
    bool GetMaterial(uint16_t materialId, Material_** material) override {
        return m_pLoader->GetMaterial(materialId, material);
    }
    bool LoadReference(uint32_t stringId, CString& text, void** data, uint32_t* size) override {
        return m_pLoader->LoadReference(stringId, text, data, size);
    }
    void ReleaseReference(void* data, uint32_t size) override { m_pLoader->ReleaseReference(data, size); }

    // The wrapped loader's text of the id, valid until the next call; empty when it has none.
    const char* GetStringText(uint32_t stringId) override;

    bool GetChunkData(uint32_t, uint32_t&, void*&, uint32_t&) override { return false; }
    bool HasChunk(uint32_t) override { return false; }
    bool GetChunkEntry(QornChunkEntry&, uint32_t) override { return false; }
    bool GetBlob(uint32_t, const BYTE*&, uint32_t&) override { return false; }
    void* GetSharedObject(uint32_t) override { return nullptr; }
    const qppSnap* GetSnapRecord(uint16_t) override { return nullptr; }
    const qornvis::qppPartList* GetPartListRecord(uint16_t) override { return nullptr; }
    const qppLine* GetLineRecord(uint16_t) override { return nullptr; }
    const qppFill* GetFillRecord(uint16_t) override { return nullptr; }
    const qppHatch* GetHatchRecord(uint16_t) override { return nullptr; }
    const qppFont* GetFontRecord(uint16_t) override { return nullptr; }
    bool GetLineNFill(uint16_t, qppLineNFill&) override { return false; }
    const qppLineNFill* GetLineNFillRecord(uint16_t) override { return nullptr; }
    const qppPoly* GetPolyRecord(uint16_t) override { return nullptr; }
    bool GetMaterialWrapper(uint16_t, qornvis::qvhMaterialWrapper&) override { return false; }
    const qvhcMatRef* GetMaterialRecord(uint16_t) override { return nullptr; }
    const qornvis::qvhTextureWrapper* GetTextureRecord(uint16_t) override { return nullptr; }
    const qornvis::ModelLoadRefEx* GetModelLoadRefExRecord(uint16_t) override { return nullptr; }
    const qornvis::ModelLoadRef* GetModelLoadRefRecord(uint16_t) override { return nullptr; }
    bool SetSharedObject(uint32_t, void*) override { return false; }
    bool LoadAll(bool) override { return false; }
    bool IsLoaded() override { return false; }
    IqpStorage* GetStorage() override { return nullptr; }
    const char* GetName() override { return nullptr; }
    void AddHandler(IqpLoaderHandler*) override {}
    void NotifyHandlers(uint32_t) override {}

private:
    CQORNLoaderInterface* m_pLoader;
    CString m_text;
};

// Strings and materials go to the wrapped saver; Finish is the wrapped saver's own business.
class CqpSaverWrapper : public IqpSaver {
public:
    explicit CqpSaverWrapper(CQORNSaverInterface* saver) : m_pSaver(saver) {}

    uint32_t GetStringID(const char* text) override { return m_pSaver->GetStringID(text); }
    uint16_t AddMaterial(Material_* material) override { return m_pSaver->AddMaterial(material); }
    bool Finish() override { return true; }
    uint32_t AddStringText(const char* text) override { return m_pSaver->GetStringID(text); }
    uint16_t AddMaterialWrapper(const qornvis::qvhMaterialWrapper& material) override;

private:
    CQORNSaverInterface* m_pSaver;
};

} // namespace persistence
