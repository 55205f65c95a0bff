// What the plug-in entry reaches of the online scripting root, the placement manager and the
// catalog's check-in: one interface each. The plug-in uses its own (onlineroot.h, placemententry.h);
// the recording stand-ins below keep what they were asked in one list, for tests that install them.
#pragma once

#include "platform/nxopen/nxopen/ui.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/mzcomvariant.h"
#include "plugin/TviaMetaApi/common/vectors.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cadlink {

// Named values of a command, in the order they are set or read.
using commandValuesT = std::vector<std::pair<std::string, mzComVariantC>>;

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
    // Takes the command of the name, sets the parameters in their order, runs it and reads the
    // results of the names, in their order (an empty value for a result the command did not give).
    virtual std::vector<mzComVariantC> runCommand(const char* name, const commandValuesT& parameters,
                                                  const std::vector<std::string>& results) = 0;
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
    // NX's object selection dialog: -1 back, -2 cancel or no work part, 1 an object picked, 2 NX
    // raised an error (the response is then left as it was), otherwise (OK) 1 when an empty
    // selection is allowed, else 0.
    virtual int selectionDialog(const mzComStringC& title, const mzComStringC& message,
                                std::vector<NXOpen::Selection::MaskTriple> masks,
                                NXOpen::TaggedObject*& object, vectorC3d<double>& point,
                                NXOpen::Selection::Response& response, int allowEmptySelection,
                                NXOpen::Selection::SelectionScope scope) = 0;
};

// The catalog's native check-in of a CAD document ("iface.cadnativecheckin").
class nativeCheckinSeamI {
public:
    virtual ~nativeCheckinSeamI() = default;
    virtual int bindToScriptingRoot(const mzComPtrT<mzIDispatch>& root) = 0;
    virtual int bindToCad(const mzComStringC& cadName) = 0;
    virtual int setCadDocumentName(const mzComStringC& name) = 0;
    virtual int setOutputFileName(const mzComStringC& name) = 0;
    virtual int setCustomParameters(const mzComVariantC& parameters) = 0;
    // 0 when the check-in failed.
    virtual int execute(bool flag) = 0;
    virtual std::vector<mzComStringC> getErrors() = 0;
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
    // Kept as "root run <name>" followed by " <parameter>=<value>" per parameter; answers the
    // results set for the name, after running its hook.
    std::vector<mzComVariantC> runCommand(const char* name, const commandValuesT& parameters,
                                          const std::vector<std::string>& results) override;
    void publishAdapter() override;
    void revokeAdapter() override;
    void teardown() override;
    // What the commands answer, by command name, and what runs while one executes.
    std::map<std::string, commandValuesT> results;
    std::map<std::string, std::function<void()>> during;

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
    // NX's own selection dialog over the host's queue of answers; kept as "selection <message>"
    // followed by " <type>/<subtype>/<solid type>" per mask.
    int selectionDialog(const mzComStringC& title, const mzComStringC& message,
                        std::vector<NXOpen::Selection::MaskTriple> masks, NXOpen::TaggedObject*& object,
                        vectorC3d<double>& point, NXOpen::Selection::Response& response,
                        int allowEmptySelection, NXOpen::Selection::SelectionScope scope) override;
    // What isPlaceManagerOpen answers.
    bool open = false;

private:
    mzComPtrT<mzIDispatch> object_;
};

// What the stand-in check-ins answer: Execute's result and the error list; the hook runs inside
// Execute, as the catalog's check-in works on NX while it runs.
struct checkinAnswersS {
    int executeResult = 1;
    std::vector<std::string> errors;
    std::function<void()> during;
};

// Keeps every call as "checkin <method>" with its text argument, and "checkin release" when the
// object goes.
class recordingNativeCheckinC final : public nativeCheckinSeamI {
public:
    ~recordingNativeCheckinC() override;
    int bindToScriptingRoot(const mzComPtrT<mzIDispatch>& root) override;
    int bindToCad(const mzComStringC& cadName) override;
    int setCadDocumentName(const mzComStringC& name) override;
    int setOutputFileName(const mzComStringC& name) override;
    int setCustomParameters(const mzComVariantC& parameters) override;
    int execute(bool flag) override;
    std::vector<mzComStringC> getErrors() override;
};

// The installed objects: the online scripting root and the bound check-in of onlineroot.h and the
// placement entry of placemententry.h unless a caller installed others (null, or an empty maker,
// puts them back). The caller keeps ownership of what it installs.
scriptingRootSeamI& scriptingRoot();
placementSeamI& placement();
void installScriptingRoot(scriptingRootSeamI* seam);
void installPlacement(placementSeamI* seam);
// A new check-in object from the installed maker (the catalog's bound check-in unless one is
// installed).
std::unique_ptr<nativeCheckinSeamI> newNativeCheckin();
void installNativeCheckin(std::function<std::unique_ptr<nativeCheckinSeamI>()> maker);
checkinAnswersS& checkinStandIn();
recordingScriptingRootC& scriptingRootStandIn();
// The stand-in placement manager, for a caller that sets what it answers.
recordingPlacementC& placementStandIn();

} // namespace cadlink
