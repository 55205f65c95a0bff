#include "converter/app/conversion_job.h"

#include "converter/app/material_file.h"
#include "converter/drivers/object_file_format.h"
#include "persistence/sessions/dll_handles.h"
#include "platform/win32/files.h"

Cwq5ConversionJob::Cwq5ConversionJob(const std::string& path, const P3DParams* params) {
    InitLightBufOptions(&lightOptions_);
    if (params) {
        sharpEdgeAngle_ = params->SharpEdgeThreshold;
        smoothOnLoad_ = (params->valid & kP3DValidSharpEdge) && params->SharpEdgeOpt == 1;
    }
    qornvis::LoadedObjectsOptions options;
    options.acceptedFormats = kObjectFileFormats;
    // The sharp-edge option is the encoder's when it writes; the display rebuilds its own copy.
    loaded_ = std::make_unique<qornvis::CQVLoadedObjects>(path.c_str(), options);
    RefreshCopies();
}

void Cwq5ConversionJob::GetReplacementLists(ReplacementList** textures, ReplacementList** materials) {
    if (textures) *textures = &textureReplacements_;
    if (materials) *materials = &materialReplacements_;
}

void Cwq5ConversionJob::RefreshCopies() {
    written_ = std::make_unique<qornvis::CQVLoadedObjects>(*loaded_);
    qornvis::MakeAllUnique(written_->Objects());
    displayed_ = std::make_unique<qornvis::CQVLoadedObjects>(*loaded_);
    if (smoothOnLoad_)
        qornvis::ShareModelsAndRecomputeNormals(displayed_->Objects(), sharpEdgeAngle_);
    else
        qornvis::MakeAllUnique(displayed_->Objects());
}

std::string Cwq5ConversionJob::GetMaterialFilePath() const {
    return written_->GetFileName() + ".matfile";
}

bool Cwq5ConversionJob::HasMaterialFile() const {
    if (loaded_->IsLoadedThroughP3D()) return false;
    return GetFileAttributesA(GetMaterialFilePath().c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Cwq5ConversionJob::LoadMaterialFile() {
    const std::vector<BYTE> bytes = ReadWholeFile(GetMaterialFilePath(), kMaxMaterialFileSize);
    if (bytes.empty()) return;
    ApplyMaterialFile(bytes.data(), bytes.size(), loaded_->Objects());
    RefreshCopies();
}

bool Cwq5ConversionJob::SaveMaterialFile(const P3DParams& params) {
    std::vector<BYTE> bytes;
    IP3DMatBlobReplaceName* replacer = params.replacerSlot ? *params.replacerSlot : nullptr;
    if (!BuildMaterialFile(written_->Objects(), replacer, &bytes)) return false;
    return WriteFileReplacing(GetMaterialFilePath().c_str(), bytes.data(), static_cast<DWORD>(bytes.size()));
}
