#include "plugin/geomcore/cdlklib/ugconstraint.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"

using NXOpen::Assemblies::Component;
using NXOpen::Positioning::Constraint;

namespace {

constexpr char kTraceFile[] = "ugconstraint";

// Reads one side of the axis analysis: lines, datum axes and cylindrical faces are axes. Two planar
// faces whose normals both point outward clear what the first side found.
void judgeAxis(NXOpen::NXObject* geo, bool second, int& faceType, int& firstNormal, bool& firstIsFace,
               bool& axis) {
    int type = 0, subtype = 0;
    UF_CALL(UF_OBJ_ask_type_and_subtype(geo->Tag(), &type, &subtype));
    if (type == 70 && subtype == 2) {
        double facePoint[3] = {}, dir[3] = {}, box[6] = {}, radius = 0, rad_data = 0;
        if (!second) {
            int norm_dir1 = 0;
            const tag_t fromTag = geo->Tag();
            UF_CALL_FLAG_TEXT(
                UF_MODL_ask_face_data(fromTag, &faceType, facePoint, dir, box, &radius, &rad_data,
                                      &norm_dir1),
                "UF_MODL_ask_face_data(fromGeo->Tag(), &faceType, facePoint, dir, box, &radius, "
                "&rad_data, &norm_dir1 )",
                1);
            firstNormal = norm_dir1;
            firstIsFace = true;
        } else {
            int norm_dir2 = 0;
            const tag_t toTag = geo->Tag();
            UF_CALL_FLAG_TEXT(
                UF_MODL_ask_face_data(toTag, &faceType, facePoint, dir, box, &radius, &rad_data, &norm_dir2),
                "UF_MODL_ask_face_data(toGeo->Tag(), &faceType, facePoint, dir, box, &radius, "
                "&rad_data, &norm_dir2 )",
                1);
            if (firstIsFace && firstNormal == 1 && norm_dir2 == 1) {
                faceType = 0;
                axis = false;
            }
        }
    }
    if (type == 3 || type == 196 || type == 241 || faceType == 16) axis = true;
}

// The occurrence of the geometry in the component, and the component climbed to a direct child of
// its assembly's root.
void resolveSide(Component*& component, NXOpen::NXObject*& geo) {
    if (!component || !component->Parent()) return;
    geo = component->FindOccurrence(geo);
    while (component->Parent() && component->Parent()->Parent())
        component = component->Parent();
}

} // namespace

Constraint::Type createConstraint(NXOpen::Positioning::ComponentPositioner* positioner,
                                  Constraint::Type consType, Constraint::Alignment consAlignment,
                                  Component* fromObj, NXOpen::NXObject* fromGeo, Component* toObj,
                                  NXOpen::NXObject* toGeo, int hasLimits, const double distance[3],
                                  vectorC3d<double>& hintPos) {
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "createConstraint(positioner, consType, consAlignment, fromObj, fromGeo, toObj, toGeo, hasLimits, "
        "distance, hintPos)"};
    return traceRoutine(site, [&]() -> Constraint::Type {
        if (!fromGeo || !toGeo) return Constraint::TypeUndefined;
        int faceType = 0, firstNormal = 0;
        bool firstIsFace = false, axis = false;
        judgeAxis(fromGeo, false, faceType, firstNormal, firstIsFace, axis);
        judgeAxis(toGeo, true, faceType, firstNormal, firstIsFace, axis);

        Constraint* cons = positioner->CreateConstraint();
        cons->SetConstraintAlignment(consAlignment);
        cons->SetConstraintType(consType);

        componentArrayStateBackup backup;
        if (fromObj) {
            backup.owner = componentOwner(fromObj);
            backup.addComponent(fromObj, fromObj->ReferenceSet(), fromObj->IsSuppressed());
            if (backup.owner) backup.owner->ReplaceReferenceSet(fromObj, fromObj->EntirePartRefsetName());
        } else {
            NXOpen::BasePart* work = NXOpen::Session::GetSession()->Parts()->BaseWork();
            backup.owner = work ? work->ComponentAssembly() : nullptr;
        }

        if (consType == 4 || consType == 9) {
            cons->Expression()->SetRightHandSide(Str2NXStr(mzComStringC::number(distance[0], 'g', 14)));
            if (hasLimits < 4) {
                if (hasLimits & 1) {
                    cons->SetLowerLimitEnabled(true);
                    cons->SetLowerLimitRightHandSide(Str2NXStr(mzComStringC::number(distance[1], 'f', 14)));
                }
                if (hasLimits & 2) {
                    cons->SetUpperLimitEnabled(true);
                    cons->SetUpperLimitRightHandSide(Str2NXStr(mzComStringC::number(distance[2], 'f', 14)));
                }
                cons->SetExpressionDriven(true);
            }
        }

        resolveSide(fromObj, fromGeo);
        resolveSide(toObj, toGeo);
        if (!fromGeo || !toGeo) {
            // A constraint without references would stay in the positioner unsolvable.
            positioner->DeleteConstraint(cons);
            return Constraint::TypeUndefined; // the backup restores the from component
        }
        if (fromObj) {
            if (Constraint* fix = fromObj->FixConstraint()) {
                fix->SetSuppressed(true);
                fix->SetPersistent(false);
            }
        }
        const bool fromAxis = axis, toAxis = axis;
        const NXOpen::Point3d help(hintPos.x, hintPos.y, hintPos.z);
        NXOpen::Positioning::ConstraintReference* first =
            cons->CreateConstraintReference(fromObj, fromGeo, fromAxis, false, false);
        first->SetFixHint(false);
        first->SetHelpPoint(help);
        NXOpen::Positioning::ConstraintReference* second =
            cons->CreateConstraintReference(toObj, toGeo, toAxis, false, false);
        second->SetFixHint(true);
        second->SetHelpPoint(help);
        cons->SetSuppressed(false);
        return consType;
    });
}
