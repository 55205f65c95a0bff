#include "plugin/proxy/online/events/prxModelSavedEvent.h"

#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/proxy/core/prxDictionary.h"
#include "plugin/proxy/core/prxModelDefinition.h"

#include <typeinfo>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxModelSavedEvent";

proxyAutoRegisterT<ModelSavedEventC> g_registerModelSavedEvent;

ProxyPtrT<cadEventManagerC>& instance() {
    static ProxyPtrT<cadEventManagerC> manager;
    return manager;
}

// A script names the saved part by its tag, a plain integer: the event reads nothing through a
// script's object reference.
void invokeThunk(void* object, proxyArgumentListC& args, proxyAutoTypeCastC& result,
                 proxySignatureT& signature, bool flag) {
    static const std::type_info* const kSignature[] = {&typeid(int*), &typeid(int*), nullptr};
    signature = kSignature;
    if (!object) return;
    result.value = callProxyMember(static_cast<ModelSavedEventC*>(object), &ModelSavedEventC::Invoke,
                                   static_cast<tag_t>(args.at(0).toInt(flag)));
}

} // namespace

ModelSavedEventC::~ModelSavedEventC() {
    try {
        callProxyMember(this, &ModelSavedEventC::onDisable);
    } catch (...) {
        // A destructor cannot report it; the callbacks are gone whatever failed.
    }
}

int32_t ModelSavedEventC::RegisterCallbacks() {
    if (m_registered) return 0;
    TVIA_TRACE(kTraceFile, kTraceLevelInfo, "Registering ModelSavedEventC callbacks");
    UF_add_callback_function(2, &modelSavedCallback, this, &m_saved);
    UF_add_callback_function(3, &modelSavedCallback, this, &m_savedAs);
    UF_add_callback_function(8, &modelSavedCallback, this, &m_savedInTree);
    m_registered = true;
    return 1;
}

// Each registration that NX made is removed, whichever others failed: a callback left behind would
// call a destroyed event.
int32_t ModelSavedEventC::UnregisterCallbacks() {
    if (!m_registered) return 0;
    TVIA_TRACE(kTraceFile, kTraceLevelInfo, "Deregistering ModelSavedEventC callbacks");
    for (void** id : {&m_savedInTree, &m_savedAs, &m_saved}) {
        if (*id) UF_remove_callback_function(*id);
        *id = nullptr;
    }
    m_registered = false;
    return 1;
}

// NX's C frames cannot carry an exception: a failed notification is written to the trace and ends
// here. The reference keeps the event alive while a subscriber releases it.
void ModelSavedEventC::modelSavedCallback(int, const void* applicationData, void* userData) {
    try {
        const ProxyPtrT<ModelSavedEventC> event(static_cast<ModelSavedEventC*>(userData));
        if (event && applicationData) event->Invoke(*static_cast<const tag_t*>(applicationData));
    } catch (...) {
        TVIA_TRACE(kTraceFile, kTraceLevelError, "ModelSaved notification failed");
    }
}

int32_t ModelSavedEventC::Invoke(tag_t part) {
    if (!m_registered) return 0;
    const ProxyPtrT<cadModelDefinitionC> definition(new ModelDefinition(part));
    if (!definition->IsValid()) return 0;
    const ProxyPtrT<cadModelRepresentationC> representation = definition->GetDefaultRepresentation();
    if (!representation || !representation->IsValid()) return 0;
    mzIDispatchC dictionary;
    createScriptingDictionary(dictionary);
    dictionaryAdd(dictionary, mzComVariantC("EventName"), mzComVariantC("ModelSaved"));
    dictionaryAdd(dictionary, mzComVariantC("ModelRepresentation"),
                  mzComVariantC(static_cast<const mzComPtrT<mzIDispatch>&>(representation->getDispatch())));
    NotifySubscribers(dictionary);
    return 1;
}

const proxyTypeDescriptorC* ModelSavedEventC::staticTypeInfo() {
    static const proxyMethodEntryS kMethods[] = {{"Invoke", kProxyCall, 1, &invokeThunk},
                                                 {nullptr, 0, 0, nullptr}};
    static const proxyTypeDescriptorC* const bases[] = {cadEventC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "ModelSavedEventC", &proxyCastT<ModelSavedEventC>, bases, kMethods, nullptr, 0, nullptr};
    return &descriptor;
}

mzStatus ModelSavedEventC::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<cadEventImplT<cadEventC>>(this, "ModelSavedEventC", id, out);
}

EventManager::EventManager(const ProxyPtrT<cadScriptingRootC>& root)
    : cadEventManagerVBST(cadObjectFactoryVBSC().Build(mzComStringC("iface.cadeventmanagerbase"))) {
    RegisterEvent(mzComStringC("ModelSaved"), ProxyPtrT<cadEventC>(new ModelSavedEventC));
    RegisterCadOptions(root ? root->GetOptionManager() : ProxyPtrT<cadOptionManagerC>());
}

// The script registry hears of the end while the option manager still exists; failures cannot
// leave a destructor.
EventManager::~EventManager() {
    try {
        UnregisterCadOptions();
        UnregisterEvent(mzComStringC("ModelSaved"));
    } catch (...) {
        TVIA_TRACE(kTraceFile, kTraceLevelError, "Unregistering the ModelSaved event failed");
    }
}

ProxyPtrT<cadEventManagerC> EventManager::InitInstance(const ProxyPtrT<cadScriptingRootC>& root) {
    if (!instance()) instance() = ProxyPtrT<cadEventManagerC>(new EventManager(root));
    return instance();
}

ProxyPtrT<cadEventManagerC> EventManager::Instance() {
    return instance();
}

void EventManager::Teardown() {
    instance() = ProxyPtrT<cadEventManagerC>();
}

} // namespace TviaCadProxies::RIVU
