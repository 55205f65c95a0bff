// The framework's combo box: filled on demand, bound to a program value through the dialogs'
// exchange, enabling (or showing) other controls of its dialog by the selected item, reporting
// selection, focus and enable changes to its parent, and widening its list to the widest item.
// CQFComboBoxTempl binds it to one value of type T whose items carry values of type U.
#pragma once

#include "framework/controls/qf_button.h"
#include "platform/mfc/std_controls.h"

#include <cstdint>
#include <memory>

// The controls one item switches: enable lists are on while the item is selected, disable lists
// while it is not; a negative id also shows and hides the control. A table ends at the first
// entry whose two lists are both empty.
struct QFComboDependency {
    static constexpr int kListLength = 60;
    uint32_t value;
    int32_t enable[kListLength];
    int32_t disable[kListLength];
};

class CQFComboBox;

// Told first of every change of a box's selection.
class IQFComboChangeListener {
public:
    virtual void OnComboChanged(CQFComboBox* box) = 0;

protected:
    ~IQFComboChangeListener() = default;
};

class CQFComboBox : public CComboBox, public IPropTabListEditor {
    DECLARE_DYNAMIC(CQFComboBox)

public:
    // CBS_DROPDOWNLIST | CBS_HASSTRINGS: the style of the box made as an in-place editor.
    static constexpr DWORD kDefaultEditorStyle = 515;
    static constexpr UINT kSelectionRequired = 2191;

    CQFComboBox(const QFComboDependency* dependencies, int followEnable);

    virtual void FillList(bool force);
    virtual void Refill();
    virtual void Reload();
    virtual void ResetContent();
    virtual LRESULT OnUpdateData(WPARAM mode, LPARAM scope);
    // Keeps the factory's combo-box connector (not owned).
    virtual void OnCreateConnector(CQFTBConnectorFactory* factory);
    virtual void SetChangeListener(IQFComboChangeListener* listener) { listener_ = listener; }
    virtual void SetEditorStyle(DWORD style) { editorStyle_ = style; }
    virtual void ApplyDependents();
    virtual void AddItems() = 0;
    // Writes the selection to the bound value (while checking: only whether it could); false
    // refuses the exchange.
    virtual bool SaveValue() = 0;
    // Selects the item of the bound value; false when no item carries it.
    virtual bool LoadValue() = 0;
    virtual void NotifyChange();
    virtual bool UseVariableItemHeight() { return false; }
    virtual bool FrameListItems() { return false; }
    virtual int GetMinItemHeight() { return 11; }
    virtual void DrawItemContent(Gdiplus::Graphics&, const RECT&, DWORD, DWORD, const DRAWITEMSTRUCT&) {}
    virtual void DrawItemText(const RECT&, COLORREF, COLORREF, const DRAWITEMSTRUCT&) {}
    virtual int OnSelChange();
    virtual void OnSelectionChanged() {}
    virtual bool AutoDropWidth() { return true; }
    virtual bool GetItemText(int index, CString& text);
    virtual int GetMaxItemWidth();
    virtual int MeasureOwnerDrawWidth(HDC, int) { return 0; }
    virtual int MeasureItemWidth(HDC dc, int index);
    virtual LRESULT OnDropDown();
    virtual LRESULT MoveWithBuddy(const RECT* rect, bool repaint);
    virtual LRESULT OnWasSubclassed();
    // Window objects that subclass the box's edit field and drop-down list when WantsWrapper
    // asks for them; the box owns them.
    virtual CWnd* CreateEditWrapper() { return nullptr; }
    virtual CWnd* CreateListWrapper() { return nullptr; }
    virtual bool WantsWrapper(bool) { return false; }

    int AddItem(const char* text, DWORD_PTR data);
    // The last item whose data equals data; -1 when none.
    int FindItemData(DWORD_PTR data) const;
    void SetCurSelIfChanged(int index);
    void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }
    bool IsFilled() const { return filled_; }
    CQFTBConnector* Connector() const { return connector_; }
    // True while an exchange only checks: SaveValue must not write.
    bool IsCheckOnly() const { return checkOnly_; }

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;

    bool CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) override;
    bool GetEditorText(CString& text) override;
    bool GetEditorImage(int width, int height, int enabled, Gdiplus::Bitmap** bitmap) override;
    bool AdjustEditorRect(RECT& rect, int) override;
    bool ActivateEditor() override;
    bool GetEditorSuffix(CString&) override { return false; }
    bool IsTextEditor() override { return false; }
    bool OnEditorCommand(CWnd*, WPARAM, LPARAM, LPARAM, LPARAM, LPARAM, LPARAM) override { return false; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override;
    bool IsOwnerDrawn() const;
    void SwitchList(bool enable, const int32_t* list);
    void CreateWrappers();
    void ReleaseWrappers();

    const QFComboDependency* dependencies_;
    bool filled_ = false;
    bool mouseInside_ = false;
    IQFComboChangeListener* listener_ = nullptr;
    int followEnable_;
    CQFTBConnector* connector_ = nullptr;
    bool adding_ = false;
    const char* addingText_ = nullptr;
    DWORD_PTR addingData_ = 0;
    DWORD editorStyle_ = kDefaultEditorStyle;
    bool autoDelete_ = false;
    bool checkOnly_ = false;
    std::unique_ptr<CWnd> editWrapper_;
    std::unique_ptr<CWnd> listWrapper_;
};

// A box bound to one T whose items carry values of U as item data.
template <typename T, typename U> class CQFComboBoxTempl : public CQFComboBox {
public:
    CQFComboBoxTempl(T* bound, const QFComboDependency* dependencies = nullptr, bool variableHeight = false,
                     int followEnable = 0)
        : CQFComboBox(dependencies, followEnable), bound_(bound), variableHeight_(variableHeight) {}

    virtual int FindValueIndex(const U* value, bool) const { return FindItemData(ToData(*value)); }
    virtual int MeasureValueWidth(const U*, HDC, int) { return 0; }
    virtual bool GetValueText(const U*, int index, CString& text) {
        return CQFComboBox::GetItemText(index, text);
    }
    virtual void DrawValue(const U*, Gdiplus::Graphics&, const RECT&, DWORD, DWORD, const DRAWITEMSTRUCT&) {}
    virtual void DrawValueText(const U*, HDC, const RECT&, COLORREF, COLORREF, const DRAWITEMSTRUCT&) {}

    int AddItem(const char* text, U value) { return CQFComboBox::AddItem(text, ToData(value)); }

    bool SaveValue() override {
        const int index = GetCurSel();
        // An empty list saves nothing and succeeds; a list without a selection refuses.
        if (index < 0) return GetCount() == 0;
        if (bound_ && !IsCheckOnly()) *bound_ = static_cast<T>(FromData(GetItemData(index)));
        return true;
    }
    bool LoadValue() override {
        if (!bound_) return false;
        const U value = static_cast<U>(*bound_);
        const int index = FindValueIndex(&value, false);
        SetCurSelIfChanged(index);
        return index >= 0;
    }
    bool UseVariableItemHeight() override { return variableHeight_; }
    bool GetItemText(int index, CString& text) override {
        const U value = FromData(GetItemData(index));
        return GetValueText(&value, index, text);
    }
    int MeasureOwnerDrawWidth(HDC dc, int index) override {
        const U value = FromData(GetItemData(index));
        return MeasureValueWidth(&value, dc, index);
    }
    void DrawItemContent(Gdiplus::Graphics& graphics, const RECT& rect, DWORD text, DWORD back,
                         const DRAWITEMSTRUCT& item) override {
        const U value = FromData(item.itemData);
        DrawValue(&value, graphics, rect, text, back, item);
    }
    void DrawItemText(const RECT& rect, COLORREF text, COLORREF back, const DRAWITEMSTRUCT& item) override {
        const U value = FromData(item.itemData);
        DrawValueText(&value, item.hDC, rect, text, back, item);
    }

protected:
    static DWORD_PTR ToData(U value) { return static_cast<DWORD_PTR>(static_cast<intptr_t>(value)); }
    static U FromData(DWORD_PTR data) { return static_cast<U>(static_cast<intptr_t>(data)); }

    T* bound_;
    bool variableHeight_;
};
