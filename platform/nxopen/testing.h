// The session's test and host interface: what the host program (nxhost) and tests set up and
// read back. Nothing here is NX's; the plug-ins never call it.
#pragma once

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/model/model.h"
#include "platform/nxopen/ui/state.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nxopen::test {

// A new session: no parts, no marks, empty log and output, the menu bar and UI script cleared.
void Reset();

// Calls.
void SetLogging(bool on);
const std::vector<core::CallRecord>& Log();
void ClearLog();
// The n-th use of the call from now on (1 = the next) fails with the code, for times uses (-1:
// every use from there). exception: thrown as an NXException with the message (NX's text when
// empty) also from UF functions.
void FailCall(const std::string& call, int code, int nth = 1, int times = 1, bool exception = false,
              const std::string& message = "");
void ClearFailures();

// UF memory handed out and not given back; frees of pointers the session never handed out.
size_t OutstandingAllocations();
const std::vector<std::string>& MemoryFaults();

// NX's environment.
void SetVariable(const std::string& name, std::optional<std::string> value);
void SetCustomerDefault(const std::string& name, const std::string& value);
void SetApplicationModule(int module);
void SetTeamcenter(bool active);
// Whether NX runs without its user interface (Session::IsBatch).
void SetBatch(bool batch);
// Connects the session to a data-management server: it runs under Teamcenter while connected.
// False, with the reason, when the server cannot be reached.
bool ConnectPdm(const std::string& socketPath, std::string* error);
void DisconnectPdm();
// The revision rules Teamcenter offers, in order, and the session's current rule (which need not
// be among them).
void SetConfigRules(const std::vector<std::string>& rules, const std::string& current);

// What the next saves record in a part's file history: the time (seconds since 1970; 0 the real
// time) and the user ("" the login name).
void SetSaveClock(int64_t seconds);
void SetSaveUser(const std::string& user);

// Part families, as the code that makes them will: the part becomes a family template with the
// attributes (NX's type number, name) of which `chosen` are chosen for its instances, or a family
// instance of the template file (a file name in the instance's folder).
void MakeFamilyTemplate(model::Tag part, const std::vector<std::pair<int, std::string>>& attributes,
                        const std::vector<std::string>& chosen);
void MakeFamilyInstance(model::Tag part, const std::string& templateFile);
// An instance set of the type ("CIRCULAR_ISET", "LINEAR_ISET") whose instances are the features.
model::Tag MakeInstanceSet(model::Tag part, const std::string& type,
                           const std::vector<model::Tag>& instances);

// A user-defined feature's definition ("UDF_DEF") in the part: the features an instantiation
// copies, the parents and the expressions with their prompts. Whether a routine for parents NX
// cannot place is registered (UF_MODL_register_rpo_routine).
model::Tag MakeUdfDefinition(model::Tag part, const std::vector<model::Tag>& features,
                             const std::vector<std::pair<model::Tag, std::string>>& parents,
                             const std::vector<std::pair<model::Tag, std::string>>& expressions);
bool UdfRoutineRegistered();

// The reasons of the registered callback functions, in registration order; a simulated event of
// the reason for the part (what NX does after such a save).
std::vector<int> CallbackReasons();
void RunCallbacks(int reason, model::Tag part);

// Each run of NX's macro playback (the entry of the user-interface library, UF_load_library): the
// macro's path and its text when it ran. The hook, when set, runs inside each playback.
struct MacroPlayback {
    std::string path, text;
};
const std::vector<MacroPlayback>& MacroPlaybacks();
void SetMacroPlaybackHook(std::function<void()> hook);

// Output.
const std::string& Listing();
const std::string& Syslog();
const std::string& Status();
const std::string& Prompt();
int InitializeCount(); // UF_initialize calls minus UF_terminate calls
// UF_sys_exit ended the session (its parts are closed); the host program stops.
bool SessionEnded();
// How often BasePart::LoadFeatureDataForSelection was called.
int FeatureDataLoads();

// Shape evaluation through the kernel, and the kernel calls made.
void SetShapeEvaluation(bool on);
// The next solves of assembly constraints also push the fixed side's component 1 mm along X, as a
// constraint that moves the part it should hold would (until the session is reset).
void ScriptFixedSideMoves(int solves);
// The next network solves end with the component the last constraint moved 1 mm along X off the
// place it solved, as a solver that never settles would (until the session is reset).
void ScriptMovingSideDrifts(int solves);
uint64_t KernelCalls();
void ResetKernelCalls();

// The part's live mechatronics records (model::McdData) in creation order, and one setting of a
// record as its builder wrote it ("" when not set); the objects a record links by role.
std::vector<model::Tag> McdObjects(model::Tag part);
std::string McdSetting(model::Tag record, const std::string& key);
std::vector<model::Tag> McdLinks(model::Tag record, const std::string& role);

// The whole model, read-only.
const model::Model& Model();

// The user interface script.
ui::State& UserInterface();
// One answer of the next object selection dialog, queued after those already waiting: the
// response (NX's Selection::Response), the picked object (none: 0) and the cursor in absolute
// coordinates.
void QueuePick(int response, model::Tag object = model::kNullTag, model::Vec3 cursor = {});
// A view's orientation: rows X, Y and Z of the view in absolute coordinates (orthonormal).
void SetViewOrientation(model::Tag view, const model::Matrix3& matrix);

// The part as text: header, layers, expressions, features, bodies (with volume and mass at the
// body's density, faces by type), attributes, reference sets, components. Without bodies the
// text needs no kernel.
std::string Dump(model::Tag part, bool bodies = true);

} // namespace nxopen::test
