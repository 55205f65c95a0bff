// CPreviewCtrl, the viewer control (coclass WQ5Player): both dispatch interfaces over one set of
// members, the control bases of the framework, and the process-wide state its instances share.
#pragma once

#include "engine/render/engine_api.h"
#include "platform/atl/control.h"
#include "player/control/dispatch.h"

#include <string>

namespace player {

// The process-wide state of the control's instances.
struct ControlGlobals {
    LONG instances = 0;              // live controls
    ULONG_PTR gdiplusToken = 0;      // GDI+ started by the first control; 0 when not running
    LONG engineUsers = 0;            // controls that started the engine and still count on it
    bool holdsColladaLoader = false; // a control created the engine's COLLADA loader
    LONG multiSampleRequest = -1;    // the MultiSample request of any control; -1 when none was made
    std::string engineError;         // why the engine did not start; empty when it did
};
ControlGlobals& Globals();

// The engine's start-up block for a control: the second flag byte set, and the sample count of
// the multisample request (at most 16, none below 2), else 9 with antialiasing, else none.
EngineStartParams EngineStartParamsFor(LONG multiSampleRequest, bool antialiasing);

class CPreviewCtrl final : public platform::atl::Delegating<platform::atl::ControlCore, PlayerMembers> {
public:
    CPreviewCtrl();
    ~CPreviewCtrl() override;

    // The two upper-case letters of the user interface language ("XX" when unknown).
    const std::string& Language() const { return language_; }

    // Starts the engine for this control (once): one more engine user, the engine's search
    // folders cleared and, unless quiet, a COLLADA loader registered. False when the engine did
    // not start (the reason is in Globals().engineError).
    bool EnsureEngineStarted(bool quiet);
    bool NoDirect3D() const { return noDirect3D_; }
    void SetAntialiasing(bool on) { antialiasing_ = on; }
    bool Antialiasing() const { return antialiasing_; }
    bool SaveFilesWithDocument() const { return saveFilesWithDocument_; }
    const std::string& ObjectFolder() const { return objectFolder_; }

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
    bool engineUser_ = false;
    bool noDirect3D_ = false;
    bool antialiasing_ = false;
    bool saveFilesWithDocument_ = false;
    std::string objectFolder_;
};

} // namespace player
