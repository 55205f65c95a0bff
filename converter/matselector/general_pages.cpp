/*
 * Lets the user edit a material's general switches, colours and mirror strength on three pages
 * that share one MaterialPageData. The constructors bind controls to addresses inside that data or
 * its record, so both must outlive the pages. OnInitDialog then adjusts what needs real windows,
 * and UpdateDisplay runs when a control has changed. UpdateControls(true, ...) copies controls
 * into the bound values and UpdateControls(false, ...) copies them back, so a rule that changes a
 * value needs the second call to become visible. Rules also reach across pages: the mirror switch
 * on the general page decides whether the colours page offers the opacity.
 */
#include "converter/matselector/general_pages.h"

#include "converter/matselector/enum_combos.h"
#include "converter/matselector/layer_rules.h"
#include "converter/matselector/page_support.h"
#include "engine/scene/records/material_record.h"
#include "framework/controls/check_box.h"
#include "framework/controls/colour/color_pick_button.h"
#include "framework/controls/unit_edit.h"
#include "framework/units/units.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/message_box.h"

namespace ms = matselector;

namespace {

// Application options the pages ask.
constexpr int32_t kOptionMirror = 134;
constexpr int32_t kOptionAlternativeMode = 274;
constexpr int32_t kOptionOpacityWithMirror = 290;
constexpr int32_t kOptionObjectTexture = 364;

// Values edited in this unit are stored as fractions: the opacity and the mirror strength are both
// bound with the range 0 to 1.
constexpr int32_t kPercentUnit = 15;

// The general page's controls.
constexpr UINT kTextureSwitch = 19057;
constexpr UINT kBumpSwitch = 19059;
constexpr UINT kReflectionSwitch = 19090;
constexpr UINT kMirrorFlag = 19038;
constexpr UINT kTemplateFlag = 19091;
constexpr UINT kLightEmission = 19034;
constexpr UINT kShadowCasting = 19260;
constexpr UINT kAlternativeMode = 19092;
constexpr UINT kObjectTextureSwitch = 19245;
constexpr UINT kName = 19202;
constexpr UINT kNameLabel = 19209;
// Matched by index with the switches array in SwitchGeneralLabels, so the order must stay texture,
// bump map, reflection map.
constexpr UINT kAlternativeLabels[3] = {19210, 19211, 19212};

// The colours page's controls.
constexpr UINT kDiffuse = 19043;
constexpr UINT kAmbient = 19069;
constexpr UINT kSpecular = 19048;
constexpr UINT kEmissive = 19066;
constexpr UINT kAmbientOn = 19072;
constexpr UINT kEmissiveOn = 19068;
constexpr UINT kSpecularOn = 19049;
constexpr UINT kPower = 19064;
constexpr UINT kPowerSlider = 19058;
constexpr UINT kOpacity = 19085;
constexpr UINT kOpacityLabel = 19084;
// Has the same number as kAlternativeMode. The two controls belong to different dialog templates,
// and an id needs to be unique only within its own dialog.
constexpr UINT kOpacityUnit = 19092;
constexpr UINT kOpacityGroup = 19200;
constexpr UINT kMaskQuestion = 19222;

// The mirror page's controls.
constexpr UINT kMirrorStrength = 19205;
constexpr UINT kMirrorNote = 19227;
constexpr UINT kMirrorNoteText = 19229;
constexpr UINT kMirrorSpare = 19228;

// A zero ends each list. The check boxes are handed a pointer to it, so the lists have static
// storage.
constexpr UINT kAmbientList[] = {kAmbient, 0};
constexpr UINT kEmissiveList[] = {kEmissive, 0};
constexpr UINT kSpecularList[] = {kSpecular, 0};

} // namespace

// --- CQMGeneral

IMPLEMENT_DYNAMIC(CQMGeneral, CQFDialogImpl)

CQMGeneral::CQMGeneral(MaterialPageData* data, CWnd* parent)
    : CQFDialogImpl(kTemplateId, parent), data_(data) {
    MaterialRecord* record = data->record;
    const uint32_t flags = ms::PageFlagsOf(data);
    // A page without a dialog counts as plain, which hides the template box further down.
    const int32_t mode = data->dialog ? data->dialog->GetDialogMode() : kMaterialModePlain;

    AddCheckBox(&data->textureOn, kTextureSwitch, nullptr, nullptr);
    // A switch that is not offered is noted in collapsed_ instead of being bound. No window exists
    // yet, so OnInitDialog takes the noted controls off later.
    if (flags & MaterialPageFlags::kBumpMap)
        AddCheckBox(&data->bumpOn, kBumpSwitch, nullptr, nullptr);
    else
        collapsed_.push_back(kBumpSwitch);
    if (flags & MaterialPageFlags::kReflectionMap)
        AddCheckBox(&data->reflectionOn, kReflectionSwitch, nullptr, nullptr);
    else
        collapsed_.push_back(kReflectionSwitch);
    if (record && ms::AppOption(kOptionMirror) && (flags & MaterialPageFlags::kMirror))
        AddCheckBox(&record->transparencyOn, kMirrorFlag, nullptr, nullptr);
    else
        collapsed_.push_back(kMirrorFlag);
    if (record) {
        AddCheckBox(&record->hasSettingsBlock, kTemplateFlag, nullptr, nullptr);
        // Plain mode hides the box, template mode shows it greyed, and other modes leave it
        // usable.
        if (mode == kMaterialModePlain)
            HideControlAtStart(kTemplateFlag);
        else if (mode == kMaterialModeTemplate)
            DisableControlAtStart(kTemplateFlag);
        AddCheckBox(&record->flag4, kLightEmission, nullptr, nullptr);
        if (!(flags & MaterialPageFlags::kLightEmission)) DisableControlAtStart(kLightEmission);
        auto* shadow = new CShadowCastOptionsCmb(&record->alphaMode);
        // The combo box is created on the heap and this page keeps no pointer to it, so it has to
        // delete itself.
        shadow->SetAutoDelete(true);
        AddControl(shadow, kShadowCasting, nullptr, 0);
    }
    if (record && ms::AppOption(kOptionAlternativeMode) && (flags & MaterialPageFlags::kAlternativeMode))
        AddCheckBox(&record->layered, kAlternativeMode, nullptr, nullptr);
    else
        collapsed_.push_back(kAlternativeMode);
    if (ms::AppOption(kOptionObjectTexture) && (flags & MaterialPageFlags::kObjectTexture))
        AddCheckBox(&data->objectTextureOn, kObjectTextureSwitch, nullptr, nullptr);
    else
        collapsed_.push_back(kObjectTextureSwitch);
    if (data->nameEditable) {
        AddStringEdit(&data->name, kName);
    } else {
        collapsed_.push_back(kName);
        collapsed_.push_back(kNameLabel);
    }
}

BOOL CQMGeneral::OnInitDialog() {
    // Off before the controls are subclassed, so that no bound control lacks its window.
    ms::CollapseItems(this, collapsed_);
    const BOOL result = CQFDialogImpl::OnInitDialog();
    // A material that already uses the alternative mode needs its labels switched at once, after
    // the base call, because UpdateDisplay switches them only when the mode changes.
    if (data_->record && data_->record->layered) SwitchGeneralLabels(true);
    return result;
}

void CQMGeneral::SwitchGeneralLabels(bool alternative) {
    const UINT switches[3] = {kTextureSwitch, kBumpSwitch, kReflectionSwitch};
    // Without this test a second call with true would read the alternative texts into
    // normalLabels_, and the normal ones would be lost.
    if (alternative == labelsSwitched_) return;
    for (int i = 0; i < 3; ++i) {
        CWnd* item = GetItemWnd(switches[i]);
        // Switches that were collapsed have no window to relabel. Their slot in normalLabels_ then
        // stays unused in both directions.
        if (!item || !item->m_hWnd) continue;
        if (alternative) {
            item->GetWindowText(normalLabels_[i]);
            item->SetWindowText(ms::SelectorText(kAlternativeLabels[i]));
        } else {
            item->SetWindowText(normalLabels_[i]);
        }
    }
    labelsSwitched_ = alternative;
}

void CQMGeneral::UpdateDisplay(WPARAM wParam, LPARAM) {
    MaterialRecord* record = data_->record;
    if (!record) return;
    const UINT sender = ms::SenderId(wParam);
    // Both states must be read before UpdateControls stores the boxes into the record, since the
    // rules below act on the change and not on the value.
    const bool mirrorBefore = record->transparencyOn != 0;
    const bool alternativeBefore = record->layered != 0;
    UpdateControls(true, true);

    const bool alternative = record->layered != 0;
    // Changing the mode in either direction drops the bump and reflection layers, then removes and
    // adds the pages again so that the set of pages fits the new switches.
    if (sender == kAlternativeMode && alternative != alternativeBefore) {
        SwitchGeneralLabels(alternative);
        data_->bumpOn = false;
        data_->reflectionOn = false;
        if (data_->dialog) {
            data_->dialog->RemovePagesFromContainer();
            data_->dialog->AddPagesToContainer();
        }
    }
    if (alternative) {
        // In the alternative mode the layers build on each other.
        if (sender == kTextureSwitch && !data_->textureOn) data_->bumpOn = data_->reflectionOn = false;
        // Reflection needs bump, and bump needs texture. Switching bump off therefore also clears
        // reflection but leaves texture on, while switching reflection on from nothing turns all
        // three on.
        if (sender == kBumpSwitch) {
            if (data_->bumpOn)
                data_->textureOn = true;
            else
                data_->reflectionOn = false;
        }
        if (sender == kReflectionSwitch && data_->reflectionOn) data_->bumpOn = data_->textureOn = true;
    }
    // Unless the option allows both together, a mirror that has just been switched on forces the
    // material opaque. The record's alpha and the page data's opacity are two copies and must
    // change together.
    if (!ms::AppOption(kOptionOpacityWithMirror) && !mirrorBefore && record->transparencyOn) {
        record->diffuse.a = 1.0f;
        data_->opacity = 1.0f;
    }
    // A layer that is off gets an empty name in the record, but its file name stays in the page
    // data. Switching the layer on again therefore brings the same file back.
    ms::SetRecordText(record->colorTextureName, data_->textureOn ? data_->textureFile : CString());
    ms::SetRecordText(record->bumpTextureName, data_->bumpOn ? data_->bumpFile : CString());
    record->bumpFromColor = data_->bumpOn && data_->bumpFromTexture ? 1 : 0;
    ms::SetRecordText(record->reflectionTextureName, data_->reflectionOn ? data_->reflectionFile : CString());
    // Shows what the rules above changed, such as a switch turned on because another layer needs
    // it.
    UpdateControls(false, true);

    ms::RefreshDialog(data_, this);

    // Posted rather than sent, so the dialog rebuilds its scene after this handler has returned.
    if ((record->transparencyOn != 0) != mirrorBefore) {
        // The dialog shows or hides the labels that a mirror reflects.
        if (CWnd* dialog = ms::EnclosingFrameworkDialog(this))
            dialog->PostMessage(kRebuildSceneMessage, 0, 0);
    }
}

// --- CQMColors

IMPLEMENT_DYNAMIC(CQMColors, CQFDialogImpl)

CQMColors::CQMColors(MaterialPageData* data, CWnd* parent) : CQFDialogImpl(kTemplateId, parent), data_(data) {
    MaterialRecord* record = data->record;
    if (!record) return;
    // The spares start as the record's colours, so there is something to restore even before a
    // switch has been used.
    spareAmbient_ = record->ambient;
    spareEmissive_ = record->emissive;
    spareSpecular_ = record->specular;
    data->diffuse = ColorValueToArgb(record->diffuse);
    // The opacity is taken from the top byte of the packed colour and so starts in steps of 1/255:
    // a byte of 128 gives about 0.502.
    data->opacity = static_cast<float>(data->diffuse >> 24) / 255.0f;
    record->power = ms::ClampMaterialPower(record->power);

    AddColorPickButtonEx(this, &record->diffuse, CQFColorPickButton::kFloats, kDiffuse, false);
    AddColorPickButtonEx(this, &record->ambient, CQFColorPickButton::kFloats, kAmbient, false);
    AddColorPickButtonEx(this, &record->specular, CQFColorPickButton::kFloats, kSpecular, false);
    AddColorPickButtonEx(this, &record->emissive, CQFColorPickButton::kFloats, kEmissive, false);
    AddCheckBox(&data->ambientOn, kAmbientOn, nullptr, kAmbientList);
    AddCheckBox(&data->emissiveOn, kEmissiveOn, nullptr, kEmissiveList);
    AddCheckBox(&data->specularOn, kSpecularOn, nullptr, kSpecularList);
    AddFloatEdit(&record->power, kPower, 2, 0.0f, 100.0f, kPowerSlider);
    AddUFloatEdit(kPercentUnit, &data->opacity, kOpacity, 0.0f, 1.0f, 2);
}

BOOL CQMColors::OnInitDialog() {
    const BOOL result = CQFDialogImpl::OnInitDialog();
    SetItemText(kOpacityUnit, GetUnitDefinition(kPercentUnit).shownText);
    EnableOpacity();
    return result;
}

void CQMColors::EnableOpacity() {
    const MaterialRecord* record = data_->record;
    // The opacity is locked only when a record has its mirror on and the option does not allow
    // both.
    const bool enable = ms::AppOption(kOptionOpacityWithMirror) || !record || !record->transparencyOn;
    for (UINT id : {kOpacityGroup, kOpacity, kOpacityUnit, kOpacityLabel})
        EnableItem(id, enable);
}

bool CQMColors::UpdateControls(bool save, bool quiet) {
    const bool result = CQFDialogImpl::UpdateControls(save, quiet);
    // The mirror switch sits on another page, so the enabling is checked again whenever values are
    // shown. The window test covers calls made before the page is created.
    if (!save && m_hWnd) EnableOpacity();
    return result;
}

void CQMColors::UpdateDisplay(WPARAM wParam, LPARAM) {
    MaterialRecord* record = data_->record;
    if (!record) return;
    const UINT sender = ms::SenderId(wParam);
    UpdateControls(true, true);
    record->diffuse.a = data_->opacity;
    data_->diffuse = ColorValueToArgb(record->diffuse);
    UpdateControls(true, true);

    // Asked only when the opacity itself was edited. OK keeps the new opacity and drops the mask;
    // any other answer keeps the mask and returns all three copies of the opacity to opaque.
    if (sender == kOpacity && record->alphaTest && data_->opacity != 1.0f) {
        // A mask texture cuts texels out; it does not go with a partly transparent colour.
        if (AfxMessageBox(kMaskQuestion, MB_OKCANCEL, kMaskQuestion) == IDOK) {
            record->alphaTest = 0;
        } else {
            data_->opacity = 1.0f;
            record->diffuse.a = 1.0f;
            data_->diffuse = ColorValueToArgb(record->diffuse);
        }
        UpdateControls(false, true);
    }

    struct Switch {
        UINT id;
        bool on;
        D3DCOLORVALUE* colour;
        D3DCOLORVALUE* spare;
    };
    const Switch switches[] = {
        {kSpecularOn, data_->specularOn, &record->specular, &spareSpecular_},
        {kEmissiveOn, data_->emissiveOn, &record->emissive, &spareEmissive_},
        {kAmbientOn, data_->ambientOn, &record->ambient, &spareAmbient_},
    };
    // A colour whose switch is off is held at zero. It is saved to its spare only in the update
    // sent by its own switch, because a later update would save the zeros over it. Specular 0.5
    // switched off leaves 0.5 in the spare and 0 in the record; switching it on copies 0.5 back.
    for (const Switch& s : switches) {
        if (!s.on) {
            if (sender == s.id) *s.spare = *s.colour;
            *s.colour = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
        } else if (sender == s.id) {
            *s.colour = *s.spare;
        }
    }
    UpdateControls(false, true);
    ms::RefreshDialog(data_, this);
}

// --- CQMMirror

IMPLEMENT_DYNAMIC(CQMMirror, CQFDialogImpl)

CQMMirror::CQMMirror(MaterialPageData* data, CWnd* parent) : CQFDialogImpl(kTemplateId, parent), data_(data) {
    // Without a record no control is bound, so UpdateDisplay has no strength to store.
    if (data->record)
        AddUFloatEdit(kPercentUnit, &data->record->transparency, kMirrorStrength, 0.0f, 1.0f, 0);
}

BOOL CQMMirror::OnInitDialog() {
    ms::CollapseItems(this, {kMirrorSpare});
    const BOOL result = CQFDialogImpl::OnInitDialog();
    SetItemText(kMirrorNote, ms::SelectorText(kMirrorNoteText));
    return result;
}

void CQMMirror::UpdateDisplay(WPARAM, LPARAM) {
    UpdateControls(true, true);
    ms::RefreshDialog(data_, this);
}
