// The converter view's options panel beside the 3D display: the list of the objects' parts with
// their materials, the button showing the current part's material, the apply-on-change and the
// pick-at-click check boxes; the toolbar's list of lights; and the question before a material is
// separated from the parts that share it.
#pragma once

#include "api/wrappers/loaded_objects.h"
#include "api/wrappers/qvh_wrappers.h"
#include "framework/controls/material/material_pick_button.h"
#include "framework/controls/qf_combo.h"
#include "framework/dialogs/qf_dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class Cwq5ConvChildView;
class CQMSCurrentViewState;
class CQDBDatabase;

namespace convapp {
inline constexpr UINT kViewOptionsTemplate = 738;
inline constexpr UINT kSubObjectCombo = 562;
inline constexpr UINT kApplyOnChangeCheck = 567;
inline constexpr UINT kMaterialButton = 570;
inline constexpr UINT kPickAtClickCheck = 736;
inline constexpr UINT kMaterialPromptTemplate = 1122;
inline constexpr UINT kMaterialPromptIcon = 928;
inline constexpr UINT kLightSlot = 640;
inline constexpr UINT kDayLightText = 768, kNightLightText = 769;

// A part of an object: the object's index in the document's lists in the low 16 bits, the
// material slot in the high 16 bits.
constexpr uint32_t MakeSubObject(uint32_t object, uint32_t part) {
    return (object & 0xFFFF) | (part << 16);
}
constexpr uint32_t SubObjectObject(uint32_t code) {
    return code & 0xFFFF;
}
constexpr uint32_t SubObjectPart(uint32_t code) {
    return code >> 16;
}

// The list text of a part: the one-based slot ("%2d") for a single object, else object and slot
// ("%2d %2d"), then two blanks and the material's name.
std::string SubObjectItemText(bool singleObject, uint32_t object, uint32_t part,
                              const std::string& materialName);

// Names the nameless materials of the objects: the file title of the first texture (the part
// after a ">" of an archive member, long folder paths shortened), else string 1124 with " %2u" of a
// running number from 1.
void NameUnnamedMaterials(qornvis::CQVLoadedObjects& objects);
// The name a nameless material takes from its first texture's name ("" when that gives none).
std::string NameFromTexture(const std::string& textureName);

// The text of a string resource.
std::string ResourceText(UINT id);

// The material of an object's slot (empty for a slot or object that does not exist).
qornvis::qvhMaterialWrapper GetPartMaterial(qornvis::CQVLoadedObjects& objects, uint32_t object,
                                            uint32_t part);
} // namespace convapp

// One item per material slot of every object with a model; the item data is the part's code.
class CExtSubObjNoCB : public CQFComboBoxTempl<unsigned long, unsigned long> {
public:
    CExtSubObjNoCB(unsigned long* bound, qornvis::CQVLoadedObjects* objects);
    void SetObjects(qornvis::CQVLoadedObjects* objects) { objects_ = objects; }
    void AddItems() override;

private:
    qornvis::CQVLoadedObjects* objects_;
};

// "1", "2", ... for the light slots of the displayed objects (data 0, 1, ...), then the first two
// lights of the file's first light set (strings 768 and 769, data -1 and -2).
class CExtLampNoCB : public CQFComboBoxTempl<int, int> {
public:
    // The style the list is made with: a drop-down list without the framework's edit style.
    static constexpr DWORD kStyle = 0x210103;
    explicit CExtLampNoCB(int* bound) : CQFComboBoxTempl<int, int>(bound) {}
    void SetLightSlotCount(size_t count) { slotCount_ = count; }
    // The first light set of the file (null: none).
    void SetLightSet(const std::vector<Light_*>* set) { lightSet_ = set; }
    void AddItems() override;

private:
    size_t slotCount_ = 0;
    const std::vector<Light_*>* lightSet_ = nullptr;
};

class Cwq5ViewOptionsExpl;

// The panel's material button: its own material (a record the button owns), kept in step with the
// panel's current material.
class CMatPickBtn : public CQFMaterialPickButton {
public:
    CMatPickBtn(Cwq5ViewOptionsExpl* panel, CQMSCurrentViewState* viewState);
    ~CMatPickBtn() override;
    // The button's material changed (chosen in the selector or the popup): the panel takes it.
    void SetMaterial(bool notify, const char* name) override;
    // The button never shows a pick of its own.
    bool OnMouseMove(POINT, ViewerPickInfo*) override { return true; }
    bool OnTrackCursor(POINT, ViewerPickInfo*) override { return true; }
    bool OnLButtonDown(POINT, ViewerPickInfo*) override { return true; }
    bool OnLButtonUp(POINT, ViewerPickInfo*, BYTE*) override { return true; }
    bool OnRButtonDown(POINT, ViewerPickInfo*) override { return true; }
    bool OnRButtonUp(POINT, ViewerPickInfo*, BYTE*) override { return true; }
    // Shows the material (its record, name and preview) without telling anyone.
    void ShowMaterial(const qornvis::qvhMaterialWrapper& material);

private:
    Cwq5ViewOptionsExpl* panel_;
    CQMSCurrentViewState* viewState_;
};

class Cwq5ViewOptionsExpl : public CQFDialogImpl, public IQFComboChangeListener {
public:
    explicit Cwq5ViewOptionsExpl(Cwq5ConvChildView* view);
    ~Cwq5ViewOptionsExpl() override;

    // Makes the panel's window (modeless, a child of the view); false when it cannot be made.
    bool CreatePanel();

    void SelectSubObject(uint32_t object, uint32_t part, bool force);
    void Refresh();
    // The material the button now shows became the current one; applied to the current part when
    // the user chose it.
    void OnMaterialChosen(Material_* material, const char* name, bool byUser);

    uint32_t CurrentSubObject() const { return static_cast<uint32_t>(currentSubObject_); }
    const qornvis::qvhMaterialWrapper& CurrentMaterial() const { return currentMaterial_; }
    bool ApplyOnChange() const { return applyOnChange_ != 0; }
    void SetApplyOnChange(bool on) { applyOnChange_ = on ? 1 : 0; }
    bool PickAtClick() const { return pickAtClick_ != 0; }
    CExtSubObjNoCB* SubObjectCombo() { return combo_; }
    CMatPickBtn* MaterialButton() { return button_; }

    void OnComboChanged(CQFComboBox* box) override;
    void UpdateDisplay(WPARAM control, LPARAM) override;

protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;

private:
    void FetchCurrentMaterial();
    Cwq5ConvChildView* view_;
    unsigned long currentSubObject_ = 0;
    qornvis::qvhMaterialWrapper currentMaterial_ = qornvis::qvhMaterialWrapper::Empty();
    void RefillPreviewObjects();

    BYTE applyOnChange_ = 1;
    BYTE pickAtClick_ = 0;
    // Owned by the panel's bound controls.
    CExtSubObjNoCB* combo_ = nullptr;
    CMatPickBtn* button_ = nullptr;
};

// A window that paints one icon at (0, 0).
class CIconDisplay : public CWnd {
public:
    void SetIcon(HICON icon) { icon_ = icon; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HICON icon_ = nullptr;
};

// The question before a material is separated: Yes (6) or Cancel (2).
class CMatPromptDlg : public CQFDialogImpl {
public:
    static constexpr int kYes = 6, kCancel = 2;
    explicit CMatPromptDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CIconDisplay icon_;
};
