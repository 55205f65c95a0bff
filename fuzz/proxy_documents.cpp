// Script calls on the live document proxies of a host session are outside input: any method name,
// call kind and argument list must end in a result or a script error. The input is a sequence of
// calls: a target byte, a kind byte, a name (a byte: below 0x80 an index into the known names, else
// a length of raw UTF-8 bytes that follow) and an argument count with tagged arguments (i int,
// d double, s text of a length byte and its bytes, b bool, n empty). Every length is checked against
// the bytes left. Saving is left out: a script's file name would write files anywhere.
#include "bench/catalog_installation.h"
#include "libs/proxy/core/prxDocument.h"
#include "platform/base/byte_cursor.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace TviaCadProxies;

namespace {

constexpr int kMaxCalls = 32;
constexpr uint8_t kMaxArguments = 6;

const char* const kNames[] = {"GetScriptingRoot",
                              "ToString",
                              "IsValid",
                              "GetObjectType",
                              "GetName",
                              "GetAttributes",
                              "GetAttributesFilteredByFlags",
                              "GetAttributesFilteredByName",
                              "AddAttribute",
                              "GetFileName",
                              "GetAuxiliaryFileNames",
                              "GetRootModelDefinition",
                              "GetModelDefinitionByName",
                              "GetModelDefinitions",
                              "IsModified"};

bool Text(platform::base::ByteCursor& in, size_t length, std::string& out) {
    if (!in.Has(length)) return false;
    out.assign(length, '\0');
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<char>(in.U8());
    return true;
}

bool Argument(platform::base::ByteCursor& in, mzComVariantC& out) {
    uint8_t tag = 0;
    if (!in.U8(&tag)) return false;
    if (tag == 'i') {
        int32_t v = 0;
        if (!in.I32(&v)) return false;
        out = mzComVariantC(v);
    } else if (tag == 'd') {
        double v = 0;
        if (!in.F64(&v)) return false;
        out = mzComVariantC(v);
    } else if (tag == 's') {
        uint8_t length = 0;
        std::string text;
        if (!in.U8(&length) || !Text(in, length, text)) return false;
        out = mzComVariantC(mzComStringC::fromUtf8(text.c_str(), static_cast<int32_t>(text.size())));
    } else if (tag == 'b') {
        uint8_t v = 0;
        if (!in.U8(&v)) return false;
        out = mzComVariantC(v != 0);
    } else if (tag == 'n') {
        out = mzComVariantC();
    } else {
        return false;
    }
    return true;
}

// The session: an assembly with one member, a family instance, a closed part; all in memory.
std::vector<tag_t> Session() {
    nxopen::test::Reset();
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::Part* member = parts->NewDisplay("member", NXOpen::BasePart::UnitsMillimeters);
    NXOpen::Part* instance = parts->NewDisplay("instance", NXOpen::BasePart::UnitsMillimeters);
    nxopen::test::MakeFamilyInstance(instance->Tag(), "template.prt");
    NXOpen::Part* closed = parts->NewDisplay("closed", NXOpen::BasePart::UnitsMillimeters);
    const tag_t closedTag = closed->Tag();
    closed->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                  nullptr);
    NXOpen::Part* assembly = parts->NewDisplay("assembly", NXOpen::BasePart::UnitsMillimeters);
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = assembly->ComponentAssembly()->AddComponent(
        member, "", "M", NXOpen::Point3d(), NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();
    NXOpen::Assemblies::Component* root = assembly->ComponentAssembly()->RootComponent();
    return {assembly->Tag(),
            root ? root->Tag() : tag_t{0},
            component ? component->Tag() : tag_t{0},
            member->Tag(),
            instance->Tag(),
            closedTag,
            tag_t{0}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<tag_t> tags = [] {
        wq5bench::InstallCatalogCore(WQ5_FUZZ_CORE_MODULE);
        return Session();
    }();

    std::vector<ProxyPtrT<cadDocumentC>> documents;
    for (tag_t tag : tags)
        documents.emplace_back(new RIVU::Document(tag));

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
            complete = Argument(in, value);
            arguments.append(value);
        }
        if (!complete) break;
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.rfind("save", 0) == 0) continue;
        cadDocumentC* document = documents[target % documents.size()].get();
        const mzComPtrT<mzIDispatch> object(static_cast<mzIDispatch*>(document));
        mzComVariantC result;
        mzComPtrT<mzIException> error;
        const mzStatus status =
            object->invokeByName(mzComStringC::fromUtf8(name.c_str(), static_cast<int32_t>(name.size())),
                                 kind & 0x0F, arguments, result, error);
        if (status != mzStatusOk && !error) std::abort();
    }
    return 0;
}
