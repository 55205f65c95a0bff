// The material table: engine materials stored as material blobs, told apart by engine object, so
// one material stored many times gets one identifier. Chunk 16 of a container, chunk 2 of a
// database object.
#pragma once

#include "api/wrappers/material_transfer.h"
#include "persistence/tables/blob_table.h"

#include <optional>

class CQORNLoaderInterface;
class CQORNSaverInterface;

namespace persistence {

// The material's blob is made on first need (GetChunkSize) and freed once written.
struct qvhcMatRef {
    qvhcMatRef() = default;
    explicit qvhcMatRef(const qornvis::qvhMaterialWrapper& held) : material(held) {}
    qvhcMatRef(qvhcMatRef&& other) noexcept;
    qvhcMatRef& operator=(qvhcMatRef&& other) noexcept;
    qvhcMatRef(const qvhcMatRef&) = delete;
    qvhcMatRef& operator=(const qvhcMatRef&) = delete;
    ~qvhcMatRef();
    void FreeBlob() const;

    qornvis::qvhMaterialWrapper material = qornvis::qvhMaterialWrapper::Empty();
    mutable BYTE* blob = nullptr;
    mutable uint32_t blobSize = 0;
};

// The engine material a wrapper holds: the table's key.
using qvhcMatKey = const Material_*;

class CQVHCMaterialID
    : public qornvis::IQVMaterialCache,
      public CObjToIDWithBlobsBase<unsigned short, qornvis::qvhMaterialWrapper, qvhcMatKey, qvhcMatRef> {
public:
    // Appends a copy of the wrapper (one more engine reference); 0 when the table is full.
    unsigned short Add(qornvis::qvhMaterialWrapper& material) override;
    // The identifier of the engine material, added when new.
    unsigned short GetID(const qornvis::qvhMaterialWrapper& material);

    // The first entry whose material equals the record, with one more reference in out.
    bool Find(const MaterialRecord& record, qornvis::qvhMaterialWrapper& out) override;

    // Chunk 2 of a database object, read and written through the database loader and saver.
    bool LoadFromDBChunk(CQORNLoaderInterface* loader, const BYTE* data, uint32_t size);
    bool SaveToDBChunk(CQORNSaverInterface* saver, BYTE* buffer, uint32_t size);

protected:
    uint32_t GetBlobSize(const qvhcMatRef& entry) const override;
    void ReleaseBlob(qvhcMatRef& entry) override { entry.FreeBlob(); }
    void CopyBlob(IqpSaver* saver, const qvhcMatRef& entry, BYTE* out, uint32_t size) override;
    qornvis::qvhMaterialWrapper& CreateFromBlob(qornvis::qvhMaterialWrapper& object, IqpLoader* loader,
                                                const BYTE* blob, uint32_t size) override;
    // A grey material (0.7, 0.7, 0.7, 1.0) of this table, made on first need and released with
    // the table: a process-wide one would outlive the engine that made it.
    const qvhcMatRef& GetDefaultReference() const override;
    qornvis::qvhMaterialWrapper EmptyObject() const override { return qornvis::qvhMaterialWrapper::Empty(); }

private:
    mutable std::optional<qvhcMatRef> m_default;
};

} // namespace persistence
