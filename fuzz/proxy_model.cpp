// Script calls reach the whole model from "iface.rivu": any object a call answers (an object or
// the objects of a list) joins the pool that later calls are made on, starting from the plug-in's
// scripting root in a CAD host session with the bolted plate opened. Any method name, call kind
// and argument list must end in a result or a script error. The input is a sequence of calls: a
// target byte (an index into the pool), a kind byte, a name (a byte: below 0x80 an index into
// the known names, else a length of raw UTF-8 bytes that follow) and an argument count with tagged
// arguments (i int, d double, s text of a length byte and its bytes, b bool, n empty, o an object
// of the pool by an index byte). Every length is checked against the bytes left. Calls that write
// files, open, close or build documents, or run commands are left out: a script's names would
// reach anywhere. The model is opened anew after an input that called anything but a question
// (a name not beginning with Get, Is, Has, Can, Search or ToString), so that no input sees
// another's changes (a question's name in other letter cases counts as a change: the test errs
// on the safe side).
#include "bench/catalog_host.h"
#include "fuzz/script_arguments.h"
#include "platform/base/byte_cursor.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "tools/catalog-script/host_session.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMaxCalls = 48;
constexpr uint8_t kMaxArguments = 6;
constexpr size_t kMaxPool = 512;

const char* const kNames[] = {
    // the root
    "GetDocuments", "GetActiveDocument", "GetActiveDocumentName", "GetDocumentByName", "HasActiveDocument",
    "IsDocumentExisting", "IsDocumentOpened", "GetEventManager", "GetOptionManager", "GetSelectionManager",
    "GetCommandManager", "GetActiveWindow", "GetWindows", "GetWindowByDocument", "GetDocumentByWindow",
    "GetFileExtension", "GetFileExtensions", "HasFileExtension", "GetCadName", "GetCadState",
    "GetCadProcessId", "GetCadUniqueIdentifier", "GetRunningProcesses", "CreateRepresentationName",
    "GetConstantFactory", "GetObjectFactory", "GetAttributeUtils",
    // objects, documents, definitions, representations
    "GetScriptingRoot", "ToString", "IsValid", "GetObjectType", "GetName", "GetAttributes",
    "GetAttributesFilteredByFlags", "GetAttributesFilteredByName", "AddAttribute", "GetFileName",
    "GetAuxiliaryFileNames", "GetRootModelDefinition", "GetModelDefinitionByName", "GetModelDefinitions",
    "IsModified", "IsRootModel", "IsEmbedded", "GetDocument", "GetModelType", "GetDefaultRepresentationName",
    "GetDefaultRepresentation", "GetRepresentationByName", "GetRepresentations", "GetRepresentationsFiltered",
    "GetOwner", "GetFamilyTableMemberName", "GetLevelOfDetailName", "GetViewName", "GetRepresentationType",
    "GetFeatures", "GetFeatureByName", "GetComponents", "SearchComponents", "IsGroupExisting", "CreateGroup",
    "DestroyGroup", "CanExportToFormat", "Regenerate", "CreateAbsoluteCsys", "CreateAbsolutePlane",
    "CreateAbsoluteAxis", "CreateCsysOffsetPlane", "CreateCsysOffsetMetaFeatures",
    // attributes
    "GetAttributeClass", "GetAttributeType", "IsReadOnly", "GetValue", "SetValue",
    // features
    "GetFeatureType", "GetFeatureStatus", "IsGrouped", "GetGroupNames", "IsPatterned", "GetPatternNames",
    "GetGeometry", "GetNormal", "GetUDirection", "GetVDirection", "GetOffset", "GetPoint", "GetDirection",
    "GetPosition", "GetReferencedModel", "GetRepresentationName", "AddToProductInterface", "SetReferenceSet",
    "SetLayer",
    // geometry
    "GetGeometryType", "GetItems", "GetVertices", "GetEdges", "GetFaces", "GetGeometryItemType",
    "GetEdgeType", "GetFaceType", "GetMesh", "GetOrigin", "GetAxis1", "GetAxis2", "GetAngle1", "GetAngle2",
    "GetRadius", "GetEndPoint1", "GetEndPoint2", "GetX", "GetY", "GetZ", "GetXDirection", "GetYDirection",
    "GetZDirection", "GetLength", "GetAngle", "GetOrientation",
    // events, windows, selections, commands
    "GetEvent", "GetCountEvents", "EnableEvent", "DisableEvent", "EnableAllEvents", "DisableAllEvents",
    "AddSubscription", "RemoveSubscription", "GetCountSubscriptions", "IsEnabled", "Enable", "Disable",
    "Activate", "Raise", "GetRectangle", "GetDocumentName", "CreateSelection", "GetPreselections",
    "ClearPreselections", "AddPreselection", "RemovePreselection", "GetObject", "SetObject", "GetContext",
    "SetContext", "GetComponentPath", "SetComponentPath", "SetHighlight", "GetCommand", "HasCommand",
    "GetRegisteredCommandNames", "GetParameter", "SetParameter", "GetResult", "GetParameterNames",
    "GetResultNames"};

// Names whose calls write files, open, close or build documents, end the session or run a command.
bool LeftOut(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* prefix :
         {"save", "export", "addfamilytablerepresentation", "opendocument", "close", "terminate",
          "createdocumentwindow", "execute", "configure", "registercommand", "unregister", "register"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// Whether a call since the model was opened may have changed it.
bool g_changed = true;

// Whether a call of the name may change the model or the session: anything but a question.
bool MayChange(const std::string& name) {
    for (const char* prefix : {"Get", "Is", "Has", "ToString", "Can", "Search"})
        if (name.rfind(prefix, 0) == 0) return false;
    return true;
}

// Adds the object a value holds, or the objects of the list it holds.
void Collect(const mzComVariantC& value, std::vector<mzComPtrT<mzIDispatch>>& pool) {
    mzComPtrT<mzIDispatch> object;
    if (value.getDispatch(object) == mzStatusOk && object) {
        if (pool.size() < kMaxPool) pool.push_back(object);
        return;
    }
    mzComVariantArrayC list;
    if (value.toVariantArray(list) != mzStatusOk) return;
    for (int32_t i = 0; i < list.count() && pool.size() < kMaxPool; ++i) {
        mzComPtrT<mzIDispatch> element;
        if (list.at(i).getDispatch(element) == mzStatusOk && element) pool.push_back(element);
    }
}

catalogscript::HostSession& Host() {
    static catalogscript::HostSession* const host = [] {
        wq5bench::InstallCatalogHost(WQ5_FUZZ_CORE_MODULE, WQ5_FUZZ_METATREE_MODULE, WQ5_FUZZ_CADLINK_SETUP,
                                     WQ5_FUZZ_PACKAGE_DIR);
        auto* made = new catalogscript::HostSession;
        if (!made->started()) std::abort();
        return made;
    }();
    return *host;
}

// Closes whatever is loaded, changed or not, and opens the fixture into a new folder through the
// root, as a script does.
void OpenFixture(catalogscript::HostSession& host) {
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    for (NXOpen::BasePart* part : parts->ToArray())
        if (part)
            part->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                        nullptr);
    static const fs::path target = fs::path(std::getenv("VELTRA_USER")) / "target";
    fs::remove_all(target);
    fs::create_directories(target);
    const platform::catalog::script::Services services =
        catalogscript::ScriptServices([](std::string_view) {});
    std::optional<std::string> result;
    const std::string error = catalogscript::RunScript(services, R"(
        local file, target = ...
        local parameters = CreateObject("scripting.dictionary")
        parameters:Add("TargetDirectory", target)
        GetObject("iface.rivu"):OpenDocument(file, parameters))",
                                                       "open", {WQ5_FUZZ_FIXTURE, target.string()}, result);
    if (!error.empty() || !host.root()) std::abort();
}

} // namespace

// Fontconfig's caches, filled the first time a message is laid out, live for the process; Debian's
// library has no frame pointers, so they are matched by library.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// The host session starts once, before the first input: its start-up's one-time allocations
// (fonts of the platform's libraries among them) belong to no input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OpenFixture(Host());
    g_changed = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    catalogscript::HostSession& host = Host();
    if (g_changed) OpenFixture(host);
    g_changed = false;
    std::vector<mzComPtrT<mzIDispatch>> pool{host.root()};

    platform::base::ByteCursor in(data, size);
    for (int call = 0; call < kMaxCalls && !in.AtEnd(); ++call) {
        uint8_t target = 0, kind = 0, nameByte = 0, count = 0;
        std::string name;
        if (!in.U8(&target) || !in.U8(&kind) || !in.U8(&nameByte)) break;
        if (nameByte < 0x80)
            name = kNames[nameByte % std::size(kNames)];
        else if (!Text(in, nameByte - 0x80u, name))
            break;
        if (!in.U8(&count) || count > kMaxArguments) break;
        mzComVariantArrayC arguments;
        bool complete = true;
        for (uint8_t i = 0; i < count && complete; ++i) {
            mzComVariantC value;
            complete = Argument(in, value, &pool);
            arguments.append(value);
        }
        if (!complete) break;
        if (LeftOut(name)) continue;
        g_changed = g_changed || MayChange(name);
        const mzComPtrT<mzIDispatch>& object = pool[target % pool.size()];
        mzComVariantC result;
        mzComPtrT<mzIException> error;
        const mzStatus status =
            object->invokeByName(mzComStringC::fromUtf8(name.c_str(), static_cast<int32_t>(name.size())),
                                 kind & 0x0F, arguments, result, error);
        if (status != mzStatusOk && !error) std::abort();
        if (status == mzStatusOk) Collect(result, pool);
    }
    return 0;
}
