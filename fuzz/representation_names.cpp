// Representation names come from catalog scripts: any text, split at "|" and "<...>", must end in
// a representation or a proxy error, and a name must never make or save anything (every member of
// the fixture's family is loaded). The input is a name for a family template, a plain part and a
// component, and the same text split in three for the filtered list and the name the root builds.
#include "bench/catalog_installation.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/proxy/core/prxFrame.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "tests/support/part_family.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace TviaCadProxies;

namespace {

constexpr size_t kMaxName = 512;

std::vector<tag_t> Session() {
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::Part* part = parts->NewDisplay("template", NXOpen::BasePart::UnitsMillimeters);
    wq5test::MakeFamilyMembers(wq5test::MakePartFamily(part, {"m1", "m2", "m<HI>", "a|b|"}), 4);
    NXOpen::Part* plain = parts->NewDisplay("plain", NXOpen::BasePart::UnitsMillimeters);
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = plain->ComponentAssembly()->AddComponent(
        part, "", "T", NXOpen::Point3d(), NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();
    return {part->Tag(), plain->Tag(), component ? component->Tag() : tag_t{0}};
}

template <class Call> void Guarded(Call&& call) {
    try {
        call();
    } catch (const proxyExecuteComExceptionC&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<tag_t> tags = [] {
        wq5bench::InstallCatalogCore(WQ5_FUZZ_CORE_MODULE);
        return Session();
    }();
    if (size > kMaxName) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const mzComStringC name = mzComStringC::fromUtf8(text.c_str(), static_cast<int32_t>(text.size()));
    const int parts = UF_PART_ask_num_parts();
    for (tag_t tag : tags) {
        const ProxyPtrT<cadModelDefinitionC> definition(new RIVU::ModelDefinition(tag));
        Guarded([&] {
            const ProxyPtrT<cadModelRepresentationC> found = definition->GetRepresentationByName(name);
            if (!found) std::abort(); // every valid definition answers a representation or an error
        });
        const size_t third = text.size() / 3;
        const mzComStringC member = mzComStringC::fromUtf8(text.substr(0, third).c_str());
        const mzComStringC lod = mzComStringC::fromUtf8(text.substr(third, third).c_str());
        const mzComStringC view = mzComStringC::fromUtf8(text.substr(2 * third).c_str());
        Guarded([&] { definition->GetRepresentationsFiltered(member, lod, view, 0, 0); });
        RIVU::representationName(member, lod, view);
    }
    // Names never load or make parts here.
    if (UF_PART_ask_num_parts() != parts) std::abort();
    return 0;
}
