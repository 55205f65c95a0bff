// The live light dialog: every change of a control is written to the engine light at once and the
// viewer redraws without shadows. Also the three effect lists of the dialog (attenuation, glow and
// flare kind) and the light-buffer options a conversion reads from the profile.
#pragma once

#include "converter/app/conversion_dialogs.h"
#include "converter/settings/settings_profile.h"
#include "engine/render/light_buffer_options.h"
#include "engine/scene/records/light_record.h"
#include "framework/controls/qf_combo.h"

#include <cstdint>
#include <utility>

class Light_;

namespace convapp {
inline constexpr UINT kLightTitle = 643, kLightPage = 644;
inline constexpr char kLightBufSection[] = "Light Buf Options";
} // namespace convapp

// What the dialog needs of the viewer control.
class CLightDialogViewerIF {
public:
    virtual void SetShowShadows(bool shadows, bool ambientShadows) = 0;
    virtual void Refresh() = 0;

protected:
    ~CLightDialogViewerIF() = default;
};

// The viewer control's interface (IWQ5Player2, or anything with its two members) as the dialog's
// viewer; a null control does nothing. Truth values cross as VARIANT_BOOL (-1 true, 0 false).
template <class Player> class CPlayerLightViewer : public CLightDialogViewerIF {
public:
    explicit CPlayerLightViewer(Player* player) : player_(player) {}
    void SetShowShadows(bool shadows, bool ambientShadows) override {
        if (player_) player_->SetShowShadows(shadows ? -1 : 0, ambientShadows ? -1 : 0);
    }
    void Refresh() override {
        if (player_) player_->Refresh();
    }

private:
    Player* player_;
};

// An enumeration list over one of the light's kinds; items are (value, string id).
class CLightKindCB : public CQFComboBoxTempl<int32_t, int32_t> {
public:
    using Item = std::pair<int32_t, UINT>;
    CLightKindCB(int32_t* bound, const Item* items, size_t count);
    void AddItems() override;

private:
    const Item* items_;
    size_t count_;
};

// The three lists with their items.
class CQVLS_ATT_TYPCB : public CLightKindCB {
public:
    explicit CQVLS_ATT_TYPCB(int32_t* bound);
};
class CQVLS_GLOW_TYPCB : public CLightKindCB {
public:
    explicit CQVLS_GLOW_TYPCB(int32_t* bound);
};
class CQVLS_FLARE_TYPCB : public CLightKindCB {
public:
    explicit CQVLS_FLARE_TYPCB(int32_t* bound);
};

class CdlgLightDescProps : public CQFDialogImpl {
public:
    CdlgLightDescProps(Light_* light, CLightDialogViewerIF* viewer, CWnd* parent = nullptr);
    void UpdateDisplay(WPARAM control, LPARAM) override;
    const LightDesc& Desc() const { return desc_; }

private:
    Light_* light_;
    CLightDialogViewerIF* viewer_;
    LightDesc desc_{};
};

class CdlgLightDesc : public CConvContainerDlg {
public:
    CdlgLightDesc(Light_* light, CLightDialogViewerIF* viewer, CWnd* parent = nullptr);
    void AddPages() override;

private:
    Light_* light_;
    CLightDialogViewerIF* viewer_;
};

// The light-buffer options and the flags word from the "Light Buf Options" section: the options
// start at their defaults, every key's default is the current value, the intensities are stored as
// integer thousandths. The converter never writes the section.
void ReadLightBufOptions(const SettingsProfile& profile, LightBufOptions* options, uint32_t* flags);

// Runs the light dialog on the light; any end but OK puts back the description the light had
// when the dialog opened. The DoModal result.
INT_PTR EditLight(Light_* light, CLightDialogViewerIF* viewer, CWnd* parent = nullptr);
