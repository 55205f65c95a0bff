// The live light dialog, its effect lists and the light-buffer options of the profile.
#include "converter/app/light_dialog.h"

#include "engine/scene/light.h"
#include "framework/controls/colour/color_pick_button.h"
#include "framework/util/drawing_helpers.h"

#include <iterator>

using namespace convapp;

// --- The lists

CLightKindCB::CLightKindCB(int32_t* bound, const Item* items, size_t count)
    : CQFComboBoxTempl<int32_t, int32_t>(bound), items_(items), count_(count) {
    SetAutoDelete(true); // goes with its window
}

// Turns each item's string id into text and adds it with the item's value, so the order of the
// array is the order in the list. The value and not the position is what reaches the bound
// integer: in the glow list the fifth entry has value 5 and string 694. The items are read through
// a borrowed pointer, so the array must live as long as the control.
void CLightKindCB::AddItems() {
    for (size_t i = 0; i < count_; ++i) {
        std::string text;
        persistence::util::LoadResourceText(items_[i].second, text);
        AddItem(text.c_str(), items_[i].first);
    }
}

namespace {
constexpr CLightKindCB::Item kAttenuationItems[] = {{1, 684}, {2, 685}, {3, 686}, {4, 687},
                                                    {5, 688}, {6, 689}, {7, 690}};
// Strings 694 and 695 stand the other way round: value 4 shows 695.
constexpr CLightKindCB::Item kGlowItems[] = {{1, 691}, {2, 692}, {3, 693}, {4, 695}, {5, 694}};
constexpr CLightKindCB::Item kFlareItems[] = {{1, 696}, {2, 697}, {3, 698}, {4, 699}};
} // namespace

// The base class keeps only a pointer and a count, which is enough because the item arrays have
// static storage.
CQVLS_ATT_TYPCB::CQVLS_ATT_TYPCB(int32_t* bound)
    : CLightKindCB(bound, kAttenuationItems, std::size(kAttenuationItems)) {}
CQVLS_GLOW_TYPCB::CQVLS_GLOW_TYPCB(int32_t* bound) : CLightKindCB(bound, kGlowItems, std::size(kGlowItems)) {}
CQVLS_FLARE_TYPCB::CQVLS_FLARE_TYPCB(int32_t* bound)
    : CLightKindCB(bound, kFlareItems, std::size(kFlareItems)) {}

// --- CdlgLightDescProps

namespace {
constexpr int32_t kRangeUnitKind = 5;
// The sliders beside the range and the colour scale.
constexpr UINT kRangeSlider = 660, kColorScaleSlider = 708;
// None of these ids is bound in the constructor below. Give an id to a bound control and it has to
// leave this list, or its control is taken off the page.
constexpr UINT kCollapsed[] = {645, 714, 661,  662,  663,  664, 665, 666, 667, 670,
                               671, 672, 2303, 2304, 2305, 821, 822, 823, 824};
} // namespace

CdlgLightDescProps::CdlgLightDescProps(Light_* light, CLightDialogViewerIF* viewer, CWnd* parent)
    : CQFDialogImpl(kLightPage, parent), light_(light), viewer_(viewer) {
    // Defaults come first, so the controls have defined values to show when there is no light. The
    // controls are bound to addresses inside desc_, which therefore must not move while the page
    // exists.
    InitLightDesc(&desc_);
    if (light_) GetLightDesc(light_, &desc_);
    // Each list ends in 0 and names the one colour button its check box switches.
    static const UINT diffuse[] = {649, 0}, specular[] = {650, 0}, ambient[] = {651, 0};
    AddColorPickButtonEx(this, &desc_.light.Diffuse, CQFColorPickButton::kFloats, 649, false,
                         CQFColorPickButton::kDropDownMode);
    AddColorPickButtonEx(this, &desc_.light.Specular, CQFColorPickButton::kFloats, 650, false,
                         CQFColorPickButton::kDropDownMode);
    AddColorPickButtonEx(this, &desc_.light.Ambient, CQFColorPickButton::kFloats, 651, false,
                         CQFColorPickButton::kDropDownMode);
    // After the buttons they switch, so that the switches' state is the last word when loading.
    AddCheckBox(&desc_.useDiffuse, 646, nullptr, diffuse);
    AddCheckBox(&desc_.useSpecular, 647, nullptr, specular);
    AddCheckBox(&desc_.useAmbient, 648, nullptr, ambient);
    AddUFloatEdit(kRangeUnitKind, &desc_.light.Range, 658, 0.0f, 1000.0f, -1, kRangeSlider);
    AddFloatEdit(&desc_.light.Attenuation0, 700, 2, -10.0f, 10.0f);
    AddFloatEdit(&desc_.light.Attenuation1, 701, 2, -10.0f, 10.0f);
    AddFloatEdit(&desc_.light.Attenuation2, 702, 2, -10.0f, 10.0f);
    // The three lists are created without a matching delete here, since CLightKindCB sets itself
    // to be deleted with its window.
    AddControl(new CQVLS_ATT_TYPCB(&desc_.attenuationPreset), 659, nullptr, 0);
    AddControl(new CQVLS_GLOW_TYPCB(&desc_.flareType), 674, nullptr, 0);
    AddControl(new CQVLS_FLARE_TYPCB(&desc_.lensFlareType), 677, nullptr, 0);
    AddUFloatEdit(kRangeUnitKind, &desc_.flareSize, 676, 0.0f, 100.0f);
    AddUFloatEdit(kRangeUnitKind, &desc_.lensFlareSize, 680, 0.0f, 100.0f);
    AddFloatEdit(&desc_.colorScale, 707, 2, 0.1f, 10.0f, kColorScaleSlider);
    AddFloatEdit(&desc_.lensFlareIntensity, 710, 2, 0.01f, 1.0f);
    AddFloatEdit(&desc_.flareAlpha, 711, 2, 0.01f, 1.0f);
    for (UINT id : kCollapsed)
        SetInitialControlState(id, kRemove);
}

// Carries a control change to the screen: controls into desc_, desc_ into the light, then a
// redraw. Reports that arrive while the dialog is still loading are dropped, because the controls
// do not yet all show the light's values.
void CdlgLightDescProps::UpdateDisplay(WPARAM control, LPARAM) {
    // Only the changes of this page's own controls; the container's deferred update has none.
    if (!control || !m_hWnd || InInitDialog()) return;
    // What the controls could save is applied even when one of them refuses its text.
    UpdateControls(true, true);
    // The whole description is written, not just the changed field, so desc_ has to stay complete
    // at all times.
    if (light_) SetLightDesc(light_, &desc_);
    if (viewer_) {
        // Shadows are switched off before the redraw, otherwise that redraw would still include
        // them.
        viewer_->SetShowShadows(false, false);
        viewer_->Refresh();
    }
}

CdlgLightDesc::CdlgLightDesc(Light_* light, CLightDialogViewerIF* viewer, CWnd* parent)
    : CConvContainerDlg(kLightTitle, parent), light_(light), viewer_(viewer) {}

// The page gets the same light and viewer pointers as the container; neither class deletes them.
void CdlgLightDesc::AddPages() {
    AddPage(new CdlgLightDescProps(light_, viewer_), kLightPage);
}

// --- Light-buffer options

namespace {
// The cast cuts towards zero and does not round: 0.0019 becomes 1.9 and is stored as 1.
int Thousandths(float value) {
    return static_cast<int>(value * 1000.0f);
}
// The stored integer is taken as unsigned before the division, so 250 gives 0.25 and no result is
// negative.
float FromThousandths(int stored) {
    return static_cast<float>(static_cast<uint32_t>(stored)) / 1000.0f;
}
} // namespace

// Either pointer may be null and its part is then skipped. The flags word is both input and
// output: its current value is the default for a missing key, so the caller must set it first.
void ReadLightBufOptions(const SettingsProfile& profile, LightBufOptions* options, uint32_t* flags) {
    if (flags)
        *flags = static_cast<uint32_t>(profile.GetInt(kLightBufSection, "Flags", static_cast<int>(*flags)));
    if (!options) return;
    // Unlike the flags, whatever the caller had in the options is discarded here.
    InitLightBufOptions(options);
    options->OnWhat =
        static_cast<uint32_t>(profile.GetInt(kLightBufSection, "OnWhat", static_cast<int>(options->OnWhat)));
    options->Resolution = static_cast<uint32_t>(
        profile.GetInt(kLightBufSection, "Resolution", static_cast<int>(options->Resolution)));
    // Any non-zero number in the profile becomes 1, so -1 and 7 both switch it on.
    options->AmbientOcclusion =
        profile.GetInt(kLightBufSection, "Ambient Occlusion", options->AmbientOcclusion) != 0 ? 1 : 0;
    // The default goes through thousandths as well, so even with the key missing a default of
    // 1.2345 would come back as 1.234.
    options->Intensity =
        FromThousandths(profile.GetInt(kLightBufSection, "Intensity", Thousandths(options->Intensity)));
    options->AmbientIntensity = FromThousandths(
        profile.GetInt(kLightBufSection, "Ambient Intensity", Thousandths(options->AmbientIntensity)));
}

INT_PTR EditLight(Light_* light, CLightDialogViewerIF* viewer, CWnd* parent) {
    LightDesc saved{};
    // A null light or a failed read leaves haveSaved false, which keeps the zeroed description
    // from being written to the light at the end.
    const bool haveSaved = light && SUCCEEDED(GetLightDesc(light, &saved));
    CdlgLightDesc dialog(light, viewer, parent);
    const INT_PTR result = dialog.DoModal();
    // After OK there is nothing to write, since the page has already applied each change. A dialog
    // that fails to open also returns something other than IDOK and takes this path.
    if (result != IDOK && haveSaved) SetLightDesc(light, &saved);
    return result;
}
