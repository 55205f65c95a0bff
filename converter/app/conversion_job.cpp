/*
 * Loads one model file into a master list and derives two copies from it, one for saving and one
 * for display. RefreshCopies is the hub: the constructor and LoadMaterialFile change the master
 * list and then call it, which discards whatever was done to the copies. Light slot records are
 * built on first use from the displayed copy, with missing lights added to both copies, and are
 * dropped at each refresh. Light pointers handed out are borrowed, so callers should fetch them
 * again after a refresh.
 */
#include "converter/app/conversion_job.h"

#include "api/sessions/dll_handles.h"
#include "converter/app/light_dialog.h"
#include "converter/app/material_file.h"
#include "converter/drivers/object_file_format.h"
#include "engine/render/model_entries.h"
#include "engine/scene/model_api.h"
#include "platform/win32/files.h"

Cwq5ConversionJob::Cwq5ConversionJob(const std::string& path, const P3DParams* params,
                                     const std::string& profileFile) {
    // Defaults go in first, so the structure is filled even when no profile is named.
    InitLightBufOptions(&lightOptions_);
    if (!profileFile.empty())
        ReadLightBufOptions(SettingsProfile(profileFile), &lightOptions_, &lightOptionFlags_);
    if (params) {
        sharpEdgeAngle_ = params->SharpEdgeThreshold;
        // Both conditions are needed: option 1 with its valid bit clear does not smooth.
        smoothOnLoad_ = (params->valid & kP3DValidSharpEdge) && params->SharpEdgeOpt == 1;
    }
    qornvis::LoadedObjectsOptions options;
    options.acceptedFormats = kObjectFileFormats;
    options.lightSets = &lightSets_;
    options.lightAmbient = &lightDefault_;
    // An object file's own light buffer options and word take the place of the profile's.
    int32_t word = 0;
    options.lightOptions = &lightOptions_;
    options.lightOptionWord = &word;
    // The sharp-edge option is the encoder's when it writes; the display rebuilds its own copy.
    loaded_ = std::make_unique<qornvis::CQVLoadedObjects>(path.c_str(), options);
    lightOptionFlags_ = static_cast<uint32_t>(word);
    // A single model is shown and written where its own base puts it, not where the file placed it.
    auto& objects = loaded_->Objects();
    qornvis::qvhModelWrapper model;
    // Limited to a lone object, so several objects keep their places relative to each other. It
    // runs before RefreshCopies so that both copies inherit the new placement.
    if (objects.size() == 1 && objects[0].GetModel(model) && model.Get())
        ObjectSetWorldFromBase(objects[0].Get(), nullptr);
    RefreshCopies();
}

Cwq5ConversionJob::~Cwq5ConversionJob() {
    // The light sets filled by the loader hold bare pointers that this job has to release; the
    // three object lists free themselves.
    for (LightList& set : lightSets_)
        for (Light_*& light : set)
            QVReleaseLight(&light);
}

// Either argument may be null. The pointers lead to members, which RefreshCopies leaves alone, and
// are valid as long as the job.
void Cwq5ConversionJob::GetReplacementLists(ReplacementList** textures, ReplacementList** materials) {
    if (textures) *textures = &textureReplacements_;
    if (materials) *materials = &materialReplacements_;
}

void Cwq5ConversionJob::RefreshCopies() {
    // The slot records hold lights of the copies that go now.
    lightSlots_.clear();
    lightSlotsBuilt_ = false;
    filterValid_ = false;
    written_ = std::make_unique<qornvis::CQVLoadedObjects>(*loaded_);
    qornvis::MakeAllUnique(written_->Objects());
    displayed_ = std::make_unique<qornvis::CQVLoadedObjects>(*loaded_);
    // Only the displayed copy gets recomputed normals; the written copy keeps those of the loaded
    // objects.
    if (smoothOnLoad_)
        qornvis::ShareModelsAndRecomputeNormals(displayed_->Objects(), sharpEdgeAngle_);
    else
        qornvis::MakeAllUnique(displayed_->Objects());
}

std::string Cwq5ConversionJob::GetMaterialFilePath() const {
    // The suffix follows the whole name, extension included: "car.abc" gives "car.abc.matfile".
    return written_->GetFileName() + ".matfile";
}

bool Cwq5ConversionJob::HasMaterialFile() const {
    if (loaded_->IsLoadedThroughP3D()) return false;
    return GetFileAttributesA(GetMaterialFilePath().c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Cwq5ConversionJob::LoadMaterialFile() {
    const std::vector<BYTE> bytes = ReadWholeFile(GetMaterialFilePath(), kMaxMaterialFileSize);
    // Leaves the copies, and any edits in them, untouched when there is nothing to apply.
    if (bytes.empty()) return;
    // Applied to the loaded list because changes to the copies would be lost in the refresh that
    // follows.
    ApplyMaterialFile(bytes.data(), bytes.size(), loaded_->Objects());
    RefreshCopies();
}

bool Cwq5ConversionJob::SaveMaterialFile(const P3DParams& params) {
    std::vector<BYTE> bytes;
    // The slot is a pointer to a pointer: a null slot means no replacer, and the slot's own
    // content may be null too.
    IP3DMatBlobReplaceName* replacer = params.replacerSlot ? *params.replacerSlot : nullptr;
    // The bytes are built completely in memory first, so a failed encoding leaves an existing file
    // as it is.
    if (!BuildMaterialFile(written_->Objects(), replacer, &bytes)) return false;
    return WriteFileReplacing(GetMaterialFilePath().c_str(), bytes.data(), static_cast<DWORD>(bytes.size()));
}

namespace {

// A new light at the slot's point, carried by the object's placement.
qornvis::qvhLightWrapper PlacedLight(const LightDesc& desc, const ModelPoint& point, Object_* object) {
    Light_* made = nullptr;
    // An empty wrapper tells the caller that no light could be made.
    if (FAILED(CreateLight(&desc, &made)) || !made) return {};
    D3DXMATRIX world, placed;
    D3DXMatrixIdentity(&world);
    ObjectGetRawTransform(object, &world);
    D3DXMatrixTranslation(&placed, point.position[0], point.position[1], point.position[2]);
    // The slot's offset is applied first, then the object's placement. A slot at (1, 0, 0) in an
    // object moved by (0, 5, 0) puts the light at (1, 5, 0).
    D3DXMatrixMultiply(&placed, &placed, &world);
    SetLightTransform(made, &placed);
    qornvis::qvhLightWrapper light;
    light.Attach(made, false);
    return light;
}

} // namespace

// Numbers the slots of all models in one run: with two objects of 2 and 3 slots, record 3 is slot
// 1 of the second object.
void Cwq5ConversionJob::BuildLightSlots() {
    lightSlotsBuilt_ = true;
    lightSlots_.clear();
    auto& displayed = displayed_->Objects();
    auto& written = written_->Objects();
    // The stored type words are used only if their count fits the lights; otherwise each record
    // starts with 2.
    const bool typed = lightTypes_.size() == static_cast<size_t>(qornvis::TotalLightCount(displayed));
    const LightDesc defaults = Light_().desc;
    for (size_t i = 0; i < displayed.size(); ++i) {
        qornvis::qvhModelWrapper model;
        if (!displayed[i].GetModel(model)) continue;
        UINT count = 0;
        ModelPoint* points = nullptr;
        if (FAILED(ModelGetLights(model.Get(), &count, &points))) continue;
        for (UINT slot = 0; slot < count; ++slot) {
            LightSlot record;
            record.slot = slot;
            record.object = i;
            displayed[i].GetLight(slot, record.light);
            if (!record.light.Get() && points) {
                record.light = PlacedLight(defaults, points[slot], displayed[i].Get());
                displayed[i].SetLight(slot, record.light);
                // The written object gets a light of its own, placed by its own transform. The
                // lists are matched by index, hence the bounds check.
                if (i < written.size())
                    written[i].SetLight(slot, PlacedLight(defaults, points[slot], written[i].Get()));
            }
            // The size before the push is the index of the record being made.
            record.typeWord = typed ? lightTypes_[lightSlots_.size()] : 2;
            lightSlots_.push_back(record);
        }
        // The point array belongs to this function once ModelGetLights has succeeded.
        delete[] points;
    }
}

bool Cwq5ConversionJob::GetLight(size_t index, Light_** light, uint32_t* typeWord) {
    if (!lightSlotsBuilt_) BuildLightSlots();
    if (index >= lightSlots_.size()) return false;
    if (light) *light = lightSlots_[index].light.Get();
    if (typeWord) *typeWord = lightSlots_[index].typeWord;
    return true;
}

bool Cwq5ConversionJob::GetWrittenLight(size_t index, Light_** light) {
    if (!lightSlotsBuilt_) BuildLightSlots();
    if (!light || index >= lightSlots_.size()) return false;
    *light = nullptr;
    auto& written = written_->Objects();
    const LightSlot& record = lightSlots_[index];
    if (record.object >= written.size()) return false;
    qornvis::qvhLightWrapper held;
    written[record.object].GetLight(record.slot, held);
    *light = held.Get(); // the object keeps its own reference
    return *light != nullptr;
}

// Changes the record only, not lightTypes_, so the word lasts until the next refresh.
bool Cwq5ConversionJob::SetLightType(size_t index, uint32_t typeWord) {
    if (!lightSlotsBuilt_) BuildLightSlots();
    if (index >= lightSlots_.size()) return false;
    lightSlots_[index].typeWord = typeWord;
    filterValid_ = false;
    return true;
}

const std::vector<Light_*>& Cwq5ConversionJob::GetLights(uint32_t mask) {
    if (!lightSlotsBuilt_) BuildLightSlots();
    // An empty result is worked out again on each call. With words 2, 1 and 3, mask 2 picks the
    // first and third lights. The returned reference is to a member that a call with another mask
    // overwrites.
    if (!filterValid_ || mask != lightFilter_ || filteredLights_.empty()) {
        filteredLights_.clear();
        for (const LightSlot& record : lightSlots_)
            if ((record.typeWord & mask) && record.light.Get()) filteredLights_.push_back(record.light.Get());
        lightFilter_ = mask;
        filterValid_ = true;
    }
    return filteredLights_;
}
