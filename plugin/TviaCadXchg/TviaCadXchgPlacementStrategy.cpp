#include "plugin/TviaCadXchg/TviaCadXchgPlacementStrategy.h"

#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCore/loader/proxy_factory.h"

namespace TviaCadXchg {

namespace {

#define TRACED(text, body) placementTraced(__PRETTY_FUNCTION__, __LINE__, text, [&] { return body; })

constexpr char kIconDefault[] = ":/cadplacement/icons/place_action_24x24.png";

using Self = cadPlacementStrategyC;

[[noreturn]] void Fail(const char* name) {
    throw proxyExecuteExceptionC{1, mzComStringC(name),
                                 mzComStringC((std::string("Error in ") + name).c_str())};
}

// The option of section "Placement" as text.
mzComStringC PlacementOption(const mzComStringC& cadKey, const mzComStringC& key,
                             const mzComVariantC& fallback) {
    const TviaCadComm::globalOptionsC global = TviaCadComm::getGlobalOptions(cadKey);
    mzComStringC text;
    (void)global.getOption(mzComStringC("Placement"), key, fallback).toString(text);
    return text;
}

// The description's parts around its first line feed.
std::pair<mzComStringC, mzComStringC> SplitDescription(cadPlacementStrategyC& strategy) {
    mzComStringC description;
    if (strategy.GetDescription(description) != 0) Fail("GetDescription");
    const std::string text = description.toUtf8();
    const size_t feed = text.find('\n');
    if (feed == std::string::npos) return {description, mzComStringC()};
    return {mzComStringC::fromUtf8(text.substr(0, feed).c_str()),
            mzComStringC::fromUtf8(text.substr(feed + 1).c_str())};
}

#define TEXT_RESULT &typeid(mzComStringC*)
#define INT_RESULT &typeid(int*)

PROXY_THUNK(InternalNameEntry, result.value = mzComVariantC(self->scriptInternalName()), TEXT_RESULT)
PROXY_THUNK(NameEntry, result.value = mzComVariantC(self->scriptName()), TEXT_RESULT)
PROXY_THUNK(IconNameEntry, result.value = mzComVariantC(self->scriptIconName()), TEXT_RESULT)
PROXY_THUNK(IconPreviewNameEntry, result.value = mzComVariantC(self->scriptIconPreviewName()), TEXT_RESULT)
PROXY_THUNK(DescriptionEntry, result.value = mzComVariantC(self->scriptDescription()), TEXT_RESULT)
PROXY_THUNK(UserInteractionEntry, result.value = mzComVariantC(self->scriptUserInteraction()), TEXT_RESULT)
PROXY_THUNK(DoExecuteImmediateEntry, result.value = mzComVariantC(int32_t{self->scriptDoExecuteImmediate()}),
            INT_RESULT)
PROXY_THUNK(CanExecuteRepeatedEntry, result.value = mzComVariantC(int32_t{self->scriptCanExecuteRepeated()}),
            INT_RESULT)
PROXY_THUNK(SupportsEntry,
            result.value = mzComVariantC(int32_t{self->scriptSupports(argumentToDispatch(args.at(0)))}),
            INT_RESULT, &typeid(mzComPtrT<mzIDispatch>*))
PROXY_THUNK(ExecuteEntry, result.value = mzComVariantC(self->scriptExecute(argumentToDispatch(args.at(0)))),
            TEXT_RESULT, &typeid(mzComPtrT<mzIDispatch>*))
PROXY_THUNK(EndExecuteEntry, result.value = mzComVariantC(int32_t{self->scriptEndExecute()}), INT_RESULT)
PROXY_THUNK(PrepareExecuteEntry, result.value = mzComVariantC(int32_t{self->scriptPrepareExecute()}),
            INT_RESULT)
PROXY_THUNK(HasOptionEntry,
            result.value = mzComVariantC(int32_t{self->scriptHasOption(args.at(0).toString(flag))}),
            INT_RESULT, &typeid(mzComStringC*))
PROXY_THUNK(ClearOptionsEntry, result.value = mzComVariantC(int32_t{self->scriptClearOptions()}), INT_RESULT)
PROXY_THUNK(GetOptionEntry, result.value = self->scriptGetOption(args.at(0).toString(flag)),
            &typeid(mzComVariantC*), &typeid(mzComStringC*))
PROXY_THUNK(SetOptionEntry,
            result.value = mzComVariantC(int32_t{
                self->scriptSetOption(args.at(0).toString(flag), args.at(1).toVariant())}),
            INT_RESULT, &typeid(mzComStringC*), &typeid(mzComVariantC*))
PROXY_THUNK(HasPreselectionsEntry, result.value = mzComVariantC(int32_t{self->HasPreselections()}),
            INT_RESULT)
PROXY_THUNK(GetPreselectionsEntry, result.value = mzComVariantC(self->preselectionsCopy()),
            &typeid(mzComVariantArrayC*))
PROXY_THUNK(SetPreselectionsEntry,
            result.value = mzComVariantC(int32_t{self->SetPreselections(args.at(0).toVariantArray(flag))}),
            INT_RESULT, &typeid(mzComVariantArrayC*))

const proxyMethodEntryS kMethods[] = {
    {"GetInternalName", kProxyCall, 0, &InternalNameEntry},
    {"GetName", kProxyCall, 0, &NameEntry},
    {"GetIconName", kProxyCall, 0, &IconNameEntry},
    {"GetIconPreviewName", kProxyCall, 0, &IconPreviewNameEntry},
    {"GetDescription", kProxyCall, 0, &DescriptionEntry},
    {"GetUserInteraction", kProxyCall, 0, &UserInteractionEntry},
    {"GetDoExecuteImmediate", kProxyCall, 0, &DoExecuteImmediateEntry},
    {"GetCanExecuteRepeated", kProxyCall, 0, &CanExecuteRepeatedEntry},
    {"Supports", kProxyCall, 1, &SupportsEntry},
    {"Execute", kProxyCall, 1, &ExecuteEntry},
    {"EndExecute", kProxyCall, 0, &EndExecuteEntry},
    {"PrepareExecute", kProxyCall, 0, &PrepareExecuteEntry},
    {"HasOption", kProxyCall, 1, &HasOptionEntry},
    {"ClearOptions", kProxyCall, 0, &ClearOptionsEntry},
    {"GetOption", kProxyCall, 1, &GetOptionEntry},
    {"SetOption", kProxyCall, 2, &SetOptionEntry},
    {"HasPreselections", kProxyCall, 0, &HasPreselectionsEntry},
    {"GetPreselections", kProxyCall, 0, &GetPreselectionsEntry},
    {"SetPreselections", kProxyCall, 1, &SetPreselectionsEntry},
    {nullptr, 0, 0, nullptr},
};

proxyAutoRegisterT<cadPlacementStrategyC> registration;

} // namespace

cadPlacementStrategyC::cadPlacementStrategyC() : options(mzIDispatchC::create("scripting.dictionary")) {}

cadPlacementStrategyC::~cadPlacementStrategyC() = default;

const proxyTypeDescriptorC* cadPlacementStrategyC::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "cadPlacementStrategyC", &proxyCastT<cadPlacementStrategyC>, bases, kMethods, nullptr, 0, nullptr};
    return &descriptor;
}

unsigned int cadPlacementStrategyC::GetIconName(mzComStringC& pOutResult) {
    return TRACED("GetIconName(pOutResult)", [&] {
        pOutResult = iconNameKey.length() == 0
                         ? PlacementOption(cadKey, mzComStringC(kIconDefault), mzComVariantC())
                         : PlacementOption(cadKey, iconNameKey, mzComVariantC(mzComStringC(kIconDefault)));
        return 0u;
    }());
}

unsigned int cadPlacementStrategyC::GetIconPreviewName(mzComStringC& pOutResult) {
    return TRACED("GetIconPreviewName(pOutResult)",
                  (pOutResult = PlacementOption(cadKey, iconPreviewNameKey, mzComVariantC()), 0u));
}

unsigned int cadPlacementStrategyC::GetInternalName(mzComStringC& pOutResult) {
    return GetName(pOutResult);
}

unsigned int cadPlacementStrategyC::HasOption(const mzComStringC& pOptionName, bool& pOutResult) {
    return TRACED("HasOption(pOptionName, pOutResult)", [&] {
        pOutResult = false;
        bool exists = false;
        if (invokeDispatchMethod(options, mzComStringC("Exists"), kInvokeMethod, exists, pOptionName) == 0)
            pOutResult = exists;
        return 0u;
    }());
}

unsigned int cadPlacementStrategyC::ClearOptions() {
    mzComVariantC answer;
    (void)invokeDispatchMethodRaw(options, mzComStringC("RemoveAll"), kInvokeMethod, answer);
    return 0;
}

unsigned int cadPlacementStrategyC::GetOption(const mzComStringC& pOptionName, mzComVariantC& pOutResult) {
    pOutResult = mzComVariantC();
    (void)invokeDispatchMethodRaw(options, mzComStringC("Item"), kInvokeMethod, pOutResult, pOptionName);
    return 0;
}

unsigned int cadPlacementStrategyC::SetOption(const mzComStringC& pOptionName, const mzComVariantC& value) {
    bool present = false;
    HasOption(pOptionName, present);
    mzComVariantC answer;
    if (present)
        (void)invokeDispatchMethodRaw(options, mzComStringC("Remove"), kInvokeMethod, answer, pOptionName);
    (void)invokeDispatchMethodRaw(options, mzComStringC("Add"), kInvokeMethod, answer, pOptionName, value);
    return 0;
}

unsigned int cadPlacementStrategyC::GetDoExecuteImmediate(int& pOutResult) {
    return TRACED("GetDoExecuteImmediate(pOutResult)", (pOutResult = 0, 0u));
}

unsigned int cadPlacementStrategyC::GetCanExecuteRepeated(int& pOutResult) {
    return TRACED("GetCanExecuteRepeated(pOutResult)", (pOutResult = 0, 0u));
}

unsigned int cadPlacementStrategyC::SetCadKey(const mzComStringC& value) {
    return TRACED("SetCadKey(value)", (cadKey = value, 0u));
}
unsigned int cadPlacementStrategyC::SetIconNameKey(const mzComStringC& value) {
    return TRACED("SetIconNameKey(value)", (iconNameKey = value, 0u));
}
unsigned int cadPlacementStrategyC::SetIconPreviewNameKey(const mzComStringC& value) {
    return TRACED("SetIconPreviewNameKey(value)", (iconPreviewNameKey = value, 0u));
}

unsigned int
cadPlacementStrategyC::GetPreselections(pageMemC<ProxyPtrT<TviaCadProxies::cadSelectionC>>& out) const {
    out.resize(preselections.count());
    for (int32_t i = 0; i < preselections.count(); ++i)
        out[i] = TviaCadProxies::variantToProxy<TviaCadProxies::cadSelectionC>(preselections.at(i));
    return 0;
}

int cadPlacementStrategyC::HasPreselections() const {
    return preselections.count();
}

int cadPlacementStrategyC::SetPreselections(const mzComVariantArrayC& value) {
    preselections = value;
    return 1;
}

mzComVariantArrayC cadPlacementStrategyC::preselectionsCopy() const {
    mzComVariantArrayC copy;
    for (int32_t i = 0; i < preselections.count(); ++i)
        copy.append(preselections.at(i));
    return copy;
}

// --- Script adapters

mzComStringC cadPlacementStrategyC::scriptInternalName() {
    mzComStringC out;
    if (GetInternalName(out) != 0) Fail("GetName");
    return out;
}
mzComStringC cadPlacementStrategyC::scriptName() {
    mzComStringC out;
    if (GetName(out) != 0) Fail("GetName");
    return out;
}
mzComStringC cadPlacementStrategyC::scriptIconName() {
    mzComStringC out;
    if (GetIconName(out) != 0) Fail("GetIconName");
    return out;
}
mzComStringC cadPlacementStrategyC::scriptIconPreviewName() {
    mzComStringC out;
    if (GetIconPreviewName(out) != 0) Fail("GetIconPreviewName");
    return out;
}
mzComStringC cadPlacementStrategyC::scriptDescription() {
    return SplitDescription(*this).first;
}
mzComStringC cadPlacementStrategyC::scriptUserInteraction() {
    return SplitDescription(*this).second;
}
int cadPlacementStrategyC::scriptDoExecuteImmediate() {
    int out = 0;
    if (GetDoExecuteImmediate(out) != 0) Fail("GetDoExecuteImmediate");
    return out;
}
int cadPlacementStrategyC::scriptCanExecuteRepeated() {
    int out = 0;
    if (GetCanExecuteRepeated(out) != 0) Fail("GetCanExecuteRepeated");
    return out;
}
int cadPlacementStrategyC::scriptSupports(const mzIDispatchC& placement) {
    bool out = false;
    if (Supports(cadPlacementC(placement), out) != 0) Fail("Supports");
    return out ? 1 : 0;
}
mzComStringC cadPlacementStrategyC::scriptExecute(const mzIDispatchC& placement) {
    mzComStringC errors;
    try {
        (void)Execute(cadPlacementC(placement), errors);
    } catch (...) {
        Fail("Execute");
    }
    return errors;
}
int cadPlacementStrategyC::scriptEndExecute() {
    if (EndExecute() != 0) Fail("EndExecute");
    return 1;
}
int cadPlacementStrategyC::scriptPrepareExecute() {
    bool prepared = false;
    if (PrepareExecute(prepared) != 0) Fail("PrepareExecute");
    return prepared ? 1 : 0;
}
int cadPlacementStrategyC::scriptHasOption(const mzComStringC& name) {
    bool present = false;
    HasOption(name, present);
    return present ? 1 : 0;
}
int cadPlacementStrategyC::scriptClearOptions() {
    ClearOptions();
    return 1;
}
mzComVariantC cadPlacementStrategyC::scriptGetOption(const mzComStringC& name) {
    mzComVariantC value;
    GetOption(name, value);
    return value;
}
int cadPlacementStrategyC::scriptSetOption(const mzComStringC& name, const mzComVariantC& value) {
    SetOption(name, value);
    return 1;
}

} // namespace TviaCadXchg
