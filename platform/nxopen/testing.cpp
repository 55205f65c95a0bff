/*
 * Lets a host program or test arrange a simulated NX session and read back what happened in it.
 * The functions keep no state of their own: they write to and read from the shared core host, the
 * model store and the user interface state, so a setting stays for later callers until something
 * changes it. Changes to logging or to the planned failures are each followed by
 * core::UpdateWatching. Several readers return references into that shared state, not copies.
 */
#include "platform/nxopen/testing.h"

#include "platform/nxopen/geom/kernel.h"
#include "platform/nxopen/model/dump.h"
#include "platform/nxopen/model/ops.h"

namespace nxopen::test {

void Reset() {
    core::Reset();
}

void SetLogging(bool on) {
    core::H().logging = on;
    core::UpdateWatching();
}
// The reference is to the live log: a caller that holds it across ClearLog sees it empty, so
// entries needed later must be copied first.
const std::vector<core::CallRecord>& Log() {
    return core::H().log;
}
void ClearLog() {
    core::H().log.clear();
}

void FailCall(const std::string& call, int code, int nth, int times, bool exception,
              const std::string& message) {
    core::Injection i;
    i.call = call;
    i.code = code;
    // Out-of-range counts are normalised: nth of 0 or -3 becomes 1, and times of 0 becomes 1. A
    // negative times is kept as given, because -1 has a meaning of its own.
    i.nth = nth < 1 ? 1 : nth;
    i.times = times == 0 ? 1 : times;
    i.exception = exception;
    i.message = message;
    // Appended, not replaced: a second FailCall for the same call leaves the first in the list.
    core::H().injections.push_back(i);
    core::UpdateWatching();
}

void SetSaveClock(int64_t seconds) {
    core::H().saveClock = seconds;
}
void SetSaveUser(const std::string& user) {
    core::H().saveUser = user;
}

void MakeFamilyTemplate(model::Tag part, const std::vector<std::pair<int, std::string>>& attributes,
                        const std::vector<std::string>& chosen) {
    // The tag must name a part, since its data is taken as PartData with no check here; both lists
    // replace what the part held.
    model::PartData& p = model::M().Edit(part).As<model::PartData>();
    p.familyTemplate = true;
    p.familyAttributes = attributes;
    p.chosenAttributes = chosen;
}

void MakeFamilyInstance(model::Tag part, const std::string& templateFile) {
    model::M().Edit(part).As<model::PartData>().templateFile = templateFile;
}

void ClearFailures() {
    core::H().injections.clear();
    core::UpdateWatching();
}

size_t OutstandingAllocations() {
    return core::H().allocations.size();
}
const std::vector<std::string>& MemoryFaults() {
    return core::H().memoryFaults;
}

void SetVariable(const std::string& name, std::optional<std::string> value) {
    // An empty optional removes the variable, while an empty string keeps it defined with an empty
    // value.
    if (value)
        core::H().variables[name] = *value;
    else
        core::H().variables.erase(name);
}
void SetCustomerDefault(const std::string& name, const std::string& value) {
    core::H().customerDefaults[name] = value;
}
std::vector<int> CallbackReasons() {
    std::vector<int> reasons;
    for (const auto& c : core::H().callbacks)
        reasons.push_back(c.reason);
    return reasons;
}
void RunCallbacks(int reason, model::Tag part) {
    core::RunCallbacks(reason, part);
}

void SetApplicationModule(int module) {
    core::H().applicationModule = module;
}
void SetTeamcenter(bool active) {
    core::H().ugmanager = active;
}
void SetBatch(bool batch) {
    core::H().batch = batch;
}

const std::string& Listing() {
    return core::H().listing;
}
const std::string& Syslog() {
    return core::H().syslog;
}
const std::string& Status() {
    return core::H().status;
}
const std::string& Prompt() {
    return core::H().prompt;
}
int InitializeCount() {
    return core::H().initialized;
}
bool SessionEnded() {
    return core::H().ended;
}
int FeatureDataLoads() {
    return core::H().featureDataLoads;
}

void SetShapeEvaluation(bool on) {
    core::H().evaluate = on;
}
uint64_t KernelCalls() {
    return geom::KernelCalls();
}
void ResetKernelCalls() {
    geom::ResetKernelCalls();
}

const model::Model& Model() {
    return core::H().model;
}
ui::State& UserInterface() {
    return ui::S();
}

void QueuePick(int response, model::Tag object, model::Vec3 cursor) {
    ui::SelectionAnswer answer;
    answer.response = response;
    // With no object the answer's list stays empty but the answer is still queued, so it uses up
    // one dialog.
    if (object != model::kNullTag) answer.objects.push_back(object);
    answer.cursor = cursor;
    ui::S().selections.push_back(std::move(answer));
}

void SetViewOrientation(model::Tag view, const model::Matrix3& matrix) {
    model::M().Edit(view).As<model::ViewData>().matrix = matrix;
}

std::string Dump(model::Tag part, bool bodies) {
    return model::DumpPart(part, bodies);
}

std::vector<model::Tag> McdObjects(model::Tag part) {
    std::vector<model::Tag> out;
    // A nonzero result from Check means the tag is not a usable part; the caller gets an empty
    // list, the same as for a part without records.
    if (model::Check(part, model::kTypePart)) return out;
    for (model::Tag t : model::Members(part, model::kTypeMechatronics))
        if (model::M().Alive(t)) out.push_back(t);
    return out;
}

std::string McdSetting(model::Tag record, const std::string& key) {
    const model::Object* o = model::M().Alive(record);
    // A dead tag, a record of another type and a key not set all give "", so the result alone
    // cannot tell them apart.
    if (!o || !o->Is<model::McdData>()) return "";
    for (const auto& [k, v] : o->As<model::McdData>().settings)
        if (k == key) return v;
    return "";
}

std::vector<model::Tag> McdLinks(model::Tag record, const std::string& role) {
    const model::Object* o = model::M().Alive(record);
    if (!o || !o->Is<model::McdData>()) return {};
    for (const auto& [r, tags] : o->As<model::McdData>().links)
        if (r == role) return tags;
    return {};
}

} // namespace nxopen::test
