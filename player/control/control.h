// CPreviewCtrl, the viewer control (coclass WQ5Player): both dispatch interfaces over one set of
// members, the control bases of the framework, and the process-wide state its instances share.
#pragma once

#include "platform/atl/control.h"
#include "player/control/dispatch.h"

#include <string>

namespace player {

// The process-wide state of the control's instances.
struct ControlGlobals {
    LONG instances = 0;           // live controls
    ULONG_PTR gdiplusToken = 0;   // GDI+ started by the first control; 0 when not running
};
ControlGlobals& Globals();

class CPreviewCtrl final : public platform::atl::Delegating<platform::atl::ControlCore, PlayerMembers> {
public:
    CPreviewCtrl();
    ~CPreviewCtrl() override;

    // The two upper-case letters of the user interface language ("XX" when unknown).
    const std::string& Language() const { return language_; }

    // The label creator is not offered by this control: success without an object.
    HRESULT STDMETHODCALLTYPE CreateLabel(IWQ5Label** result) override;

protected:
    void* FindInterfacePointer(REFIID riid) override;
    IUnknown* Identity() override { return static_cast<IWQ5Player2*>(this); }
    IDispatch* ControlDispatch() override { return static_cast<IWQ5Player2*>(this); }
    void OnDraw(HDC dc, const RECT& bounds) override;
    void OnAmbientChanged(DISPID dispid) override;

private:
    void ReadLanguage();
    std::string language_ = "XX";
};

} // namespace player
