// Pattern expansion, its commit, and the resolution of patterns into the part.
#include "plugin/meta/features/expansion.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/detaillevel.h"
#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/meta/m3d/drilling.h"

#include <cmath>
#include <string>
#include <vector>

using namespace features_detail;

namespace {

// Used to convert between degrees and radians.
constexpr double kPi = 3.14159265358979323846;

mzComStringC Concat(const mzComStringC& a, const std::string& b) {
    return mzComStringC((a.toUtf8() + b).c_str());
}

// Joins prefix, infix and decimal number with no separator of its own, so the infix has to bring
// it: "P", "_PLANE_" and 3 give "P_PLANE_3".
mzComStringC Numbered(const mzComStringC& prefix, const char* infix, int32_t n) {
    return Concat(prefix, std::string(infix) + std::to_string(n));
}

// Row-vector layout: the offset sits in elements 12 to 14, so in a matrixProduct the left factor
// acts first. The other elements come from the default matrix, which has to be the identity.
matrixC4x4<double> Translation(double x, double y, double z) {
    matrixC4x4<double> m;
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}

// Compares the third axis (elements 8 to 10) and the offset between the origins along it. Origin
// shifts within the plane and turns about the normal are ignored: with normal (0,0,1), origins
// (0,0,5) and (3,4,5) match. Opposite normals do not match.
bool PlaneMatches(const matrixC4x4<double>& m, const matrixC4x4<double>& t) {
    const double d = m[8] * (m[12] - t[12]) + m[9] * (m[13] - t[13]) + m[10] * (m[14] - t[14]);
    // Written as a negated "less than" so that a NaN offset is rejected too, which a plain
    // "greater or equal" test would let through.
    if (!(std::fabs(d) < 1e-8)) return false;
    for (int32_t k = 8; k <= 10; ++k)
        if (!(std::fabs(t[k] - m[k]) <= 1e-8)) return false;
    return true;
}

// The returned object owns the detached copy and frees it at scope end. A caller that hands the
// node on must call disown() after the new holder has it. A null node gives an empty object.
metaObjectC OwnedCopy(metaTreePtrT node) {
    return node ? metaObjectC(metaObjectC(node, 0).copyNode(1), 1) : metaObjectC();
}

} // namespace

// Counterclockwise angle from v to u, in degrees from 0 up to 360. Against u = (1,0) this is the
// polar angle of v negated: v = (0,1) gives atan2(-1, 0) = -90, returned as 270.
// computeInstanceTransform relies on this sense when it flips the sign.
double angle2dDegrees(const vectorC2d<double>& v, const vectorC2d<double>& u) {
    double a = std::atan2(u.y * v.x - u.x * v.y, u.x * v.x + u.y * v.y) * 180.0 / kPi;
    if (a > 360.0) a -= 360.0;
    if (a < 0.0) a += 360.0;
    return a;
}

// --- The working set -----------------------------------------------------------------------------------

m3dFeatPatternExpansionC::m3dFeatPatternExpansionC(const mzComStringC& patternName) : name_(patternName) {}

// Wrapping the node with the ownership flag set hands it to a temporary whose destructor frees it.
// The node must have no other owner, and pointers or views to it dangle afterwards.
void m3dFeatPatternExpansionC::Release(metaTreePtrT node) {
    metaObjectC owner(node, 1); // released when it goes
}

void m3dFeatPatternExpansionC::removePlanes() {
    for (const PlaneS& p : planes_)
        Release(p.plane);
    planes_.clear();
}

void m3dFeatPatternExpansionC::removeSketches() {
    for (metaTreePtrT node : sketches_)
        Release(node);
    sketches_.clear();
}

// Also forgets the cached plane matrices, so the next findOrCreatePlane reads the collection again
// instead of matching against nodes that may have changed since.
void m3dFeatPatternExpansionC::clear() {
    removePlanes();
    removeSketches();
    for (metaTreePtrT node : features_)
        Release(node);
    features_.clear();
    candidatesOf_ = nullptr;
    candidates_.clear();
}

// A non-owning view, valid until the set releases the plane; an index out of range gives an empty
// one.
m3dPlaneC m3dFeatPatternExpansionC::planeAt(int32_t i) const {
    return i >= 0 && i < countPlanes() ? m3dPlaneC(planes_[static_cast<size_t>(i)].plane, 0) : m3dPlaneC();
}

m3dSketchC m3dFeatPatternExpansionC::sketchAt(int32_t i) const {
    return i >= 0 && i < countSketches() ? m3dSketchC(sketches_[static_cast<size_t>(i)], 0) : m3dSketchC();
}

m3dFeatGenC m3dFeatPatternExpansionC::featureAt(int32_t i) const {
    return i >= 0 && i < countFeatures() ? m3dFeatGenC(features_[static_cast<size_t>(i)], 0) : m3dFeatGenC();
}

// Looks first among the planes standing before the pattern, then among those this set has made,
// and creates one only if neither matches. The name is used only for a new plane, so callers must
// take the name from the returned plane. createOnly skips both searches.
m3dPlaneC m3dFeatPatternExpansionC::findOrCreatePlane(const m3dFeatureBaseCollectionC& collection,
                                                      int32_t limit, const mzComStringC& name,
                                                      const matrixC4x4<double>& t, bool createOnly) {
    if (!createOnly) {
        metaTreeApi* api = collection.getNode() ? getMetaTreeApi() : nullptr;
        // The planes before the pattern do not change while it expands: their matrices are read once.
        if (api && (candidatesOf_ != collection.getNode() || candidatesLimit_ != limit)) {
            candidatesOf_ = collection.getNode();
            candidatesLimit_ = limit;
            candidates_.clear();
            int32_t i = 0;
            for (metaTreePtrT child : childrenOf(api, collection.getNode())) {
                // limit counts children of every tag, not just planes: with 4, children 0 to 3 are
                // examined. A limit of -1 stops at once and leaves no candidates.
                if (i++ >= limit) break;
                if (tagOf(api, child) == u"PLANE")
                    candidates_.emplace_back(child, m3dPlaneC(child, 0).getMatrix());
            }
        }
        for (const auto& [node, m] : candidates_)
            if (PlaneMatches(m, t)) return m3dPlaneC(node, 0);
        for (const PlaneS& p : planes_)
            if (PlaneMatches(p.m, t)) return m3dPlaneC(p.plane, 0);
    }
    m3dAbsPlaneC plane = m3dAbsPlaneC::create(name, t, 1);
    const metaTreePtrT node = plane.getNode();
    if (!node) return m3dPlaneC();
    // Recorded before disown(): the set then holds the node, and the local wrapper no longer frees
    // it on return.
    planes_.push_back({node, t});
    plane.disown();
    return m3dPlaneC(node, 0);
}

// Works on a copy, so the source sketch keeps its place and name. m is applied here, and the
// caller passes the sketch untransformed. The plane is referred to by name, so it must already be
// found or created. The returned view does not own the copy; the set does.
m3dSketchC m3dFeatPatternExpansionC::addInstanceSketch(const m3dSketchC& sketch, const mzComStringC& name,
                                                       const matrixC4x4<double>& m,
                                                       const mzComStringC& planeName) {
    if (!sketch.getNode()) return m3dSketchC();
    metaObjectC copy = OwnedCopy(sketch.getNode());
    if (!copy.getNode()) return m3dSketchC();
    m3dSketchC k(copy.getNode(), 0);
    k.transform(m);
    k.setNameValue(name);
    k.getSketchOn().setPlane(planeName);
    sketches_.push_back(copy.getNode());
    copy.disown();
    return k;
}

// The set takes over the node and frees it in clear(), so the caller must give up its own
// ownership after this call. Null is ignored.
void m3dFeatPatternExpansionC::addFeature(metaTreePtrT node) {
    if (node) features_.push_back(node);
}

// Inserts planes, then sketches, then features, so that an item comes after those it refers to by
// name. Without an anchor the items go before the target's present first child; with one they
// follow it.
void m3dFeatPatternExpansionC::commit(const m3dFeatureBaseCollectionC& target, metaTreePtrT anchor) const {
    metaTreeApi* api = target.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    const m3dPartItemsC items(target.getNode(), 0);
    const pageMemC<metaTreePtrT> before = [&] {
        pageMemC<metaTreePtrT> first;
        // Read before anything is inserted and then kept fixed. Putting each item before the same
        // node keeps their order: P1 then P2 before X gives P1, P2, X.
        first.push(anchor ? nullptr : meta_detail::firstChild(api, target.getNode()));
        return first;
    }();
    metaTreePtrT front = before.at(0);
    metaTreePtrT after = anchor;
    pageMemC<mzComStringC> names;
    const auto put = [&](metaTreePtrT node) {
        const m3dFeatGenC inserted = items.insertItem(m3dFeatGenC(node, 0), 1, front, after);
        if (!inserted.getNode()) return;
        names.push(inserted.getNameValue());
        // Moves on to the item just inserted; always inserting after the original anchor would
        // reverse the order.
        if (anchor) after = inserted.getNode();
    };
    for (const PlaneS& p : planes_)
        put(p.plane);
    for (metaTreePtrT k : sketches_)
        put(k);
    for (metaTreePtrT f : features_)
        put(f);
    // Detail levels are updated only when the target is a part's ITEMS. Filling a pattern's
    // HISTORY stops here, and resolveIntoItems does the replacement later.
    if (names.count() == 0 || !target.isNamed("ITEMS")) return;
    const m3dPartC part(target.getParent(), 0);
    if (part.getNode() && part.hasChild("PARTLOD"))
        part.getDetailLevel().replaceExcludedFeature(name_, names);
}

// --- The pattern -----------------------------------------------------------------------------------------

matrixC4x4<double> m3dFeatPatternC::computeInstanceTransform(const vectorC2d<double>& point) const {
    const m3dFeatPatternSketchC sketch = getPatternSketch();
    const matrixC4x4<double> s = sketch.getMatrix();
    const matrixC4x4<double> inverse = matrixInvertRigid(s);
    const vectorC3d<double> p = getBaseFeatures().getPoint().getValue();
    const bool turns = sketch.hasRotCenterPoint();
    const vectorC2d<double> c = turns ? sketch.getRotCenterPoint().getValue() : vectorC2d<double>{};
    const vectorC3d<double> w = transformPoint3d({point.x, point.y, 0.0}, s.m);
    const matrixC4x4<double> tr = Translation(w.x - p.x, w.y - p.y, w.z - p.z);
    // A point within 1e-5 of the centre has no usable direction from it, so the instance is only
    // translated.
    if (!turns || !(std::hypot(point.x - c.x, point.y - c.y) > 1e-5)) return tr;
    const vectorC3d<double> n{s[8], s[9], s[10]}, o{s[12], s[13], s[14]};
    // The base point may lie off the sketch plane; it is dropped onto the plane along the normal
    // so its angle about the centre can be measured in sketch coordinates.
    const vectorC3d<double> projected = p - n * dot(n, p - o);
    const vectorC3d<double> local = transformPoint3d(projected, inverse.m);
    const double a0 = angle2dDegrees({local.x - c.x, local.y - c.y}, {1, 0});
    const double a1 = angle2dDegrees({point.x - c.x, point.y - c.y}, {1, 0});
    // Both angles are negated polar angles, hence the minus sign. With the base at 0 degrees and
    // the point at 90, a0 = 0 and a1 = 270, so theta is -270 degrees, the same turn as +90.
    const double theta = (a1 - a0) * (-kPi) / 180.0;
    matrixC4x4<double> r;
    r[0] = std::cos(theta), r[1] = std::sin(theta), r[4] = -std::sin(theta), r[5] = std::cos(theta);
    // Read left to right: translate, go to sketch coordinates, bring the point to the origin,
    // turn, move back, return to space. The translation has already put the base point on the
    // pattern point, so the turn leaves it there.
    matrixC4x4<double> m = matrixProduct(tr, inverse);
    m = matrixProduct(m, Translation(-point.x, -point.y, 0));
    m = matrixProduct(m, r);
    m = matrixProduct(m, Translation(point.x, point.y, 0));
    return matrixProduct(m, s);
}

// Fills the set with detached copies, one instance per pattern point, and changes nothing in the
// part; commit inserts them. Earlier contents of the set are released first. Without a point list
// no instances are made.
int32_t m3dFeatPatternC::expand(m3dFeatPatternExpansionC& set) const {
    set.clear();
    const m3dFeatGenC base = findBaseFeature();
    const m3dFeatureBaseCollectionC owner = getOwnerCollection();
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return 1;
    // The pattern's own position among its siblings, so that only planes standing before it are
    // reused. It stays -1 when the pattern is not found there, and then no existing plane is
    // considered.
    int32_t limit = -1;
    if (owner.getNode()) {
        int32_t i = 0;
        for (metaTreePtrT child : childrenOf(api, owner.getNode())) {
            if (child == getNode()) {
                limit = i;
                break;
            }
            ++i;
        }
    }
    pageMemC<vectorC2d<double>> points;
    const metaTreePtrT pointList =
        childNamed(api, childNamed(api, getNode(), u"FPSKETCH"), u"FPSKETCHPOINTS");
    if (pointList) metaObjListPoint2dContainerC(pointList, 0).getPoints(points);
    const mzComStringC name = set.getName();

    if (base.isNamed("DRILLING")) {
        for (int32_t i = 0; i < points.count(); ++i) {
            const matrixC4x4<double> m = computeInstanceTransform(points.at(i));
            metaObjectC copy = OwnedCopy(base.getNode());
            m3dFeatDrillingC d(copy.getNode(), 0);
            d.setNameValue(Numbered(name, "_DRILLING_", i));
            d.transform(m);
            m3dFeatureBaseCollectionC history;
            d.getHistory(history);
            // The copied drilling carries its own history, with the sketch at 0 and the body
            // feature at 1. They belong to the copy, so they are edited in place and not added to
            // the set separately.
            const m3dSketchC k(history.getItem(0).getNode(), 0);
            const m3dFeatGenC f = history.getItem(1);
            // The sketch matrix is read after the drilling was transformed and is passed on as it
            // is, without the product with m that the other two branches need.
            const m3dPlaneC plane =
                set.findOrCreatePlane(owner, limit, Numbered(name, "_PLANE_", i), k.getMatrix(), false);
            if (k.getNode()) {
                k.setNameValue(Numbered(Concat(name, "_" + k.getNameValue().toUtf8()), "_", i));
                k.getSketchOn().setPlane(plane.getNameValue());
            }
            if (f.getNode()) {
                f.setNameValue(Numbered(Concat(name, "_" + f.getNameValue().toUtf8()), "_", i));
                // The body feature names its sketch, so this has to follow the sketch's renaming.
                metaObjStrC(f.getChild("USED"), 0).setValue(k.getNameValue());
            }
            set.addFeature(copy.getNode());
            copy.disown();
        }
    } else if (base.isNamed("SWEEP")) {
        // Every copy lists the base's sketches, and the items do not change before the commit: each
        // is looked up once.
        pageMemC<mzComStringC> baseEntries;
        metaObjListStrContainerC(childNamed(api, base.getNode(), u"SWEEPSKLIST"), 0).getAll(baseEntries);
        std::vector<m3dSketchC> sketches;
        for (int32_t j = 0; j < baseEntries.count(); ++j)
            sketches.emplace_back(owner.findFeature(baseEntries.at(j)).getNode(), 0);
        // Runs over sketches, not instances, so numbers stay distinct when a sweep has several.
        // With two sketches per sweep, the second instance is named "_SWEEP_2" and its sketches
        // get 2 and 3.
        int32_t n = 0;
        for (int32_t i = 0; i < points.count(); ++i) {
            const matrixC4x4<double> m = computeInstanceTransform(points.at(i));
            metaObjectC copy = OwnedCopy(base.getNode());
            m3dFeatGenC w(copy.getNode(), 0);
            w.setNameValue(Numbered(name, "_SWEEP_", n));
            // The qualified name bypasses any override of transform. The sketches are moved
            // separately, by addInstanceSketch below.
            w.m3dFeatGenC::transform(m);
            const metaObjListStrContainerC list(w.getChild("SWEEPSKLIST"), 0);
            pageMemC<mzComStringC> entries;
            list.getAll(entries);
            for (int32_t j = 0; j < entries.count(); ++j) {
                const m3dSketchC k = static_cast<size_t>(j) < sketches.size()
                                         ? sketches[static_cast<size_t>(j)]
                                         : m3dSketchC(owner.findFeature(entries.at(j)).getNode(), 0);
                // Sketch to space first, then the instance move: this is where the copied sketch
                // will lie, computed ahead because its plane must be known before the copy is
                // made.
                const matrixC4x4<double> a = matrixProduct(k.getMatrix(), m);
                const m3dPlaneC plane =
                    set.findOrCreatePlane(owner, limit, Numbered(name, "_PLANE_", n), a, false);
                const m3dSketchC added =
                    set.addInstanceSketch(k, Numbered(name, "_SKETCH_", n), m, plane.getNameValue());
                int32_t ok = 0;
                // Replaces the base's entry in the copy's list, so that this sweep follows its own
                // moved sketches.
                list.setStringAt(j, added.getNameValue(), ok);
                ++n;
            }
            set.addFeature(copy.getNode());
            copy.disown();
        }
    } else {
        const m3dSketchC s = findBaseSketch();
        const matrixC4x4<double> mb = s.getNode() ? s.getMatrix() : matrixC4x4<double>();
        for (int32_t i = 0; i < points.count(); ++i) {
            // Numbers start at 1 in this branch, while drillings and sweeps start at 0.
            const int32_t k = i + 1;
            const matrixC4x4<double> m = computeInstanceTransform(points.at(i));
            const m3dPlaneC plane = set.findOrCreatePlane(owner, limit, Numbered(name, " Plane ", k),
                                                          matrixProduct(mb, m), false);
            const m3dSketchC added =
                set.addInstanceSketch(s, Numbered(name, "_SKETCH_", k), m, plane.getNameValue());
            // Without a base feature the instance still gets its plane and sketch.
            if (!base.getNode()) continue;
            metaObjectC copy = OwnedCopy(base.getNode());
            m3dGeomOpBaseC(copy.getNode(), 0).transform(m);
            copy.setNameValue(Numbered(copy.getNameValue(), "_", k));
            metaObjStrC(copy.getChild("USED"), 0).setValue(added.getNameValue());
            set.addFeature(copy.getNode());
            copy.disown();
        }
    }
    return 1;
}

// Expands on first use only: an existing HISTORY is returned unchanged, so later changes to the
// points do not show in it. The result is a non-owning view, empty when there is nothing to
// realise.
m3dFeatureBaseCollectionC& m3dFeatPatternC::getHistory(m3dFeatureBaseCollectionC& out) {
    if (metaTreePtrT history = findChild("HISTORY")) {
        out.setNode(history, 0);
        return out;
    }
    // Without its base feature a pattern has nothing to realise; it stays as it is.
    if (!getNode() || !findBaseFeature().getNode()) {
        out.setNode(nullptr, 0);
        return out;
    }
    const m3dFeatAlternateHistoryC history(getChild("HISTORY"), 0);
    m3dFeatPatternExpansionC set(getNameValue());
    if (expand(set) != 0) set.commit(history, nullptr);
    out.setNode(history.getNode(), 0);
    return out;
}

// Replaces the pattern by the contents of its history, in the same place and order. Returns 0 and
// leaves the items alone unless the pattern stands directly in the ITEMS of a PART and has or can
// build a history. On success this object is empty.
int32_t m3dFeatPatternC::resolveIntoItems() {
    const m3dFeatureBaseCollectionC owner = getOwnerCollection();
    const m3dPartC part(owner.getNode() ? owner.getParent() : nullptr, 0);
    if (!part.getNode() || !part.isNameToken() || !part.isNamed("PART") || !owner.isNamed("ITEMS")) return 0;
    m3dFeatureBaseCollectionC history;
    getHistory(history);
    metaTreeApi* api = history.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    const m3dPartItemsC items(owner.getNode(), 0);
    metaTreePtrT anchor = getNode();
    pageMemC<mzComStringC> names;
    for (metaTreePtrT child : childrenOf(api, history.getNode())) {
        const m3dFeatGenC moved = items.insertItem(m3dFeatGenC(child, 0), 0, nullptr, anchor);
        if (!moved.getNode()) continue;
        // Each item goes after the previous one, starting from the pattern itself, which therefore
        // has to stay linked until the loop ends.
        anchor = moved.getNode();
        names.push(moved.getNameValue());
    }
    // A detail level that left the pattern out leaves out what replaces it (it would otherwise name
    // a feature that no longer exists and keep the copies).
    if (part.hasChild("PARTLOD")) part.getDetailLevel().replaceExcludedFeature(getNameValue(), names);
    // Comes after the name has been read for the detail levels, since the pattern's node is gone
    // from here on.
    unlink(1);
    reset();
    return 1;
}

int32_t m3dDocumentC::resolveFeaturePatterns() {
    const pageMemC<metaTreePtrT> documents = collectDocuments();
    metaTreeApi* api = getMetaTreeApi();
    int32_t count = 0;
    for (int64_t d = 0; d < documents.count(); ++d) {
        const m3dPartItemsC items = m3dPartC(documents.at(d), 0).getItems();
        if (!api || !items.getNode()) continue;
        // The patterns as they stand: the items a resolution inserts are not visited.
        std::vector<metaTreePtrT> patterns;
        for (metaTreePtrT child : childrenOf(api, items.getNode()))
            if (tagOf(api, child) == u"FEATPATTERN") patterns.push_back(child);
        // Resolved in item order, so planes an earlier pattern inserted already stand before a
        // later one and can be reused when that one is expanded. Patterns that return 0 stay in
        // place and are not counted.
        for (metaTreePtrT node : patterns) {
            m3dFeatPatternC pattern(node, 0);
            if (pattern.resolveIntoItems() != 0) ++count;
        }
    }
    return count;
}
