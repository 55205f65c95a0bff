// Any text as a neutral 2D document built by the 2D build in a fresh CAD host session, on a sheet
// of a work part or, for every other input, into a new drawing part: the build answers 0 or 1 and
// raises nothing, and the drafting preferences it changes for notes come back as they were, never
// holding a NaN or an infinity. The runtime's core module is installed at the first input.
#include "bench/catalog_installation.h"
#include "fuzz/meta_fuzz.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_drf.h"
#include "plugin/geomcore/build2d/build2d.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using meta_fuzz::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without the core every value the creation events pass would report the missing core.
    static const bool installed = [] {
        wq5bench::InstallCatalogCore(WQ5_FUZZ_CORE_MODULE);
        return true;
    }();
    (void)installed;
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    nxopen::test::Reset();
    const bool workPart = size % 2 == 0;
    if (workPart) NXOpen::Session::GetSession()->Parts()->NewDisplay("sheets", 1);
    nxopen::ui::ScreenPick pick;
    pick.position = {static_cast<double>(size % 97), 3.5, 0};
    nxopen::test::UserInterface().picks.push_back(pick);
    std::vector<int> intsBefore;
    std::vector<double> realsBefore;
    if (workPart) {
        const auto& p = nxopen::model::Get(nxopen::model::M().work).As<nxopen::model::PartData>();
        intsBefore = p.draftingInts;
        realsBefore = p.draftingReals;
    }
    nxCreation3dS options;
    mzComStringC file;
    const int result = startCreation2DPrepared(m2dDocumentC(doc.getNode(), 0), file, options);
    Check(result == 0 || result == 1);
    if (workPart) {
        const auto& p = nxopen::model::Get(nxopen::model::M().work).As<nxopen::model::PartData>();
        Check(p.draftingInts == intsBefore);
        for (size_t i = 0; i < p.draftingReals.size(); ++i)
            Check(p.draftingReals[i] == realsBefore[i]);
    }
    nxopen::model::M().ForEach([](const nxopen::model::Object& o) {
        if (!o.Is<nxopen::model::NoteData>()) return;
        const auto& n = o.As<nxopen::model::NoteData>();
        Check(std::isfinite(n.height) && std::isfinite(n.widthFactor) && std::isfinite(n.angle));
    });
    return 0;
}
