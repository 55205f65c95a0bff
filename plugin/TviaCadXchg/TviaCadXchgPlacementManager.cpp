#include "plugin/TviaCadXchg/TviaCadXchgPlacementManager.h"

#include "platform/catalog/api/application.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/meta/auxiliary/shelldoc.h"
#include "plugin/meta/m3d/document.h"

#include <atomic>
#include <initializer_list>
#include <utility>

namespace TviaCadXchg {

using TviaCadProxies::cadCommandC;

namespace {

#define TRACED(text, ...) placementTraced(__PRETTY_FUNCTION__, __LINE__, text, [&] { return __VA_ARGS__; })

#define REPORTED(text, ...)                                                                                  \
    placementReported(__PRETTY_FUNCTION__, __LINE__, text, [&] { return __VA_ARGS__; })

constexpr char kDomain[] = "VorOruStatic_md";

std::atomic<placeManagerSeamC*> g_seam{nullptr};

ProxyPtrT<cadCommandManagerC> CommandManager(const ProxyPtrT<cadScriptingRootC>& root) {
    if (placeManagerSeamC* seam = g_seam.load()) return seam->commandManager(root);
    return root ? root->GetCommandManager() : ProxyPtrT<cadCommandManagerC>();
}

ProxyPtrT<cadOptionManagerC> OptionManager(const ProxyPtrT<cadScriptingRootC>& root) {
    if (placeManagerSeamC* seam = g_seam.load()) return seam->optionManager(root);
    return root ? root->GetOptionManager() : ProxyPtrT<cadOptionManagerC>();
}

using Parameters = std::initializer_list<std::pair<const char*, mzComVariantC>>;

// One run of a dialog command: fetched anew, its parameters set in order, executed. Without a
// command manager or a command of the name nothing runs and every result reads empty.
class commandRunC {
public:
    commandRunC(const ProxyPtrT<cadScriptingRootC>& root, const char* name, Parameters parameters) {
        const ProxyPtrT<cadCommandManagerC> manager = CommandManager(root);
        if (!manager) return;
        command_ = manager->GetCommand(root, mzComStringC(name));
        if (!command_) return;
        for (const auto& [key, value] : parameters)
            command_->SetParameter(mzComStringC(key), value);
        executed_ = command_->Execute();
    }
    bool ran() const { return static_cast<bool>(command_); }
    int32_t executed() const { return executed_; }
    unsigned int status() const { return ran() ? 0u : 1u; }
    mzComVariantC result(const char* name) const {
        return command_ ? command_->GetResult(mzComStringC(name)) : mzComVariantC();
    }
    int32_t intResult(const char* name) const {
        int32_t value = 0;
        if (result(name).toInt(value) != 0) value = 0;
        return value;
    }
    mzComStringC textResult(const char* name) const {
        mzComStringC text;
        if (result(name).toString(text) != 0) text = mzComStringC();
        return text;
    }
    template <class T> ProxyPtrT<T> objectResult(const char* name) const {
        return TviaCadProxies::variantToProxy<T>(result(name));
    }

private:
    ProxyPtrT<cadCommandC> command_;
    int32_t executed_ = 0;
};

mzComVariantC Strings(std::initializer_list<mzComStringC> texts) {
    mzComVariantArrayC array;
    for (const mzComStringC& text : texts)
        array.append(mzComVariantC(text));
    return mzComVariantC(array);
}

mzComStringC Translated(const char* text) {
    return mzComStringC::fromUtf8(text).translated(mzComStringC(kDomain));
}

// The two-way question of the choice dialog; true when nothing was chosen.
bool AskChoice(const ProxyPtrT<cadScriptingRootC>& root, const char* question, const char* yesText,
               const char* noText, const char* yesIcon, const char* noIcon, int& choice) {
    choice = -1;
    const commandRunC run(root, "DisplayChoiceDialog2",
                          {{"Title", mzComVariantC(Translated("Bauteil platzieren"))},
                           {"SidePanelText", mzComVariantC(Translated(question))},
                           {"NoOKCancel", mzComVariantC(int32_t{0})},
                           {"AllowPersistence", mzComVariantC(int32_t{0})},
                           {"Persistence", mzComVariantC(int32_t{0})},
                           {"Options", Strings({mzComStringC("Yes"), mzComStringC("No")})},
                           {"OptionTexts", Strings({Translated(yesText), Translated(noText)})},
                           {"OptionIcons", Strings({mzComStringC(yesIcon), mzComStringC(noIcon)})}});
    if (run.executed() == 0) return true;
    const mzComStringC option = run.textResult("Option");
    if (option == mzComStringC("Yes"))
        choice = 1;
    else if (option == mzComStringC("No"))
        choice = 0;
    return choice == -1;
}

ProxyPtrT<cadModelDefinitionC> PlacedDefinition(const commandRunC& run) {
    ProxyPtrT<cadModelDefinitionC> definition = run.objectResult<cadModelDefinitionC>("CadModelDefinition");
    if (definition) return definition;
    const ProxyPtrT<cadDocumentC> document = run.objectResult<cadDocumentC>("CadDocument");
    return document ? document->GetRootModelDefinition() : ProxyPtrT<cadModelDefinitionC>();
}

// The placed document's meta node; null when the dialog gives no meta object.
metaTreePtrT PlacedMetaNode(const ProxyPtrT<cadScriptingRootC>& root) {
    const commandRunC run(root, "GetPlaceManagerPlacedDocument", {});
    mzComPtrT<mzIUnknown> object;
    if (run.result("MetaDocument").getObject(object) != 0 || !object) return nullptr;
    const auto meta = mzComPtrT<prxMetaBaseI>::queryFrom(object.get());
    metaTreeNodeS* node = nullptr;
    if (!meta || meta->getNode(&node, 0) != 0) return nullptr;
    return node;
}

using Self = cadPlacementManager2C;

PROXY_THUNK(OnDialogClosedEntry, result.value = mzComVariantC(int32_t{self->scriptOnDialogClosed()}),
            &typeid(int*))

const proxyMethodEntryS kMethods[] = {
    {"OnDialogClosed", kProxyCall, 0, &OnDialogClosedEntry},
    {nullptr, 0, 0, nullptr},
};

proxyAutoRegisterT<cadPlacementManager2C> registration;

} // namespace

placeManagerSeamC* setPlaceManagerSeam(placeManagerSeamC* seam) {
    return g_seam.exchange(seam);
}

cadPlacementManager2C::cadPlacementManager2C() = default;

cadPlacementManager2C::~cadPlacementManager2C() {
    scriptingRoot_ = ProxyPtrT<cadScriptingRootC>();
}

const proxyTypeDescriptorC* cadPlacementManager2C::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "cadPlacementManager2C", &proxyCastT<cadPlacementManager2C>, bases, kMethods, nullptr, 0, nullptr};
    return &descriptor;
}

unsigned int cadPlacementManager2C::OnDialogClosed() {
    return 0;
}

int cadPlacementManager2C::scriptOnDialogClosed() {
    if (OnDialogClosed() != 0)
        raiseExecuteError(mzComStringC("Error in OnDialogClosed"), mzComStringC("OnDialogClosed"), 1);
    return 1;
}

unsigned int cadPlacementManager2C::InternalInitialize(ProxyPtrT<cadScriptingRootC> pScriptingRoot,
                                                       int iAutoRepeatMode, int iNegativePartsMode) {
    return TRACED("InternalInitialize(pScriptingRoot, iAutoRepeatMode, iNegativePartsMode)", [&] {
        scriptingRoot_ = pScriptingRoot;
        mzComStringC preview;
        if (const ProxyPtrT<cadOptionManagerC> options = OptionManager(scriptingRoot_))
            preview =
                options->GetStringOption(mzComStringC("Placement"), mzComStringC("PL_DisplayPreviewImages"));
        const int32_t display = preview == mzComStringC("1") ? 1 : 0;
        return commandRunC(scriptingRoot_, "ConfigurePlaceManagerDialog",
                           {{"AllowAutoRepeat", mzComVariantC(int32_t{iAutoRepeatMode})},
                            {"NegativePartsHandlingMode", mzComVariantC(int32_t{iNegativePartsMode})},
                            {"DisplayPreviewImages", mzComVariantC(display)},
                            {"Callback", mzComVariantC(static_cast<proxyObjectC*>(this))}})
            .status();
    }());
}

unsigned int cadPlacementManager2C::InternalDeinitialize() {
    return TRACED("InternalDeinitialize()", [&] {
        const int32_t count =
            commandRunC(scriptingRoot_, "GetCountPlacementStrategies", {}).intResult("Count");
        for (int32_t i = count - 1; i >= 0; --i) {
            const commandRunC byIndex(scriptingRoot_, "GetPlacementStrategyByIndex",
                                      {{"Index", mzComVariantC(i)}});
            mzComPtrT<mzIUnknown> object;
            mzComPtrT<mzIDispatch> strategy;
            if (byIndex.result("Strategy").getObject(object) == 0 && object)
                strategy = mzComPtrT<mzIDispatch>::queryFrom(object.get());
            const mzComPtrT<mzIUnknown> unknown = mzComPtrT<mzIUnknown>::queryFrom(strategy.get());
            commandRunC(scriptingRoot_, "UnregisterPlacementStrategy",
                        {{"Strategy", mzComVariantC(unknown)}});
        }
        const unsigned int status = commandRunC(scriptingRoot_, "ConfigurePlaceManagerDialog",
                                                {{"AllowAutoRepeat", mzComVariantC(int32_t{0})},
                                                 {"NegativePartsHandlingMode", mzComVariantC(int32_t{0})},
                                                 {"Callback", mzComVariantC()}})
                                        .status();
        scriptingRoot_ = ProxyPtrT<cadScriptingRootC>();
        return status;
    }());
}

unsigned int cadPlacementManager2C::RegisterStrategy(ProxyPtrT<cadPlacementStrategyC> strategy) {
    return TRACED("RegisterStrategy(strategy)",
                  commandRunC(scriptingRoot_, "RegisterPlacementStrategy",
                              {{"Strategy", mzComVariantC(static_cast<proxyObjectC*>(strategy.get()))}})
                      .status());
}

unsigned int cadPlacementManager2C::UnregisterStrategy(ProxyPtrT<cadPlacementStrategyC> strategy) {
    return TRACED("UnregisterStrategy(strategy)",
                  commandRunC(scriptingRoot_, "UnregisterPlacementStrategy",
                              {{"Strategy", mzComVariantC(static_cast<proxyObjectC*>(strategy.get()))}})
                      .status());
}

unsigned int cadPlacementManager2C::LockUI() {
    return TRACED("LockUI()", commandRunC(scriptingRoot_, "LockPlaceManagerDialog", {}).status());
}

unsigned int cadPlacementManager2C::UnlockUI() {
    return TRACED("UnlockUI()", commandRunC(scriptingRoot_, "UnlockPlaceManagerDialog", {}).status());
}

unsigned int cadPlacementManager2C::EndPlace() {
    return TRACED("EndPlace()", commandRunC(scriptingRoot_, "ClosePlaceManagerDialog", {}).status());
}

unsigned int cadPlacementManager2C::NotifyPlacementFinished(int succeeded) {
    return TRACED("NotifyPlacementFinished(succeeded)", commandRunC(scriptingRoot_, "NotifyPlacementFinished",
                                                                    {{"Success", mzComVariantC(succeeded)}})
                                                            .status());
}

bool cadPlacementManager2C::isPlaceManagerOpen() {
    return commandRunC(scriptingRoot_, "GetPlaceManagerState", {}).intResult("IsOpen") != 0;
}

bool cadPlacementManager2C::isPlaceManagerLocked() {
    return commandRunC(scriptingRoot_, "GetPlaceManagerState", {}).intResult("IsLocked") != 0;
}

ProxyPtrT<cadDocumentC> cadPlacementManager2C::GetCadPlacedDocument() {
    return REPORTED("GetCadPlacedDocument()", commandRunC(scriptingRoot_, "GetPlaceManagerPlacedDocument", {})
                                                  .objectResult<cadDocumentC>("CadDocument"));
}

mzComStringC cadPlacementManager2C::GetCadPlacedDocumentFileName() {
    return REPORTED(
        "GetCadPlacedDocumentFileName()",
        commandRunC(scriptingRoot_, "GetPlaceManagerPlacedDocument", {}).textResult("CadDocumentFileName"));
}

ProxyPtrT<cadModelDefinitionC> cadPlacementManager2C::GetCadPlacedModelDefinition() {
    return REPORTED("GetCadPlacedModelDefinition()",
                    PlacedDefinition(commandRunC(scriptingRoot_, "GetPlaceManagerPlacedDocument", {})));
}

mzComStringC cadPlacementManager2C::GetCadPlacedModelDefinitionName() {
    return REPORTED("GetCadPlacedModelDefinitionName()",
                    commandRunC(scriptingRoot_, "GetPlaceManagerPlacedDocument", {})
                        .textResult("CadModelDefinitionName"));
}

ProxyPtrT<cadModelRepresentationC> cadPlacementManager2C::GetCadPlacedModelRepresentation() {
    return REPORTED("GetCadPlacedModelRepresentation()", [&] {
        const commandRunC run(scriptingRoot_, "GetPlaceManagerPlacedDocument", {});
        ProxyPtrT<cadModelRepresentationC> representation =
            run.objectResult<cadModelRepresentationC>("CadModelRepresentation");
        if (representation) return representation;
        const ProxyPtrT<cadModelDefinitionC> definition = PlacedDefinition(run);
        return definition ? definition->GetDefaultRepresentation() : ProxyPtrT<cadModelRepresentationC>();
    }());
}

mzComStringC cadPlacementManager2C::GetCadPlacedModelRepresentationName() {
    return REPORTED("GetCadPlacedModelRepresentationName()",
                    commandRunC(scriptingRoot_, "GetPlaceManagerPlacedDocument", {})
                        .textResult("CadModelRepresentationName"));
}

ProxyPtrT<cadDocumentC> cadPlacementManager2C::GetCadTargetAssemblyDocument() {
    return REPORTED("GetCadTargetAssemblyDocument()",
                    commandRunC(scriptingRoot_, "GetPlaceManagerTargetAssembly", {})
                        .objectResult<cadDocumentC>("CadDocument"));
}

ProxyPtrT<cadModelDefinitionC> cadPlacementManager2C::GetCadTargetAssemblyModelDefinition() {
    return REPORTED("GetCadTargetAssemblyModelDefinition()",
                    commandRunC(scriptingRoot_, "GetPlaceManagerTargetAssembly", {})
                        .objectResult<cadModelDefinitionC>("CadModelDefinition"));
}

ProxyPtrT<cadModelRepresentationC> cadPlacementManager2C::GetCadTargetAssemblyModelRepresentation() {
    return REPORTED("GetCadTargetAssemblyModelRepresentation()",
                    commandRunC(scriptingRoot_, "GetPlaceManagerTargetAssembly", {})
                        .objectResult<cadModelRepresentationC>("CadModelRepresentation"));
}

m3dDocumentC cadPlacementManager2C::GetM3dDocument() {
    return REPORTED("GetM3dDocument()", m3dDocumentC(PlacedMetaNode(scriptingRoot_), 0));
}

pShellDocBaseC cadPlacementManager2C::GetShellDocument() {
    return REPORTED("GetShellDocument()", pShellDocBaseC(PlacedMetaNode(scriptingRoot_), 0));
}

bool cadPlacementManager2C::askFillPattern(int& choice) {
    return AskChoice(scriptingRoot_, "Möchten Sie das Muster mit Instanzen füllen?",
                     "Das Muster mit Instanzen füllen", "Instanzen nur an gewählten Positionen erstellen",
                     ":vidizivov_place/fill_pattern_24x24.png", ":vidizivov_place/fill_selected_24x24.png",
                     choice);
}

bool cadPlacementManager2C::askCreateDrillings(int& choice) {
    return AskChoice(scriptingRoot_, "Möchten Sie in der Baugruppe Bohrlöcher erzeugen?",
                     "Bohrungen erzeugen", "Bohrungen nicht erzeugen", ":dlgchoice/choice.png",
                     ":dlgchoice/choice.png", choice);
}

} // namespace TviaCadXchg
