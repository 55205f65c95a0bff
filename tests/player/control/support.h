// What the control's tests share: a new control, and sinks that record what the control tells.
#pragma once

#include "platform/atl/module.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connpt.h"
#include "platform/com/object.h"
#include "platform/user32/menus.h"
#include "player/control/control.h"
#include "tests/support/com_server.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace playertest {

// The menu as text: one line per item, a popup's items indented under it; the tab as "\t",
// then the marks that apply and the command number.
inline std::string MenuText(HMENU menu, int depth = 0) {
    std::string text;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        text += std::string(static_cast<size_t>(depth) * 2, ' ');
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            text += "---\n";
            continue;
        }
        char label[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), label, sizeof label, MF_BYPOSITION);
        std::string line = label;
        if (const size_t tab = line.find('\t'); tab != std::string::npos) line.replace(tab, 1, "\\t");
        text += line;
        if (info.fState & MFS_GRAYED) text += " [grey]";
        if (info.fState & MFS_CHECKED) text += (info.fType & MFT_RADIOCHECK) ? " [radio]" : " [checked]";
        if (!info.hSubMenu) text += " #" + std::to_string(info.wID);
        text += "\n";
        if (info.hSubMenu) text += MenuText(info.hSubMenu, depth + 1);
    }
    return text;
}

// The names of the files in `folder` that start with `prefix`.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        if (item.path().filename().string().starts_with(prefix)) names.push_back(item.path().string());
    return names;
}

// Points the temporary folder at `folder` while it lives.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("WQ5_TEST_TMP")) old_ = old;
        setenv("WQ5_TEST_TMP", folder.string().c_str(), 1);
    }
    ~TemporaryFolder() {
        if (old_)
            setenv("WQ5_TEST_TMP", old_->c_str(), 1);
        else
            unsetenv("WQ5_TEST_TMP");
    }

private:
    std::optional<std::string> old_;
};

inline platform::com::ComPtr<IWQ5Player2> NewControl() {
    platform::com::ComPtr<IWQ5Player2> control;
    EXPECT_EQ(platform::atl::CreateInstance<player::CPreviewCtrl>(
                  nullptr, IID_IWQ5Player2, reinterpret_cast<void**>(control.GetAddressOf())),
              S_OK);
    return control;
}

inline player::CPreviewCtrl* Ctrl(const platform::com::ComPtr<IWQ5Player2>& control) {
    return static_cast<player::CPreviewCtrl*>(control.Get());
}

// Advises sink on the control's connection point for iid; the cookie, 0 on failure.
inline DWORD Connect(IWQ5Player2* control, REFIID iid, IUnknown* sink) {
    IConnectionPointContainer* container = nullptr;
    if (FAILED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
        return 0;
    IConnectionPoint* point = nullptr;
    DWORD cookie = 0;
    if (SUCCEEDED(container->FindConnectionPoint(iid, &point))) {
        point->Advise(sink, &cookie);
        point->Release();
    }
    container->Release();
    return cookie;
}

// Unadvises the cookie from the control's connection point for iid.
inline void Disconnect(IWQ5Player2* control, REFIID iid, DWORD cookie) {
    IConnectionPointContainer* container = nullptr;
    if (FAILED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
        return;
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(container->FindConnectionPoint(iid, &point))) {
        point->Unadvise(cookie);
        point->Release();
    }
    container->Release();
}

class NotifySink final : public platform::com::Object<IPropertyNotifySink> {
public:
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID dispid) override {
        changed.push_back(dispid);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }
    std::vector<DISPID> changed;
};

// One event as a sink saw it: its dispatch id and the types of its arguments, first to last.
struct Received {
    std::string sink;
    DISPID dispid;
    std::vector<VARTYPE> types;
    bool operator==(const Received&) const = default;
};

// A sink of the control's events: the connection point asks for the events interface, which any
// IDispatch serves; a sink only says what it does with each event (Invoke).
class EventsDispatch : public wq5test::DispatchStub {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv && riid == DIID__WQ5PlayerEvents) {
            AddRef();
            *ppv = static_cast<IDispatch*>(this);
            return S_OK;
        }
        return DispatchStub::QueryInterface(riid, ppv);
    }
};

class EventSink final : public EventsDispatch {
public:
    EventSink(std::string name, std::vector<Received>* log) : name_(std::move(name)), log_(log) {}
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        Received event{name_, dispid, {}};
        for (UINT i = params->cArgs; i-- > 0;)
            event.types.push_back(params->rgvarg[i].vt);
        log_->push_back(event);
        if (onEvent) onEvent(dispid);
        // ProgressUpdate (downloadID, msgID, phase, ...; the arguments arrive last first).
        if (dispid == 18 && params->cArgs == 7 && params->rgvarg[4].vt == VT_I4)
            progressPhases.push_back(params->rgvarg[4].lVal);
        // SubObjectPicked (Index, LocalName, DatabaseName, DisplayName by reference).
        if (dispid == 1 && params->cArgs == 4 && params->rgvarg[3].vt == VT_I4 &&
            params->rgvarg[2].vt == VT_BSTR && params->rgvarg[1].vt == VT_BSTR) {
            const auto text = [](BSTR b) { return std::u16string(b ? b : u"", b ? SysStringLen(b) : 0); };
            picked.push_back(
                {params->rgvarg[3].lVal, text(params->rgvarg[2].bstrVal), text(params->rgvarg[1].bstrVal)});
        }
        // A sink of SubObjectPicked may name the subobject itself.
        if (dispid == 1 && !reply.empty() && params->cArgs == 4 &&
            params->rgvarg[0].vt == (VT_BSTR | VT_BYREF)) {
            SysFreeString(*params->rgvarg[0].pbstrVal);
            *params->rgvarg[0].pbstrVal = SysAllocString(reply.c_str());
        }
        return S_OK;
    }
    std::u16string reply;
    struct Picked {
        LONG index;
        std::u16string local, database;
        bool operator==(const Picked&) const = default;
    };
    std::vector<Picked> picked; // the arguments of each SubObjectPicked
    std::vector<LONG> progressPhases;
    std::function<void(DISPID)> onEvent; // called after each event was logged

private:
    std::string name_;
    std::vector<Received>* log_;
};

// A control showing the square object loaded from a version-2 stream as entry 0.
inline platform::com::ComPtr<IWQ5Player2> ControlWithSquare() {
    const wq5test::Bytes object =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    wq5test::Bytes stream(4);
    stream[0] = 2;
    const uint32_t size = static_cast<uint32_t>(object.size());
    stream.insert(stream.end(), reinterpret_cast<const BYTE*>(&size),
                  reinterpret_cast<const BYTE*>(&size) + 4);
    stream.insert(stream.end(), object.begin(), object.end());
    platform::com::ComPtr<IWQ5Player2> control = NewControl();
    platform::com::ComPtr<IStream> memory;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, memory.GetAddressOf()), S_OK);
    memory->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr);
    memory->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    platform::com::ComPtr<IPersistStreamInit> persist;
    EXPECT_EQ(
        control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.GetAddressOf())),
        S_OK);
    EXPECT_EQ(persist->Load(memory.Get()), S_OK);
    EXPECT_NE(Ctrl(control)->Objects().Find(0), nullptr);
    return control;
}

// Switches the whole process to a locale whose decimal separator is a comma while it lives.
class CommaLocale {
public:
    CommaLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        old_ = old ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                break;
            }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, old_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string old_;
    bool active_ = false;
};

// Pumps the thread's messages until no download of the kind runs (at most 30 s).
inline bool PumpUntilNoDownloadOfKind(player::CPreviewCtrl* ctrl, int kind) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    MSG msg;
    while (ctrl->FindRunningDownload(kind) && std::chrono::steady_clock::now() < deadline) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            DispatchMessageA(&msg);
    }
    return ctrl->FindRunningDownload(kind) == nullptr;
}

// The class factory a page's controls come from: each a new control, the last one made in last.
class ControlFactory final : public platform::com::StaticObject<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        const HRESULT hr = platform::atl::CreateInstance<player::CPreviewCtrl>(outer, riid, ppv);
        if (SUCCEEDED(hr)) {
            IWQ5Player2* player = nullptr;
            static_cast<IUnknown*>(*ppv)->QueryInterface(IID_IWQ5Player2, reinterpret_cast<void**>(&player));
            last = static_cast<player::CPreviewCtrl*>(player);
            player->Release();
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
    // Registers the factory for the control's class; the cookie in *cookie.
    HRESULT Register(DWORD* cookie) {
        return CoRegisterClassObject(CLSID_WQ5Player, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, cookie);
    }
    player::CPreviewCtrl* last = nullptr;
};

} // namespace playertest
