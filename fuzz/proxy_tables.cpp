// Script calls are outside input: any name, call kind and argument list sent to a native proxy or a
// forwarding object must end in a result or a script error, never in a crash or an exception that
// leaves the call. The input is a sequence of calls, each a target, a kind, a name and tagged
// arguments in the data-stream byte form (b bool, i int, d double, s text of UTF-16 units, n empty,
// o object, a array); every count is checked against the bytes left.
#include "bench/catalog_installation.h"
#include "platform/base/byte_cursor.h"
#include "plugin/TviaCadXchg/bindings/attribute_utils.h"
#include "plugin/TviaCadXchg/bindings/command_forwarding.h"
#include "plugin/TviaCadXchg/bindings/constant_factory.h"
#include "plugin/TviaCadXchg/bindings/dialog_forwarding.h"
#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/TviaCadXchg/bindings/info_forwarding.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/option_forwarding.h"
#include "plugin/TviaCadXchg/bindings/selection_forwarding.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "plugin/TviaCadXchg/bindings/window_forwarding.h"
#include "plugin/TviaCore/mzcomobjects.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace TviaCadProxies;

namespace {

// Aborts rather than using assert, so a broken rule still stops the fuzzer, and so records the
// input, in builds that define NDEBUG.
void Check(bool ok) {
    if (!ok) std::abort();
}

// These bounds reject, they do not clamp: a count above its bound ends the input, because the
// bytes that follow could no longer be split at the right places.
constexpr uint32_t kMaxTextUnits = 64;
constexpr uint8_t kMaxArguments = 8;
constexpr uint8_t kMaxArrayElements = 4;
// Arrays may start at depth 0 and 1, not at 2. With the two counts above, a call carries at most 8
// * 4 * 4 = 128 innermost values, which bounds both the recursion of ReadValue and the work of one
// call.
constexpr int kMaxDepth = 2;
constexpr int kMaxCalls = 32;

// Object indexes this table with its selector modulo the 10 entries. As it keeps selectors 0 and 1
// for itself, the first two names are reached from selectors 10 and 11. Reordering the entries
// changes what stored inputs mean. The fourth name differs from the first in letter case alone, to
// exercise the comparison of type names.
const char* const kTypeNames[] = {"cadObjectC",          "cadAttributeC",
                                  "cadDocumentC",        "cadobjectc",
                                  "cadGeometryC",        "cadFeatureDefinitionC",
                                  "cadModelDefinitionC", "cadModelRepresentationC",
                                  "cadGeometryItemC",    ""};

// A native object of the object base; its operations answer fixed values, one of them raising the
// proxy layer's exception.
class NativeObject : public cadObjectC {
public:
    // Makes a further mzComPtrT over an object that such a pointer already holds, so it relies on
    // the object being made with new and counting its own holders. An instance on the stack would
    // not do.
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    ProxyPtrT<cadScriptingRootC> GetScriptingRoot() override { return {}; }
    mzComStringC GetObjectType() override { return className(); }
    bool IsValid() override { return true; }
    // The fuzz loop has no try block, so this exception has to be turned into a script error
    // inside invokeByName; if it left the call, the process would end.
    mzComStringC GetName() override { throw cadExceptionC(5, mzComStringC("Cat"), mzComStringC("Txt")); }
    mzComVariantArrayC GetAttributes() override { return {}; }
    mzComVariantArrayC GetAttributesFilteredByFlags(int32_t, int32_t, int32_t) override { return {}; }
    mzComVariantArrayC GetAttributesFilteredByName(const mzComStringC&) override { return {}; }
    // Sends the script's object argument through the conversion to a proxy and then the narrowing
    // to an attribute, so that a null object, the native object itself or a script object of
    // another type reaches both steps. The name, the numbers and the value play no part.
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC&, int32_t, int32_t, const mzComVariantC&,
                                          const mzIDispatchC& object) override {
        return requireKind<cadAttributeC>(dispatchToProxy<cadObjectC>(object));
    }
    // The overload without an object argument converts the value instead, which may just as well
    // hold a number, a text or an array.
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC&, int32_t, int32_t,
                                          const mzComVariantC& value) override {
        return requireKind<cadAttributeC>(variantToProxy<cadObjectC>(value));
    }
};

// A native filter callback whose Accepts raises the proxy layer's exception.
class ThrowingFilterCallback : public cadSelectionFilterCallbackC {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    // The parameters are proxies, so a script's arguments have been converted before this throws.
    // The code 7 tells this exception from the 5 of NativeObject::GetName.
    bool Accepts(ProxyPtrT<cadSelectionC>, ProxyPtrT<cadSelectionQueryC>, mzComVariantC) override {
        throw cadExceptionC(7, mzComStringC("Cat"), mzComStringC("Txt"));
    }
};

// A script object answering a type name, a name, validity and the kinds of the geometry and feature
// conversions; every other call fails.
class TypedScript : public mzComDispatchBaseC {
public:
    explicit TypedScript(const char* type) : type_(type) {}
    // Matches the method name exactly, letter case included, and ignores call kind and arguments.
    // The answers are fixed apart from the type name, so a forwarding object may sit over a script
    // that contradicts it: the axis feature binding, for one, is told that its feature is a plane.
    mzStatus invokeByName(const mzComStringC& name, uint32_t, const mzComVariantArrayC&,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override {
        const std::string method = name.toUtf8();
        if (method == "GetObjectType") {
            result = mzComVariantC(type_);
        } else if (method == "GetName") {
            result = mzComVariantC("n");
        } else if (method == "IsValid") {
            result = mzComVariantC(true);
        } else if (method == "GetFeatureType") {
            result = mzComVariantC("cadPlaneFeatureDefinitionC");
        } else if (method == "GetGeometryItemType") {
            result = mzComVariantC("cadEdgeC");
        } else if (method == "GetEdgeType") {
            result = mzComVariantC("cadLineEdgeC");
        } else if (method == "GetFaceType") {
            result = mzComVariantC("cadConeFaceC");
        } else if (method == "GetGeometryType") {
            // This kind is answered as a number, where the other kinds are answered as texts.
            result = mzComVariantC(int32_t{2});
        } else if (method == "Build") {
            // As an object factory: no object, so a native check-in over it has a null member.
            result = mzComVariantC(int32_t{0});
        } else {
            // The exception must be set along with the failing status, since the harness aborts on
            // a failure that carries none.
            exception = mzComMakeException(mzComStringC("Script"), mzComStringC("no such method"));
            return 1;
        }
        return 0;
    }

private:
    // The pointer is kept and the text is not copied, so it must outlive the object. Callers pass
    // string literals or entries of kTypeNames, which last as long as the process.
    const char* type_;
};

// A forwarding object of the binding W over a typed script object.
template <class W> mzComPtrT<mzIDispatch> Over(const char* type) {
    // The script object is put into a counting pointer before W is made, so it has an owner from
    // the start.
    const mzIDispatchC script(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new TypedScript(type))));
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new W(script)));
}

// Reads a 32-bit count of UTF-16 units and then the units. On failure it returns false and leaves
// out as it was.
bool ReadText(platform::base::ByteCursor& in, mzComStringC& out) {
    uint32_t units = 0;
    // The cap is tested before the bytes left, so the string made below never exceeds 64 units. A
    // count of 3 needs 6 more bytes.
    if (!in.U32(&units) || units > kMaxTextUnits || !in.Has(uint64_t{units} * 2)) return false;
    std::u16string text(units, u'\0');
    // The units need no check of their own, as Has has covered them. Unpaired surrogates are
    // passed on as they come.
    for (uint32_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(in.U16());
    // No length is handed over, so the text ends at its first zero unit: the units 'A', 0, 'B'
    // give "A", though all six bytes are consumed.
    out = mzComStringC(text.c_str());
    return true;
}

// Selector 0 gives a null object and 1 the input's shared native object, which can thus be an
// argument of a call on itself. Others make a new script object: 12 gives 12 % 10 = 2,
// "cadDocumentC".
mzComPtrT<mzIDispatch> Object(uint8_t selector, const mzComPtrT<mzIDispatch>& native) {
    if (selector == 0) return {};
    if (selector == 1) return native;
    const char* type = kTypeNames[selector % std::size(kTypeNames)];
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new TypedScript(type)));
}

// Reads one tagged value, calling itself for array elements; depth is the number of arrays around
// the value. False means cut short, over a bound or of an unknown tag, and the caller then gives
// up the rest of the input.
bool ReadValue(platform::base::ByteCursor& in, int depth, const mzComPtrT<mzIDispatch>& native,
               mzComVariantC& out) {
    uint8_t tag = 0;
    if (!in.U8(&tag)) return false;
    switch (tag) {
    case 'b': {
        uint8_t v = 0;
        if (!in.U8(&v)) return false;
        out = mzComVariantC(v != 0);
        return true;
    }
    case 'i': {
        int32_t v = 0;
        if (!in.I32(&v)) return false;
        out = mzComVariantC(v);
        return true;
    }
    case 'd': {
        double v = 0;
        if (!in.F64(&v)) return false;
        out = mzComVariantC(v);
        return true;
    }
    case 's': {
        mzComStringC text;
        if (!ReadText(in, text)) return false;
        out = mzComVariantC(text);
        return true;
    }
    case 'n':
        out = mzComVariantC();
        return true;
    case 'o': {
        uint8_t selector = 0;
        if (!in.U8(&selector)) return false;
        // With selector 0 this is a variant built from a null object pointer, a different case for
        // the bindings than the variant without a value of tag 'n'.
        out = mzComVariantC(Object(selector, native));
        return true;
    }
    case 'a': {
        uint8_t count = 0;
        // The depth is tested first, so an array nested too deeply fails before its count is read.
        // A count of 0 is valid and gives an empty array.
        if (depth >= kMaxDepth || !in.U8(&count) || count > kMaxArrayElements) return false;
        mzComVariantArrayC array;
        for (uint8_t i = 0; i < count; ++i) {
            mzComVariantC element;
            // One bad element fails the whole array; out is not set to the part already read.
            if (!ReadValue(in, depth + 1, native, element)) return false;
            array.append(element);
        }
        out = mzComVariantC(array);
        return true;
    }
    default:
        // The length of an unknown tag's data is unknown, so reading cannot resume after it.
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A function-local static runs the installation once per process, on the first input and
    // before the targets below are made.
    static const bool installed = [] {
        wq5bench::InstallCatalogCore(WQ5_FUZZ_CORE_MODULE);
        return true;
    }();
    (void)installed;

    // Made anew for each input, as are the targets, so that what a call leaves in these objects
    // does not reach the next input.
    const mzComPtrT<mzIDispatch> native(static_cast<mzIDispatch*>(new NativeObject));
    // The target byte picks an entry modulo the 55 here: 58 gives entry 3, the object binding over
    // a null dispatch, which has no script to forward to. Adding or moving entries changes which
    // object stored inputs call.
    const mzComPtrT<mzIDispatch> targets[] = {
        native,
        mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new cadObjectVBST<cadObjectC>(
            mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new TypedScript("cadObjectC"))))))),
        mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new cadAttributeVBST<cadAttributeC>(mzIDispatchC(
            mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new TypedScript("cadAttributeC"))))))),
        mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new cadObjectVBST<cadObjectC>(mzIDispatchC()))),
        Over<cadDocumentVBST<cadDocumentC>>("cadDocumentC"),
        Over<cadModelDefinitionVBST<cadModelDefinitionC>>("cadModelDefinitionC"),
        Over<cadModelRepresentationVBST<cadModelRepresentationC>>("cadModelRepresentationC"),
        Over<cadGeometryVBST<cadGeometryC>>("cadGeometryC"),
        Over<cadFeatureDefinitionVBST<cadFeatureDefinitionC>>("cadFeatureDefinitionC"),
        Over<cadAxisFeatureDefinitionVBST<cadAxisFeatureDefinitionC>>("cadFeatureDefinitionC"),
        Over<cadComponentFeatureDefinitionVBST<cadComponentFeatureDefinitionC>>("cadFeatureDefinitionC"),
        Over<cadCsysFeatureDefinitionVBST<cadCsysFeatureDefinitionC>>("cadFeatureDefinitionC"),
        Over<cadPlaneFeatureDefinitionVBST<cadPlaneFeatureDefinitionC>>("cadFeatureDefinitionC"),
        Over<cadVertexVBST<cadVertexC>>("cadGeometryItemC"),
        Over<cadArcEdgeVBST<cadArcEdgeC>>("cadGeometryItemC"),
        Over<cadLineEdgeVBST<cadLineEdgeC>>("cadGeometryItemC"),
        Over<cadPlaneFaceVBST<cadPlaneFaceC>>("cadGeometryItemC"),
        Over<cadCylinderFaceVBST<cadCylinderFaceC>>("cadGeometryItemC"),
        Over<cadConeFaceVBST<cadConeFaceC>>("cadGeometryItemC"),
        Over<cadAttributeUtilsVBSC>("cadObjectC"),
        Over<cadCommandVBST<cadCommandC>>("cadObjectC"),
        Over<cadCommandManagerVBST<cadCommandManagerC>>("cadObjectC"),
        Over<cadConstantFactoryVBSC>("cadObjectC"),
        Over<cadDialogVBST<cadDialogC>>("cadObjectC"),
        Over<cadDialogCallbackVBST<cadDialogCallbackC>>("cadObjectC"),
        Over<cadDialogManagerVBST<cadDialogManagerC>>("cadObjectC"),
        Over<cadStartInfoVBSC>("cadObjectC"),
        Over<cadProxyInfoVBSC>("cadObjectC"),
        Over<cadManagerVBSC>("cadObjectC"),
        Over<cadEventVBST<cadEventC>>("cadObjectC"),
        Over<cadEventManagerVBST<cadEventManagerC>>("cadObjectC"),
        Over<cadExportHistoryEntryVBST<cadExportHistoryEntryC>>("cadObjectC"),
        Over<cadExportManagerVBST<cadExportManagerC>>("cadObjectC"),
        Over<cadDistanceAnalysisVBST<cadDistanceAnalysisC>>("cadObjectC"),
        Over<cadSelectionVBST<cadSelectionC>>("cadObjectC"),
        Over<cadOptionCallbackVBST<cadOptionCallbackC>>("cadObjectC"),
        Over<cadOptionsProviderVBST<cadOptionsProviderC>>("cadObjectC"),
        Over<cadOptionManagerVBST<cadOptionManagerC>>("cadObjectC"),
        Over<cadObjectBuilderVBST<cadObjectBuilderC>>("cadObjectC"),
        Over<cadObjectFactoryVBSC>("cadObjectC"),
        Over<cadScriptingRootVBST<cadScriptingRootC>>("cadObjectC"),
        Over<cadWindowVBST<cadWindowC>>("cadObjectC"),
        Over<cadApplicationWindowVBST<cadApplicationWindowC>>("cadObjectC"),
        Over<cadDocumentWindowVBST<cadDocumentWindowC>>("cadObjectC"),
        Over<cadSelectionFilterVBST<cadSelectionFilterC>>("cadObjectC"),
        Over<cadSelectionFilterCallbackVBST<cadSelectionFilterCallbackC>>("cadObjectC"),
        Over<cadSelectionWorkflowVBST<cadSelectionWorkflowC>>("cadObjectC"),
        Over<cadSelectionContextVBST<cadSelectionContextC>>("cadObjectC"),
        Over<cadSelectionContextFinishedVBST<cadSelectionContextFinishedC>>("cadObjectC"),
        Over<cadSelectionQueryVBST<cadSelectionQueryC>>("cadObjectC"),
        Over<cadSelectionQueryCallbackVBST<cadSelectionQueryCallbackC>>("cadObjectC"),
        Over<cadSelectionQueryFinishedVBST<cadSelectionQueryFinishedC>>("cadObjectC"),
        Over<cadSelectionManagerVBST<cadSelectionManagerC>>("cadObjectC"),
        mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new ThrowingFilterCallback)),
        mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new cadNativeCheckinC(
            mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new TypedScript("cadObjectC"))))))),
    };

    platform::base::ByteCursor in(data, size);
    for (int call = 0; call < kMaxCalls && !in.AtEnd(); ++call) {
        uint8_t target = 0;
        uint8_t kind = 0;
        uint8_t count = 0;
        mzComStringC name;
        // The order of these reads is the byte layout of a call. The shortest call takes 1 + 1 + 4
        // + 1 = 7 bytes, with no name units and no arguments. A failed read ends the input, while
        // the calls already made stand.
        if (!in.U8(&target) || !in.U8(&kind) || !ReadText(in, name) || !in.U8(&count) ||
            count > kMaxArguments)
            break;
        mzComVariantArrayC arguments;
        bool complete = true;
        for (uint8_t i = 0; i < count && complete; ++i) {
            mzComVariantC value;
            complete = ReadValue(in, 0, native, value);
            arguments.append(value);
        }
        // A value that failed to parse has been appended by now, so this must come before the
        // call.
        if (!complete) break;
        mzComVariantC result;
        mzComPtrT<mzIException> error;
        // Keeps the low four bits, so 0x13 becomes 3. Combinations of bits are let through on
        // purpose of the test: any kind must be answered.
        const uint32_t flags = kind & 0x0F;
        const mzStatus status =
            targets[target % std::size(targets)]->invokeByName(name, flags, arguments, result, error);
        // A failing status must bring an exception object, or the script would have no error to
        // report. The result of a success is not examined.
        Check(status == mzStatusOk || error);
    }
    // Inputs that broke off early return 0 too, so libFuzzer may keep them in its corpus.
    return 0;
}
