/*
 * Runs the pages that edit a single texture layer: a file page and an effects page for each layer
 * kind, over a base that finds the kind's fields in the shared page data and record. A file page's
 * update stores the controls, settles which file counts, recomputes whether the layer is in force,
 * applies the derived page's rules and refreshes the dialog last. Derived file pages join in
 * through AddPageControls, OnPageInitialised and ApplyPageRules. Effects pages reshape their
 * parameter fields when the effect type changes. Controls are bound to addresses inside the
 * record, so it must exist and stay in place while a page is open.
 */
#include "converter/matselector/layer_pages.h"

#include "converter/matselector/enum_combos.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "formats/importers/model_loader.h"
#include "framework/controls/check_box.h"
#include "framework/controls/colour/color_pick_button.h"
#include "framework/controls/numeric_edit.h"
#include "framework/controls/string_edit.h"
#include "framework/controls/unit_edit.h"
#include "framework/dialogs/db/db_dialogs.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/checked_format.h"
#include "platform/mfc/exceptions.h"

#include <cstring>
#include <string>
#include <vector>

using matselector::LayerKind;

namespace {

// The message number is obtained by a call at program start, so it cannot be a compile-time
// constant or a case label.
const UINT kUpdateDisplay = framework::messages::Register(framework::messages::kUpdateDisplay);

constexpr int32_t kPlainUnit = 0;
constexpr int32_t kPercentUnit = 15;

// Control lists of the check boxes (kept by the boxes, so they live as long as the program).
constexpr UINT kEffectHintList[] = {CQMLayerFilePage::kEffectHint, 0};
constexpr UINT kFromTextureUnchecked[] = {CQMLayerFilePage::kDisplayedName, 0};
constexpr UINT kMaskUnchecked[] = {CQMLayerFilePage::kLayerOption, 0};
constexpr UINT kHeightChecked[] = {CQMObjTexture::kHeight, 0};

// The enumerator's value is the index into layers, hasLayer, effectType and shownEffectType, so
// reordering LayerKind would attach pages to the wrong layer.
int LayerIndex(LayerKind kind) {
    return static_cast<int>(kind);
}

bool IsImageLayer(LayerKind kind) {
    return kind != LayerKind::kObjectTexture;
}

// The record owns its texts as new[] arrays. The old one is freed first, which is harmless for
// null, and the copy includes the terminating zero, so an empty text still gets a one-byte array.
// Pointers taken from the field earlier are invalid afterwards.
void ReplaceRecordText(char*& field, const CString& text) {
    delete[] field;
    field = new char[static_cast<size_t>(text.GetLength()) + 1];
    std::memcpy(field, static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()) + 1);
}

// A combo box of the page, deleted with its window.
void AddCombo(CQFDialogImpl* page, CQFComboBox* box, UINT controlId) {
    box->SetAutoDelete(true);
    page->AddControl(box, controlId, nullptr, 0);
}

// Takes over the new page: if its window cannot be created, the page is deleted and the caller
// gets null.
template <class Page> Page* CreateOn(Page* page, UINT templateId, CWnd* owner) {
    if (page->Create(templateId, owner)) return page;
    delete page;
    return nullptr;
}

} // namespace

// --- CQMLayerPageBase

IMPLEMENT_DYNAMIC(CQMLayerPageBase, CQFDialogImpl)

CQMLayerPageBase::CQMLayerPageBase(UINT templateId, MaterialPageData* data, LayerKind kind, CWnd* parent)
    : CQFDialogImpl(templateId, parent), data_(data), kind_(kind) {}

// Needs a record; callers that may run without one test data_->record first.
TextureLayer& CQMLayerPageBase::Layer() {
    return data_->record->layers[LayerIndex(kind_)];
}

// Returns a reference so that the check box can be bound to the switch itself. The object texture
// leaves the switch statement and uses the final return, which also gives the function a result on
// every path.
bool& CQMLayerPageBase::EffectOn() {
    switch (kind_) {
    case LayerKind::kTexture:
        return data_->textureEffectOn;
    case LayerKind::kBumpMap:
        return data_->bumpEffectOn;
    case LayerKind::kReflectionMap:
        return data_->reflectionEffectOn;
    case LayerKind::kObjectTexture:
        break;
    }
    return data_->objectTextureEffectOn;
}

// Must run after the controls are stored, because it derives the record's two layer flags from the
// current switch and layer values. The effects page reads hasLayer right after calling it.
void CQMLayerPageBase::RecomputeLayerOn() {
    MaterialRecord& record = *data_->record;
    record.hasLayer[LayerIndex(kind_)] = matselector::LayerIsInForce(kind_, EffectOn(), Layer()) ? 1 : 0;
    Layer().effectOn = EffectOn() ? 1 : 0;
}

// A page used without a dialog has nothing to refresh. Otherwise page availability is updated
// before the material goes to the preview.
void CQMLayerPageBase::RefreshDialog() {
    if (!data_->dialog) return;
    data_->dialog->UpdatePageAvailability(this);
    data_->dialog->ApplyMaterialToPreview();
}

// --- CQMLayerFilePage

IMPLEMENT_DYNAMIC(CQMLayerFilePage, CQMLayerPageBase)

BEGIN_MESSAGE_MAP(CQMLayerFilePage, CQMLayerPageBase)
ON_BN_CLICKED(CQMLayerFilePage::kBrowse, Browse)
END_MESSAGE_MAP()

CQMLayerFilePage::CQMLayerFilePage(UINT templateId, MaterialPageData* data, LayerKind kind, CWnd* parent)
    : CQMLayerPageBase(templateId, data, kind, parent) {
    // The display name is preferred, and the record's file name stands in when there is none.
    // Object textures have no display name, so they show the attached model's name if the record
    // has one.
    const CString* shown = DisplayName();
    if (shown && !shown->IsEmpty())
        displayed_ = *shown;
    else if (const char* file = RecordFile())
        displayed_ = file;
}

// The transform page belongs to this page. Its window is destroyed while the object is still
// whole, before the delete.
CQMLayerFilePage::~CQMLayerFilePage() {
    if (!transform_) return;
    if (transform_->m_hWnd) transform_->DestroyWindow();
    delete transform_;
}

// Returns the pointer by reference, because ReplaceRecordText must free the old array and store a
// new one in the record. An object texture keeps its file in attachedModelName.
char*& CQMLayerFilePage::RecordFile() {
    MaterialRecord& record = *data_->record;
    switch (kind_) {
    case LayerKind::kTexture:
        return record.colorTextureName;
    case LayerKind::kBumpMap:
        return record.bumpTextureName;
    case LayerKind::kReflectionMap:
        return record.reflectionTextureName;
    case LayerKind::kObjectTexture:
        break;
    }
    return record.attachedModelName;
}

// This is the page data's copy of the file name. It outlives switching the layer off, which
// empties only the record's name.
CString& CQMLayerFilePage::LayerFile() {
    switch (kind_) {
    case LayerKind::kTexture:
        return data_->textureFile;
    case LayerKind::kBumpMap:
        return data_->bumpFile;
    case LayerKind::kReflectionMap:
        return data_->reflectionFile;
    case LayerKind::kObjectTexture:
        break;
    }
    return data_->objectTextureFile;
}

// Object textures have no display name, so callers must expect null.
CString* CQMLayerFilePage::DisplayName() {
    switch (kind_) {
    case LayerKind::kTexture:
        return &data_->textureDisplayName;
    case LayerKind::kBumpMap:
        return &data_->bumpDisplayName;
    case LayerKind::kReflectionMap:
        return &data_->reflectionDisplayName;
    case LayerKind::kObjectTexture:
        break;
    }
    return nullptr;
}

// Filter, address modes and border colour make sense only for images, so an object texture page
// goes straight to its own controls.
void CQMLayerFilePage::CreateControls() {
    AddCheckBox(&EffectOn(), kEffectOn, nullptr, kEffectHintList, true);
    AddStringEdit(&reference_, kReference);
    AddStringEdit(&displayed_, kDisplayedName);
    if (IsImageLayer(kind_)) {
        AddCheckBox(&Layer().pointFilter, kLayerOption, nullptr, nullptr);
        AddCombo(this, new CD3DTEXTUREADDRESSCB(&Layer().addressU), kAddressU);
        AddCombo(this, new CD3DTEXTUREADDRESSCB(&Layer().addressV), kAddressV);
        AddColorPickButton(this, &Layer().borderColor, kBorderColour, true);
    }
    AddPageControls();
}

BOOL CQMLayerFilePage::OnInitDialog() {
    const BOOL result = CQMLayerPageBase::OnInitDialog();
    // Created after the base initialisation, when this window can be its parent, and before
    // OnPageInitialised, because the bump map page's rules pass transform_ on.
    transform_ = matselector::CreateLayerTransformPage(data_, kind_, this);
    if (transform_) {
        RECT place{};
        if (CWnd* placeholder = GetDlgItem(static_cast<int>(kTransformPlace))) {
            // GetWindowRect gives screen coordinates, but a child window is placed in its parent's
            // client coordinates, hence the conversion. The hidden placeholder serves only to mark
            // position and size in the template.
            placeholder->GetWindowRect(&place);
            ScreenToClient(&place);
            placeholder->ShowWindow(SW_HIDE);
            transform_->SetWindowPos(nullptr, place.left, place.top, place.right - place.left,
                                     place.bottom - place.top,
                                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    }
    EnableBorderControls();
    OnPageInitialised();
    return result;
}

bool CQMLayerFilePage::UpdateControls(bool save, bool quiet) {
    const bool result = CQMLayerPageBase::UpdateControls(save, quiet);
    // Newly shown values may include another address mode, which decides whether the border colour
    // applies.
    if (!save && m_hWnd) EnableBorderControls();
    return result;
}

void CQMLayerFilePage::EnableBorderControls() {
    if (!IsImageLayer(kind_)) return;
    const bool border = matselector::BorderColourApplies(Layer());
    EnableItem(kBorderLabel, border);
    EnableItem(kBorderColour, border);
}

// The message carries the sending control's window handle. A null handle gives 0, which matches no
// control, so rules that wait for a certain control do nothing.
UINT CQMLayerFilePage::SenderId(WPARAM sender) const {
    const HWND window = reinterpret_cast<HWND>(sender);
    return window ? static_cast<UINT>(::GetDlgCtrlID(window)) : 0;
}

// Tests a file by really loading it and releasing the result at once, so every call costs a full
// load. Success without an object also counts as failure.
bool CQMLayerFilePage::FileLoads(const std::string& file) const {
    if (kind_ == LayerKind::kObjectTexture) {
        Model_* model = nullptr;
        if (FAILED(LoadModel(file.c_str(), &model)) || !model) return false;
        QVReleaseModel(&model);
        return true;
    }
    Texture_* texture = nullptr;
    if (FAILED(LoadTexture(file.c_str(), nullptr, &texture)) || !texture) return false;
    QVReleaseTexture(&texture);
    return true;
}

void CQMLayerFilePage::Browse() {
    CString chosen, shown;
    bool ok = false;
    if (kind_ == LayerKind::kObjectTexture) {
        ok = RunObjectDBOpenDialog(this, data_->database, chosen, shown, 5);
    } else {
        std::vector<std::string> presets;
        // The current file is offered as a preset only when it is neither null nor empty;
        // otherwise the dialog gets a null list.
        if (const char* file = RecordFile(); file && *file) presets.emplace_back(file);
        ok = RunDBOpenDialog(this, data_->database, chosen, shown, false,
                             presets.empty() ? nullptr : &presets);
    }
    if (ok) TakeChosen(chosen, shown);
}

// Writes the choice into the controls and not into reference_ or displayed_. UpdateDisplay finds
// out what changed by comparing those members with the controls, so setting them here would hide
// the change.
bool CQMLayerFilePage::TakeChosen(const CString& chosen, const CString& shown) {
    if (!FileLoads(static_cast<LPCSTR>(chosen))) {
        const CString text = matselector::SelectorText(kNotLoadableMessage);
        const std::string message =
            framework::resources::FormatChecked(static_cast<LPCSTR>(text), "%s cannot be loaded.",
                                                {framework::resources::Arg(static_cast<LPCSTR>(chosen))});
        AfxMessageBox(message.c_str(), MB_OK | MB_ICONINFORMATION, kNotLoadableMessage);
        return false;
    }
    SetItemText(kReference, chosen);
    // The separate display name is used only with a database that supplied one; otherwise the file
    // name appears in both fields.
    SetItemText(kDisplayedName, data_->database && !shown.IsEmpty() ? shown : chosen);
    // SendMessage returns after the update has been handled, so the page data and record are
    // settled before the caller gets true.
    SendMessage(kUpdateDisplay, 0, 0);
    return true;
}

void CQMLayerFilePage::UpdateDisplay(WPARAM sender, LPARAM) {
    if (!data_->record) return;
    // Copies are needed because UpdateControls overwrites both members with the controls' texts,
    // and ChooseLayerFile compares old with new.
    const std::string oldReference = static_cast<LPCSTR>(reference_);
    const std::string oldDisplayed = static_cast<LPCSTR>(displayed_);
    UpdateControls(true, true);
    std::string file;
    const auto loads = [this](const std::string& name) { return FileLoads(name); };
    if (matselector::ChooseLayerFile(kind_, oldDisplayed, static_cast<LPCSTR>(displayed_), oldReference,
                                     static_cast<LPCSTR>(reference_), loads, &file)) {
        LayerFile() = file.c_str();
        // An empty result clears the page data's file but leaves the record's name as it was.
        if (!file.empty()) ReplaceRecordText(RecordFile(), LayerFile());
    }
    RecomputeLayerOn();
    // Rules run once the layer flags are current and before the refresh, so that the preview gets
    // the values they may correct.
    ApplyPageRules(SenderId(sender));
    EnableBorderControls();
    RefreshDialog();
}

// --- CQMTexture

IMPLEMENT_DYNAMIC(CQMTexture, CQMLayerFilePage)

CQMTexture::CQMTexture(MaterialPageData* data, CWnd* parent)
    : CQMLayerFilePage(kTemplateId, data, LayerKind::kTexture, parent) {}

CQMTexture* CQMTexture::CreatePage(MaterialPageData* data, CWnd* owner) {
    return CreateOn(new CQMTexture(data, owner), kTemplateId, owner);
}

void CQMTexture::AddPageControls() {
    AddCheckBox(&data_->record->keepDiffuse, kColourWithTexture, nullptr, nullptr);
    AddCheckBox(&data_->record->alphaTest, kMaskTexture, kMaskUnchecked, nullptr, true);
}

void CQMTexture::UpdateDisplay(WPARAM sender, LPARAM lParam) {
    // Must be read before the base class stores the check box. ApplyPageRules uses it to undo the
    // click when the user declines.
    if (data_->record) maskBefore_ = data_->record->alphaTest;
    CQMLayerFilePage::UpdateDisplay(sender, lParam);
}

void CQMTexture::ApplyPageRules(UINT sender) {
    MaterialRecord& record = *data_->record;
    // Asks only when the mask has just been switched on while the colour is partly transparent.
    // This is the other side of the question on the colours page: here OK keeps the mask and makes
    // the colour opaque, and any other answer puts the mask back.
    if (sender != kMaskTexture || !record.alphaTest || data_->opacity == 1.0f) return;
    const CString text = matselector::SelectorText(kMaskOpacityQuestion);
    if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION, kMaskOpacityQuestion) == IDOK) {
        data_->opacity = 1.0f;
        record.diffuse.a = 1.0f;
    } else {
        record.alphaTest = maskBefore_;
    }
    // Shows the outcome, since a declined mask still has its box ticked.
    UpdateControls(false, true);
}

// --- CQMBumpmap

IMPLEMENT_DYNAMIC(CQMBumpmap, CQMLayerFilePage)

CQMBumpmap::CQMBumpmap(MaterialPageData* data, CWnd* parent)
    : CQMLayerFilePage(kTemplateId, data, LayerKind::kBumpMap, parent) {
    // Shown in the opposite mode first, so that the first update applies the record's.
    shownAlternative_ = !data->record->layered;
}

CQMBumpmap* CQMBumpmap::CreatePage(MaterialPageData* data, CWnd* owner) {
    return CreateOn(new CQMBumpmap(data, owner), kTemplateId, owner);
}

void CQMBumpmap::AddPageControls() {
    AddCheckBox(&data_->bumpFromTexture, kFromTexture, kFromTextureUnchecked, nullptr);
    AddCheckBox(&data_->record->layeredModulate, kAlternativeOption, nullptr, nullptr);
    // The field starts with the normal mode's unit and range. The pointer is kept because ShowMode
    // changes both for the alternative mode.
    strength_ = AddUFloatEdit(kPlainUnit, &data_->record->bumpStrength, kStrength,
                              matselector::kBumpStrengthMinimum, matselector::kBumpStrengthMaximum, 2);
    strength_->SetLabelId(kStrengthLabel);
}

void CQMBumpmap::OnPageInitialised() {
    // The template's own text has to be saved before the rules run, because ShowMode may replace
    // it and needs it to return to the normal mode.
    if (CWnd* label = GetDlgItem(static_cast<int>(kModeLabel))) label->GetWindowText(keptLabel_);
    ApplyPageRules(0);
}

// Switches the page between its two modes. The strength has a different scale in each: a
// percentage stored as 0 to 1 in the alternative mode, a plain number within the kBumpStrength
// limits in the normal one. The stored value is converted first, then the field gets its unit and
// range, and the final UpdateControls shows the result.
void CQMBumpmap::ShowMode(bool alternative) {
    shownAlternative_ = alternative;
    ShowItem(kFromTexture, !alternative);
    ShowItem(kAlternativeOption, alternative);
    MaterialRecord& record = *data_->record;
    record.bumpStrength = matselector::BumpStrengthForMode(alternative, record.bumpStrength);
    if (strength_ && strength_->m_hWnd) {
        const double minimum = alternative ? 0.0 : matselector::kBumpStrengthMinimum;
        const double maximum = alternative ? 1.0 : matselector::kBumpStrengthMaximum;
        strength_->SetUnit(alternative ? kPercentUnit : kPlainUnit, false, 2);
        strength_->SetRange(&minimum, &maximum);
    }
    SetItemText(kModeLabel, alternative ? matselector::SelectorText(kAlternativeLabel) : keptLabel_);
    UpdateControls(false, true);
}

// Depends on the stored state and not on the sender, so OnPageInitialised can call it with 0. The
// transform controls are disabled while the bump map is taken from the texture.
void CQMBumpmap::ApplyPageRules(UINT) {
    MaterialRecord& record = *data_->record;
    record.bumpFromColor = data_->bumpFromTexture ? 1 : 0;
    matselector::EnableLayerTransformControls(transform_, !data_->bumpFromTexture);
    const bool alternative = record.layered != 0;
    // Converting the strength and relabelling the page happen only on a real change of mode, not
    // at each update.
    if (alternative != shownAlternative_) ShowMode(alternative);
}

// --- CQMReflectionmap

IMPLEMENT_DYNAMIC(CQMReflectionmap, CQMLayerFilePage)

namespace {
// These two lists are walked with range loops and have no closing zero, unlike the check box lists
// above; a zero here would be passed to ShowItem as an id.
constexpr UINT kReflectionNormalOnly[] = {CQMReflectionmap::kOption, 19219, CQMReflectionmap::kStrengthLabel,
                                          CQMReflectionmap::kStrength};
constexpr UINT kReflectionAlternativeOnly[] = {CQMReflectionmap::kAlternativeOption, 19224};
} // namespace

CQMReflectionmap::CQMReflectionmap(MaterialPageData* data, CWnd* parent)
    : CQMLayerFilePage(kTemplateId, data, LayerKind::kReflectionMap, parent) {}

CQMReflectionmap* CQMReflectionmap::CreatePage(MaterialPageData* data, CWnd* owner) {
    return CreateOn(new CQMReflectionmap(data, owner), kTemplateId, owner);
}

void CQMReflectionmap::AddPageControls() {
    AddCheckBox(&data_->record->additiveReflection, kOption, nullptr, nullptr);
    AddCheckBox(&data_->record->layeredReflection, kAlternativeOption, nullptr, nullptr);
    AddUFloatEdit(kPercentUnit, &data_->record->reflectionStrength, kStrength, 0.0f, 1.0f, 2)
        ->SetLabelId(kStrengthLabel);
}

void CQMReflectionmap::OnPageInitialised() {
    ApplyPageRules(0);
}

// Unlike the bump map page, both modes here only show and hide controls. No value, unit or range
// changes, so nothing needs to be written back.
void CQMReflectionmap::ShowMode(bool alternative) {
    shownAlternative_ = alternative;
    modeShown_ = true;
    for (UINT id : kReflectionNormalOnly)
        ShowItem(id, !alternative);
    for (UINT id : kReflectionAlternativeOnly)
        ShowItem(id, alternative);
}

void CQMReflectionmap::ApplyPageRules(UINT) {
    const bool alternative = data_->record->layered != 0;
    // modeShown_ forces the first pass, when shownAlternative_ does not yet describe what is on
    // screen.
    if (!modeShown_ || alternative != shownAlternative_) ShowMode(alternative);
}

// --- CQMObjTexture

IMPLEMENT_DYNAMIC(CQMObjTexture, CQMLayerFilePage)

CQMObjTexture::CQMObjTexture(MaterialPageData* data, CWnd* parent)
    : CQMLayerFilePage(kTemplateId, data, LayerKind::kObjectTexture, parent) {}

CQMObjTexture* CQMObjTexture::CreatePage(MaterialPageData* data, CWnd* owner) {
    return CreateOn(new CQMObjTexture(data, owner), kTemplateId, owner);
}

void CQMObjTexture::AddPageControls() {
    AddCheckBox(&data_->record->flag200000, kTransformFirst, nullptr, nullptr);
    // The height field is tied to this option through the list in the last argument, the place for
    // controls that go with a ticked box.
    AddCheckBox(&data_->record->flag400000, kHeightOption, nullptr, kHeightChecked);
    AddFloatEditSimple(&tilingHeight_, kHeight, 3);
}

// --- CQMLayerEffectsPage

IMPLEMENT_DYNAMIC(CQMLayerEffectsPage, CQMLayerPageBase)

CQMLayerEffectsPage::CQMLayerEffectsPage(MaterialPageData* data, LayerKind kind, CWnd* parent)
    : CQMLayerPageBase(kTemplateId, data, kind, parent) {
    // Copies the record's effect into the page data, which is what the type box is bound to. The
    // record's own index is written back in UpdateDisplay.
    data->effectType[LayerIndex(kind)] = Layer().effectIndex;
}

// The type whose ranges and labels are on screen now, as opposed to effectType, which is the one
// selected.
int32_t& CQMLayerEffectsPage::ShownType() {
    return data_->shownEffectType[LayerIndex(kind_)];
}

void CQMLayerEffectsPage::CreateControls() {
    TextureLayer& layer = Layer();
    AddCombo(this, new CEffect_TYPCB(&data_->effectType[LayerIndex(kind_)]), kEffectType);
    // The three numbered pairs change with the effect, so their float fields are kept in params_.
    // The speed and ping-pong controls below are not touched by UpdateEffectControls.
    for (int i = 0; i < 3; ++i) {
        params_[i] = AddFloatEditSimple(&layer.effectParams[i], kFloatParams[i], 2);
        AddCheckBox(&layer.effectBytes[i], kBoolParams[i], nullptr, nullptr);
    }
    AddFloatEditSimple(&layer.effectSpeed, kFourthFloat, 2);
    AddCheckBox(&layer.pingPong, kFifthBool, nullptr, nullptr);
}

BOOL CQMLayerEffectsPage::OnInitDialog() {
    const BOOL result = CQMLayerPageBase::OnInitDialog();
    // Recording the type as shown keeps the first update from rebuilding the same fields again.
    ShownType() = data_->effectType[LayerIndex(kind_)];
    UpdateEffectControls(ShownType());
    return result;
}

// Adapts the page to one effect. The stored parameters are clamped to the new effect's limits
// before they are shown, so values left from another effect cannot fall outside the ranges set
// here. With a floatCount of 2, fields 0 and 1 get ranges and stay enabled, while field 2 loses
// its range and is greyed; the check boxes follow boolCount separately.
void CQMLayerEffectsPage::UpdateEffectControls(int32_t type) {
    matselector::TextureEffectInfo info;
    matselector::QueryTextureEffect(type, &info);
    matselector::ClampEffectParameters(info, Layer().effectParams);
    for (int i = 0; i < 3; ++i) {
        if (!params_[i] || !params_[i]->m_hWnd) continue;
        // A field keeps itself enabled while it has a range, so unused ones have none.
        if (i < info.floatCount) {
            const double minimum = info.minimums[i], maximum = info.maximums[i];
            params_[i]->SetRange(&minimum, &maximum);
        } else {
            params_[i]->SetRange(nullptr, nullptr);
        }
    }
    UpdateControls(false, true);
    for (int i = 0; i < 3; ++i) {
        const bool hasFloat = i < info.floatCount;
        EnableItem(kFloatParams[i], hasFloat);
        EnableItem(kFloatLabels[i], hasFloat);
        EnableItem(kRangeLabels[i], hasFloat);
        EnableItem(kBoolParams[i], i < info.boolCount);
    }
    const matselector::EffectLabels labels = matselector::EffectLabelsOf(type);
    for (int i = 0; i < 3; ++i) {
        SetItemText(kFloatLabels[i], matselector::SelectorText(labels.floatNames[i]));
        SetItemText(kRangeLabels[i], matselector::SelectorText(labels.rangeNames[i]));
        SetItemText(kBoolParams[i], matselector::SelectorText(labels.boolNames[i]));
    }
    Invalidate();
}

void CQMLayerEffectsPage::UpdateDisplay(WPARAM, LPARAM) {
    if (!data_->record) return;
    UpdateControls(true, true);
    RecomputeLayerOn();
    const int32_t type = data_->effectType[LayerIndex(kind_)];
    // The record takes the type only while the layer is in force. Otherwise the choice waits in
    // the page data and the record keeps its former index.
    if (data_->record->hasLayer[LayerIndex(kind_)]) Layer().effectIndex = type;
    // Refitting the controls also clamps the parameters, so it comes before the refresh and the
    // preview gets values that suit the new effect.
    if (type != ShownType()) {
        UpdateEffectControls(type);
        ShownType() = type;
    }
    RefreshDialog();
}

// The four effects pages differ here only in class, so the macro gives each its run-time class
// data and a CreatePage that returns its own type, or null on failure.
#define MATSEL_EFFECTS_CREATE(Class)                                                                         \
    IMPLEMENT_DYNAMIC(Class, CQMLayerEffectsPage)                                                            \
    Class* Class::CreatePage(MaterialPageData* data, CWnd* owner) {                                          \
        return CreateOn(new Class(data, owner), kTemplateId, owner);                                         \
    }
MATSEL_EFFECTS_CREATE(CQMTextureEffects)
MATSEL_EFFECTS_CREATE(CQMBumpmapEffects)
MATSEL_EFFECTS_CREATE(CQMReflectionmapEffects)
MATSEL_EFFECTS_CREATE(CQMObjTextureEffects)
#undef MATSEL_EFFECTS_CREATE
