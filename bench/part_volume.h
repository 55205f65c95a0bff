// The volume of a part's bodies, found by its file: what a caller asks for after a build, which
// makes the host evaluate the history through the kernel.
#pragma once

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <vector>

namespace wq5bench {

inline double PartVolume(const mzComStringC& file) {
    auto* part = dynamic_cast<NXOpen::Part*>(
        NXOpen::Session::GetSession()->Parts()->FindObject(file.toUtf8().c_str()));
    const std::vector<NXOpen::Body*> bodies = part ? part->Bodies()->ToArray() : std::vector<NXOpen::Body*>();
    return bodies.empty() ? 0 : part->MeasureManager()->NewMassProperties({}, 0.99, bodies)->Volume();
}

} // namespace wq5bench
