/*
 * Reads a feature's stored internal flag, once the tag has passed the check that it names a
 * feature.
 */
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/wrap.h"

namespace NXOpen::Features {

bool Feature::IsInternal() {
    nxopen::cxx::Throw(nxopen::model::Check(Tag(), nxopen::model::kTypeFeature));
    return nxopen::model::Get(Tag()).As<nxopen::model::FeatureData>().internal;
}

} // namespace NXOpen::Features
