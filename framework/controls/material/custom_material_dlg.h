// The popup a material pick button in custom mode opens below itself: the button's current
// material (button 2023) and nine slots (buttons 2156 to 2164) with the materials the user
// remembered for that very button, from the application's custom material list. A click on a
// slot takes its material over and closes the popup; a click outside or Escape closes it; a
// slot's context menu takes, chooses or stores it. While it is open the popup holds the mouse
// capture and hands clicks to its children itself.
#pragma once

#include "engine/scene/records/material_record.h"
#include "framework/dialogs/qf_dialog.h"

#include <array>
#include <cstdint>
#include <vector>

class CQFMaterialPickButton;
class Material_;
class Object_;

class CQFCustomMaterialDlg : public CQFDialogImpl {
public:
    static constexpr UINT kTemplate = 2166;
    static constexpr UINT kCurrentButton = 2023;
    static constexpr UINT kFirstSlot = 2156;
    static constexpr int kSlots = 9;
    static constexpr UINT kMenu = 2099;
    static constexpr UINT kSlotTip = 2178;
    static constexpr UINT kCurrentTip = 2179;
    enum Command : UINT { kTakeSlot = 2364, kChooseForSlot = 2365, kStoreInSlot = 2366, kMenuClosed = 2367 };
    static constexpr UINT_PTR kEscapeTimer = 201;
    static constexpr UINT kEscapePeriodMs = 100;

    CQFCustomMaterialDlg(MaterialRecord* record, CWnd* parent, CQFMaterialPickButton* opener,
                         int32_t extraKey, Object_* const* objects, int count, Material_** slot);
    ~CQFCustomMaterialDlg() override;

    // The opener's record becomes a copy of the slot's; the opener (or else the parent) is told.
    void TakeSlotMaterial(const MaterialRecord& slotRecord);
    void ClosePopup();
    // Around a selector run from one of the popup's buttons: the capture given up and the popup
    // disabled, then enabled with the capture taken back.
    void PrepareForSelector();
    void ReturnFromSelector();
    // The opening button's window rectangle in screen coordinates; the popup opens below it.
    void SetAnchor(const RECT& anchor) { anchor_ = anchor; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    INT_PTR DoModal() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override;
    bool UpdateControls(bool save, bool quiet) override;

    CQFMaterialPickButton* CurrentButton() const { return current_; }
    CQFMaterialPickButton* SlotButton(int slot) const { return slotButtons_[static_cast<size_t>(slot)]; }
    const MaterialRecord& SlotRecord(int slot) const { return slots_[static_cast<size_t>(slot)]; }
    bool SlotFilled(int slot) const { return filled_[static_cast<size_t>(slot)]; }
    bool AllLoaded() const { return allLoaded_; }
    bool IsMenuOpen() const { return menuOpen_; }
    bool KeepsCapture() const { return keepCapture_; }
    // The list key: (opener's control id, the framework dialog's template id, extra key).
    uint32_t KeyControl() const { return keyControl_; }
    uint32_t KeyDialog() const { return keyDialog_; }
    uint32_t KeyExtra() const { return keyExtra_; }

protected:
    int OnCreate(CREATESTRUCTA* create);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* gaining);
    void OnTimer(UINT_PTR id);
    LRESULT OnIAmACustomMaterialDlg(WPARAM, LPARAM);
    LRESULT OnButtonLoaded(WPARAM, LPARAM);
    BOOL OnMenuCommand(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // Sends the message to every child whose window rectangle holds the screen point, at the
    // point in its client coordinates.
    void ForwardToChildrenAt(UINT message, UINT flags, POINT screen);
    void TakeCapture();
    void DropCapture();

    CWnd* parent_;
    CQFMaterialPickButton* opener_;
    std::array<MaterialRecord, kSlots> slots_{};
    std::array<bool, kSlots> filled_{};
    std::array<CQFMaterialPickButton*, kSlots> slotButtons_{};
    bool keepCapture_ = true;
    MaterialRecord* openerRecord_;
    CQFMaterialPickButton* current_ = nullptr;
    int loadedCount_ = 0;
    bool allLoaded_ = false;
    bool skipCheck_ = false;
    int32_t extraKey_;
    RECT anchor_{};
    bool modal_ = false;
    std::vector<RECT> monitors_;
    bool menuOpen_ = false;
    CQFMaterialPickButton* menuTarget_ = nullptr;
    uint32_t keyControl_ = 0, keyDialog_ = 0, keyExtra_ = 0;
};
