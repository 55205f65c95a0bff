// A host that plays the converter's part: it runs its own engine, hosts the control in a window,
// attaches the control to its engine with the layout numbers, and hands it objects decoded from
// object files, lights and the sink. It clears its hooks before it lets the control go.
#pragma once

#include "platform/axhost/axhost.h"
#include "platform/testing/driver/driver.h"
#include "player/control/control.h"
#include "player/control/private.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace playertest {

// The sink the host installs: records the messages it is asked to filter and takes those the
// test chooses.
class RecordingSink final : public player::IWQ5PlayerPrivate4Events {
public:
    bool OnLeftButtonDown(POINT, const player::PickResult&) override { return false; }
    bool OnRightButtonDown(POINT, const player::PickResult&) override { return false; }
    bool OnDoubleClick(POINT, const player::PickResult&) override { return false; }
    bool FilterMessage(UINT message, WPARAM, LPARAM, LRESULT* result) override {
        filtered.push_back(message);
        if (log) log->push_back(message);
        if (!takes || !takes(message)) return false;
        *result = 0;
        return true;
    }
    bool PickWholeObjects(POINT) override { return false; }

    std::vector<UINT> filtered;
    std::vector<UINT>* log = nullptr; // outlives the host when set
    std::function<bool(UINT)> takes;
};

// The least input hook a host can set: it records no paint, holds no key, gives the system's
// pointer and notes the cursors the control tells it of.
class QuietInputHook : public player::IWQ5PlayerInputHook {
public:
    bool RecordThisPaint(DWORD*) override { return false; }
    void EndPaint(DWORD) override {}
    void Reserved2() override {}
    void CursorSet(LONG cursor) override { cursors.push_back(cursor); }
    void ToolTip(const OLECHAR*, POINT) override {}
    SHORT KeyState(int) override { return 0; }
    void CursorPosition(POINT* point) override {
        if (!GetCursorPos(point)) *point = POINT{};
    }
    void Reserved7() override {}
    void BeginPaint() override {}
    void FinishPaint() override {}
    bool MayApplyPartParameters() override { return true; }

    std::vector<LONG> cursors;
};

// Writes the sample house (house/ of the samples folder, read as COLLADA) as an object file into
// folder and answers its path; empty when it could not be made. The engine must run.
std::filesystem::path WriteHouseObjectFile(const std::filesystem::path& samplesFolder,
                                           const std::filesystem::path& folder);
// Decodes the objects of an object file (one reference each); empty when it does not decode.
std::vector<Object_*> DecodeObjectFile(const std::filesystem::path& file);

class TestHost {
public:
    // Starts the host's engine (drawing through OpenGL when asked) and hosts a new control in a
    // window of the given client size, in a container with the options given.
    TestHost(int width, int height, bool openGl = true, const platform::axhost::HostOptions& options = {});
    // Clears the hooks, detaches the control from the engine and releases it, then stops the
    // engine.
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    player::IWQ5PlayerPrivate4* Private() const { return private_; }
    IWQ5Player2* Player() const { return player_; }
    player::CPreviewCtrl* Control() const;
    HWND Window() const;
    HRESULT AttachResult() const { return attach_; }
    RecordingSink& Sink() { return sink_; }
    platform::axhost::HostWindow* Site() const { return host_; }

    // Hands the objects over (the control adds its references; the host keeps its own).
    void SetObjects(const std::vector<Object_*>& objects);
    // The control window as it shows after a paint.
    platform::testing::Image Paint();

private:
    platform::axhost::HostWindow* host_ = nullptr;
    IWQ5Player2* player_ = nullptr;
    player::IWQ5PlayerPrivate4* private_ = nullptr;
    HRESULT attach_ = E_FAIL;
    RecordingSink sink_;
    std::vector<Object_*> objects_;
};

} // namespace playertest
