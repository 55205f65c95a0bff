// Drillings as NX hole features: the form chosen from the drilling's counterbores, countersinks
// and taper, built in one undo step that is undone whenever NX cannot make or update the hole.
#include "plugin/geomcore/cdlklib/ugdrilling.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/holes.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m3d/annotationsets.h"

#include <cmath>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugdrilling";
constexpr double kPresent = 1e-6;
constexpr double kPi = 3.141592653589793;

double Tan(double degrees) {
    return std::tan(degrees / 180 * kPi);
}

int ThreadCount(const m3dFeatDrillingC& drilling) {
    if (!drilling.hasChild("ANNOTATIONSETS")) return 0;
    const m3dAnnotationSetThreadC set = drilling.getThreadAnnotationSet();
    return set.isValid() ? set.count() : 0;
}

void Warn(warnLevel level, const mzComStringC& source, const mzComStringC& message, const char* function,
          int line) {
    displayCreationWarningI(level, source, message, mzComStringC::fromUtf8(moduleTranslationDomain()),
                            __FILE__, function, line);
}

} // namespace

bool isTrueDrilling(const m3dFeatDrillingC& drilling) {
    int flags = 0;
    if (drilling.getCountersinkDepth() > kPresent) flags += 1;
    if (drilling.getEndCountersinkDepth() > kPresent) flags += 2;
    if (drilling.getCounterboreDepth() > kPresent) flags += 4;
    if (drilling.getEndCounterboreDepth() > kPresent) flags += 8;
    if (ThreadCount(drilling) > 0) flags += 16;
    if (drilling.getConic() == 1) flags += 32;
    return !(flags > 32 || (flags & 12) == 12);
}

NXOpen::Features::Feature* createDrilling(ugPartC& ugInsPart, m3dFeatDrillingC drilling,
                                          NXOpen::Body* targetBody, int& retVal) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createDrilling(ugInsPart, drilling, targetBody, retVal)"};
    return traceRoutine(site, [&]() -> NXOpen::Features::Feature* {
        UF_UNDO_mark_id_t mark = 0;
        UF_CALL(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark));
        auto finish = [&](NXOpen::Features::Feature* feature) {
            UF_CALL(UF_UNDO_delete_mark(mark, nullptr));
            return feature;
        };
        auto undo = [&]() -> NXOpen::Features::Feature* {
            UF_CALL(UF_UNDO_undo_to_mark(mark, nullptr));
            retVal = 2;
            return finish(nullptr);
        };
        const mzComStringC name = drilling.getNameValue();
        mDocumentCreationOptionSettingsC settings =
            getCreationOptions(metaObjectC(ugInsPart.getNode(), 0)).getSettings();
        if ((drilling.getEndCounterboreDepth() > kPresent || drilling.getEndCountersinkDepth() > kPresent) &&
            drilling.getCountersinkDepth() + drilling.getSinkAngle() + drilling.getCounterboreDepth() <
                kPresent)
            drilling.invert();
        TVIA_TRACE(__FILE__, kTraceLevelInfo, mzComStringC("Drilling: ") + name);
        if (!isTrueDrilling(drilling)) {
            retVal = 2;
            return finish(nullptr);
        }

        const vectorC3d<double> S = drilling.getStartPoint(), D = drilling.getDirection();
        const double depth = drilling.getDepth(), d = drilling.getDiameter();
        const double L = drilling.getCounterboreDepth(), K = drilling.getCountersinkDepth();
        const double O = drilling.getEndCountersinkDepth(), H = drilling.getSinkAngle();
        const bool tapered = drilling.getConic() == 1, threaded = ThreadCount(drilling) > 0;

        NXOpen::Part* workPart = NXOpen::Session::GetSession()->Parts()->Work();
        const mzComStringC source = mzComStringC("Geometry engine; part '") + ugInsPart.getNameValue() + "'";
        double tolerance = 0;
        UF_CALL(UF_MODL_ask_distance_tolerance(&tolerance));

        NXOpen::Features::Feature* feature = nullptr;
        try {
            std::vector<NXOpen::Body*> targets;
            if (targetBody)
                targets.push_back(targetBody);
            else if (workPart)
                for (NXOpen::Body* b : workPart->Bodies()->ToArray()) {
                    targets.push_back(b);
                    break;
                }
            if (!workPart) throw NXOpen::NXException::Create(1600007);
            using B = NXOpen::Features::HolePackageBuilder;
            B* builder = workPart->Features()->CreateHolePackageBuilder(nullptr);
            builder->SetType(B::TypesGeneralHole);
            builder->SetGeneralHoleForm(B::HoleFormsSimple);
            builder->SetHoleDepthLimitOption(B::HoleDepthLimitOptionsValue);
            builder->SetStartExtensionEnabled(false);
            double I = depth;
            if (H > kPresent) I = depth - (d / 2) / Tan(H / 2);
            builder->GeneralSimpleHoleDepth()->SetValue(I);
            builder->GeneralSimpleHoleDiameter()->SetValue(d);
            builder->GeneralTipAngle()->SetValue(H);
            if (K > kPresent) {
                const double M = drilling.getCountersinkAngle();
                const double N = d + 2 * K * Tan(M / 2);
                if (O + L < kPresent) {
                    builder->SetGeneralHoleForm(B::HoleFormsCountersunk);
                    builder->GeneralCountersinkDiameter()->SetValue(N);
                    builder->GeneralCountersinkHoleDiameter()->SetValue(d);
                    builder->GeneralCountersinkHoleDepth()->SetValue(I);
                    builder->GeneralCountersinkAngle()->SetValue(M);
                } else {
                    builder->SetType(B::TypesScrewClearanceHole);
                    builder->SetScrewClearanceHoleForm(B::ScrewClearanceHoleFormsCountersunk);
                    builder->SetScrewStandard("ISO");
                    builder->TapDrillDiameter()->SetValue(d);
                    builder->ScrewClearanceHoleDiameter()->SetValue(d);
                    builder->ScrewClearanceHoleDepth()->SetValue(I);
                    builder->ScrewClearanceTipAngle()->SetValue(H);
                    if (L > kPresent) {
                        builder->SetScrewClearanceHoleForm(B::ScrewClearanceHoleFormsCounterbored);
                        builder->ScrewClearanceCounterboreDiameter()->SetValue(
                            drilling.getCounterboreDiameter());
                        builder->ScrewClearanceCounterboreDepth()->SetValue(L);
                        builder->SetNeckChamferEnabled(true);
                        builder->ScrewClearanceNeckChamferOffset()->SetValue(K);
                        builder->ScrewClearanceNeckChamferAngle()->SetValue(M / 2);
                    } else {
                        builder->ScrewClearanceCountersinkDiameter()->SetValue(N);
                        builder->ScrewClearanceCountersinkAngle()->SetValue(M);
                    }
                    if (O > kPresent) {
                        builder->SetScrewClearanceEndChamferEnabled(true);
                        builder->ScrewClearanceEndChamferOffset()->SetValue(O);
                        builder->ScrewClearanceEndChamferAngle()->SetValue(drilling.getEndCountersinkAngle() /
                                                                           2);
                    }
                    builder->SetScrewFitOption("Custom");
                }
            } else if (L >= kPresent) {
                builder->SetGeneralHoleForm(B::HoleFormsCounterbored);
                builder->GeneralCounterboreDiameter()->SetValue(drilling.getCounterboreDiameter());
                builder->GeneralCounterboreDepth()->SetValue(L);
                builder->GeneralCounterboreHoleDepth()->SetValue(I);
                builder->GeneralCounterboreHoleDiameter()->SetValue(d);
            }
            if (tapered) {
                builder->SetGeneralHoleForm(B::HoleFormsTapered);
                builder->GeneralTaperedHoleDepth()->SetValue(I);
                builder->GeneralTaperedHoleDiameter()->SetValue(d);
                builder->GeneralTaperAngle()->SetValue(drilling.getConeAngle() / 2);
            }
            builder->BooleanOperation()->SetTargetBodies(targets);
            builder->BooleanOperation()->SetType(
                NXOpen::GeometricUtilities::BooleanOperation::BooleanTypeSubtract);
            builder->ProjectionDirection()->SetProjectDirectionMethod(
                NXOpen::GeometricUtilities::ProjectionDirection::ProjectDirectionMethodVector);
            builder->ProjectionDirection()->SetProjectVector(workPart->Directions()->CreateDirection(
                NXOpen::Point3d(S.x, S.y, S.z), NXOpen::Vector3d(D.x, D.y, D.z),
                NXOpen::SmartObject::UpdateOptionWithinModeling));
            NXOpen::Point* point = workPart->Points()->CreatePoint(NXOpen::Point3d(S.x, S.y, S.z));
            NXOpen::CurveDumbRule* rule = workPart->ScRuleFactory()->CreateRuleCurveDumbFromPoints({point});
            builder->HolePosition()->AddToSection({rule}, nullptr, nullptr, nullptr, NXOpen::Point3d(0, 0, 0),
                                                  NXOpen::Section::ModeCreate, false);
            builder->SetTolerance(tolerance);
            builder->HolePosition()->SetDistanceTolerance(tolerance);
            // The builder goes also when the commit throws.
            try {
                feature = builder->CommitFeature();
            } catch (...) {
                builder->Destroy();
                throw;
            }
            builder->Destroy();
        } catch (const NXOpen::NXException& e) {
            Warn(warnFailure,
                 mzComStringC("Geometry engine; part '") + ugInsPart.getNameValue() + "', feature: " + name,
                 mzComStringC::fromUtf8(e.Message()), __PRETTY_FUNCTION__, __LINE__);
            retVal = e.ErrorCode();
        }

        if (feature) {
            const std::vector<NXOpen::UpdateStatusEntry> report = workPart->GetUpdateStatusReport();
            if (!report.empty() && report.back().feature &&
                report.back().feature->GetFeatureName() == feature->GetFeatureName()) {
                Warn(warnSecondaryFailure, source,
                     mzComStringC("Unable to convert ") + name + " into a true drilling (" +
                         mzComStringC::fromUtf8(report.back().status.GetUTF8Text()) + ": " +
                         mzComStringC::fromUtf8(report.back().message.GetUTF8Text()) +
                         "), attempting to translate to a simple feature",
                     __PRETTY_FUNCTION__, __LINE__);
                return undo();
            }
        }
        if (retVal != 0) {
            const mzComStringC message = mzComStringC("Unable to convert ") + name +
                                         " into a true drilling, attempting to translate to a simple feature";
            Warn(warnSecondaryFailure, source, message, __PRETTY_FUNCTION__, __LINE__);
            if (retVal != kHoleNotPlaced)
                reportUFCallError(__FILE__, __PRETTY_FUNCTION__, __LINE__, message.toUtf8().c_str(), retVal,
                                  1);
            return undo();
        }
        if (!feature) return finish(nullptr);

        feature->SetName(nxValidObjectName(name));
        if (threaded) {
            ugSaveLayerC layer(mzComStringC("thread"), settings);
            ugInsPart.addFeatureTag(feature->Tag(), drilling);
            ugInsPart.createNativeThread(name, drilling);
        }
        return finish(feature);
    });
}
