// Connection points of a part: their datums, and routing ports and anchors for the ones marked for
// routing.
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/routing.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/build3d/build3dpart.h"
#include "plugin/geomcore/build3d/buildfinish3d.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/auxiliary/extattr.h"
#include "plugin/meta/parametric/paramclassify.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Turns the connection points of a part into NX objects in two separate passes. One pass makes a
// coordinate system, an axis and two planes for each point; the other makes routing ports for the
// marked points and gathers the origins and directions of those that also ask for an anchor. The
// gathered records are reduced to anchor positions by a purely geometric function that does not
// touch NX. Both passes take names from ConnPointName and read origin and directions from the rows
// of the point's matrix, so datums and ports of one point agree.
constexpr char kTraceFile[] = "buildconnect3d";
constexpr int kAnchorType = 225;
constexpr int32_t kConnPointNameLength = 379;
constexpr int32_t kCharacteristicNameLength = 396;
constexpr int32_t kCharacteristicValueLength = 3468;
// Directions are unit vectors: this is the sine of the angle that still counts as parallel.
constexpr double kParallel = 1e-9;
constexpr double kRelativeTolerance = 1e-9;

NXOpen::Part* WorkPart() {
    return NXOpen::Session::GetSession()->Parts()->Work();
}

// Gives an empty name without a work part, so that a warning can still be shown then.
mzComStringC WorkLeaf() {
    NXOpen::Part* work = WorkPart();
    return work ? NXStr2Str(work->Leaf()) : mzComStringC();
}

void Warn(TviaCadXchg::warnLevel level, const mzComStringC& message, const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(
        level, mzComStringC("Geometry engine; document '") + WorkLeaf() + "'", message,
        mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

// The cut comes before the trim, so a blank left at the end by the cut is removed as well.
mzComStringC ConnPointName(const m3dConnPointC& point) {
    return makeConnPointName(point).left(kConnPointNameLength).trimmed();
}

// The matrix is stored row by row with four values each: row 2 is read from elements 8 to 10, and
// row 3, the origin, from 12 to 14.
vectorC3d<double> Row(const matrixC4x4<double>& m, int row) {
    return {m[4 * row], m[4 * row + 1], m[4 * row + 2]};
}

mDocumentCreationOptionSettingsC PointSettings(const m3dConnPointC& point) {
    return getCreationOptions(point).getSettings();
}

// The piping connector entry of the part's "vlt" classification for the connection point.
struct pipingS {
    mzComStringC connectorName, function;
};

// Both texts stay empty when the part has no "vlt" classification or the point has no entry in it.
// The entry is looked up by the point's full name value, not the shortened one: a point "P1" is
// searched as "PNT,P1".
pipingS Piping(const mDocClassifyInfoC& vlt, const m3dConnPointC& point) {
    pipingS out;
    if (!vlt.getNode()) return out;
    const mDocClassifyIdInfoC entry = findDocClassifyIdInfoByVariable(
        vlt, mzComStringC("VLTPIPECONNECTOR_ROUND"), mzComStringC("VARNAME"), mzComStringC("VLT_3DID"),
        mzComStringC("PNT,") + point.getNameValue());
    if (!entry.isIdInfo()) return out;
    out.connectorName =
        getDocClassifyVarValue(entry, mzComStringC("VLT_PIPE_CONNECTOR_NAME"), mzComStringC());
    out.function = getDocClassifyVarValue(entry, mzComStringC("VLT_PIPE_CONNECTOR_FUNCTION"), mzComStringC());
    return out;
}

// The comparison is exact, so the text must already be lower case. Anything unknown, an empty text
// included, becomes Other.
NXOpen::Routing::Port::FlowDirectionType FlowOf(const mzComStringC& text) {
    if (text == mzComStringC("either")) return NXOpen::Routing::Port::FlowDirectionTypeEither;
    if (text == mzComStringC("in")) return NXOpen::Routing::Port::FlowDirectionTypeIn;
    if (text == mzComStringC("out")) return NXOpen::Routing::Port::FlowDirectionTypeOut;
    return NXOpen::Routing::Port::FlowDirectionTypeOther;
}

// The attribute list of the connection point's "PIPINGCHARACTERISTICS" entry; empty without one.
mExtAttrListC Characteristics(const m3dConnPointC& point) {
    const mDocumentCreationOptionAttrMapC map = getCreationOptions(point).getAttrMap();
    if (!map.getNode()) return mExtAttrListC();
    for (int32_t i = 0; i < map.count(); ++i) {
        const mDocumentCreationOptionAttrMapPairC pair = map.pairAt(i);
        // The first pair with this key wins; later ones are not looked at.
        if (pair.key().getValue() == mzComStringC("PIPINGCHARACTERISTICS")) return pair.value();
    }
    return mExtAttrListC();
}

void SetCharacteristics(NXOpen::Routing::Port* port, const mExtAttrListC& list) {
    const int32_t count = list.isValid() ? list.elementCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        mExtAttrBaseC attribute = list.element(i);
        const mzComStringC name =
            metaObjStrC(attribute.getChild("NAME"), 0).getValue().left(kCharacteristicNameLength).trimmed();
        const mzComStringC value = attribute.getValue().left(kCharacteristicValueLength).trimmed();
        mzComStringC type = metaObjStrC(attribute.getChild("CUSTOM"), 0).getValue().toLower();
        if (name.length() == 0) continue;
        // The kind is what follows "type." in the lower-cased text: "Type.Integer" gives
        // "integer". Without that prefix the value is written as a string, and so is one of an
        // unknown kind.
        const int32_t at = type.indexOf(mzComStringC("type."), 0, 1);
        const mzComStringC kind = at < 0 ? mzComStringC("string") : type.mid(at + 5, -1);
        const NXOpen::NXString title = Str2NXStr(name);
        // Testing the start of the word lets a kind with something appended, such as "number2",
        // still count as a number.
        if (kind.startsWith(mzComStringC("number")))
            port->SetRealCharacteristic(title, value.toDouble());
        else if (kind.startsWith(mzComStringC("integer")))
            port->SetIntegerCharacteristic(title, static_cast<int>(value.toInt()));
        else
            port->SetStringCharacteristic(title, Str2NXStr(value));
    }
}

// A zero vector or one whose length is not finite gives the zero vector, which the anchor
// calculation treats as having no direction.
vectorC3d<double> Unit(const vectorC3d<double>& v) {
    const double l = length(v);
    return l > 0 && std::isfinite(l) ? v * (1.0 / l) : vectorC3d<double>{};
}

bool IsZero(const vectorC3d<double>& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

double Distance(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return length(a - b);
}

} // namespace

// Chooses between three layouts: axes side by side give one anchor per record, axes on one line
// give one anchor midway between the outermost origins, and everything else gives one anchor where
// neighbouring axes meet. Each record is compared with the next one, so the order of the records
// matters. No records give no positions.
std::vector<vectorC3d<double>> routingAnchorPositions(const std::vector<anchorRecordS>& records) {
    std::vector<vectorC3d<double>> out;
    if (records.empty()) return out;
    const size_t n = records.size();
    vectorC3d<double> low{}, high{};
    for (const anchorRecordS& r : records) {
        // The box starts at the coordinate origin and therefore always contains it, which makes
        // the tolerance grow with the size of the coordinates. One record at (1000, 0, 0) gives an
        // extent of 1000 and a tolerance of 1e-6.
        low = {std::min(low.x, r.origin.x), std::min(low.y, r.origin.y), std::min(low.z, r.origin.z)};
        high = {std::max(high.x, r.origin.x), std::max(high.y, r.origin.y), std::max(high.z, r.origin.z)};
    }
    const double extent = length(high - low);
    const double tolerance = kRelativeTolerance * (extent >= 1 && std::isfinite(extent) ? extent : 1.0);
    std::vector<vectorC3d<double>> u(n);
    for (size_t i = 0; i < n; ++i)
        u[i] = Unit(records[i].direction);
    // A zero direction is parallel to nothing and meets nothing.
    auto parallel = [&](size_t i, size_t j) {
        // The cross product also vanishes for opposite directions, so two ends that face away from
        // each other count as parallel.
        return !IsZero(u[i]) && !IsZero(u[j]) && length(cross(u[i], u[j])) <= kParallel;
    };
    auto oneLine = [&](size_t i) {
        // The cross product of the step with a unit direction is the sideways offset. Along x, a
        // step of (7, 3, 4) is 5 off the line, while coincident origins are 0 off and count as in
        // line.
        return parallel(i, i + 1) &&
               length(cross(records[i + 1].origin - records[i].origin, u[i])) <= tolerance;
    };
    // A single record never enters the loop, leaves both flags true and returns its own origin
    // through the first branch. A parallel set that mixes both layouts clears both flags and goes
    // on to the last case.
    bool allSideBySide = true, allOneLine = true;
    for (size_t i = 0; i + 1 < n; ++i) {
        const bool line = oneLine(i);
        allOneLine = allOneLine && line;
        allSideBySide = allSideBySide && parallel(i, i + 1) && !line;
    }
    if (allSideBySide) {
        for (const anchorRecordS& r : records)
            out.push_back(r.origin);
        return out;
    }
    auto clean = [&](vectorC3d<double> p) {
        // Rounding leftovers near zero are set to exactly 0, so that a position does not carry
        // values like 1e-17.
        for (double* c : {&p.x, &p.y, &p.z})
            if (std::fabs(*c) <= tolerance) *c = 0;
        return p;
    };
    if (allOneLine) {
        // The origin farthest from the mean is one end of the line, and the origin farthest from
        // that is the other end. For x = 0, 1 and 10 the mean is about 3.67, the ends are 10 and
        // 0, and the anchor lies at 5 however the origins are spaced between them.
        vectorC3d<double> centre{};
        for (const anchorRecordS& r : records)
            centre = centre + r.origin;
        centre = centre * (1.0 / static_cast<double>(n));
        // Both ends start at the first origin, so that coincident origins give that point.
        vectorC3d<double> a = records[0].origin, b = records[0].origin;
        double best = Distance(a, centre);
        for (const anchorRecordS& r : records)
            if (Distance(r.origin, centre) > best) best = Distance(r.origin, centre), a = r.origin;
        best = 0;
        b = a;
        for (const anchorRecordS& r : records)
            if (Distance(r.origin, a) > best) best = Distance(r.origin, a), b = r.origin;
        out.push_back(clean((a + b) * 0.5));
        return out;
    }
    // The first origin remains the answer when no neighbouring axes meet. The loop does not stop
    // at a hit, so with several meeting pairs the last one decides.
    vectorC3d<double> position = records[0].origin;
    for (size_t k = 1; k < n; ++k) {
        // Skipping parallel and zero directions also keeps m2 above zero for the divisions below.
        if (IsZero(u[k]) || IsZero(u[k - 1]) || parallel(k - 1, k)) continue;
        const vectorC3d<double> step = records[k].origin - records[k - 1].origin;
        const vectorC3d<double> m = cross(u[k - 1], u[k]);
        const double m2 = dot(m, m);
        // Skew axes never meet: their distance is the step along the common normal.
        if (std::fabs(dot(step, m)) / std::sqrt(m2) > tolerance) continue;
        // Solves origin1 + u1 * t = origin2 + u2 * s by crossing with the other direction. From
        // (0, 0, 0) along x and (5, 3, 0) along y, m is (0, 0, 1), t is 5 and s is -3, and both
        // sides give (5, 0, 0).
        const double t = dot(cross(step, u[k]), m) / m2;
        const double s = dot(cross(step, u[k - 1]), m) / m2;
        const vectorC3d<double> first = clean(records[k - 1].origin + u[k - 1] * t);
        const vectorC3d<double> second = clean(records[k].origin + u[k] * s);
        // The two points are computed separately and must agree; a pair whose results drift apart
        // is ignored.
        if (Distance(first, second) <= 2 * tolerance) position = first;
    }
    out.push_back(clean(position));
    return out;
}

// Makes the datums of every connection point. A datum that fails gives a warning, and the
// remaining datums and points are still built.
void meta3dComPartC::createConnectionPoints(const m3dConnectionsC& connPoints,
                                            mDocumentCreationOptionSettingsC& creationSettings) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createConnectionPoints"};
    traceRoutine(site, [&] {
        ugSaveLayerC connectLayer(mzComStringC("connect"), creationSettings);
        const int32_t count = connPoints.getNode() ? connPoints.countConnPoints() : 0;
        for (int32_t i = 0; i < count; ++i) {
            const m3dConnPointC point = connPoints.getConnPoint(i);
            const mzComStringC name = ConnPointName(point);
            const matrixC4x4<double> mat = point.getMatrix();
            {
                // The inner block ends this layer object before the axis and the planes are made,
                // so they are not created under the "csys" setting.
                ugSaveLayerC csysLayer(mzComStringC("csys"), creationSettings);
                const tag_t csys = mat2ugmat(mat);
                if (csys) UF_CALL(UF_OBJ_set_name(csys, (name + "_CSYS").toUtf8().c_str()));
            }
            const vectorC3d<double> origin = Row(mat, 3);
            // The axis runs along row 2 of the matrix. The "_AP" plane is given the same
            // direction, the "_RP" plane that of row 0.
            if (!createNXDatumAxis(name + "_RA", origin, origin + Row(mat, 2)))
                Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Error while creating fixed axis."),
                     __PRETTY_FUNCTION__, __LINE__);
            if (!createNXDatumPlane(name + "_RP", origin, Row(mat, 0)))
                Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Error while creating fixed plane."),
                     __PRETTY_FUNCTION__, __LINE__);
            if (!createNXDatumPlane(name + "_AP", origin, Row(mat, 2)))
                Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Error while creating fixed plane."),
                     __PRETTY_FUNCTION__, __LINE__);
        }
    });
}

// Returns the result of the NX update. Without a work part no port is made and no anchor is
// recorded, so the anchor loop has nothing to do and does not reach the null part.
int meta3dComPartC::createFittingPortsFromConnectionPoints(
    const m3dConnectionsC& connPoints, mDocumentCreationOptionSettingsC& creationSettingsOwner,
    const m3dPartC& part) {
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "createFittingPortsFromConnectionPoints(connPoints, creationSettingsOwner, part)"};
    return traceRoutine(site, [&]() -> int {
        ugSaveLayerC portsLayer(mzComStringC("ports"), creationSettingsOwner);
        NXOpen::Session* session = NXOpen::Session::GetSession();
        // The mark has to exist before the first port is created, because the update at the end is
        // run against it; it is deleted after that.
        const NXOpen::Session::UndoMarkId mark =
            session->SetUndoMark(NXOpen::Session::MarkVisibilityVisible, "Create Port");
        NXOpen::Part* work = WorkPart();

        const mDocClassifyListC classes = mDocClassifyListC::fromClassificationInfo(
            m3dPartC(part).getPartAttributes().findChild("CLASSIFICATIONINFO"));
        const mDocClassifyInfoC vlt = classes.findByName(mzComStringC("vlt"));
        const int32_t count = connPoints.getNode() ? connPoints.countConnPoints() : 0;
        // This has to be known before the first port is made: once one point has a connector name
        // in the classification, points without one are left out. With P1 classified and P2 not,
        // P2 gets neither port nor anchor, even when its settings ask for them.
        bool pipingPart = false;
        for (int32_t i = 0; i < count && !pipingPart; ++i)
            pipingPart = Piping(vlt, connPoints.getConnPoint(i)).connectorName.length() > 0;

        std::vector<anchorRecordS> anchors;
        for (int32_t i = 0; i < count && work; ++i) {
            const m3dConnPointC point = connPoints.getConnPoint(i);
            const mDocumentCreationOptionSettingsC settings = PointSettings(point);
            const bool anchor = settingInt(settings, "AnchorConnPoint", 0) == 1;
            const bool piping = settingInt(settings, "PipingConnPoint", 0) == 1;
            // Either mark is enough for a port; the anchor mark additionally records the point for
            // the anchor calculation.
            if (!anchor && !piping) continue;
            const mzComStringC name = ConnPointName(point);
            auto text = [&](const char* key, const mzComStringC& def) {
                const mzComStringC value = settings.getSetting(mzComStringC(key), 0).getStringValue(def);
                return value;
            };
            mzComStringC portName = text("PortName", name).trimmed();
            mzComStringC featureName = text("FeatureName", name).trimmed();
            const mzComStringC portType = text("PortType", mzComStringC("FittingPort")).toLower();
            mzComStringC flow = text("PortFlowDirection", mzComStringC("Either")).toLower();
            // A connector name from the classification replaces both the port and the feature name
            // from the settings.
            const pipingS pipingData = Piping(vlt, point);
            if (pipingData.connectorName.length() > 0)
                portName = featureName = pipingData.connectorName;
            else if (pipingPart)
                continue;

            const matrixC4x4<double> mat = point.getMatrix();
            const vectorC3d<double> origin = Row(mat, 3), direction = Row(mat, 2);
            NXOpen::Routing::RouteManager* routes = work->RouteManager();
            NXOpen::Routing::Port* port = nullptr;
            const NXOpen::Point3d at(origin.x, origin.y, origin.z);
            const NXOpen::Vector3d along(direction.x, direction.y, direction.z);
            // Every port type other than "fittingport" makes a multi port; a missing setting means
            // a fitting port.
            if (portType == mzComStringC("fittingport"))
                port = routes->FittingPorts()->CreateFittingPort(at, along);
            else
                port = routes->MultiPorts()->CreateMultiPort(at, along);

            // The classification's function takes precedence over the flow setting, but just for
            // these three letters; any other text leaves the setting in force.
            if (pipingData.function.length() > 0) {
                if (pipingData.function == mzComStringC("E"))
                    flow = mzComStringC("in");
                else if (pipingData.function == mzComStringC("A"))
                    flow = mzComStringC("out");
                else if (pipingData.function == mzComStringC("B"))
                    flow = mzComStringC("either");
            }
            port->SetFlowDirection(FlowOf(flow));
            NXOpen::Features::Feature* feature = port->AskFeature();
            // An empty port name leaves both port and feature with the names NX gave them, even if
            // a feature name was set.
            if (portName.length() > 0) {
                port->SetName(nxValidObjectName(portName));
                if (feature) feature->SetName(nxValidObjectName(featureName));
            }
            SetCharacteristics(port, Characteristics(point));
            if (feature) mapAttributes(getCreationOptions(point).getAttributeList(), feature->Tag());
            // Records are added in connection point order, which decides which axes are compared
            // as neighbours.
            if (anchor) anchors.push_back({origin, direction});
        }

        for (const vectorC3d<double>& position : routingAnchorPositions(anchors)) {
            NXOpen::Routing::Anchor* made = work->RouteManager()->Anchors()->CreateAnchor(
                NXOpen::Point3d(position.x, position.y, position.z));
            // The name is requested anew for each anchor, since axes side by side produce several
            // of them.
            made->SetName(nxValidObjectName(createUniqueName(mzComStringC("ANCH"), kAnchorType)));
        }

        const int result = session->UpdateManager()->DoUpdate(mark);
        session->DeleteUndoMark(mark, "Create Port");
        return result;
    });
}
