// The page host: runs a page as a browser would. Each object is created by its class id in a host
// window of the page's window, asked whether it is safe for scripting (IDispatch) and for
// initialising (IPersistPropertyBag) from the page; a control that declines initialising starts as
// new without its params, one that declines scripting is not offered to the scripts (nor are its
// events). Then the scripts run in page order, and the events of the scripted objects reach their
// `function id::Event(...)` handlers.
#pragma once

#include "tools/pagehost/page.h"
#include "tools/pagehost/script.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pagehost {

struct HostSettings {
    std::vector<std::u16string> safeFolders; // --allow
    std::string snapshotFolder;              // where host.snapshot writes; none when empty
    std::u16string address;                  // the page's address, for the container moniker
};

class PageRun;

class PageHost final : public HostFunctions {
public:
    PageHost(HostSettings settings, std::ostream& out, std::ostream& errors);
    ~PageHost() override;

    // Creates the page's objects and runs its scripts; false when a script failed or an object
    // could not be made (each told on the error stream). The page stays up until Close.
    bool Run(const Page& page);
    void Close();
    HWND Window() const { return window_; }
    // Runs one more script on the page (benchmarks, tests).
    bool RunScript(const std::string& source, std::string* error);

    void Print(const std::string& line) override;
    void Pump() override;
    bool Snapshot(const std::string& name, std::string* error) override;
    bool Mouse(int x, int y, const std::string& action, std::string* error) override;
    bool Key(int vk, const std::string& action, std::string* error) override;

private:
    HostSettings settings_;
    std::ostream& out_;
    std::ostream& errors_;
    HWND window_ = nullptr;
    std::unique_ptr<ScriptEngine> engine_;
    std::unique_ptr<PageRun> run_;
};

} // namespace pagehost
