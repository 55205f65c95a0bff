// The reader of "QORN" chunk containers with the tables of what their objects refer to: strings,
// blobs, materials, textures and model load references, each loaded from its chunk.
#pragma once

#include "persistence/container/loader.h"
#include "persistence/tables/blob_table.h"
#include "persistence/tables/material_table.h"
#include "persistence/tables/model_refs.h"
#include "persistence/tables/style_tables.h"
#include "persistence/tables/texture_table.h"

#include <cstdlib>
#include <memory>

namespace persistence {

// Chunk ids of the tables.
constexpr uint32_t kMaterialChunk = 16;
constexpr uint32_t kTextureChunk = 17;
constexpr uint32_t kBlobChunk = 19;
constexpr uint32_t kModelLoadRefExChunk = 20;
constexpr uint32_t kModelLoadRefChunk = 21;

class CqpLoader : public CqpLoaderDirectory {
public:
    CqpLoader(IqpStorage* storage, IqpFormatCallback* callback, uint32_t context, const char* name);

    bool GetMaterial(uint16_t materialId, Material_** material) override;
    bool GetChunkData(uint32_t chunkId, uint32_t& kind, void*& data, uint32_t& size) override;
    const char* GetStringText(uint32_t stringId) override;
    StoredText GetStoredText(uint32_t stringId) override;
    bool GetBlob(uint32_t blobId, const BYTE*& data, uint32_t& size) override;
    void* GetSharedObject(uint32_t index) override;
    const qppSnap* GetSnapRecord(uint16_t id) override { return &m_snaps.GetObject(id); }
    const qornvis::qppPartList* GetPartListRecord(uint16_t id) override { return &m_partLists.GetObject(id); }
    const qppLine* GetLineRecord(uint16_t id) override { return &m_lines.GetObject(id); }
    const qppFill* GetFillRecord(uint16_t id) override { return &m_fills.GetObject(id); }
    const qppHatch* GetHatchRecord(uint16_t id) override { return &m_hatches.GetObject(id); }
    const qppFont* GetFontRecord(uint16_t id) override { return &m_fonts.GetObject(id); }
    bool GetLineNFill(uint16_t id, qppLineNFill& style) override {
        if (id >= m_lineNFills.GetCount()) return false;
        style = m_lineNFills.GetObject(id);
        return true;
    }
    const qppLineNFill* GetLineNFillRecord(uint16_t id) override { return &m_lineNFills.GetObject(id); }
    const qppPoly* GetPolyRecord(uint16_t id) override { return &m_polys.GetObject(id); }
    bool GetMaterialWrapper(uint16_t materialId, qornvis::qvhMaterialWrapper& material) override;
    const qvhcMatRef* GetMaterialRecord(uint16_t materialId) override {
        return &m_materials.GetEntry(materialId);
    }
    const qornvis::qvhTextureWrapper* GetTextureRecord(uint16_t id) override {
        return &m_textures.GetObject(id);
    }
    const qornvis::ModelLoadRefEx* GetModelLoadRefExRecord(uint16_t id) override {
        return &m_modelRefsEx.GetObject(id);
    }
    const qornvis::ModelLoadRef* GetModelLoadRefRecord(uint16_t id) override {
        return &m_modelRefs.GetObject(id);
    }
    bool SetSharedObject(uint32_t index, void* object) override;
    // Header, directory, strings and blobs; unless skipTables, then every other table.
    bool LoadAll(bool skipTables) override;
    const char* GetName() override { return m_strName; }

    virtual bool CheckHeader();
    // The 28 header bytes; true only when all were read.
    virtual bool ReadHeader(BYTE (&header)[28]);
    // The strings of chunk 1. A string count or sub-header running past the chunk is damage:
    // the chunk then counts as absent and no string is kept.
    virtual bool ReadStringChunk();
    bool Load() { return LoadAll(false); }

    const CBlobID& Blobs() const { return m_blobs; }
    const CQVHCMaterialID& Materials() const { return m_materials; }
    const CQVHCTextureID& Textures() const { return m_textures; }
    const CModelLoadRefExID& ModelLoadRefsEx() const { return m_modelRefsEx; }
    const CModelLoadRefID& ModelLoadRefs() const { return m_modelRefs; }
    const CqppSnapID& Snaps() const { return m_snaps; }
    const CqppPartListID& PartLists() const { return m_partLists; }
    const CqppLineID& Lines() const { return m_lines; }
    const CqppFillID& Fills() const { return m_fills; }
    const CqppHatchID& Hatches() const { return m_hatches; }
    const CqppFontID& Fonts() const { return m_fonts; }
    const CqppLineNFillID& LineNFills() const { return m_lineNFills; }
    const CqppPolyID& Polys() const { return m_polys; }

private:
    IqpFormatCallback* m_pCallback;
    uint32_t m_context;
    // The data of chunk 1, whose texts each end in their NUL (shared with the texts tables keep),
    // and where each string begins.
    std::unique_ptr<TextBlock, TextBlock::Releaser> m_stringChunk;
    std::vector<uint32_t> m_stringOffsets;
    std::vector<void*> m_sharedObjects;
    CString m_strName;
    // The style tables, each built after the tables it links to.
    CqppSnapID m_snaps;
    CqppPartListID m_partLists;
    CqppLineID m_lines;
    CqppFillID m_fills;
    CqppHatchID m_hatches{&m_lines};
    CqppFontID m_fonts;
    CqppLineNFillID m_lineNFills{&m_lines, &m_fills, &m_hatches};
    CQVHCMaterialID m_materials;
    CQVHCTextureID m_textures;
    CBlobID m_blobs;
    CModelLoadRefExID m_modelRefsEx;
    CModelLoadRefID m_modelRefs;
    CqppPolyID m_polys{&m_lineNFills};
};

} // namespace persistence
