#include "plugin/proxy/core/prxScriptingRoot.h"

#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"
#include "platform/win32/paths.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/bindings/constant_factory.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxNxObjects.h"
#include "plugin/proxy/core/prxOptionCallback.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace TviaCadProxies {

namespace {

constexpr char kTraceFile[] = "prxScriptingRoot";
// The largest catalog model file read; larger ones are refused rather than half read.
constexpr std::uintmax_t kLargestModelFile = 0x3fffffff;

bool equalsWithoutCase(const mzComStringC& a, const char* b) {
    return a.compare(mzComStringC(b), 0) == 0;
}

} // namespace

mzComStringC templateRepresentationName(const mzComStringC& base, const mzComStringC& first,
                                        const mzComStringC& second) {
    mzComStringC name = base;
    if (second.length() > 0) name = name + "[" + second + "]";
    if (first.length() > 0) name = name + "(" + first + ")";
    return name;
}

int32_t frameworkProcessId() {
    const mzIDispatchC process = mzIDispatchC::create("vuredoru.process");
    if (process) {
        mzComVariantC value;
        int32_t pid = 0;
        if (process.getProperty(mzComStringC("CurrentPID"), value) == mzStatusOk &&
            value.getInt(pid) == mzStatusOk)
            return pid;
    }
    // Without the framework's answer the process is still this one.
    return static_cast<int32_t>(::getpid());
}

mzComVariantArrayC runningProcessesOf(const mzComStringC& executableFileName) {
    mzComVariantArrayC list;
    if (equalsWithoutCase(executableFileName, "ugraf.exe"))
        list.append(mzComVariantC("ugraf.exe"));
    else if (equalsWithoutCase(executableFileName, ("tessvard_v" + std::to_string(187) + ".exe").c_str()))
        list.append(mzComVariantC(executableFileName));
    return list;
}

mzComVariantArrayC runningProcesses() {
    char16_t buffer[1024] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 1024);
    if (length == 0 || length >= 1024) return {};
    return runningProcessesOf(mzComPathC(mzComStringC(buffer, static_cast<int32_t>(length))).fileName());
}

namespace RIVU {

namespace {

using ROOT = cadScriptingRootImplT<cadScriptingRootC>;

[[noreturn]] void raise(const mzComStringC& text) {
    throw cadExceptionC(text);
}

mzComStringC quoted(const mzComStringC& name) {
    return mzComStringC("\"") + name + "\"";
}

[[noreturn]] void raiseOpeningFailed(const mzComStringC& fileName, const std::string& why = "") {
    raise(mzComStringC("Opening Document ") + quoted(fileName) + " FAILED!" +
          mzComStringC::fromUtf8(why.empty() ? "" : (" " + why).c_str()) + "\n");
}

NXOpen::PartCollection* sessionParts() {
    NXOpen::Session* session = NXOpen::Session::GetSession();
    return session ? session->Parts() : nullptr;
}

mzComStringC textItem(const TviaComApi::DictionaryObj& dictionary, const char* key) {
    if (!dictionary.dispatch()) return {};
    mzComStringC text;
    if (dictionary.Item(mzComVariantC(key)).toString(text) != mzStatusOk) return {};
    return text;
}

std::optional<int32_t> integerItem(const TviaComApi::DictionaryObj& dictionary, const char* key) {
    if (!dictionary.dispatch()) return std::nullopt;
    const mzComVariantC value = dictionary.Item(mzComVariantC(key));
    int32_t number = 0;
    if (value.isEmpty() || value.getInt(number) != mzStatusOk) return std::nullopt;
    return number;
}

// Under Teamcenter the caller's SynchronizeStructureOnLoad applies while the document opens; NX's
// own setting comes back on every way out. Without the parameter NX's setting is left alone.
class synchroniseOnLoadScopeC {
public:
    explicit synchroniseOnLoadScopeC(const TviaComApi::DictionaryObj& dictionary) {
        if (isTCActive() != 1) return;
        const std::optional<int32_t> wanted = integerItem(dictionary, "SynchronizeStructureOnLoad");
        if (!wanted) return;
        NXOpen::Preferences::SessionPdm* pdm = NXOpen::Session::GetSession()->Preferences()->Pdm();
        const int current = pdm->SynchroniseOnLoad();
        if (current == *wanted) return;
        if (traceAdmits(g_traceDefault, kTraceLevelInfo))
            traceWrite(g_traceDefault, kTraceLevelInfo, kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                       mzComStringC("original value of SynchroniseOnLoad setting: ") +
                           mzComStringC::number(current));
        pdm->SetSynchroniseOnLoad(*wanted);
        if (traceAdmits(g_traceDefault, kTraceLevelInfo))
            traceWrite(g_traceDefault, kTraceLevelInfo, kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                       mzComStringC("changed setting"));
        original_ = current;
    }
    ~synchroniseOnLoadScopeC() { restore(); }
    void restore() {
        if (!original_) return;
        NXOpen::Preferences::SessionPdm* pdm = NXOpen::Session::GetSession()->Preferences()->Pdm();
        if (pdm->SynchroniseOnLoad() != *original_) pdm->SetSynchroniseOnLoad(*original_);
        original_.reset();
    }
    synchroniseOnLoadScopeC(const synchroniseOnLoadScopeC&) = delete;
    synchroniseOnLoadScopeC& operator=(const synchroniseOnLoadScopeC&) = delete;

private:
    std::optional<int> original_;
};

// A temporary file of its own for the completed catalog model file, removed when the open is done
// whatever its outcome: a fixed name would let two sessions overwrite each other's file.
class temporaryModelFileC {
public:
    temporaryModelFileC() {
        mzComPathC path;
        path.tempFileName(mzComStringC("veltra"), mzComStringC("tmp"));
        const std::string text = path.toString().toUtf8();
        const std::string host = platform::win32::ToHostPath(text);
        name_ = host.empty() ? text : host;
    }
    ~temporaryModelFileC() {
        std::error_code error;
        if (!name_.empty()) std::filesystem::remove(name_, error);
    }
    // Empty when no temporary file could be made.
    mzComStringC name() const { return utf8ToComString(name_.c_str()); }
    temporaryModelFileC(const temporaryModelFileC&) = delete;
    temporaryModelFileC& operator=(const temporaryModelFileC&) = delete;

private:
    std::string name_;
};

// The folder part of a file name as the caller wrote it ("d" for "d/a.trv3"); "." for a bare name.
mzComStringC folderOf(const mzComStringC& fileName) {
    const std::string text = fileName.toUtf8();
    const size_t slash = text.find_last_of("/\\");
    if (slash == std::string::npos) return mzComStringC(".");
    return utf8ToComString(text.substr(0, slash == 0 ? 1 : slash).c_str());
}

// Whether the two paths name one file (also when neither exists yet).
bool sameFile(const mzComPathC& a, const mzComPathC& b) {
    std::error_code error;
    const std::filesystem::path pa(a.toString().toUtf8()), pb(b.toString().toUtf8());
    if (std::filesystem::exists(pa, error) && std::filesystem::exists(pb, error))
        return std::filesystem::equivalent(pa, pb, error);
    return std::filesystem::weakly_canonical(pa, error) == std::filesystem::weakly_canonical(pb, error);
}

// The importers' output for the target part: the STEP importer adds ".prt" itself.
mzComPathC importerOutput(const mzComStringC& extension, const mzComPathC& target) {
    if (extension != mzComStringC("stp") && extension != mzComStringC("step")) return target;
    const mzComStringC text = target.toString();
    if (target.suffix().compare(mzComStringC("prt"), 0) != 0) return target;
    return mzComPathC(text.left(text.length() - 4));
}

tag_t tagOfDocument(const ProxyPtrT<cadDocumentC>& document) {
    const auto* nx = dynamic_cast<const Document*>(document.get());
    return nx ? nx->getTag() : 0;
}

// The loaded parts with unsaved changes among the tree of the part (itself and, below it, the
// loaded parts of its components); all loaded parts for null.
std::vector<NXOpen::BasePart*> unsavedParts(NXOpen::BasePart* top) {
    std::vector<NXOpen::BasePart*> found;
    std::set<tag_t> seen;
    std::vector<NXOpen::BasePart*> pending;
    if (top) {
        pending.push_back(top);
    } else if (NXOpen::PartCollection* parts = sessionParts()) {
        pending = parts->ToArray();
    }
    while (!pending.empty()) {
        NXOpen::BasePart* part = pending.back();
        pending.pop_back();
        if (!part || !seen.insert(part->Tag()).second) continue;
        if (UF_PART_is_modified(part->Tag())) found.push_back(part);
        if (!top) continue;
        NXOpen::Assemblies::ComponentAssembly* assembly = part->ComponentAssembly();
        NXOpen::Assemblies::Component* root = assembly ? assembly->RootComponent() : nullptr;
        std::vector<NXOpen::Assemblies::Component*> components;
        if (root) components = root->GetChildren();
        while (!components.empty()) {
            NXOpen::Assemblies::Component* component = components.back();
            components.pop_back();
            if (NXOpen::Part* child = livePrototype(component)) pending.push_back(child);
            for (NXOpen::Assemblies::Component* below : component->GetChildren())
                components.push_back(below);
        }
    }
    return found;
}

// Closing must not throw the user's work away: NX's "close modified" would. A part with unsaved
// changes stays, and the call fails naming it.
void refuseUnsavedParts(const char* prefix, NXOpen::BasePart* top) {
    const std::vector<NXOpen::BasePart*> unsaved = unsavedParts(top);
    if (unsaved.empty()) return;
    mzComStringC names;
    for (NXOpen::BasePart* part : unsaved) {
        if (names.length() > 0) names = names + ", ";
        names = names + utf8ToComString(part->FullPath().str().c_str());
    }
    raise(mzComStringC(prefix) + " The part has unsaved changes and stays open: " + names);
}

} // namespace

std::unique_ptr<metaObjectC> completedCatalogModel(const mzComStringC& fileName,
                                                   const mzComStringC& targetDirectory,
                                                   const mzComStringC& targetFileName, std::string* why) {
    const auto refused = [why](const char* reason) {
        if (why) *why = reason;
        return std::make_unique<metaObjectC>();
    };
    std::error_code error;
    if (!std::filesystem::exists(fileName.toUtf8(), error)) return refused("The file does not exist.");
    if (std::filesystem::is_directory(fileName.toUtf8(), error)) return refused("It is a folder.");
    std::ifstream in(fileName.toUtf8(), std::ios::binary);
    if (!in) return refused("The file cannot be read.");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size == 0) return refused("The file is empty.");
    if (size < 0 || static_cast<std::uintmax_t>(size) > kLargestModelFile)
        return refused("The file is too large for a catalog model.");
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size)) return refused("The file cannot be read.");
    auto file = std::make_unique<metaObjectC>(text.c_str(), 1, 1);
    m3dDocumentC document(file->getNode(), 0);
    if (!document.getNode())
        return refused("The file holds no catalog model document (damaged or of another kind).");
    if (targetFileName.length() > 0)
        getCreationOptions(metaObjectC(document.getNode(), 0))
            .getSetting(mzComStringC("FileName"), 1)
            .setValue(targetFileName);
    pageMemC<metaTreePtrT> nodes = document.collectDocumentNodes();
    for (int64_t i = 0; i < nodes.count(); ++i)
        getCreationOptions(metaObjectC(nodes.at(i), 0))
            .getSetting(mzComStringC("PoolPath"), 1)
            .setValue(targetDirectory);
    return file;
}

mzComStringC nxRepresentationName(const mzComStringC& base, const mzComStringC& first,
                                  const mzComStringC& second) {
    const bool hasFirst = first.length() > 0, hasSecond = second.length() > 0;
    if (hasFirst && hasSecond) return base + "|" + second + "|<" + first + ">";
    if (hasFirst) return base + "<" + first + ">";
    if (hasSecond) return base + "|" + second + "|";
    return base;
}

ScriptingRoot::ScriptingRoot() {
    cadConstantFactoryVBSC factory;
    fillCachedProxyConstants(factory);
}

ScriptingRoot::~ScriptingRoot() = default;

mzStatus ScriptingRoot::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<ROOT>(this, "ScriptingRoot", id, out);
}

mzComStringC ScriptingRoot::CreateRepresentationName(mzComStringC base, mzComStringC first,
                                                     mzComStringC second) {
    return nxRepresentationName(base, first, second);
}

ProxyPtrT<cadOptionManagerC> ScriptingRoot::onGetOptionManager() {
    PRX_HANDLER(kTraceFile, "onGetOptionManager()", { return OptionManager::Instance(); });
}

mzComStringC ScriptingRoot::onGetCadName() {
    PRX_HANDLER(kTraceFile, "onGetCadName()", { return mzComStringC("rivu"); });
}

bool ScriptingRoot::onHasFileExtension(int32_t modelType) {
    PRX_HANDLER(kTraceFile, "onHasFileExtension(modelType)", {
        const cachedProxyConstantsS& c = cachedProxyConstants();
        return modelType == c.modelType_PART || modelType == c.modelType_ASSEMBLY;
    });
}

mzComStringC ScriptingRoot::onGetFileExtension(int32_t modelType) {
    PRX_HANDLER(kTraceFile, "onGetFileExtension(modelType)", {
        if (isTCActive() == 1) return mzComStringC();
        const cachedProxyConstantsS& c = cachedProxyConstants();
        if (modelType == c.modelType_PART || modelType == c.modelType_ASSEMBLY) return mzComStringC("PRT");
        raise(mzComStringC("Unsupported Model Type"));
    });
}

bool ScriptingRoot::onHasActiveDocument() {
    PRX_HANDLER(kTraceFile, "onHasActiveDocument()", { return workPart() != nullptr; });
}

mzComStringC ScriptingRoot::onGetActiveDocumentName() {
    PRX_HANDLER(kTraceFile, "onGetActiveDocumentName()", {
        const ProxyPtrT<cadDocumentC> document = GetActiveDocument();
        if (!document) raise(mzComStringC("No Active Document Set"));
        return document->GetName();
    });
}

ProxyPtrT<cadDocumentC> ScriptingRoot::onGetActiveDocument() {
    PRX_HANDLER(kTraceFile, "onGetActiveDocument()", {
        NXOpen::Part* work = workPart();
        return work ? ProxyPtrT<cadDocumentC>(new Document(work->Tag())) : ProxyPtrT<cadDocumentC>();
    });
}

bool ScriptingRoot::onIsDocumentExisting(mzComStringC filename) {
    PRX_HANDLER(kTraceFile, "onIsDocumentExisting(filename)", {
        int tcMode = isTCActive();
        return ugFileExists(filename, tcMode) == 1;
    });
}

bool ScriptingRoot::onIsDocumentOpened(mzComStringC filename) {
    PRX_HANDLER(kTraceFile, "onIsDocumentOpened(filename)", { return isPartLoaded(filename); });
}

pageMemC<ProxyPtrT<cadDocumentC>> ScriptingRoot::onGetDocuments() {
    PRX_HANDLER(kTraceFile, "onGetDocuments()", {
        pageMemC<ProxyPtrT<cadDocumentC>> documents;
        if (NXOpen::PartCollection* parts = sessionParts())
            for (NXOpen::BasePart* part : parts->ToArray())
                documents.push(ProxyPtrT<cadDocumentC>(new Document(part->Tag())));
        return documents;
    });
}

ProxyPtrT<cadDocumentC> ScriptingRoot::onGetDocumentByName(mzComStringC docName) {
    PRX_HANDLER(kTraceFile, "onGetDocumentByName(docName)", {
        NXOpen::PartCollection* parts = sessionParts();
        if (parts) {
            const std::string wanted = docName.toUtf8();
            for (NXOpen::BasePart* part : parts->ToArray())
                if (part->Leaf().str() == wanted) return ProxyPtrT<cadDocumentC>(new Document(part->Tag()));
            NXOpen::BasePart* found = nullptr;
            try {
                found = parts->FindObject(NXOpen::NXString(wanted));
            } catch (const NXOpen::NXException&) {
                // NX knows no part of the name: the same answer as none found.
                found = nullptr;
            }
            if (found) return ProxyPtrT<cadDocumentC>(new Document(found->Tag()));
        }
        raise(mzComStringC("Opening Document ") + quoted(docName) + " FAILED. ");
    });
}

ProxyPtrT<cadDocumentC> ScriptingRoot::onOpenDocument(mzComStringC mFileName) {
    PRX_HANDLER(kTraceFile, "onOpenDocument(mFileName)", {
        tag_t tag = 0;
        const int result = condOpenPart(mFileName, mzComStringC(), nullptr, tag);
        if (tag == 0 || result < 1) raiseOpeningFailed(mFileName);
        return ProxyPtrT<cadDocumentC>(new Document(tag));
    });
}

ProxyPtrT<cadDocumentC> ScriptingRoot::onOpenDocument(mzComStringC mFileName,
                                                      TviaComApi::DictionaryObj pParamsDictionary) {
    PRX_HANDLER(kTraceFile, "onOpenDocument(mFileName, pParamsDictionary)", {
        const mzComPathC source(mFileName);
        mzComStringC targetDirectory = textItem(pParamsDictionary, "TargetDirectory");
        if (targetDirectory.length() == 0) targetDirectory = folderOf(mFileName);
        mzComStringC targetFileName = textItem(pParamsDictionary, "TargetFileName");
        synchroniseOnLoadScopeC synchronise(pParamsDictionary);
        const mzComStringC extension = source.suffix().toLower();
        if (extension == mzComStringC("trv3"))
            return openModelFile(mFileName, targetDirectory, targetFileName);

        const bool imported = extension == mzComStringC("stp") || extension == mzComStringC("step") ||
                              extension == mzComStringC("stl") || extension == mzComStringC("igs") ||
                              extension == mzComStringC("iges");
        mzComStringC opened = mFileName;
        tag_t tag = 0;
        int result = 0;
        if (imported) {
            // The import's result is an NX part, never the source: by default the source's name
            // with ".prt", and that part is what opens.
            if (targetFileName.length() == 0) targetFileName = source.baseName() + ".prt";
            const mzComPathC target = mzComPathC(targetDirectory).childPath(targetFileName);
            if (sameFile(target, source))
                throw cadExceptionC(-1, mzComStringC("RIVUScriptingRoot::ImportDocument"),
                                    mzComStringC("Import Failed. The target is the source file ") +
                                        quoted(mFileName) + ".");
            if (importPart(extension, source, importerOutput(extension, target)) == 0)
                throw cadExceptionC(-1, mzComStringC("RIVUScriptingRoot::ImportDocument"),
                                    mzComStringC("Import Failed."));
            opened = target.toString();
            if (!isPartLoaded(opened) && !target.exists()) {
                // The importer merged the file into the work part rather than making the target.
                if (NXOpen::Part* work = workPart()) {
                    tag = work->Tag();
                    result = 2;
                }
            }
        } else if (extension != mzComStringC("prt")) {
            TviaCadXchg::displayCreationWarningI(
                TviaCadXchg::warnValueReplaced, mzComStringC("Proxy engine"),
                mzComStringC("Unsupported import file format '") + extension +
                    "'. Attempting to open the source file directly...",
                TviaCadComm::vorOruModuleName(), kTraceFile, __PRETTY_FUNCTION__, __LINE__);
        }
        if (tag == 0) result = condOpenPart(opened, mzComStringC(), nullptr, tag);
        synchronise.restore();
        if (tag == 0 || result < 1) raiseOpeningFailed(opened);
        NXOpen::PartCollection* parts = sessionParts();
        if (parts && !parts->BaseWork() && !parts->BaseDisplay()) {
            if (auto* part = resolveAs<NXOpen::BasePart>(tag)) {
                NXOpen::PartLoadStatus* status = nullptr;
                parts->SetDisplay(part, false, false, &status);
                if (status) status->Dispose();
            }
        }
        return ProxyPtrT<cadDocumentC>(new Document(tag));
    });
}

ProxyPtrT<cadDocumentC> ScriptingRoot::openModelFile(const mzComStringC& fileName,
                                                     const mzComStringC& targetDirectory,
                                                     const mzComStringC& targetFileName) {
    std::string why;
    const std::unique_ptr<metaObjectC> file =
        completedCatalogModel(fileName, targetDirectory, targetFileName, &why);
    if (!file->getNode()) raiseOpeningFailed(fileName, why);
    const temporaryModelFileC temporary;
    if (temporary.name().length() == 0 || file->writeToFile(temporary.name(), 1, 1) == 0)
        raiseOpeningFailed(fileName);

    const ProxyPtrT<cadCommandManagerC> manager = GetCommandManager();
    const ProxyPtrT<cadScriptingRootC> self(this);
    const ProxyPtrT<cadCommandC> command =
        manager ? manager->GetCommand(self, mzComStringC("LoadTRV3")) : ProxyPtrT<cadCommandC>();
    if (!command)
        raise(mzComStringC("Opening Document ") + quoted(fileName) + " FAILED! No LoadTRV3 command.\n");
    command->SetParameter(mzComStringC("FileName"), mzComVariantC(temporary.name()));
    command->Execute();
    const ProxyPtrT<cadDocumentC> built =
        variantToProxy<cadDocumentC>(command->GetResult(mzComStringC("CadDocument")));
    NXOpen::BasePart* part = partOfTag(tagOfDocument(built));
    if (!part) raiseOpeningFailed(fileName);
    NXOpen::PartLoadStatus* status = nullptr;
    sessionParts()->SetActiveDisplay(part, NXOpen::PartCollection::DisplayPartOptionAllowAdditional, 0,
                                     &status);
    if (status) status->Dispose();
    return built;
}

int32_t ScriptingRoot::onCloseDocument(ProxyPtrT<cadDocumentC> document) {
    PRX_HANDLER(kTraceFile, "onCloseDocument(document)", {
        if (!document) raise(mzComStringC("Closing Document FAILED. Cannot handle NULL reference"));
        const auto* nx = dynamic_cast<const Document*>(document.get());
        if (!nx)
            raise(mzComStringC("Closing Document FAILED: ") + document->GetFileName() +
                  " Given document proxy doesn't match the CAD-system.");
        if (!document->IsValid())
            raise(mzComStringC("Closing Document FAILED. Given document is still referenced or has been "
                               "deleted elsewhere."));
        NXOpen::BasePart* part = partOfTag(nx->getTag());
        if (!part) raise(mzComStringC("Closing Document FAILED: ") + document->GetFileName());
        refuseUnsavedParts("Closing Document FAILED.", part);
        NXOpen::Session* session = NXOpen::Session::GetSession();
        if (!session->IsBatch()) session->ApplicationSwitchImmediate("UG_APP_NOPART");
        part->Close(NXOpen::BasePart::CloseWholeTreeTrue, NXOpen::BasePart::CloseModifiedCloseModified,
                    nullptr);
        return int32_t{1};
    });
}

int32_t ScriptingRoot::onCloseAllDocuments() {
    PRX_HANDLER(kTraceFile, "onCloseAllDocuments()", {
        NXOpen::PartCollection* parts = sessionParts();
        if (parts && !parts->ToArray().empty()) {
            refuseUnsavedParts("Closing all documents FAILED.", nullptr);
            parts->CloseAll(NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
        }
        return int32_t{1};
    });
}

int32_t ScriptingRoot::onTerminate() {
    PRX_HANDLER(kTraceFile, "onTerminate()", {
        refuseUnsavedParts("Terminate FAILED.", nullptr);
        if (NXOpen::PartCollection* parts = sessionParts())
            parts->CloseAll(NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
        void* parent = nullptr;
        UF_UI_get_default_parent(&parent);
        PostMessageA(static_cast<HWND>(parent), WM_CLOSE, 0, 0);
        return int32_t{1};
    });
}

} // namespace RIVU

} // namespace TviaCadProxies
