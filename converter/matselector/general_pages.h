// The material selector's pages for the general switches, the colours and the mirror strength.
// Each binds framework controls to the working record or the shared page data and answers
// "QFWmUpdateDisplay" by storing its controls, applying its rules and refreshing the dialog.
#pragma once

#include "converter/matselector/material_page_data.h"
#include "framework/dialogs/qf_dialog.h"
#include "platform/d3d9/d3d9types.h"

#include <vector>

// The switches: texture, bump map, reflection map and object texture, mirror, template, light
// emission, shadow casting, alternative mode and the material's name.
class CQMGeneral : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQMGeneral)

public:
    static constexpr UINT kTemplateId = 19002;
    static constexpr UINT kRebuildSceneMessage = 0x44D;

    CQMGeneral(MaterialPageData* data, CWnd* parent);

    // With true the three layer switches take the alternative mode's texts (the normal ones are
    // kept); with false they get them back.
    void SwitchGeneralLabels(bool alternative);
    void UpdateDisplay(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    // The controls the page took off because the flags or options do not offer them.
    const std::vector<UINT>& CollapsedItems() const { return collapsed_; }

protected:
    MaterialPageData* data_;
    std::vector<UINT> collapsed_;
    CString normalLabels_[3];
    bool labelsSwitched_ = false;
};

// The four colours with the switches of ambient, emissive and specular, the power and the
// opacity.
class CQMColors : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQMColors)

public:
    static constexpr UINT kTemplateId = 19005;

    CQMColors(MaterialPageData* data, CWnd* parent);

    bool UpdateControls(bool save, bool quiet) override;
    void UpdateDisplay(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    const D3DCOLORVALUE& SpareAmbient() const { return spareAmbient_; }

protected:
    void EnableOpacity();

    MaterialPageData* data_;
    D3DCOLORVALUE spareAmbient_{};
    D3DCOLORVALUE spareSpecular_{};
    D3DCOLORVALUE spareEmissive_{};
};

// The mirror strength.
class CQMMirror : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQMMirror)

public:
    static constexpr UINT kTemplateId = 19004;

    CQMMirror(MaterialPageData* data, CWnd* parent);

    void UpdateDisplay(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

protected:
    MaterialPageData* data_;
};
