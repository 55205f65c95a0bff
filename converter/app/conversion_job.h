// One opened model of the converter: the objects as loaded, a copy the saves write and the
// material file describes, and a copy the viewer control shows; plus the replacement lists that
// survive a reopening and the material file beside the source.
#pragma once

#include "api/sessions/p3d_params.h"
#include "api/wrappers/loaded_objects.h"
#include "engine/render/light_buffer_options.h"
#include "engine/scene/light.h"

#include <memory>
#include <string>
#include <vector>

// A texture or material replacement of the material database's export; kept as names here.
struct ReplacementEntry {
    std::string original;
    std::string replacement;
};
using ReplacementList = std::vector<ReplacementEntry>;

class Cwq5ConversionJobBase {
public:
    virtual ~Cwq5ConversionJobBase() = default;
};

class Cwq5ConversionJob : public Cwq5ConversionJobBase {
public:
    // Loads the file; params (may be null) are the load options of the open dialog. The light
    // buffer options come from the profile file when one is named, else the engine's defaults.
    Cwq5ConversionJob(const std::string& path, const P3DParams* params, const std::string& profileFile = {});
    ~Cwq5ConversionJob() override;
    Cwq5ConversionJob(const Cwq5ConversionJob&) = delete;
    Cwq5ConversionJob& operator=(const Cwq5ConversionJob&) = delete;

    bool IsLoaded() const { return loaded_ && loaded_->HasObjects(); }
    qornvis::CQVLoadedObjects& GetLoadedList() { return *loaded_; }
    qornvis::CQVLoadedObjects& GetWrittenList() { return *written_; }
    qornvis::CQVLoadedObjects& GetDisplayedList() { return *displayed_; }
    void GetReplacementLists(ReplacementList** textures, ReplacementList** materials);

    // Rebuilds the written and the displayed list from the loaded one.
    void RefreshCopies();

    std::string GetMaterialFilePath() const;
    // False for a source read as an own object file; otherwise whether the material file exists.
    bool HasMaterialFile() const;
    // Applies the material file to the loaded objects, then rebuilds the copies; nothing when the
    // file cannot be read.
    void LoadMaterialFile();
    // Writes the material file for the written objects with the replacer the write parameters
    // carry; false (and nothing written) when the materials cannot be encoded.
    bool SaveMaterialFile(const P3DParams& params);

    // The light sets of an object file source (importers give none); null when there are none.
    const std::vector<LightList>* HasLightSets() const { return lightSets_.empty() ? nullptr : &lightSets_; }
    // The engine light (no reference added) and the type word of a light slot record; false for
    // an index beyond the records.
    bool GetLight(size_t index, Light_** light, uint32_t* typeWord);
    // The written object's light of the same slot record (no reference added); false for an index
    // beyond the records or a slot whose written object has no light.
    bool GetWrittenLight(size_t index, Light_** light);
    // False for an index beyond the records; else the word is stored and the filter made again.
    bool SetLightType(size_t index, uint32_t typeWord);
    // The lights whose type word shares a bit with the mask (no references added). The slot
    // records are made on first use: every light slot of every displayed object's model, with a
    // light placed at the slot for the displayed and the written object where they have none.
    const std::vector<Light_*>& GetLights(uint32_t mask);
    // One type word per light slot record, filled by the light commands.
    std::vector<uint32_t>& LightTypes() { return lightTypes_; }

    float GetSharpEdgeAngle() const { return sharpEdgeAngle_; }
    bool SmoothsOnLoad() const { return smoothOnLoad_; }

    // Material files beyond this size are not read.
    static constexpr size_t kMaxMaterialFileSize = 256u << 20;

private:
    LightBufOptions lightOptions_{};
    uint32_t lightOptionFlags_ = 0;
    float lightDefault_ = 0.8f;
    float scale_[3] = {1.0f, 1.0f, 1.0f};
    float sharpEdgeAngle_ = 0;
    bool smoothOnLoad_ = false;
    std::unique_ptr<qornvis::CQVLoadedObjects> loaded_;
    std::unique_ptr<qornvis::CQVLoadedObjects> written_;
    std::unique_ptr<qornvis::CQVLoadedObjects> displayed_;
    ReplacementList textureReplacements_;
    ReplacementList materialReplacements_;

    struct LightSlot {
        qornvis::qvhLightWrapper light; // the displayed object's
        UINT slot = 0;
        size_t object = 0;
        uint32_t typeWord = 0;
    };
    void BuildLightSlots();
    std::vector<LightList> lightSets_;
    std::vector<LightSlot> lightSlots_;
    bool lightSlotsBuilt_ = false;
    std::vector<uint32_t> lightTypes_;
    uint32_t lightFilter_ = 0;
    bool filterValid_ = false;
    std::vector<Light_*> filteredLights_;
};
