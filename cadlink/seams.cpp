#include "cadlink/seams.h"

#include "libs/TviaCore/loader/proxyobj.h"

namespace cadlink {
namespace {

// The object a stand-in hands out as its instance: a script object without members.
class standInObjectC final : public proxyObjectC {
public:
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo() {
        static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
        static const proxyTypeDescriptorC d{
            "cadlinkStandInC", &proxyCastT<standInObjectC>, bases, nullptr, nullptr, 0, nullptr};
        return &d;
    }
};

mzComPtrT<mzIDispatch> NewStandIn() {
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new standInObjectC));
}

recordingScriptingRootC& RootStandIn() {
    static recordingScriptingRootC seam;
    return seam;
}
recordingHostExitC& ExitStandIn() {
    static recordingHostExitC seam;
    return seam;
}

scriptingRootSeamI* gRoot = nullptr;
placementSeamI* gPlacement = nullptr;
hostExitSeamI* gExit = nullptr;

} // namespace

void seamRecordS::add(std::string line) {
    if (observer) observer(line);
    calls.push_back(std::move(line));
}

seamRecordS& seamRecord() {
    static seamRecordS record;
    return record;
}

void recordingScriptingRootC::initInstance() {
    seamRecord().add("root init");
    object_ = NewStandIn();
}
mzComPtrT<mzIDispatch> recordingScriptingRootC::instance() {
    return object_;
}
void recordingScriptingRootC::executeCommand(const char* name) {
    seamRecord().add(std::string("root command ") + name);
}
void recordingScriptingRootC::publishAdapter() {
    seamRecord().add("adapter publish");
}
void recordingScriptingRootC::revokeAdapter() {
    seamRecord().add("adapter revoke");
}
void recordingScriptingRootC::teardown() {
    seamRecord().add("root teardown");
    object_ = mzComPtrT<mzIDispatch>();
}

void recordingPlacementC::initInstance() {
    seamRecord().add("placement init");
    object_ = NewStandIn();
}
mzComPtrT<mzIDispatch> recordingPlacementC::instance() {
    return object_;
}
bool recordingPlacementC::isPlaceManagerOpen() {
    seamRecord().add("placement open?");
    return open;
}
void recordingPlacementC::endPlace() {
    seamRecord().add("placement EndPlace");
    open = false;
}
void recordingPlacementC::deinitialize() {
    seamRecord().add("placement Deinitialize");
}
void recordingPlacementC::teardown() {
    seamRecord().add("placement teardown");
    object_ = mzComPtrT<mzIDispatch>();
}
void recordingPlacementC::showInfoMessage(const mzComStringC& text) {
    seamRecord().add("info " + text.toUtf8());
}

void recordingHostExitC::exitNX() {
    seamRecord().add("exit NX");
}

recordingPlacementC& placementStandIn() {
    static recordingPlacementC seam;
    return seam;
}

scriptingRootSeamI& scriptingRoot() {
    return gRoot ? *gRoot : RootStandIn();
}
placementSeamI& placement() {
    return gPlacement ? *gPlacement : placementStandIn();
}
hostExitSeamI& hostExit() {
    return gExit ? *gExit : ExitStandIn();
}
void installScriptingRoot(scriptingRootSeamI* seam) {
    gRoot = seam;
}
void installPlacement(placementSeamI* seam) {
    gPlacement = seam;
}
void installHostExit(hostExitSeamI* seam) {
    gExit = seam;
}

} // namespace cadlink
