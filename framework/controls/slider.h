// The track bar that a numeric field can drive and be driven by: CQFSlider subclasses the
// dialog's track bar and tells its connector every move; CQFSliderConnector (a base of the numeric
// fields) keeps the position and range and hands moves to its field. Floating-point fields use
// scaled positions (value x 100).
#pragma once

#include "platform/mfc/commctrl_wrappers.h"

#include <cstdint>

class CQFSlider;

class IQFSliderUpdateNotifies {
public:
    virtual void OnSliderMoved(UINT sliderId, int32_t position) = 0;

protected:
    ~IQFSliderUpdateNotifies() = default;
};

// Told every new position of a connector.
class IQFSliderPositionListener {
public:
    virtual void OnSliderPosition(int32_t position) = 0;

protected:
    ~IQFSliderPositionListener() = default;
};

class CQFSliderConnector : public IQFSliderUpdateNotifies {
public:
    // No slider: fields built without one.
    CQFSliderConnector();
    // Integer positions.
    CQFSliderConnector(UINT sliderId, int32_t minimum, int32_t maximum);
    // Scaled positions: values times 100, truncated.
    CQFSliderConnector(UINT sliderId, float minimum, float maximum);
    virtual ~CQFSliderConnector();
    CQFSliderConnector(const CQFSliderConnector&) = delete;
    CQFSliderConnector& operator=(const CQFSliderConnector&) = delete;

    void OnSliderMoved(UINT sliderId, int32_t position) override;
    virtual void OnSliderIdle(int) {}
    virtual BOOL ShowSlider(int showCommand);
    virtual BOOL ModifySliderStyle(DWORD remove, DWORD add, UINT flags);
    virtual BOOL ModifySliderStyleEx(DWORD remove, DWORD add, UINT flags);
    virtual void OnSliderValue(double) {}
    virtual void OnSliderPosition(int32_t) {}

    // Subclasses the dialog's item of the slider id; false without an id, when attached already or
    // when the item is missing.
    bool AttachSlider(CWnd* dialog);
    bool SetPosition(int32_t position);
    bool SetValue(double value);
    bool SetValueRange(double minimum, double maximum);

    CQFSlider* Slider() const { return slider_; }
    bool IsAttached() const { return attached_; }
    int32_t Position() const { return position_; }
    void SetPositionListener(IQFSliderPositionListener* listener) { listener_ = listener; }

    // The slider object is gone with its window; the connector stops using it.
    void ForgetSlider() { slider_ = nullptr; }

protected:
    // The numeric field the slider drives; its control id becomes the slider's prompt.
    void SetBuddyField(CWnd* field) { buddyField_ = field; }
    bool IsUpdating() const { return updating_; }
    bool IsScaled() const { return scaled_; }

private:
    bool HasTarget() const;
    void ShowPosition();

    CQFSlider* slider_ = nullptr;
    CWnd* buddyField_ = nullptr;
    IQFSliderPositionListener* listener_ = nullptr;
    UINT sliderId_ = 0;
    UINT buddyId_ = 0;
    bool attached_ = false;
    bool scaled_ = false;
    bool updating_ = false;
    int32_t position_ = 0;
    int32_t minimum_ = 0;
    int32_t maximum_ = 0;
};

class CQFSlider : public CSliderCtrl {
    DECLARE_DYNAMIC(CQFSlider)

public:
    // Sent to the parent with the first line of the prompt while the mouse is over the slider,
    // and with 0 when it leaves.
    static constexpr UINT kPromptMessage = 1307;

    explicit CQFSlider(CQFSliderConnector* connector);
    ~CQFSlider() override;

    void SetPromptId(UINT id) { promptId_ = id; }
    // The connector is gone before the slider's window; moves are no longer told.
    void ForgetConnector() { connector_ = nullptr; }
    // The connector is told the current position with the slider's id.
    void NotifyConnector();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;
    LRESULT CustomDraw(NMCUSTOMDRAW& draw);
    void EndHover();

    UINT promptId_ = 0;
    bool hover_ = false;
    bool tracking_ = false;
    CQFSliderConnector* connector_;
    HBRUSH windowBrush_;
};
