// What the plug-in reaches of the online scripting root and of the catalog's native check-in: the
// root registered as "iface.rivu", its command manager and the thread adapter, and the check-in
// object bound through the scripting bindings. These are the objects the plug-in uses unless a
// test installs others (seams.h).
#pragma once

#include "plugin/cadlink/seams.h"

namespace cadlink {

class onlineScriptingRootC final : public scriptingRootSeamI {
public:
    void initInstance() override;
    mzComPtrT<mzIDispatch> instance() override;
    void executeCommand(const char* name) override;
    // A command the root's manager does not know, or one that fails, gives empty results and a
    // record at the error level: the plug-in's callers go on with what they have.
    std::vector<mzComVariantC> runCommand(const char* name, const commandValuesT& parameters,
                                          const std::vector<std::string>& results) override;
    void publishAdapter() override;
    void revokeAdapter() override;
    void teardown() override;
};

// The catalog's "iface.cadnativecheckin", built through the framework's object factory.
std::unique_ptr<nativeCheckinSeamI> newBoundNativeCheckin();

} // namespace cadlink
