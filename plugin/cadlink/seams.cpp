/*
 * Hands out the scripting root, the placement and the native check-in through interfaces, so that
 * each can be swapped at run time. scriptingRoot, placement and newNativeCheckin give the
 * installed replacement, or the built-in implementation when none is installed. The recording
 * classes are such replacements: they log their calls as lines in the one record behind seamRecord
 * and answer from preset values, except that the selection dialog is passed on to the free
 * function. A recorder takes effect only once it is handed out through the matching install
 * function.
 */
#include "plugin/cadlink/seams.h"

#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/onlineroot.h"
#include "plugin/cadlink/placemententry.h"

#include "platform/nxopen/nxopen/session.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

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

// Objects go into the record as a fixed word, so the line does not depend on which object was
// passed.
std::string ValueText(const mzComVariantC& value) {
    if (value.hasObject()) return "object";
    mzComStringC text;
    if (value.getString(text) == mzStatusOk) return text.toUtf8();
    return value.asString().toUtf8();
}
// These pointers do not own their targets: an installed seam must outlive its use here, and null
// brings back the built-in one.
scriptingRootSeamI* gRoot = nullptr;
placementSeamI* gPlacement = nullptr;
std::function<std::unique_ptr<nativeCheckinSeamI>()> gCheckinMaker;

} // namespace

void seamRecordS::add(std::string line) {
    // The observer runs first, so it does not yet find this line in calls; moving the line before
    // would leave the observer a string of unspecified content.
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
// Gives one value per wanted key, in the order asked, with an empty variant where no answer is
// set. If wanted is {"a", "b"} and the results for this command hold just b = 7, the outcome is
// {empty, 7}.
std::vector<mzComVariantC> recordingScriptingRootC::runCommand(const char* name,
                                                               const commandValuesT& parameters,
                                                               const std::vector<std::string>& wanted) {
    std::string line = std::string("root run ") + name;
    for (const auto& [key, value] : parameters)
        line += " " + key + "=" + ValueText(value);
    seamRecord().add(line);
    // Runs before the results are looked up, so the hook can still set the answers of this very
    // command. The second test skips an empty function, whose call would throw.
    if (auto hook = during.find(name); hook != during.end() && hook->second) hook->second();
    std::vector<mzComVariantC> out;
    const auto answers = results.find(name);
    for (const std::string& key : wanted) {
        mzComVariantC value;
        if (answers != results.end())
            for (const auto& [k, v] : answers->second)
                if (k == key) value = v;
        out.push_back(value);
    }
    return out;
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
    // From here until the next initInstance, instance() has no object to give.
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

int recordingPlacementC::selectionDialog(const mzComStringC& title, const mzComStringC& message,
                                         std::vector<NXOpen::Selection::MaskTriple> masks,
                                         NXOpen::TaggedObject*& object, vectorC3d<double>& point,
                                         NXOpen::Selection::Response& response, int allowEmptySelection,
                                         NXOpen::Selection::SelectionScope scope) {
    std::string line = "selection " + message.toUtf8();
    // The masks must be read before they are moved into the call below; a mask {1, 2, 3} is
    // recorded as 1/2/3.
    for (const NXOpen::Selection::MaskTriple& m : masks)
        line += " " + std::to_string(m.Type) + "/" + std::to_string(m.Subtype) + "/" +
                std::to_string(m.SolidBodySubtype);
    seamRecord().add(line);
    // The :: picks the free function; without it the member would call itself without end.
    return ::selectionDialog(title, message, std::move(masks), object, point, response, allowEmptySelection,
                             scope);
}

recordingNativeCheckinC::~recordingNativeCheckinC() {
    seamRecord().add("checkin release");
}
int recordingNativeCheckinC::bindToScriptingRoot(const mzComPtrT<mzIDispatch>& root) {
    seamRecord().add(std::string("checkin BindToScriptingRoot ") + (root ? "object" : "none"));
    return 1;
}
int recordingNativeCheckinC::bindToCad(const mzComStringC& cadName) {
    seamRecord().add("checkin BindToCad " + cadName.toUtf8());
    return 1;
}
int recordingNativeCheckinC::setCadDocumentName(const mzComStringC& name) {
    seamRecord().add("checkin SetCadDocumentName " + name.toUtf8());
    return 1;
}
int recordingNativeCheckinC::setOutputFileName(const mzComStringC& name) {
    seamRecord().add("checkin SetOutputFileName " + name.toUtf8());
    return 1;
}
int recordingNativeCheckinC::setCustomParameters(const mzComVariantC& parameters) {
    seamRecord().add("checkin SetCustomParameters " + ValueText(parameters));
    return 1;
}
int recordingNativeCheckinC::execute(bool flag) {
    seamRecord().add(std::string("checkin Execute ") + (flag ? "1" : "0"));
    if (checkinStandIn().during) checkinStandIn().during();
    // Read after the hook, so the hook can set the result of the call it runs in.
    return checkinStandIn().executeResult;
}
std::vector<mzComStringC> recordingNativeCheckinC::getErrors() {
    seamRecord().add("checkin GetErrors");
    std::vector<mzComStringC> out;
    for (const std::string& e : checkinStandIn().errors)
        out.push_back(mzComStringC::fromUtf8(e.c_str()));
    return out;
}

// Kept outside the recorder because newNativeCheckin passes ownership to its caller: the answers
// can be set before the object exists, and all check-in recorders share them.
checkinAnswersS& checkinStandIn() {
    static checkinAnswersS answers;
    return answers;
}

std::unique_ptr<nativeCheckinSeamI> newNativeCheckin() {
    // The maker is asked again for each check-in; installing an empty function returns to the
    // bound one.
    if (gCheckinMaker) return gCheckinMaker();
    return newBoundNativeCheckin();
}

void installNativeCheckin(std::function<std::unique_ptr<nativeCheckinSeamI>()> maker) {
    gCheckinMaker = std::move(maker);
}

recordingScriptingRootC& scriptingRootStandIn() {
    static recordingScriptingRootC seam;
    return seam;
}

recordingPlacementC& placementStandIn() {
    static recordingPlacementC seam;
    return seam;
}

scriptingRootSeamI& scriptingRoot() {
    // The built-in root is constructed at the first call, even while a replacement is installed.
    static onlineScriptingRootC online;
    return gRoot ? *gRoot : online;
}
placementSeamI& placement() {
    static nxPlacementEntryC manager;
    return gPlacement ? *gPlacement : manager;
}
void installScriptingRoot(scriptingRootSeamI* seam) {
    gRoot = seam;
}
void installPlacement(placementSeamI* seam) {
    gPlacement = seam;
}

} // namespace cadlink
