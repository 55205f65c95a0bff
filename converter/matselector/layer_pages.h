// The material selector's pages of the four texture layers (texture, bump map, reflection map,
// object texture): a file page each (file or database reference, layer options, address modes,
// border colour and the embedded transform page) and an effects page each (the layer's texture
// effect and its parameters). Every page is constructed with (page data, parent) and created with
// Create(template id, owner), or with its CreatePage helper that does both.
#pragma once

#include "converter/matselector/layer_rules.h"
#include "converter/matselector/material_page_data.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/resources/resource_ids.h"

#include <cstdint>

class CQFUFloatEdit;
class CQFFloatEdit;

// What the file and effects pages of one layer share: the layer, its page-data fields and the
// recomputation of the layer-on flag after an edit.
class CQMLayerPageBase : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQMLayerPageBase)

public:
    CQMLayerPageBase(UINT templateId, MaterialPageData* data, matselector::LayerKind kind, CWnd* parent);

    matselector::LayerKind Kind() const { return kind_; }
    TextureLayer& Layer();
    // The page data's effect-on switch of the layer.
    bool& EffectOn();
    // The record's layer-on flag from the layer's values, and the record's effect switch from the
    // page data's.
    void RecomputeLayerOn();
    // Tells the dialog: pages shown or hidden, preview redrawn.
    void RefreshDialog();

protected:
    MaterialPageData* data_;
    matselector::LayerKind kind_;
};

// The file page of a layer (templates 19006, 19007, 19008, 19246).
class CQMLayerFilePage : public CQMLayerPageBase {
    DECLARE_DYNAMIC(CQMLayerFilePage)

public:
    static constexpr UINT kEffectOn = 19095;
    static constexpr UINT kEffectHint = 19041;
    static constexpr UINT kReference = 19140;
    static constexpr UINT kDisplayedName = 19045;
    static constexpr UINT kBrowse = 19100;
    static constexpr UINT kLayerOption = 19033;
    static constexpr UINT kAddressU = 19037;
    static constexpr UINT kAddressV = 19039;
    static constexpr UINT kBorderLabel = 19139;
    static constexpr UINT kBorderColour = 19138;
    static constexpr UINT kTransformPlace = 19070;
    static constexpr UINT kNotLoadableMessage = 19186;

    CQMLayerFilePage(UINT templateId, MaterialPageData* data, matselector::LayerKind kind, CWnd* parent);
    ~CQMLayerFilePage() override;

    // The embedded transform page (null until created, or when none could be made).
    CQFDialogImpl* TransformPage() const { return transform_; }
    // The page data's file of the layer (what the last edit accepted).
    CString& LayerFile();
    const CString& ReferenceText() const { return reference_; }
    const CString& DisplayedText() const { return displayed_; }

    // The browse command: a database item (or object) chosen, tried and put into the fields.
    void Browse();
    // The browse's choice (a reference and a database item's name): message 19186 and nothing
    // changed when it does not load, else both fields set and the page updated. False then.
    bool TakeChosen(const CString& chosen, const CString& shown);
    // Whether a file loads as this layer's kind (a texture, or a model for the object texture).
    bool FileLoads(const std::string& file) const;

    void UpdateDisplay(WPARAM sender, LPARAM) override;
    BOOL OnInitDialog() override;
    // A load also sets what follows from the values: the border colour's controls.
    bool UpdateControls(bool save, bool quiet) override;

protected:
    void CreateControls() override;
    // The page's own controls beside the common ones.
    virtual void AddPageControls() {}
    // The page's own rules after the common update; sender is the control's id (0 for none).
    virtual void ApplyPageRules(UINT) {}
    virtual void OnPageInitialised() {}
    void EnableBorderControls();
    // The record's file name of the layer.
    char*& RecordFile();
    // The page data's display name of the layer (none for the object texture).
    CString* DisplayName();
    UINT SenderId(WPARAM sender) const;
    DECLARE_MESSAGE_MAP()

    CString reference_;
    CString displayed_;
    CQFDialogImpl* transform_ = nullptr;
};

class CQMTexture : public CQMLayerFilePage {
    DECLARE_DYNAMIC(CQMTexture)

public:
    static constexpr UINT kTemplateId = IDD_MATSEL_TEXTURE;
    static constexpr UINT kColourWithTexture = 19097;
    static constexpr UINT kMaskTexture = 19032;
    static constexpr UINT kMaskOpacityQuestion = 19223;

    CQMTexture(MaterialPageData* data, CWnd* parent);
    static CQMTexture* CreatePage(MaterialPageData* data, CWnd* owner);

protected:
    void AddPageControls() override;
    void ApplyPageRules(UINT sender) override;
    void UpdateDisplay(WPARAM sender, LPARAM lParam) override;

private:
    BYTE maskBefore_ = 0;
};

class CQMBumpmap : public CQMLayerFilePage {
    DECLARE_DYNAMIC(CQMBumpmap)

public:
    static constexpr UINT kTemplateId = IDD_MATSEL_BUMPMAP;
    static constexpr UINT kFromTexture = 19061;
    static constexpr UINT kAlternativeOption = 19207;
    static constexpr UINT kStrength = 19081;
    static constexpr UINT kStrengthLabel = 19080;
    static constexpr UINT kModeLabel = 19082;
    static constexpr UINT kAlternativeLabel = 19220;

    CQMBumpmap(MaterialPageData* data, CWnd* parent);
    static CQMBumpmap* CreatePage(MaterialPageData* data, CWnd* owner);

    // The mode the page shows (true: alternative).
    bool ShowsAlternativeMode() const { return shownAlternative_; }

protected:
    void AddPageControls() override;
    void ApplyPageRules(UINT sender) override;
    void OnPageInitialised() override;
    void ShowMode(bool alternative);

private:
    CQFUFloatEdit* strength_ = nullptr;
    CString keptLabel_;
    bool shownAlternative_ = false;
};

class CQMReflectionmap : public CQMLayerFilePage {
    DECLARE_DYNAMIC(CQMReflectionmap)

public:
    static constexpr UINT kTemplateId = IDD_MATSEL_REFLECTIONMAP;
    static constexpr UINT kOption = 19036;
    static constexpr UINT kAlternativeOption = 19208;
    static constexpr UINT kStrength = 19078;
    static constexpr UINT kStrengthLabel = 19076;

    CQMReflectionmap(MaterialPageData* data, CWnd* parent);
    static CQMReflectionmap* CreatePage(MaterialPageData* data, CWnd* owner);

protected:
    void AddPageControls() override;
    void ApplyPageRules(UINT sender) override;
    void OnPageInitialised() override;
    void ShowMode(bool alternative);

private:
    bool shownAlternative_ = false;
    bool modeShown_ = false;
};

class CQMObjTexture : public CQMLayerFilePage {
    DECLARE_DYNAMIC(CQMObjTexture)

public:
    static constexpr UINT kTemplateId = IDD_MATSEL_OBJTEXTURE;
    static constexpr UINT kTransformFirst = 19247;
    static constexpr UINT kHeightOption = 19249;
    static constexpr UINT kHeight = 19250;

    CQMObjTexture(MaterialPageData* data, CWnd* parent);
    static CQMObjTexture* CreatePage(MaterialPageData* data, CWnd* owner);

    // The height of the tiling pieces: the record has no field for it, so it lives with the page.
    float TilingHeight() const { return tilingHeight_; }

protected:
    void AddPageControls() override;

private:
    float tilingHeight_ = 0;
};

// The effects page of a layer (template 19009).
class CQMLayerEffectsPage : public CQMLayerPageBase {
    DECLARE_DYNAMIC(CQMLayerEffectsPage)

public:
    static constexpr UINT kTemplateId = IDD_MATSEL_EFFECTS;
    static constexpr UINT kEffectType = 19101;
    static constexpr UINT kFloatParams[3] = {19106, 19109, 19111};
    static constexpr UINT kFourthFloat = 19127;
    static constexpr UINT kBoolParams[3] = {19113, 19115, 19117};
    static constexpr UINT kFifthBool = 19051;
    static constexpr UINT kFloatLabels[3] = {19119, 19121, 19123};
    static constexpr UINT kRangeLabels[3] = {19125, 19129, 19131};

    CQMLayerEffectsPage(MaterialPageData* data, matselector::LayerKind kind, CWnd* parent);

    // The controls of an effect type: parameters it has enabled with their ranges, values outside
    // them set to their defaults, the labels of its row.
    void UpdateEffectControls(int32_t type);

    void UpdateDisplay(WPARAM sender, LPARAM) override;
    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    int32_t& ShownType();

    CQFFloatEdit* params_[3] = {};
};

class CQMTextureEffects : public CQMLayerEffectsPage {
    DECLARE_DYNAMIC(CQMTextureEffects)

public:
    CQMTextureEffects(MaterialPageData* data, CWnd* parent)
        : CQMLayerEffectsPage(data, matselector::LayerKind::kTexture, parent) {}
    static CQMTextureEffects* CreatePage(MaterialPageData* data, CWnd* owner);
};

class CQMBumpmapEffects : public CQMLayerEffectsPage {
    DECLARE_DYNAMIC(CQMBumpmapEffects)

public:
    CQMBumpmapEffects(MaterialPageData* data, CWnd* parent)
        : CQMLayerEffectsPage(data, matselector::LayerKind::kBumpMap, parent) {}
    static CQMBumpmapEffects* CreatePage(MaterialPageData* data, CWnd* owner);
};

class CQMReflectionmapEffects : public CQMLayerEffectsPage {
    DECLARE_DYNAMIC(CQMReflectionmapEffects)

public:
    CQMReflectionmapEffects(MaterialPageData* data, CWnd* parent)
        : CQMLayerEffectsPage(data, matselector::LayerKind::kReflectionMap, parent) {}
    static CQMReflectionmapEffects* CreatePage(MaterialPageData* data, CWnd* owner);
};

class CQMObjTextureEffects : public CQMLayerEffectsPage {
    DECLARE_DYNAMIC(CQMObjTextureEffects)

public:
    CQMObjTextureEffects(MaterialPageData* data, CWnd* parent)
        : CQMLayerEffectsPage(data, matselector::LayerKind::kObjectTexture, parent) {}
    static CQMObjTextureEffects* CreatePage(MaterialPageData* data, CWnd* owner);
};

namespace matselector {
// The embedded transform page of a file page, created on its template inside the page; null when
// none can be made. Kept apart so that the transform pages' library part can supply it.
CQFDialogImpl* CreateLayerTransformPage(MaterialPageData* data, LayerKind kind, CWnd* page);
// Switches the transform page's controls (the bump map taken from the texture has none).
void EnableLayerTransformControls(CQFDialogImpl* transform, bool enable);
} // namespace matselector
