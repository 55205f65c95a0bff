// One opened model of the converter: the objects as loaded, a copy the saves write and the
// material file describes, and a copy the viewer control shows; plus the replacement lists that
// survive a reopening and the material file beside the source.
#pragma once

#include "engine/render/light_buffer_options.h"
#include "engine/wrappers/loaded_objects.h"
#include "persistence/sessions/p3d_params.h"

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
    // Loads the file; params (may be null) are the load options of the open dialog.
    Cwq5ConversionJob(const std::string& path, const P3DParams* params);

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
};
