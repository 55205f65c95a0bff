// A placement made of the catalog framework's own objects, as its placement dialog hands one over:
// a "vuredoru.placement" holding a "vuredoru.placementparameter" per value, each set through the
// objects' script methods. Needs an installed core.
#pragma once

#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacement.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"

#include <string>
#include <utility>
#include <vector>

namespace placementtest {

using parameterValuesT = std::vector<std::pair<std::string, mzComVariantC>>;

inline TviaCadXchg::cadPlacementC CatalogPlacement(const parameterValuesT& values) {
    TviaCadXchg::cadPlacementC placement(mzIDispatchC::create("vuredoru.placement"));
    for (const auto& [name, value] : values) {
        const mzIDispatchC object = mzIDispatchC::create("vuredoru.placementparameter");
        TviaCadXchg::dispatchInvoke(object, mzComStringC("SetName"), mzComStringC::fromUtf8(name.c_str()));
        TviaCadXchg::cadPlacementParameterC parameter(object);
        parameter.SetValue(value);
        placement.AddParameter(parameter);
    }
    return placement;
}

} // namespace placementtest
