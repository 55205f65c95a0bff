/*
 * Lets the user view and change the materials of loaded objects part by part. A part is one packed
 * number made of object index and material slot. The combo is bound to the panel's copy of that
 * number, and the panel looks the part's material up in the view's written list and hands it to
 * the button. A material chosen in the button returns through OnMaterialChosen, which has the view
 * apply it to the current part. The button's preview takes its objects from the displayed list
 * instead. Naming of nameless materials, the list of lights and a yes-or-cancel question complete
 * the code.
 */
#include "converter/app/conv_view_panel.h"

#include "converter/app/conv_view.h"
#include "converter/app/conv_view_host.h"
#include "converter/app/material_saving.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "framework/resources/resource_ids.h"
#include "platform/gdi/draw.h"
#include "platform/mfc/winapp.h"

#include <algorithm>
#include <cstdio>

// The cast goes sideways from the window class to the interface, so it needs the run-time type; it
// also gives null when there is no main window yet.
Cwq5ConvViewHostIF* GetConvViewHost() {
    return dynamic_cast<Cwq5ConvViewHostIF*>(AfxGetMainWnd());
}

namespace convapp {

namespace {

// Names longer than this that run through folders are shortened to their first part and their
// last folder and file.
constexpr size_t kLongTextureName = 25;

// Tries the color, reflection and bump textures in that order and takes the first name that is
// neither null nor empty; the result is empty when all three fail.
std::string FirstTextureName(const Material_& material) {
    MaterialRecord record{};
    material.GetRecord(&record);
    std::string name;
    for (const char* candidate :
         {record.colorTextureName, record.reflectionTextureName, record.bumpTextureName})
        if (candidate && *candidate) {
            name = candidate;
            break;
        }
    // The name is already copied into a string here, so clearing the record's own strings does not
    // affect the result.
    ClearMaterialRecord(&record);
    return name;
}

} // namespace

std::string ResourceText(UINT id) {
    CString text;
    platform::mfc::LoadResourceString(id, text);
    return text.GetString();
}

// Indices are zero-based and shown one-based: part 2 of a single object gives " 3  Oak", while
// object 1, part 11 of several gives " 2 12  Oak".
std::string SubObjectItemText(bool singleObject, uint32_t object, uint32_t part,
                              const std::string& materialName) {
    char number[32];
    if (singleObject)
        std::snprintf(number, sizeof number, "%2d", static_cast<int>(part + 1));
    else
        std::snprintf(number, sizeof number, "%2d %2d", static_cast<int>(object + 1),
                      static_cast<int>(part + 1));
    return std::string(number) + "  " + materialName;
}

// Works in a fixed order: extension off, archive prefix off, then shortening, so the length test
// sees only what is left. "maps.zip>oak" has its last dot before the ">", keeps it, and ends as
// "oak". A bare ".jpg" ends empty, which makes the caller use a numbered name.
std::string NameFromTexture(const std::string& textureName) {
    std::string name = textureName;
    // An archive member ("maps.zip>oak") has its own extension or none: the archive's is not it.
    const size_t folder = name.find_last_of("\\/>");
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (folder == std::string::npos || dot > folder)) name.erase(dot);
    // An archive member ("archive.zip>member") is named by the member.
    if (const size_t member = name.find_last_of('>'); member != std::string::npos) name.erase(0, member + 1);
    // "C:\library\woods\light\oak" has 26 characters and five pieces, so it becomes
    // "C:\...\light\oak". Only backslashes split the name; a long one with forward slashes alone
    // stays whole.
    if (name.size() > kLongTextureName && name.find('\\') != std::string::npos) {
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t cut; (cut = name.find('\\', start)) != std::string::npos; start = cut + 1)
            parts.push_back(name.substr(start, cut - start));
        parts.push_back(name.substr(start));
        // With three pieces or fewer, the first piece, last folder and file are already the whole
        // name, so there is nothing to drop.
        if (parts.size() > 3)
            name = parts.front() + "\\...\\" + parts[parts.size() - 2] + "\\" + parts.back();
    }
    return name;
}

// The running number goes on across objects and rises only when no texture gives a name. A
// material met again in a later slot already has its name and is skipped, so it uses up no second
// number.
void NameUnnamedMaterials(qornvis::CQVLoadedObjects& objects) {
    const std::string base = ResourceText(IDS_CONV_UNNAMED_MATERIAL);
    unsigned number = 0;
    for (auto& wrapper : objects.Objects()) {
        Object_* object = wrapper.Get();
        Material_** materials = nullptr;
        DWORD count = 0;
        if (!object || FAILED(GetObjectMaterials(object, &materials, &count)) || !materials) continue;
        for (DWORD slot = 0; slot < count; ++slot) {
            Material_* material = materials[slot];
            if (!material || (material->name && material->name[0])) continue;
            std::string name = NameFromTexture(FirstTextureName(*material));
            if (name.empty()) {
                char suffix[16];
                // The width of two pads small numbers: the first suffix is two blanks and "1", the
                // tenth is one blank and "10".
                std::snprintf(suffix, sizeof suffix, " %2u", ++number);
                name = base + suffix;
            }
            material->name = CopyName(name.c_str());
        }
        // The material pointers come from this array, so it is released only after the last slot
        // has been handled.
        ReleasePartArray(&materials, count);
    }
}

// An index past the list, a null entry, a failed lookup and a slot without a material all end in
// the same empty wrapper, so callers need to test only Get().
qornvis::qvhMaterialWrapper GetPartMaterial(qornvis::CQVLoadedObjects& objects, uint32_t object,
                                            uint32_t part) {
    qornvis::qvhMaterialWrapper material = qornvis::qvhMaterialWrapper::Empty();
    auto& list = objects.Objects();
    if (object >= list.size() || !list[object].Get()) return material;
    Material_* held = nullptr;
    if (SUCCEEDED(GetObjectMaterial(list[object].Get(), part, &held, nullptr)) && held)
        material.Attach(held, false);
    return material;
}

} // namespace convapp

// --- CExtSubObjNoCB

CExtSubObjNoCB::CExtSubObjNoCB(unsigned long* bound, qornvis::CQVLoadedObjects* objects)
    : CQFComboBoxTempl<unsigned long, unsigned long>(bound), objects_(objects) {
    SetAutoDelete(true); // goes with its window
}

void CExtSubObjNoCB::AddItems() {
    if (!objects_) return;
    auto& list = objects_->Objects();
    // Counts list entries, including those skipped below for lack of a model, so two entries with
    // one model still show both numbers.
    const bool single = list.size() == 1;
    for (size_t index = 0; index < list.size(); ++index) {
        Object_* object = list[index].Get();
        if (!object || !object->model) continue;
        DWORD count = 0;
        if (FAILED(GetModelMaterialCount(object->model, &count))) continue;
        for (DWORD slot = 0; slot < count; ++slot) {
            const qornvis::qvhMaterialWrapper material =
                convapp::GetPartMaterial(*objects_, static_cast<uint32_t>(index), slot);
            const std::string text = convapp::SubObjectItemText(single, static_cast<uint32_t>(index), slot,
                                                                MaterialName(material));
            // The code uses the position in the list, not a count of shown items, so skipped
            // objects do not shift it and it can be passed back to GetPartMaterial. A slot with no
            // material still gets its item.
            AddItem(text.c_str(), convapp::MakeSubObject(static_cast<uint32_t>(index), slot));
        }
    }
}

// --- CExtLampNoCB

void CExtLampNoCB::AddItems() {
    for (size_t slot = 0; slot < slotCount_; ++slot) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(slot + 1));
        AddItem(text, static_cast<int>(slot));
    }
    if (!lightSet_ || lightSet_->empty()) return;
    const UINT texts[] = {convapp::kDayLightText, convapp::kNightLightText};
    // Lights take negative data so they cannot collide with slot numbers: light 0 gives -1 and
    // light 1 gives -2, while slots start at 0.
    for (size_t light = 0; light < std::min<size_t>(2, lightSet_->size()); ++light)
        AddItem(convapp::ResourceText(texts[light]).c_str(), -static_cast<int>(light) - 1);
}

// --- CMatPickBtn

CMatPickBtn::CMatPickBtn(Cwq5ViewOptionsExpl* panel, CQMSCurrentViewState* viewState)
    // The record exists before the base button reads it for its preview.
    : CQFMaterialPickButton(new MaterialRecord{}, kSelectorMode), panel_(panel), viewState_(viewState) {
    SetSelectorObserver(viewState);
}

// The record was allocated in the constructor; its contents are cleared first, since the record is
// gone after the delete.
CMatPickBtn::~CMatPickBtn() {
    ClearMaterialRecord(Record());
    delete Record();
}

// An empty wrapper leaves the button showing what it had. Otherwise the old record contents are
// cleared before GetRecord fills the same record again.
void CMatPickBtn::ShowMaterial(const qornvis::qvhMaterialWrapper& material) {
    if (!material.Get()) return;
    ClearMaterialRecord(Record());
    material.Get()->GetRecord(Record());
    SetMaterialName(::MaterialName(material).c_str());
    SetMaterialWrapper(material.Get());
    // The qualified call goes straight to the base class, past the override below, and with notify
    // false, so showing a material is not taken for a choice by the user.
    CQFMaterialPickButton::SetMaterial(false, "");
    if (m_hWnd) Invalidate(FALSE);
}

// The base class takes the change first; then a material is built from the button's record and
// given to the panel as the user's choice. Without notify, the panel hears nothing.
void CMatPickBtn::SetMaterial(bool notify, const char* name) {
    CQFMaterialPickButton::SetMaterial(notify, name);
    if (!notify || !panel_) return;
    qornvis::qvhMaterialWrapper chosen(*Record());
    if (chosen.Get()) panel_->OnMaterialChosen(chosen.Get(), MaterialName().c_str(), true);
}

// --- Cwq5ViewOptionsExpl

Cwq5ViewOptionsExpl::Cwq5ViewOptionsExpl(Cwq5ConvChildView* view)
    : CQFDialogImpl(convapp::kViewOptionsTemplate, view), view_(view) {
    // The first part that shows a material is the current one.
    if (qornvis::CQVLoadedObjects* written = view_ ? view_->WrittenList() : nullptr) {
        auto& list = written->Objects();
        // The outer loop stops as soon as a material is found, so the inner break ends both. If
        // none is found, the part code stays 0 and the material stays empty, which OnInitDialog
        // uses to disable the controls.
        for (uint32_t object = 0; object < list.size() && !currentMaterial_.Get(); ++object) {
            DWORD count = 0;
            if (!list[object].Get() || !list[object].Get()->model ||
                FAILED(GetModelMaterialCount(list[object].Get()->model, &count)))
                continue;
            for (uint32_t part = 0; part < count; ++part) {
                currentMaterial_ = convapp::GetPartMaterial(*written, object, part);
                if (currentMaterial_.Get()) {
                    currentSubObject_ = convapp::MakeSubObject(object, part);
                    break;
                }
            }
        }
    }
}

Cwq5ViewOptionsExpl::~Cwq5ViewOptionsExpl() = default;

bool Cwq5ViewOptionsExpl::CreatePanel() {
    if (!Create(convapp::kViewOptionsTemplate, view_)) return false;
    // Posted rather than sent, so the view handles it from the message queue and not inside this
    // call.
    if (view_ && view_->m_hWnd) view_->PostMessage(WM_SETFOCUS, 0, 0);
    return true;
}

// The combo and the check boxes are bound to the addresses of panel fields, so those fields must
// outlive the controls.
void Cwq5ViewOptionsExpl::CreateControls() {
    combo_ = new CExtSubObjNoCB(&currentSubObject_, view_ ? view_->WrittenList() : nullptr);
    combo_->SetChangeListener(this);
    AddControl(combo_, convapp::kSubObjectCombo, nullptr, 0);
    button_ = new CMatPickBtn(this, view_);
    button_->SetMaterialDatabase(GetConverterMaterialStore().database);
    AddControl(button_, convapp::kMaterialButton, nullptr, 0);
    AddCheckBox(&applyOnChange_, convapp::kApplyOnChangeCheck, nullptr, nullptr);
    AddCheckBox(&pickAtClick_, convapp::kPickAtClickCheck, nullptr, nullptr);
}

BOOL Cwq5ViewOptionsExpl::OnInitDialog() {
    const BOOL result = CQFDialogImpl::OnInitDialog();
    // Without a material there is nothing to choose or preview, so both controls are switched off
    // and the button is left unfilled.
    if (!currentMaterial_.Get()) {
        EnableItem(convapp::kMaterialButton, false);
        EnableItem(convapp::kSubObjectCombo, false);
        return result;
    }
    RefillPreviewObjects();
    if (button_) button_->ShowMaterial(currentMaterial_);
    return result;
}

void Cwq5ViewOptionsExpl::RefillPreviewObjects() {
    qornvis::CQVLoadedObjects* displayed = view_ ? view_->DisplayedList() : nullptr;
    if (!button_ || !displayed) return;
    DWORD count = 0;
    Object_** objects = nullptr;
    qornvis::ToPointerArray(displayed->Objects(), &count, &objects);
    button_->SetPreviewObjects(objects, static_cast<int>(count), nullptr, true);
    // ToPointerArray hands over an array that this method must free; only the array of pointers
    // goes, not the objects.
    delete[] objects;
}

// Looks the material up again by the current part code. When the part has none, the current
// material becomes empty, but the button keeps its last picture.
void Cwq5ViewOptionsExpl::FetchCurrentMaterial() {
    qornvis::CQVLoadedObjects* written = view_ ? view_->WrittenList() : nullptr;
    currentMaterial_ = written
                           ? convapp::GetPartMaterial(*written, convapp::SubObjectObject(CurrentSubObject()),
                                                      convapp::SubObjectPart(CurrentSubObject()))
                           : qornvis::qvhMaterialWrapper::Empty();
    if (currentMaterial_.Get() && button_) button_->ShowMaterial(currentMaterial_);
}

// Without force, selecting the current part does nothing; force fetches its material again even
// though the code is the same. Object 1, part 2 has the code 0x20001.
void Cwq5ViewOptionsExpl::SelectSubObject(uint32_t object, uint32_t part, bool force) {
    const uint32_t code = convapp::MakeSubObject(object, part);
    if (!force && code == CurrentSubObject()) return;
    currentSubObject_ = code;
    if (combo_ && combo_->m_hWnd) combo_->LoadValue();
    FetchCurrentMaterial();
}

// Does nothing while there is no current material. The combo gets the list pointer before it is
// refilled, because AddItems reads from it.
void Cwq5ViewOptionsExpl::Refresh() {
    if (!currentMaterial_.Get()) return;
    if (combo_) {
        combo_->SetObjects(view_ ? view_->WrittenList() : nullptr);
        // The names of the parts may have changed with their materials.
        if (combo_->m_hWnd) combo_->Refill();
    }
    RefillPreviewObjects();
}

void Cwq5ViewOptionsExpl::OnMaterialChosen(Material_* material, const char* name, bool byUser) {
    if (!material) return;
    currentMaterial_.Attach(material, true);
    // The name is set before the material goes to the view, so the view receives it already named;
    // a null or empty name leaves the present one.
    if (name && *name) currentMaterial_.Get()->name = CopyName(name);
    if (byUser && view_)
        view_->ApplyMaterial(static_cast<int32_t>(convapp::SubObjectObject(CurrentSubObject())),
                             static_cast<int32_t>(convapp::SubObjectPart(CurrentSubObject())),
                             currentMaterial_, false);
}

void Cwq5ViewOptionsExpl::OnComboChanged(CQFComboBox* box) {
    if (box != combo_ || !combo_) return;
    // SaveValue writes the choice into currentSubObject_ itself. The old value is put back so that
    // SelectSubObject can still see a difference; otherwise it would take the choice for the
    // current part and return without fetching the material.
    unsigned long previous = currentSubObject_;
    if (!combo_->SaveValue()) return;
    const uint32_t chosen = static_cast<uint32_t>(currentSubObject_);
    currentSubObject_ = previous;
    SelectSubObject(convapp::SubObjectObject(chosen), convapp::SubObjectPart(chosen), false);
}

void Cwq5ViewOptionsExpl::UpdateDisplay(WPARAM control, LPARAM) {
    if (!control || !m_hWnd || InInitDialog()) return;
    // The check boxes tell their window.
    const auto window = reinterpret_cast<HWND>(control);
    CWnd* apply = GetItemWnd(convapp::kApplyOnChangeCheck);
    CWnd* click = GetItemWnd(convapp::kPickAtClickCheck);
    if ((!apply || window != apply->m_hWnd) && (!click || window != click->m_hWnd)) return;
    if (apply) UpdateControl(apply, true, true);
    if (click) UpdateControl(click, true, true);
    // While parts are given the material by clicking, the button does not change it.
    EnableItem(convapp::kMaterialButton, currentMaterial_.Get() && !PickAtClick());
}

// --- CIconDisplay and CMatPromptDlg

LRESULT CIconDisplay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        // BeginPaint and EndPaint run even without an icon: they validate the window, and without
        // them Windows would keep sending WM_PAINT.
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        if (dc && icon_) DrawIcon(dc, 0, 0, icon_);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CMatPromptDlg::CMatPromptDlg(CWnd* parent) : CQFDialogImpl(convapp::kMaterialPromptTemplate, parent) {}

BOOL CMatPromptDlg::OnInitDialog() {
    const BOOL result = CQFDialogImpl::OnInitDialog();
    if (icon_.SubclassDlgItem(convapp::kMaterialPromptIcon, this))
        icon_.SetIcon(LoadIconA(nullptr, IDI_QUESTION));
    return result;
}

BOOL CMatPromptDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Both answers close the dialog with their own id as its result. Escape arrives as IDCANCEL,
    // which is 2 like kCancel, so it counts as Cancel; other commands go to the base class.
    if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 0) {
        if (LOWORD(wParam) == kYes) {
            EndDialog(kYes);
            return TRUE;
        }
        if (LOWORD(wParam) == kCancel) {
            EndDialog(kCancel);
            return TRUE;
        }
    }
    return CQFDialogImpl::OnCommand(wParam, lParam);
}
