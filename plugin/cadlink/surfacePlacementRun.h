// One run of a strategy that places catalog parts onto picked surfaces (point on surface, touch
// surface): the manager held and the catalog's dialog locked for the run, the constraint network
// opened on the work part, the placed document's creation settings, the state backup of the
// components the run switches, and the two ways to end: the normal end, which applies the network
// and reports whether a component stayed placed, and the error end, which also closes what the run
// opened and reports the placement as not finished.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementGuards.h"
#include "plugin/cadlink/placementStrategies.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/m3d/document.h"

#include <optional>

namespace NXOpen {
class NXObject;
class Part;
} // namespace NXOpen

namespace PlacementStrategies {

mzComStringC placementText(const char* id);
NXOpen::NXObject* nxObjectOf(tag_t tag);
NXOpen::Assemblies::Component* nxComponentOf(tag_t tag);
// The object type and subtype of a solid body's face, as UF_OBJ_ask_type_and_subtype tells them.
inline constexpr int kTypeSolid = 70;
inline constexpr int kSubtypeFace = 2;

class surfacePlacementRunC {
public:
    // Holds the manager and locks the catalog's dialog (the manager may be null: nothing is locked);
    // the strategy's selection cue starts from its own prompt.
    surfacePlacementRunC(selectingStrategyC& strategy, ProxyPtrT<nxPlacementManager> manager,
                         mzComStringC& errors, const char* traceFile);

    nxPlacementManager& manager() const { return *manager_.get(); }
    mzComStringC& errors() const { return errors_; }

    // Opens the constraint network on the work part (with the run's "Create Constraints" mark when
    // runMark), reads the placed document's creation settings and starts the state backup; a run
    // without a work part keeps no backup.
    void open(bool runMark);
    NXOpen::Part* workPart() const { return work_; }
    constraintBracketC& bracket() { return *bracket_; }
    componentArrayStateBackup* backup() { return backup_ ? &*backup_ : nullptr; }
    const m3dDocumentC& document() const { return document_; }
    const mDocumentCreationOptionSettingsC& settings() const { return settings_; }
    const mzComStringC& defaultRefSet() const { return defaultRefSet_; }

    // A trace record of the run at the placement's level.
    void trace(const mzComStringC& text, const char* function, int line) const;
    void warn(TviaCadXchg::warnLevel level, const char* source, const mzComStringC& text,
              const char* function, int line) const;

    // The inserted component of a location that ends without a placement leaves the model again.
    void removeComponent(NXOpen::Assemblies::Component* component) const;
    // The inserted component as seen from the work occurrence (itself when there is none).
    NXOpen::Assemblies::Component* inWorkContext(NXOpen::Assemblies::Component* inserted) const;
    // The catalog's extent beyond the connection point in the work part's units (1.0 for a metric
    // and 25.4 for an inch work part): false when it is not a finite number.
    bool connectionOffset(const cadPlacementC& placement, double& offset) const;

    // A location that stayed placed, for what the end reports.
    void countPlaced() { ++placed_; }

    // The normal end: suppression restored, then the network applied and the bracket closed (with
    // solveAndUpdate after one more solve, followed by a model update), then the remembered parts
    // and states restored, the dialog unlocked, the selection cleared and the finish reported: 1
    // when a component stayed placed. 0.
    unsigned int finish(bool solveAndUpdate);
    // The end of a run that picked nothing: the dialog unlocked, the selection cleared, the finish
    // reported as not done. 0.
    unsigned int finishEmpty();
    // An error end after a location failed: what stayed placed is applied and the bracket closed as
    // at the normal end, the dialog unlocked, the selection cleared, the finish reported as not
    // done. 1.
    unsigned int fail();
    // The user cancelled the pattern question: everything closed, no finish reported (the user
    // stopped the placement, which neither finished nor failed). 0.
    unsigned int cancel();

private:
    void close(bool solveAndUpdate);
    // Unlocks the catalog's dialog and clears the strategy's selection: every end does both.
    void release();

    selectingStrategyC& strategy_;
    ProxyPtrT<nxPlacementManager> manager_;
    mzComStringC& errors_;
    const char* traceFile_;
    placementDialogLockC lock_;
    NXOpen::Part* work_ = nullptr;
    std::optional<constraintBracketC> bracket_;
    std::optional<componentArrayStateBackup> backup_;
    std::optional<workPartSwitchC> switch_;
    m3dDocumentC document_;
    mDocumentCreationOptionSettingsC settings_;
    mzComStringC defaultRefSet_;
    int placed_ = 0;
};

} // namespace PlacementStrategies
