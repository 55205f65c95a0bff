/*
 * Colours faces, attaches text notes to them and builds PMI dimensions from the annotation sets of
 * a document. The command's execute sends a face set to ApplyFaceSet, which looks for the face and
 * then colours it or has create3DTextAttribute label it. A custom-dimension set goes to
 * createAnnotationsForWorkPart, which sorts the views of an element into three slots and has
 * createCustomDimension build one dimension per used slot. Faces are searched in the part carried
 * by the command data, but dimensions and notes are made in the session's work part, so both must
 * be in place before the command runs.
 */
#include "plugin/geomcore/build3d/buildannotations.h"

#include "platform/nxopen/nxopen/annotations.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m3d/annotations.h"

#include <array>
#include <cmath>

namespace {

constexpr char kTraceFile[] = "buildannotations";

// Asked anew by each routine that creates objects, so the result follows a switch of the work part
// between calls. It throws instead of returning null, which lets the callers use the pointer
// unchecked.
NXOpen::Part* WorkPart() {
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    if (!work) throw errorC(mzComStringC("There is no work part for the annotations."));
    return work;
}

NXOpen::Point3d P3(const vectorC3d<double>& v) {
    return {v.x, v.y, v.z};
}

// A point that cannot be read gives the origin and no error, so callers see it as a stored (0, 0,
// 0).
vectorC3d<double> Point3dMember(const metaObjectC& node, const char* key) {
    int32_t ok = 0;
    const vectorC3d<double> v = metaObjPoint3dC(node.findChild(key), 0).getValue(ok);
    return ok ? v : vectorC3d<double>{0, 0, 0};
}

mzComStringC TextMember(const metaObjectC& node, const char* key) {
    return metaObjStrC(node.findChild(key), 0).getValue();
}

// Fixed notation with three decimals: the point (1.5, 0, -2) reads "1.500, 0.000, -2.000".
mzComStringC Coordinates(const vectorC3d<double>& p) {
    return mzComStringC::number(p.x, 'f', 3) + ", " + mzComStringC::number(p.y, 'f', 3) + ", " +
           mzComStringC::number(p.z, 'f', 3);
}

void Warn(const ugPartC& part, const mzComStringC& message) {
    TviaCadXchg::displayCreationWarningI(
        TviaCadXchg::warnSecondaryFailure,
        mzComStringC("Geometry engine; part '") + partDocumentName(part) + "'", message,
        mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, __PRETTY_FUNCTION__, __LINE__);
}

// What a face annotation asks for.
struct faceAttributesS {
    bool colouring = false, texting = false;
    std::array<double, 3> rgb{0, 0, 0};
    mzComStringC text;
};

// The request is not held in the annotation's own children but in the node made from its FACD
// text. NAME there picks the kind, ignoring case, and RCIPL holds the properties: RCIPD ones count
// for a colour, RCIPS ones for a text, so one annotation asks for one of the two. An early return
// leaves `wanted` as it came, which the caller takes as nothing to do.
void ReadAttributes(const metaObjectC& annotation, faceAttributesS& wanted) {
    const mzComStringC facd = TextMember(annotation, "FACD");
    if (facd.length() == 0) return;
    metaObjectC instance;
    instance.setNode(metaObjectC(facd, 0, 1).getNode(), 1);
    if (!instance.isValid()) return;
    const mzComStringC name = TextMember(instance, "NAME").toLower();
    const bool colour = name == mzComStringC("sys_faceattributecolor");
    const bool text = name == mzComStringC("sys_faceattributetext");
    if (!colour && !text) return;
    const metaObjectC properties(instance.findChild("RCIPL"), 0);
    const int32_t count = properties.isValid() ? properties.getChildCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const metaObjectC property(properties.findChildByNumber(i), 0);
        const mzComStringC key = TextMember(property, "NAME").toLower();
        // An RCIPD property switches colouring on whatever its name is, and a channel without a
        // property keeps 0: a lone r of 1 gives (1, 0, 0). A value that cannot be read counts as 0
        // as well.
        if (colour && property.isNamed("RCIPD")) {
            wanted.colouring = true;
            int32_t ok = 0;
            const double value = metaObjDoubleC(property.findChild("VALUE"), 0).getValue(ok);
            const double v = ok ? value : 0.0;
            if (key == mzComStringC("r")) wanted.rgb[0] = v;
            if (key == mzComStringC("g")) wanted.rgb[1] = v;
            if (key == mzComStringC("b")) wanted.rgb[2] = v;
        } else if (text && property.isNamed("RCIPS")) {
            wanted.texting = true;
            if (key == mzComStringC("text")) wanted.text = TextMember(property, "VALUE");
        }
    }
}

// Handles each annotation by itself: when no face is found, a warning is shown and the loop goes
// on with the next annotation.
void ApplyFaceSet(const metaObjectC& set, ugPartC& part) {
    const int32_t count = set.getChildCount();
    for (int32_t i = 0; i < count; ++i) {
        const metaObjectC annotation(set.findChildByNumber(i), 0);
        const vectorC3d<double> point = Point3dMember(annotation, "POINT3D");
        const vectorC3d<double> direction = Point3dMember(annotation, "VEC3D");
        // Every annotation starts from black and no text: a face that was not found leaves
        // nothing for the next one.
        faceAttributesS wanted;
        ReadAttributes(annotation, wanted);
        if (!wanted.colouring && !wanted.texting) continue;

        // The first hit of the ray from the point along the direction is taken as the face. The
        // search by point further down is the second attempt, made when the ray gives no hit or
        // tag 0.
        const std::vector<unsigned int> hits =
            getAllObjOccsAlongVector(part.ugActivePart, point, direction, 0.0, 1, 0, 0);
        tag_t face = hits.empty() ? 0 : hits.front();
        if (face == 0) {
            Warn(part, mzComStringC("Failed to find face at (") + Coordinates(point) +
                           ") using raytrace, attempting to iterate through available faces...");
            face = queryFaceFromPart(part.ugActivePart, point, -1, 0);
        }
        if (face == 0) {
            Warn(part,
                 mzComStringC("Failed to find face at (") + Coordinates(point) + "). Unable to apply color.");
            continue;
        }
        if (wanted.colouring) {
            double rgb[3] = {wanted.rgb[0], wanted.rgb[1], wanted.rgb[2]};
            int index = 0;
            // NX objects carry a colour index and not an RGB value, so the closest entry of the
            // colour table is used. If the lookup fails, the face keeps the colour it has and the
            // initial index 0 is not applied.
            if (UF_CALL(UF_DISP_ask_closest_color(0, rgb, 1, &index)) == 0)
                UF_CALL(UF_OBJ_set_color(face, index));
        }
        if (wanted.texting) {
            mDocumentCreationOptionSettingsC settings = partSettings(part);
            ugSaveLayerC layer(mzComStringC("dimensions"), settings);
            create3DTextAttribute(face, wanted.text, point, direction);
        }
    }
}

// A dimension's slot: the first view of a side (top/bottom, right/left, front/back) gives its
// points, text and alignment; later views of the side only show it too.
struct slotS {
    vectorC3d<double> first{0, 0, 0}, second{0, 0, 0}, textPosition{0, 0, 0};
    mzComStringC text;
    int alignment = -1;
    bool sideView = false;
    std::vector<NXOpen::View*> views;
};

// Indexed by VIEWNR, so the order matters twice: it gives the name of the view, and number / 2
// must give the same slot for both views of a side, as 2 and 3 (RIGHT and LEFT) both give 1.
const char* const kViewNames[] = {"TOP", "BOTTOM", "RIGHT", "LEFT", "FRONT", "BACK"};

// Blanks around the number are allowed, so "12 " counts as a number. Infinity and NaN do not, even
// where the parser accepts them.
bool ReadsAsNumber(const mzComStringC& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

// The codes are sums. The larger part picks a row of three positions: 32 gives 1 to 3, 128 gives 4
// to 6 and 64 gives 7 to 9. The smaller part picks the place in the row: 1 the first, 4 the
// second, 2 the third. So 132 = 128 + 4 gives 5. The sum 64 + 4 = 68 has no case of its own,
// because the default already returns its 8.
int alignmentPositionOf(int code) {
    switch (code) {
    case 33:
        return 1;
    case 36:
        return 2;
    case 34:
        return 3;
    case 129:
        return 4;
    case 132:
        return 5;
    case 130:
        return 6;
    case 65:
        return 7;
    case 66:
        return 9;
    default:
        return 8;
    }
}

// Cuts the value off the text so that the dimension's own value can follow the label. An equals
// sign decides first; without one, the part after the last blank is dropped if it is a number.
// "Length 25 mm" does not end in a number, stays whole and gives "Length 25 mm=". The rest is
// tested once more: "12 25" is cut to "12 ", which is still a number, so there is no label.
mzComStringC dimensionLabelOf(const mzComStringC& text) {
    mzComStringC label = text;
    const int32_t equals = text.indexOf(mzComStringC("="));
    if (equals >= 0) {
        label = text.left(equals + 1);
    } else {
        const int32_t blank = text.lastIndexOf(mzComStringC(" "));
        if (blank >= 0 && ReadsAsNumber(text.mid(blank + 1))) label = text.left(blank + 1);
    }
    if (ReadsAsNumber(label)) return mzComStringC();
    if (!label.endsWith('=')) label += "=";
    return label;
}

// Returns without effect when the command has no node. Sets of a kind other than the two handled
// here are passed over.
void meta3dComAnnotationSetsC::execute(metaReaderC& /*reader*/, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "meta3dComAnnotationSetsC::execute"};
    traceRoutine(site, [&] {
        const metaTreePtrT setsNode = commandNodeOf(node);
        if (!setsNode) return;
        ugPartC& part = partContextOf<ugPartC>(data);
        const metaObjectC sets(setsNode, 0);
        const int32_t count = sets.getChildCount();
        for (int32_t i = 0; i < count; ++i) {
            const metaObjectC set(sets.findChildByNumber(i), 0);
            if (set.isNamed("ANNOTATIONSETFACE")) {
                ApplyFaceSet(set, part);
            } else if (set.isNamed("ANNOTATIONSETCUSTOMDIM")) {
                mDocumentCreationOptionSettingsC settings = partSettings(part);
                // A missing setting reads 0 and leaves the dimensions out. Face sets do not depend
                // on it.
                if (settingInt(settings, "CreateDimensions", 0) == 0) continue;
                ugSaveLayerC layer(mzComStringC("dimensions"), settings);
                createAnnotationsForWorkPart(m3dAnnotationSetCustomDimC(set.getNode(), 0));
            }
        }
    });
}

// An element describes one dimension as seen in several views. Its views are sorted into slots
// before anything is built, because the two views of a side share one dimension object; an element
// therefore gives at most three dimensions. Elements without a view list are skipped but still
// count in the result.
int createAnnotationsForWorkPart(m3dAnnotationSetCustomDimC dimSet) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createAnnotationsForWorkPart"};
    return traceRoutine(site, [&]() -> int {
        NXOpen::Part* work = WorkPart();
        const int32_t elements = dimSet.getChildCount();
        for (int32_t e = 0; e < elements; ++e) {
            const m3dAnnotationCustomDimP2PC dimension(dimSet.findChildByNumber(e), 0);
            const metaObjectC viewList(dimension.findChild("ANNOCUSTDIMVIEWLIST"), 0);
            const metaObjectC refPoints(dimension.findChild("ANNOCUSTDIMREFPOINTS"), 0);
            if (!viewList.isValid()) continue;
            mzComStringC type = TextMember(dimension, "ANNOCUSTDIMTYPE");
            if (type.length() == 0) type = mzComStringC("vertical");
            std::array<slotS, 3> slots;
            const int32_t views = viewList.isValid() ? viewList.getChildCount() : 0;
            for (int32_t i = 0, viewIndex = -1; i < views; ++i) {
                const metaObjectC view(viewList.findChildByNumber(i), 0);
                if (!view.isNamed("ANNOCUSTDIMVIEW")) continue;
                // Counted ahead of the VIEWNR test, because reference points belong to views by
                // position: view 0 has points 0 and 1, view 2 has points 4 and 5. Counting after
                // the test would give the views behind one without a number the wrong pair.
                ++viewIndex;
                if (!view.hasChild("VIEWNR")) continue;
                const int32_t number = metaObjIntC(view.findChild("VIEWNR"), 0).getValue();
                if (number < 0 || number > 5)
                    throw errorC(mzComStringC("Unsupported view number: ") + mzComStringC::number(number));
                // Numbers 0 and 1 give slot 0, 2 and 3 slot 1, 4 and 5 slot 2. The range check
                // before this line keeps the index inside both the slot array and kViewNames.
                slotS& slot = slots[number / 2];
                // Only the right and left views see the element from the side.
                slot.sideView = slot.sideView || number == 2 || number == 3;
                slot.views.push_back(work->Views()->FindObject(kViewNames[number]));
                // An alignment of -1 marks a slot that has no data yet. A filled slot has just
                // gained this view and keeps the points and text it has.
                if (slot.alignment != -1) continue;
                const metaObjectC first(refPoints.findChildByKeyNumber(2 * viewIndex, "ANNOCUSTDIMREFPOINT"),
                                        0);
                const metaObjectC second(
                    refPoints.findChildByKeyNumber(2 * viewIndex + 1, "ANNOCUSTDIMREFPOINT"), 0);
                slot.first = Point3dMember(first, "POINT3D");
                slot.second = Point3dMember(second, "POINT3D");
                slot.textPosition = Point3dMember(view, "ANNOCUSTOMDIMVIEWTEXTPOST");
                slot.text = TextMember(view, "VIEWTEXT");
                slot.alignment = metaObjIntC(view.findChild("VIEWTEXTALIGN"), 0).getValue();
            }
            for (const slotS& slot : slots) {
                // An element need not use each side. The skip also guarantees
                // createCustomDimension a non-empty view list, which it needs for the plane.
                if (slot.views.empty()) continue;
                // Seen from the side, a vertical dimension runs horizontally and the other way round.
                mzComStringC slotType = type;
                if (slot.sideView) {
                    if (type.toLower() == mzComStringC("vertical"))
                        slotType = mzComStringC("horizontal");
                    else if (type.toLower() == mzComStringC("horizontal"))
                        slotType = mzComStringC("vertical");
                }
                createCustomDimension(slot.first, slot.second, slot.textPosition, slot.alignment, slot.text,
                                      slotType, slot.views);
            }
        }
        return static_cast<int>(elements);
    });
}

// Measures between two points created here at the given coordinates, not between objects of the
// model, and ties them to the dimension as associativities 1 and 2. The list of views must not be
// empty. The type is matched without regard to case.
void createCustomDimension(vectorC3d<double> firstPoint, vectorC3d<double> secondPoint,
                           vectorC3d<double> textPosition, int alignment, mzComStringC text,
                           mzComStringC type, std::vector<NXOpen::View*> views) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createCustomDimension"};
    traceRoutine(site, [&] {
        NXOpen::Part* work = WorkPart();
        NXOpen::Annotations::AnnotationManager* manager = work->Annotations();
        NXOpen::Annotations::DimensionData* data = manager->NewDimensionData();
        NXOpen::View* workView = work->Views()->WorkView();
        NXOpen::Annotations::Associativity* first = manager->NewAssociativity();
        first->SetObjectView(workView);
        first->SetPointOption(1);
        first->SetFirstObject(work->Points()->CreatePoint(P3(firstPoint)));
        first->SetPickPoint(P3(textPosition));
        data->SetAssociativity(1, {first});
        NXOpen::Annotations::Associativity* second = manager->NewAssociativity();
        second->SetObjectView(workView);
        second->SetPointOption(1);
        second->SetFirstObject(work->Points()->CreatePoint(P3(secondPoint)));
        data->SetAssociativity(2, {second});

        NXOpen::Annotations::LetteringPreferences* lettering = manager->GetLetteringPreferences();
        lettering->SetAlignmentPosition(alignmentPositionOf(alignment));
        data->SetLetteringPreferences(lettering);

        const mzComStringC label = dimensionLabelOf(text);
        NXOpen::Annotations::AppendedText* appended = manager->NewAppendedText();
        std::vector<NXOpen::NXString> before;
        // Without a label the list stays empty, so no text is put before the value.
        if (label.length() > 0) before.push_back(Str2NXStr(label));
        appended->SetBeforeText(before);
        data->SetAppendedText(appended);

        NXOpen::Annotations::PmiData* pmi = manager->NewPmiData();
        // The X and Y rows of the view's matrix are its horizontal and vertical directions, so the
        // dimension plane lies parallel to the first view. A plane of another view would turn what
        // counts as horizontal and vertical.
        const NXOpen::Matrix3x3 m = views.front()->Matrix();
        NXOpen::Xform* plane = work->Xforms()->CreateXform(
            NXOpen::Point3d(0, 0, 0), NXOpen::Vector3d(m.Xx, m.Xy, m.Xz), NXOpen::Vector3d(m.Yx, m.Yy, m.Yz),
            NXOpen::SmartObject::UpdateOptionWithinModeling, 1.0);
        NXOpen::Annotations::DimensionCollection* dimensions = manager->Dimensions();
        const mzComStringC kind = type.toLower();
        const NXOpen::Point3d at = P3(textPosition);
        NXOpen::Annotations::Dimension* dimension = nullptr;
        // The angular kind is created from the dimension data and the position alone; the other
        // four also take the PMI data and the plane.
        if (kind == mzComStringC("vertical"))
            dimension = dimensions->CreatePmiVerticalDimension(data, pmi, plane, at);
        else if (kind == mzComStringC("horizontal"))
            dimension = dimensions->CreatePmiHorizontalDimension(data, pmi, plane, at);
        else if (kind == mzComStringC("parallel"))
            dimension = dimensions->CreatePmiParallelDimension(data, pmi, plane, at);
        else if (kind == mzComStringC("radial"))
            dimension = dimensions->CreatePmiRadiusDimension(data, pmi, plane, 0, at);
        else if (kind == mzComStringC("angle"))
            dimension = dimensions->CreateMajorAngularDimension(data, at);
        // Both data objects are released before the result is checked, so the throw for an unknown
        // type does not skip their release.
        data->Dispose();
        pmi->Dispose();
        if (!dimension) throw errorC(mzComStringC("'") + type + "': Dimension type is not implemented.");
        dimension->SetViews(views);
        dimension->SetNameLocation(at);
        dimension->SetAnnotationOrigin(at);
    });
}

// An NXException is turned into errorC with the note's text in the message; the errorC that
// WorkPart throws passes through unchanged.
int create3DTextAttribute(unsigned int targetFaceTag, mzComStringC faceText, vectorC3d<double> argPoint,
                          vectorC3d<double> argNormal) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "create3DTextAttribute(targetFaceTag, faceText, argPoint, argNormal)"};
    return traceRoutine(site, [&]() -> int {
        if (targetFaceTag == 0) return 0;
        try {
            tag_t body = 0;
            UF_CALL(UF_MODL_ask_face_body(targetFaceTag, &body));
            double box[6] = {};
            UF_CALL(UF_MODL_ask_bounding_box(body, box));
            // The box holds the minimum corner followed by the maximum corner. A body of 30 x 40 x
            // 120 has the diagonal 130, so a normal of length 1 puts the note 65 away from the
            // point. The normal is not scaled here: one of length 2 would double that distance.
            const double d = std::hypot(box[3] - box[0], box[4] - box[1], box[5] - box[2]);
            const vectorC3d<double> origin{argPoint.x + argNormal.x * d / 2, argPoint.y + argNormal.y * d / 2,
                                           argPoint.z + argNormal.z * d / 2};
            NXOpen::Part* work = WorkPart();
            NXOpen::Annotations::AnnotationManager* manager = work->Annotations();
            // A null argument starts a new note instead of editing one. The builder collects the
            // settings up to Commit, which creates the note, and is destroyed after that.
            NXOpen::Annotations::PmiCoordinateNoteBuilder* builder =
                manager->PmiAttributes()->CreateCoordinateNoteBuilder(nullptr);
            const NXOpen::NXString text = Str2NXStr(faceText);
            builder->SetTitle(text);
            builder->SetCategory("User Defined");
            builder->SetIdentifier("User Defined");
            builder->SetRevision("-");
            builder->SetToggleLabel(true);
            builder->SetStringSuffixLabel(text);
            builder->Origin()->SetAnchor(0);
            builder->Origin()->Plane()->SetPlaneMethod(4);
            builder->Origin()->SetInferRelativeToGeometry(true);
            builder->Origin()->SetOriginPoint(P3(origin));
            NXOpen::Annotations::LeaderData* leader = manager->CreateLeaderData();
            leader->SetStubSize(5.0);
            leader->SetStubSide(2);
            leader->SetArrowhead(3);
            // The leader needs the NXOpen object behind the face's tag. It ends at the given point
            // on the face, while the text stands at the offset origin.
            leader->SetAttachment(
                dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(targetFaceTag)), P3(argPoint));
            leader->SetVerticalAttachment(1);
            builder->AddLeader(leader);
            // The tracking point is made in the display part, which can differ from the work part
            // when a component is being worked on in its assembly. Without a display part the work
            // part takes it.
            NXOpen::Part* display = NXOpen::Session::GetSession()->Parts()->Display();
            builder->SetTrackingPoint((display ? display : work)->Points()->CreatePoint(P3(argPoint)));
            NXOpen::Annotations::PmiAttribute* note = builder->Commit();
            // The note is shown in all views of the work part, whereas a dimension appears in the
            // views its element lists.
            note->SetViews(work->Views()->ToArray());
            builder->Destroy();
            return 1;
        } catch (const NXOpen::NXException& e) {
            throw errorC(mzComStringC("Unable to create face annotation '") + faceText +
                         "': " + mzComStringC::fromUtf8(e.Message()));
        }
    });
}
