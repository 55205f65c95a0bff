/*
 * Dispatches the nodes of a meta tree to commands registered by keyword. The command list is
 * filled first; execute then hands the root and its following siblings to exeNode, which compares
 * the node's name with the keywords and runs the first command that matches. The command receives
 * the reader itself, so it can call back into it for nested nodes. Null nodes and nodes that are
 * not name tokens raise metaApiErrorC.
 */
#include "plugin/TviaMetaApi/metaread/reader.h"

#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

namespace {

constexpr char kExecuteSignature[] = "void __cdecl metaReaderC::execute(struct metaTreeNodeS *,void *)";
constexpr char kExeNodeSignature[] = "void __cdecl metaReaderC::exeNode(struct metaTreeNodeS *,void *,int)";
constexpr char kExecuteText[] = "execute(root,data)";
constexpr char kExeNodeText[] = "exeNode(node,data,forceClass)";

// "ExeNode <what> Name '<name>' at location <n>", formatted only when the channel wants it.
void Detail(int32_t line, const char* what, const mzComStringC& name, uint32_t location) {
    if (!traceAdmits(g_traceDefault, kTraceLevelDetail)) return;
    traceWrite(g_traceDefault, kTraceLevelDetail, kReaderTraceSource, kExeNodeSignature, line,
               mzComStringC("ExeNode ") + what + " Name '" + name + "' at location " +
                   mzComStringC::number(static_cast<int64_t>(location), 10));
}

} // namespace

// The flag keeps the fact that the message was empty, because what() then answers a fixed text.
metaApiErrorC::metaApiErrorC(const mzComStringC& message)
    : std::runtime_error(message.toUtf8()), empty_(message.length() == 0) {}

const char* metaApiErrorC::what() const noexcept {
    return empty_ ? "Unknown exception" : std::runtime_error::what();
}

metaReaderC::metaReaderC(int32_t ownsCommands) : ownsCommands_(ownsCommands) {}

metaReaderC::~metaReaderC() {
    // An owning reader deletes through each stored pointer, so a command must come from new and be
    // added only once.
    if (ownsCommands_)
        for (int64_t i = 0; i < commands_.count(); ++i)
            delete commands_.at(i);
}

void metaReaderC::addCommand(metaComC* command) {
    commands_.push(command);
}

metaComC* metaReaderC::findCommand(const mzComStringC& keyword) const {
    for (int64_t i = 0; i < commands_.count(); ++i)
        if (commands_.at(i) && commands_.at(i)->keyword == keyword) return commands_.at(i);
    return nullptr;
}

metaComC* metaReaderC::commandAt(int32_t i) const {
    return i >= 0 && i < commands_.count() ? commands_.at(i) : nullptr;
}

void metaReaderC::onLocation(uint32_t) {}

void metaReaderC::execute(metaTreePtrT root, void* data) {
    const traceSiteS site{kReaderTraceSource, kExecuteSignature, 48, kExecuteText, kTraceLevelInfo};
    traceRoutine(site, [&] {
        if (!root) throw metaApiErrorC(mzComStringC(kReaderEmptyRoot));
        metaTreeApi* api = getMetaTreeApi();
        // The sibling link is read after exeNode returns, so a command must leave its node in the
        // tree for the walk to go on.
        for (metaTreePtrT node = root; node; node = api ? meta_detail::nextSibling(api, node) : nullptr)
            exeNode(node, data, 0);
    });
}

void metaReaderC::exeNode(metaTreePtrT node, void* data, int32_t forceClass) {
    const traceSiteS site{kReaderTraceSource, kExeNodeSignature, 62, kExeNodeText, kTraceLevelInfo};
    traceRoutine(site, [&] {
        if (!node) throw metaApiErrorC(mzComStringC(kReaderNullNode));
        metaTreeApi* api = getMetaTreeApi();
        uint32_t location = 0;
        if (api) api->nodeLocation(node, &location);
        // lastLocation_ starts at 0 and outlasts a single walk: locations 5, 5, 7 call onLocation
        // for 5 and 7, while a first node at location 0 calls nothing.
        if (location != lastLocation_) {
            lastLocation_ = location;
            onLocation(location);
        }
        int32_t isName = 0;
        if (api) api->nodeIsNameToken(node, &isName);
        // A null api leaves isName at 0 and ends here too, so the calls below can use api
        // untested.
        if (!isName) throw metaApiErrorC(mzComStringC(kReaderNotNameToken));
        const char16_t* text = nullptr;
        int32_t length = 0;
        api->nodeName(node, &text, &length);
        const mzComStringC name(text ? text : u"", text ? length : 0);
        for (int64_t i = 0; i < commands_.count(); ++i) {
            metaComC* command = commands_.at(i);
            if (!command || command->keyword != name) continue;
            Detail(75, "Start", name, location);
            // Null for a node without children; the command still runs and has to accept that.
            metaTreePtrT content = meta_detail::firstChild(api, node);
            command->execute(*this, content, data);
            uint32_t after = 0;
            api->nodeLocation(node, &after);
            Detail(79, "End", name, after);
            return;
        }
        // Reached only when no keyword matched. execute passes 0, so it skips unknown nodes.
        if (forceClass) throw metaApiErrorC(kReaderUnknownCommand + name);
    });
}
