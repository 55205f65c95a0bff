// What the plug-in entry reaches of the online scripting root and of the placement manager, and
// NX's exit: one interface each, so that the entry, its proxy and the menu actions are whole before
// those subsystems are. Until they land, the installed objects are the recording stand-ins below,
// which keep what they were asked in one list.
#pragma once

#include "libs/TviaCore/mzcomobjects.h"
#include "libs/TviaCore/mzcomstring.h"

#include <functional>
#include <string>
#include <vector>

namespace cadlink {

// The online scripting root, its command manager and its adapter.
class scriptingRootSeamI {
public:
    virtual ~scriptingRootSeamI() = default;
    // Creates the root; it registers itself as the active object "iface.rivu".
    virtual void initInstance() = 0;
    // The root as a dispatch interface; empty while there is none.
    virtual mzComPtrT<mzIDispatch> instance() = 0;
    // Takes the command of the name from the root's command manager and runs it.
    virtual void executeCommand(const char* name) = 0;
    virtual void publishAdapter() = 0;
    virtual void revokeAdapter() = 0;
    virtual void teardown() = 0;
};

// The interactive placement manager and NX's information message box it owns.
class placementSeamI {
public:
    virtual ~placementSeamI() = default;
    virtual void initInstance() = 0;
    // The manager as a dispatch interface; empty while there is none.
    virtual mzComPtrT<mzIDispatch> instance() = 0;
    virtual bool isPlaceManagerOpen() = 0;
    virtual void endPlace() = 0;
    virtual void deinitialize() = 0;
    virtual void teardown() = 0;
    virtual void showInfoMessage(const mzComStringC& text) = 0;
};

// NX's own end of the session.
class hostExitSeamI {
public:
    virtual ~hostExitSeamI() = default;
    virtual void exitNX() = 0;
};

// What the stand-ins were asked, in order ("root init", "root command RegisterCadInstance",
// "placement open?", "info <text>", ...). The observer, when set, sees each line as it is kept.
struct seamRecordS {
    std::vector<std::string> calls;
    std::function<void(const std::string&)> observer;
    void add(std::string line);
};
seamRecordS& seamRecord();

// The stand-ins. The scripting root and the placement manager exist from their initInstance to
// their teardown; their instance is a plain framework object of their own while they exist.
class recordingScriptingRootC final : public scriptingRootSeamI {
public:
    void initInstance() override;
    mzComPtrT<mzIDispatch> instance() override;
    void executeCommand(const char* name) override;
    void publishAdapter() override;
    void revokeAdapter() override;
    void teardown() override;

private:
    mzComPtrT<mzIDispatch> object_;
};

class recordingPlacementC final : public placementSeamI {
public:
    void initInstance() override;
    mzComPtrT<mzIDispatch> instance() override;
    bool isPlaceManagerOpen() override;
    void endPlace() override;
    void deinitialize() override;
    void teardown() override;
    void showInfoMessage(const mzComStringC& text) override;
    // What isPlaceManagerOpen answers.
    bool open = false;

private:
    mzComPtrT<mzIDispatch> object_;
};

class recordingHostExitC final : public hostExitSeamI {
public:
    void exitNX() override;
};

// The installed objects (the stand-ins unless a caller installed others; null puts the stand-in
// back). The caller keeps ownership of what it installs.
scriptingRootSeamI& scriptingRoot();
placementSeamI& placement();
hostExitSeamI& hostExit();
void installScriptingRoot(scriptingRootSeamI* seam);
void installPlacement(placementSeamI* seam);
void installHostExit(hostExitSeamI* seam);
// The stand-in placement manager, for a caller that sets what it answers.
recordingPlacementC& placementStandIn();

} // namespace cadlink
