// Check boxes bound to bits of an integer, which enable (or show) other controls of the dialog by
// their state, and radio buttons bound to one value of an integer that their group shares. Both
// answer the framework dialogs' exchange; a check (mode bit 2) accepts without writing.
#pragma once

#include "framework/controls/qf_button.h"

#include <cstdint>

namespace Gdiplus {
class Image;
} // namespace Gdiplus

class CQFCheckBox;

// Told of every state a check box applies to its dependants.
class IQFCheckBoxListener {
public:
    virtual void OnCheckBoxState(CQFCheckBox* box, int state) = 0;

protected:
    ~IQFCheckBoxListener() = default;
};

// Reads and writes a bound integer of 1 (unsigned), 2 (signed) or 4 bytes; false for another width.
bool ReadBoundInteger(const void* bound, int width, int32_t* value);
bool WriteBoundInteger(void* bound, int width, int32_t value);

class CQFCheckBox : public CQFButton {
    DECLARE_DYNAMIC(CQFCheckBox)

public:
    // The lists are control ids ended by 0 (or null): enabled, or shown with hide, while the box
    // is not checked and while it is checked. With follow enable they are switched on only while
    // the box itself is enabled; inverted shows the opposite of the bits.
    CQFCheckBox(void* bound, const UINT* uncheckedList, const UINT* checkedList, bool hide = false,
                bool followEnable = false, bool inverted = false);
    CQFCheckBox(void* bound, int width, int reserved, uint32_t mask, const UINT* uncheckedList,
                const UINT* checkedList, bool hide = false, bool followEnable = false, bool inverted = false);

    ~CQFCheckBox() override;

    void SetStateListener(IQFCheckBoxListener* listener) { listener_ = listener; }
    // The check state as the bits see it (inversion applied).
    int GetState() const;
    void SetState(bool checked);

    LRESULT OnUpdateData(WPARAM mode, LPARAM scope) override;
    void OnCreateConnector(CQFTBConnectorFactory* factory) override;
    void OnEnableChanged(BOOL enable) override;

    bool CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) override;
    bool GetEditorText(CString& text) override;
    // Opaque white with the check picture of the raw state at its own size in the top left corner.
    bool GetEditorImage(int width, int height, int unused, Gdiplus::Bitmap** bitmap) override;

protected:
    void OnClicked();
    LRESULT OnSaveOrLoad(WPARAM save, LPARAM text);
    DECLARE_MESSAGE_MAP()

private:
    void ApplyDependents(int state);
    void SetDependents(bool on, const UINT* list);

    const UINT* checkedList_;
    const UINT* uncheckedList_;
    void* bound_;
    int width_ = 1;
    uint32_t mask_ = 1;
    bool hide_;
    bool followEnable_;
    bool inverted_;
    IQFCheckBoxListener* listener_ = nullptr;
    // Checked and not checked, loaded from the application on first use.
    Gdiplus::Image* pictures_[2] = {};
};

class CQFRadioBtn : public CQFButton {
    DECLARE_DYNAMIC(CQFRadioBtn)

public:
    // While checked, the controls of disabledList are disabled and those of enabledList enabled.
    CQFRadioBtn(void* bound, int width, int32_t value, const UINT* disabledList, const UINT* enabledList);

    LRESULT OnUpdateData(WPARAM mode, LPARAM scope) override;

    // The caption is the string of the control id.
    bool CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) override;
    // "X" when checked, else " ".
    bool GetEditorText(CString& text) override;

protected:
    LRESULT OnSetCheck(WPARAM state, LPARAM);
    LRESULT OnSaveOrLoad(WPARAM save, LPARAM text);
    LRESULT OnRadioStatus(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    const UINT* enabledList_;
    const UINT* disabledList_;
    void* bound_;
    int32_t value_;
    int width_;
    bool loading_ = false;
};

// What a framework radio button answers to "QFRadioStatusChanged" (toolbars recognise it by it).
constexpr LRESULT kQFRadioButtonAnswer = 51;
