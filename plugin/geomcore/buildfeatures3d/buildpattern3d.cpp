// FEATPATTERN: the pattern sketch's points decide the layout (a grid from the base point, a circle
// of equal steps, else each point on its own); the base feature's built features are patterned as
// one NX pattern feature, or as an instance set where NX patterns no such feature. Whatever NX does
// not make cleanly is undone, and the neutral pattern is resolved into individual features.
#include "plugin/geomcore/buildfeatures3d/pattern3d.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/patterns.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/nxopen/wcs.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/buildfeatures3d/featurecontext3d.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/features/pattern.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

using namespace buildfeatures3d;
using NXOpen::GeometricUtilities::PatternDefinition;

// Builds a feature pattern from the points of its sketch. The command finds the built features of
// the base feature, puts them into one NX list and picks the layout, trying the grid first, then
// the circle, then the general pattern. Each layout's method answers the tag of the new feature,
// or 0 when none was made; 0 leads to the pattern being resolved into individual features after
// the current node. The linear and circular methods work under an undo mark and may fall back to
// an instance set, whose unwanted members come back through the suppress list and are suppressed
// by the caller. Additional features of the base are then reordered against the pattern, and the
// result is named and registered.
constexpr char kTraceFile[] = "buildpattern3d";
// A grid is built only when it is not mostly empty and holds no more copies than NX makes in one
// pattern: the empty cells of a sparse layout would otherwise be walked and deleted one by one.
constexpr int64_t kMostGridCells = 100000;
// With 4 cells per point, a 10 by 10 grid needs at least 25 points: 24 points allow only 96 cells,
// and the layout is refused.
constexpr int64_t kCellsPerPoint = 4;

// The matrix is stored flat, with the images of the sketch axes at 0, 4 and 8 and the translation
// at 12. A sketch point has no z, so the third axis plays no part. With unchanged axes and a
// translation of (10, 0, 5), the point (2, 3) becomes (12, 3, 5).
vectorC3d<double> Map(const matrixC4x4<double>& m, const vectorC2d<double>& p) {
    return {p.x * m.m[0] + p.y * m.m[4] + m.m[12], p.x * m.m[1] + p.y * m.m[5] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + m.m[14]};
}

// The unit model-space direction of a sketch direction.
vectorC3d<double> Axis(const matrixC4x4<double>& m, const vectorC2d<double>& d) {
    // Subtracting the mapped origin removes the translation, and the factor 5 drops out when the
    // length is divided away. If the sketch's y axis maps to (0, 0, 1), the direction (0, 1) gives
    // a difference of (0, 0, 5), n = 5 and the result (0, 0, 1).
    const vectorC3d<double> a = Map(m, {5 * d.x, 5 * d.y}), o = Map(m, {0, 0});
    const double dx = a.x - o.x, dy = a.y - o.y, dz = a.z - o.z;
    const double n = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A direction without length gives the zero vector instead of a division by zero.
    return n > 0 ? vectorC3d<double>{dx / n, dy / n, dz / n} : vectorC3d<double>{0, 0, 0};
}

NXOpen::Point3d P(const vectorC3d<double>& v) {
    return {v.x, v.y, v.z};
}
NXOpen::Vector3d V(const vectorC3d<double>& v) {
    return {v.x, v.y, v.z};
}

// Text for an NX expression with 14 significant digits, which drops the rounding noise of a
// double: 30.000000000000004 is written as 30.
mzComStringC Number(double value) {
    return mzComStringC::number(value, 'g', 14);
}

// Copies the tags in list order and leaves the list itself to the caller, who still has to delete
// it. A failed count gives an empty vector, and an item that cannot be read is left out, so the
// result can be shorter than the list.
std::vector<tag_t> ListItems(uf_list_p_t list) {
    std::vector<tag_t> out;
    int count = 0;
    if (UF_CALL_FLAG_TEXT(UF_MODL_ask_list_count(list, &count),
                          "UF_MODL_ask_list_count(featList, &numFeatures)", 1) != 0)
        return out;
    for (int i = 0; i < count; ++i) {
        tag_t listed = NULL_TAG;
        if (UF_CALL_FLAG_TEXT(UF_MODL_ask_list_item(list, i, &listed),
                              "UF_MODL_ask_list_item(featList, i, &listedFeature)", 1) == 0)
            out.push_back(listed);
    }
    return out;
}

// The builder's features and its pattern method: variational for several features, else simple.
void PutFeatures(NXOpen::Features::PatternFeatureBuilder* builder, uf_list_p_t featList) {
    // The list order is kept, so the last feature added here is the one whose error messages
    // Committed compares before and after the commit.
    const std::vector<tag_t> features = ListItems(featList);
    for (tag_t t : features)
        if (auto* f = dynamic_cast<NXOpen::Features::Feature*>(NXOpen::NXObjectManager::Get(t)))
            builder->FeatureList()->Add(f);
    builder->SetPatternMethod(features.size() > 1 ? 1 : 2);
}

// The sorted instance indices are exactly 0, 1, 2, ...
bool Consecutive(const std::vector<int32_t>& indices) {
    // Holds for an empty vector too, and for a run that stops early: 0, 1, 2 passes whatever the
    // size of the layout. A caller that needs a full grid has to compare the count as well.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] != static_cast<int32_t>(i)) return false;
    return true;
}

// A hash of the indices: the positions of a large sparse layout are tested once each.
class IndexSetC {
public:
    // The indices are widened to 64 bits, so a cell position computed as column plus width times
    // row can be looked up without being narrowed first.
    explicit IndexSetC(const std::vector<int32_t>& indices) : set_(indices.begin(), indices.end()) {}
    bool has(int64_t index) const { return set_.count(index) > 0; }

private:
    std::unordered_set<int64_t> set_;
};

mzComStringC WorkPartName() {
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    return work ? NXStr2Str(work->Leaf()) : mzComStringC();
}

// For the helpers that have no part context at hand: the part's name is taken from the session's
// work part and stays empty if there is none. The function and line come from the caller, so the
// warning points to the place that found the problem.
void WarnInWorkPart(const mzComStringC& message, const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(
        TviaCadXchg::warnValueReplaced, mzComStringC("Geometry engine; part '") + WorkPartName() + "'",
        message, mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

// The commit check shared by the linear and circular builders: the committed feature's tag when
// the commit added no error to the last listed feature and the pattern has none of its own.
unsigned int Committed(NXOpen::Features::PatternFeatureBuilder* builder) {
    const std::vector<NXOpen::Features::Feature*> listed = builder->FeatureList()->GetArray();
    NXOpen::Features::Feature* last = listed.empty() ? nullptr : listed.back();
    // The errors are counted before the commit because the feature may already carry some. If it
    // had 2 and still has 2 afterwards, the commit is accepted; with 3 it is refused.
    const size_t before = last ? last->GetFeatureErrorMessages().size() : 0;
    NXOpen::Features::Feature* committed = builder->CommitFeature();
    const size_t after = last ? last->GetFeatureErrorMessages().size() : 0;
    // A refused commit only answers 0 here. The feature may exist in the part by then, and it is
    // the callers' undo mark that removes it.
    if (after <= before && committed && committed->GetFeatureErrorMessages().empty()) return committed->Tag();
    return 0;
}

// The instances of a new linear pattern: the first one with an error, else the first with a
// warning, makes the pattern a failure (answered 0) with a warning that quotes the message.
unsigned int CheckMessages(unsigned int pattern) {
    uf_list_p_t instances = nullptr;
    // If the instances cannot be asked, the pattern is kept as it is, since there is nothing to
    // judge it by.
    if (UF_MODL_ask_instance(pattern, &instances) != 0) return pattern;
    const std::vector<tag_t> members = ListItems(instances);
    UF_MODL_delete_list(&instances);
    auto* made = dynamic_cast<NXOpen::Features::Feature*>(NXOpen::NXObjectManager::Get(pattern));
    // Two passes over all members: a warning on the first instance must not hide an error on the
    // fifth, so the warnings are looked at only after no instance has shown an error.
    for (bool errors : {true, false})
        for (tag_t t : members) {
            auto* f = dynamic_cast<NXOpen::Features::Feature*>(NXOpen::NXObjectManager::Get(t));
            if (!f) continue;
            const std::vector<NXOpen::NXString> messages =
                errors ? f->GetFeatureErrorMessages() : f->GetFeatureWarningMessages();
            if (messages.empty()) continue;
            WarnInWorkPart(mzComStringC("Failed to create feature pattern '") +
                               (made ? NXStr2Str(made->GetFeatureName()) : mzComStringC()) +
                               "'. First failure message: " + NXStr2Str(messages.front()) +
                               ". The pattern will be created as independent features.",
                           __PRETTY_FUNCTION__, __LINE__);
            // The 0 makes createLinearPattern undo the pattern that was just committed, so the
            // individual features do not end up beside it.
            return 0;
        }
    return pattern;
}

// The warning and mark of the instance-set path.
void WarnInstanceSet(tag_t first) {
    // The name stays null if NX cannot give it, and the warning then quotes an empty name.
    char* name = nullptr;
    mzComStringC text;
    if (UF_MODL_ask_feat_name(first, &name) == 0 && name) text = mzComStringC::fromUtf8(name);
    UF_free(name);
    WarnInWorkPart(mzComStringC("Failed to create feature pattern for feature '") + text +
                       "': . Creating an instance iset instead.",
                   __PRETTY_FUNCTION__, __LINE__);
}

// Undo to the mark when the build failed; the mark goes either way.
unsigned int Finish(bool marked, UF_UNDO_mark_id_t mark, bool failed, unsigned int result) {
    // Undoing comes before deleting the mark, as the mark is needed for it. Without a mark nothing
    // can be undone, but the answer is still 0, so a result set before a later step failed never
    // reaches the caller.
    if (failed || result == 0) {
        if (marked) UF_CALL(UF_UNDO_undo_to_mark(mark, nullptr));
        result = 0;
    }
    if (marked) UF_CALL(UF_UNDO_delete_mark(mark, nullptr));
    return result;
}

// The WCS of the work part as it stands, to be put back after an instance set.
struct WcsS {
    NXOpen::Point3d origin;
    NXOpen::Matrix3x3 axes;
};

WcsS CurrentWcs() {
    WcsS out;
    tag_t wcs = NULL_TAG, matrix = NULL_TAG;
    // These starting values, the absolute origin and unturned axes, are what is returned if the
    // WCS cannot be asked.
    double origin[3] = {0, 0, 0}, values[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (UF_CSYS_ask_wcs(&wcs) == 0 && UF_CSYS_ask_csys_info(wcs, &matrix, origin) == 0)
        UF_CSYS_ask_matrix_values(matrix, values);
    out.origin = {origin[0], origin[1], origin[2]};
    out.axes = {values[0], values[1], values[2], values[3], values[4],
                values[5], values[6], values[7], values[8]};
    return out;
}

} // namespace

// The product is formed in 64 bits, because two large counts could overflow an int. A grid that
// passes has at least one point: with none, the last condition would need a cell count of 0 or
// less, which the positive counts rule out.
bool gridWithinBounds(const featPatternGeomLinearC& linear) {
    const int64_t cells = static_cast<int64_t>(linear.count1) * linear.count2;
    return linear.count1 > 0 && linear.count2 > 0 && cells <= kMostGridCells &&
           cells <= kCellsPerPoint * static_cast<int64_t>(linear.points.size());
}

// The pairs are (column, row), numbered as column + xCount * row. In a 3 by 2 grid with the
// indices 0, 1, 2, 3 and 5, position 4 is missing, and 1 + 3 * 1 = 4 gives the pair (1, 1). An
// empty answer means either a full grid or one out of bounds, so callers check the bounds
// themselves.
std::vector<std::pair<int, int>> emptyGridCells(const featPatternGeomLinearC& linear) {
    std::vector<std::pair<int, int>> out;
    if (!gridWithinBounds(linear)) return out;
    std::vector<int32_t> indices;
    linear.getInstanceIndices(indices);
    const int xCount = linear.count1, yCount = linear.count2;
    // The count is compared too, as indices 0 to 4 of a 6-cell grid are consecutive and still
    // leave the last cell empty. A full grid returns here without building the hash.
    if (static_cast<int64_t>(xCount) * yCount == static_cast<int64_t>(indices.size()) && Consecutive(indices))
        return out;
    const IndexSetC present(indices);
    for (int i = 0; i < xCount; ++i)
        for (int k = 0; k < yCount; ++k)
            if (!present.has(i + static_cast<int64_t>(xCount) * k)) out.push_back({i, k});
    return out;
}

bool isInIntList(const pageMemC<int>& list, int value) {
    for (int64_t i = 0; i < list.count(); ++i)
        if (list.at(i) == value) return true;
    return false;
}

// Errors raised while building do not leave this method: they are turned into the answer 0 after
// an undo. The suppress list is filled only when an instance set was made, because the pattern
// feature leaves out its empty cells by itself.
unsigned int meta3dComFeatPatC::createLinearPattern(uf_list_p_t& featList, const matrixC4x4<double>& matrix,
                                                    featPatternGeomLinearC& linear, pageMemC<int>& suppress) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createLinearPattern(featList, matrix, linear, suppress)"};
    return traceRoutine(site, [&]() -> unsigned int {
        // Refused before the mark is set and before anything is created, so there is nothing to
        // undo.
        if (!gridWithinBounds(linear)) return 0u;
        const int xCount = linear.count1, yCount = linear.count2;
        const mzComStringC xCountText = mzComStringC::number(static_cast<int64_t>(xCount), 10);
        const mzComStringC yCountText = mzComStringC::number(static_cast<int64_t>(yCount), 10);
        const mzComStringC xSpace = Number(linear.spacing1), ySpace = Number(linear.spacing2);
        // Only the instance set uses this origin, as the place of the WCS. The pattern feature
        // takes just directions and distances.
        const vectorC3d<double> origin =
            Map(matrix, linear.points.empty() ? vectorC2d<double>{} : linear.points[0]);
        const vectorC3d<double> xAxis = Axis(matrix, linear.direction1),
                                yAxis = Axis(matrix, linear.direction2);
        // The cross product of the two grid directions, needed as the third axis of the WCS matrix
        // below.
        const vectorC3d<double> zAxis{xAxis.y * yAxis.z - xAxis.z * yAxis.y,
                                      xAxis.z * yAxis.x - xAxis.x * yAxis.z,
                                      xAxis.x * yAxis.y - xAxis.y * yAxis.x};

        UF_UNDO_mark_id_t mark = 0;
        // If the mark cannot be set the build goes on, and Finish then skips both the undo and the
        // deletion.
        const bool marked = UF_CALL(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark)) == 0;
        unsigned int result = 0;
        bool failed = false, instanceSet = false;
        try {
            NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
            if (!work) throw errorC(mzComStringC("There is no work part to pattern in."));
            const std::vector<tag_t> features = ListItems(featList);
            UF_FEATURE_SIGN sign = UF_NULLSIGN;
            // The first feature's sign alone decides between pattern feature and instance set; the
            // others in the list follow it.
            if (features.empty() || UF_MODL_ask_feature_boolean(features.front(), &sign) != 0)
                throw errorC(mzComStringC("The feature to pattern cannot be asked."));
            if (sign != UF_NULLSIGN && sign != UF_NO_BOOLEAN) {
                NXOpen::Features::PatternFeatureBuilder* builder =
                    work->Features()->CreatePatternFeatureBuilder(nullptr);
                try {
                    PatternDefinition* service = builder->PatternService();
                    service->SetPatternType(PatternDefinition::PatternEnumLinear);
                    auto* grid = service->RectangularDefinition();
                    grid->XSpacing()->NCopies()->SetRightHandSide(Str2NXStr(xCountText));
                    grid->XSpacing()->PitchDistance()->SetRightHandSide(Str2NXStr(xSpace));
                    NXOpen::Direction* xDir = work->Directions()->CreateDirection(
                        {0, 0, 0}, V(xAxis), NXOpen::SmartObject::UpdateOptionDontUpdate);
                    NXOpen::Direction* yDir = nullptr;
                    // A single row needs no second direction: the toggle is left alone, yDir stays
                    // null and SetYDirection is skipped below.
                    if (yCount > 1) {
                        grid->SetUseYDirectionToggle(true);
                        grid->SetYFlip(false);
                        grid->YSpacing()->NCopies()->SetRightHandSide(Str2NXStr(yCountText));
                        grid->YSpacing()->PitchDistance()->SetRightHandSide(Str2NXStr(ySpace));
                        yDir = work->Directions()->CreateDirection(
                            {0, 0, 0}, V(yAxis), NXOpen::SmartObject::UpdateOptionDontUpdate);
                    }
                    PutFeatures(builder, featList);
                    grid->SetXDirection(xDir);
                    if (yDir) grid->SetYDirection(yDir);
                    // Cells of the grid that have no sketch point are marked as deleted before the
                    // commit, so no copy is made there.
                    for (auto [i, k] : emptyGridCells(linear))
                        service->SetDeleteState(i, k, true);
                    result = Committed(builder);
                    if (result) result = CheckMessages(result);
                } catch (...) {
                    // The builder is destroyed first, then the outer handler marks the build as
                    // failed and Finish goes back to the mark.
                    builder->Destroy();
                    throw;
                }
                builder->Destroy();
            } else {
                WarnInstanceSet(features.front());
                instanceSet = true;
                // The starting value stays in use if the part's tolerance cannot be asked.
                double tol = 1e-6;
                UF_MODL_ask_distance_tolerance(&tol);
                double frame[12] = {xAxis.x, xAxis.y, xAxis.z, yAxis.x,  yAxis.y,  yAxis.z,
                                    zAxis.x, zAxis.y, zAxis.z, origin.x, origin.y, origin.z};
                // Turning a sketch leaves values such as 6e-17 where an axis component should be
                // 0; whatever lies below the tolerance is set to exactly 0, in the axes as well as
                // in the origin.
                for (double& v : frame)
                    if (std::fabs(v) < tol) v = 0;
                // The set is laid out along the WCS, which is put back as the part had it.
                const WcsS before = CurrentWcs();
                // The current WCS has to be read before this call, since it is overwritten here.
                work->WCS()->SetOriginAndMatrix({frame[9], frame[10], frame[11]},
                                                {frame[0], frame[1], frame[2], frame[3], frame[4], frame[5],
                                                 frame[6], frame[7], frame[8]});
                tag_t made = NULL_TAG;
                const int status = UF_MODL_create_linear_iset(
                    0, xCountText.toUtf8().c_str(), xSpace.toUtf8().c_str(), yCountText.toUtf8().c_str(),
                    ySpace.toUtf8().c_str(), featList, &made);
                // Put back before the status is looked at, so the part gets its WCS again whether
                // the set was made or not.
                work->WCS()->SetOriginAndMatrix(before.origin, before.axes);
                if (status != 0) {
                    reportUFCallError(
                        __FILE__, __PRETTY_FUNCTION__, __LINE__,
                        "UF_MODL_create_linear_iset(0, xCount, xSpace, yCount, ySpace, featList, &result)",
                        status, 0);
                    // The UF call reports by status and does not raise, so the failure is flagged
                    // by hand for Finish.
                    failed = true;
                } else {
                    result = made;
                }
            }
        } catch (...) {
            failed = true;
        }
        result = Finish(marked, mark, failed, result);
        // The instance set fills every cell, and the empty ones are passed on by their position
        // for the caller to suppress. Here the position runs along the second direction first:
        // with yCount = 4, the cell (2, 1) becomes 2 * 4 + 1 = 9. This happens after Finish, so a
        // set that was undone leaves the list empty.
        if (result != 0 && instanceSet)
            for (auto [r, i] : emptyGridCells(linear))
                suppress.push(r * yCount + i);
        return result;
    });
}

// Follows the same course as the linear method: mark, pattern feature or instance set, then
// Finish, with 0 for every failure while building. The missing places of the circle are either
// deleted in the pattern definition or handed back in the suppress list, never both.
unsigned int meta3dComFeatPatC::createCircularPattern(uf_list_p_t& featList, const matrixC4x4<double>& matrix,
                                                      featPatternGeomCircleC& circle,
                                                      pageMemC<int>& suppress) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createCircularPattern(featList, matrix, circle, suppress)"};
    return traceRoutine(site, [&]() -> unsigned int {
        const int count = circle.getInstanceCount();
        const mzComStringC countText = mzComStringC::number(static_cast<int64_t>(count), 10);
        const mzComStringC angle = Number(circle.found ? circle.step : 0.0);
        const vectorC3d<double> center = Map(matrix, circle.center);
        // Instances counted clockwise in the sketch turn about the reversed normal.
        const double sense = circle.counterClockwise ? 1.0 : -1.0;
        // Elements 8 to 10 of the matrix are the sketch's normal in model space. For a normal of
        // (0, 0, 1), instances counted clockwise turn about (0, 0, -1), so the step can be passed
        // on unchanged.
        const vectorC3d<double> sNormal{sense * matrix.m[8], sense * matrix.m[9], sense * matrix.m[10]};

        UF_UNDO_mark_id_t mark = 0;
        const bool marked = UF_CALL(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark)) == 0;
        unsigned int result = 0;
        bool failed = false, instanceSet = false;
        // Fetched ahead of the two branches because the pattern feature needs the indices before
        // its commit and the instance set needs them after it.
        std::vector<int32_t> indices;
        circle.getInstanceIndices(indices);
        try {
            NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
            if (!work) throw errorC(mzComStringC("There is no work part to pattern in."));
            const std::vector<tag_t> features = ListItems(featList);
            UF_FEATURE_SIGN sign = UF_NULLSIGN;
            if (features.empty() || UF_MODL_ask_feature_boolean(features.front(), &sign) != 0)
                throw errorC(mzComStringC("The feature to pattern cannot be asked."));
            // Only UF_NULLSIGN leads to an instance set here. A feature with UF_NO_BOOLEAN, for
            // which the linear method also makes an instance set, is patterned by the builder.
            if (sign != UF_NULLSIGN) {
                NXOpen::Features::PatternFeatureBuilder* builder =
                    work->Features()->CreatePatternFeatureBuilder(nullptr);
                try {
                    PatternDefinition* service = builder->PatternService();
                    service->SetPatternType(PatternDefinition::PatternEnumCircular);
                    auto* ring = service->CircularDefinition();
                    ring->AngularSpacing()->NCopies()->SetRightHandSide(Str2NXStr(countText));
                    ring->AngularSpacing()->PitchAngle()->SetRightHandSide(Str2NXStr(angle));
                    NXOpen::Point* centre = work->Points()->CreatePoint(P(center));
                    NXOpen::Direction* normal = work->Directions()->CreateDirection(
                        P(center), V(sNormal), NXOpen::SmartObject::UpdateOptionDontUpdate);
                    ring->SetRotationAxis(work->Axes()->CreateAxis(
                        centre, normal, NXOpen::SmartObject::UpdateOptionDontUpdate));
                    ring->SetRotationCenter(work->Points()->CreatePoint(P(center)));
                    PutFeatures(builder, featList);
                    // Gaps in the circle, such as the indices 0, 1, 3, are marked as deleted. A
                    // circle has only one row, so the second index is always 0.
                    if (!Consecutive(indices)) {
                        const IndexSetC present(indices);
                        for (int j = 0; j < count; ++j)
                            if (!present.has(j)) service->SetDeleteState(j, 0, true);
                    }
                    // The commit check is the only one here; the messages of the single instances
                    // are not looked at as they are for a linear pattern.
                    result = Committed(builder);
                } catch (...) {
                    builder->Destroy();
                    throw;
                }
                builder->Destroy();
            } else {
                WarnInstanceSet(features.front());
                instanceSet = true;
                const double origin[3] = {center.x, center.y, center.z};
                const double direction[3] = {sNormal.x, sNormal.y, sNormal.z};
                tag_t made = NULL_TAG;
                // The axis is given directly by centre and direction, so the WCS does not have to
                // be moved as it is for the linear set.
                const int status =
                    UF_MODL_create_circular_iset(0, origin, direction, countText.toUtf8().c_str(),
                                                 angle.toUtf8().c_str(), featList, &made);
                if (status != 0) {
                    reportUFCallError(
                        __FILE__, __PRETTY_FUNCTION__, __LINE__,
                        "UF_MODL_create_circular_iset(0, center, sNormal, count, angle, featList, &result)",
                        status, 0);
                    failed = true;
                } else {
                    result = made;
                }
            }
        } catch (...) {
            failed = true;
        }
        result = Finish(marked, mark, failed, result);
        // The index of a circle's instance is already its position, so it goes into the list
        // without conversion.
        if (result != 0 && instanceSet && !Consecutive(indices)) {
            const IndexSetC present(indices);
            for (int j = 0; j < count; ++j)
                if (!present.has(j)) suppress.push(j);
        }
        return result;
    });
}

// Every sketch point becomes a target of its own, so there are no empty places and the suppress
// list is not used. No undo mark is set here. A commit that NX refuses gives a warning and the
// answer 0, while other errors destroy the builder and go on to the caller.
unsigned int meta3dComFeatPatC::createGeneralPattern(uf_list_p_t& featList, const matrixC4x4<double>& matrix,
                                                     m3dFeatPatternC pattern, pageMemC<int>&) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createGeneralPattern(featList, matrix, pattern, suppress)"};
    return traceRoutine(site, [&]() -> unsigned int {
        NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
        if (!work) return 0u;
        const m3dFeatPatternSketchC sketch = pattern.getPatternSketch();
        // A rotation centre in the sketch makes the copies follow the faces found at their points.
        const bool onFaces = sketch.hasRotCenterPoint();
        NXOpen::Features::PatternFeatureBuilder* builder =
            work->Features()->CreatePatternFeatureBuilder(nullptr);
        unsigned int result = 0;
        try {
            PatternDefinition* service = builder->PatternService();
            service->SetPatternType(PatternDefinition::PatternEnumGeneral);
            builder->SetCreateReferencePattern(false);
            PutFeatures(builder, featList);
            // The base feature's point is used as it is, whereas the sketch points below are
            // mapped through the sketch matrix first.
            const vectorC3d<double> from = pattern.getBaseFeatures().getPoint().getValue();
            service->GeneralDefinition()->SetFromLocationPoint(work->Points()->CreatePoint(P(from)));
            service->PatternOrientation()->SetGeneralOrientationOption(1);
            NXOpen::Section* section = service->GeneralDefinition()->ToPoints();
            pageMemC<vectorC2d<double>> points;
            sketch.getSketchPoints().getPoints(points);
            std::vector<NXOpen::Face*> faces;
            for (int64_t i = 0; i < points.count(); ++i) {
                const vectorC3d<double> p = Map(matrix, points.at(i));
                NXOpen::Point* point = work->Points()->CreatePoint(P(p));
                // Each point gets its own rule and its own call, which adds the targets to the
                // section in the order of the sketch.
                section->AddToSection({work->ScRuleFactory()->CreateRuleCurveDumbFromPoints({point})},
                                      nullptr, nullptr, nullptr, {0, 0, 0}, NXOpen::Section::ModeCreate,
                                      false);
                if (!onFaces) continue;
                // Hits that are not faces are passed over. Faces are gathered across all points
                // and selected together after the loop.
                for (unsigned int hit : getAllObjOccsAlongVector(work->Tag(), p, 0.0, 1, 0))
                    if (auto* face = dynamic_cast<NXOpen::Face*>(NXOpen::NXObjectManager::Get(hit)))
                        faces.push_back(face);
            }
            // When no point hits a face, the toggle stays untouched and the copies keep the
            // general orientation set above.
            if (!faces.empty()) {
                NXOpen::GeometricUtilities::PatternOrientation* orientation = service->PatternOrientation();
                orientation->SetFollowFaceToggle(true);
                orientation->SetFollowFaceProjDirOption(1);
                orientation->FollowFaceSelection()->ReplaceRules(
                    {work->ScRuleFactory()->CreateRuleFaceDumb(faces)}, false);
            }
            section->SetAllowSelfIntersection(metaObjIntC(pattern.getChild("PATSELFINT"), 0).getValue() == 1);
            builder->SetParentFeatureInternal(false);
            // The inner handler catches only what NX says about the commit. Errors from the
            // preparation go to the outer one, which raises them again.
            try {
                NXOpen::NXObject* made = builder->Commit();
                result = made ? made->Tag() : 0;
            } catch (const NXOpen::NXException& e) {
                // The commit's own reason: the name plays no part in it.
                WarnInWorkPart(mzComStringC("Failed to create feature pattern '") +
                                   pattern.getNameValue().left(kQuotedName) + "' for feature '" +
                                   pattern.getBaseFeatures().getNameValue() +
                                   "': " + mzComStringC::fromUtf8(e.Message()),
                               __PRETTY_FUNCTION__, __LINE__);
                result = 0;
            }
        } catch (...) {
            builder->Destroy();
            throw;
        }
        builder->Destroy();
        return result;
    });
}

namespace {

// Finds the base, fills the list, chooses the layout and then finishes the pattern. A missing base
// feature raises, while a pattern that cannot be made only warns and is resolved. The steps after
// the result check rely on a tag other than 0.
void BuildPattern(meta3dComFeatPatC& command, void* data, metaTreePtrT content) {
    ugPartC& part = partContextOf<ugPartC>(data);
    const m3dFeatPatternC pattern(commandNodeOf(content), 0);
    if (!pattern.isValid()) return;
    mDocumentCreationOptionSettingsC settings = partSettings(part);
    ugSaveLayerC planes(mzComStringC("plane"), settings);
    const mzComStringC baseName = pattern.getBaseFeatures().getNameValue();
    featureLookupC lookup;
    if (!part.findBuiltFeature(baseName, lookup) || lookup.tags.count() == 0) {
        UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
        throw errorC(mzComStringC("Base Feature not found: ") + baseName);
    }
    const m3dFeatPatternSketchC sketch = pattern.getPatternSketch();
    const matrixC4x4<double> matrix = sketch.getMatrix();
    uf_list_p_t featList = nullptr;
    UF_CALL(UF_MODL_create_list(&featList));
    // The first tag heads the list, and its boolean sign is the one the linear and circular
    // methods ask for. The remaining tags are appended below in their order.
    UF_CALL(UF_MODL_put_list_item(featList, lookup.tags.at(0)));
    // The text for a layout method that answers 0; the branches that do not even try a circular
    // pattern replace it with their own reason.
    mzComStringC reason("The pattern will be resolved as individual features.");
    unsigned int result = 0;
    featPatternGeomCircleC circle(pattern, 1, 0.5);
    featPatternGeomLinearC linear(pattern, 1);
    if (lookup.tags.count() > 1) {
        ugSaveLayerC thread(mzComStringC("thread"), settings);
        for (int64_t i = 1; i < lookup.tags.count(); ++i)
            UF_CALL(UF_MODL_put_list_item(featList, lookup.tags.at(i)));
    }
    pageMemC<int> suppress;
    const mzComStringC off("The rotation center point differs from the pattern sketch center point.");
    try {
        // The grid is asked first, so points that would suit both layouts are patterned as a grid.
        if (linear.detect()) {
            result = command.createLinearPattern(featList, matrix, linear, suppress);
        } else if (circle.detect()) {
            if (sketch.hasRotCenterPoint()) {
                double tol = 1e-6;
                UF_MODL_ask_distance_tolerance(&tol);
                const vectorC2d<double> centre = sketch.getRotCenterPoint().getValue();
                // Both centres are in sketch coordinates and are compared per coordinate. With a
                // rotation centre at (10, 0) and a circle about (10.5, 0), the difference of 0.5
                // exceeds the tolerance, no pattern is tried and result stays 0.
                if (std::fabs(centre.x - circle.center.x) > tol ||
                    std::fabs(centre.y - circle.center.y) > tol)
                    reason = off;
                else
                    result = command.createCircularPattern(featList, matrix, circle, suppress);
            } else {
                m3dFeatGenC base = pattern.findBaseFeature();
                // Without a rotation centre, the circular pattern is tried only if a base feature
                // is found and it is parallel to the sketch's normal.
                if (base.getNode() && base.isParallelTo({matrix.m[8], matrix.m[9], matrix.m[10]}))
                    result = command.createCircularPattern(featList, matrix, circle, suppress);
                else
                    reason =
                        mzComStringC("The base feature does not turn about the pattern sketch's normal.");
            }
        } else {
            result = command.createGeneralPattern(featList, matrix, pattern, suppress);
        }
    } catch (...) {
        // The list belongs to this function, so it is deleted on the way out by an error just as
        // it is on the normal path.
        UF_MODL_delete_list(&featList);
        throw;
    }
    UF_CALL(UF_MODL_delete_list(&featList));

    const mzComStringC name = pattern.getNameValue();
    if (result == 0) {
        // The reader still reads the pattern's node; its features take its place once it is done.
        const metaTreePtrT node = pattern.getNode();
        // The lambda copies the node and not the pattern object, because that object is local and
        // gone by the time the call runs.
        afterCurrentNode([node] { m3dFeatPatternC(node, 0).resolveIntoItems(); });
        warn(TviaCadXchg::warnValueReplaced, part,
             mzComStringC("Failed to create feature pattern '") + name.left(kQuotedName) + "' for feature '" +
                 baseName + "'. " + reason,
             __PRETTY_FUNCTION__, __LINE__);
        // Returning here keeps the tag 0 out of the reordering, the naming and the registration
        // below.
        return;
    }
    if (lookup.tags.count() > 1) {
        ugSaveLayerC thread(mzComStringC("thread"), settings);
        uf_list_p_t later = nullptr;
        UF_CALL(UF_MODL_create_list(&later));
        // Starts at 1, as the first tag stays where it is: of three base features, the second and
        // third are reordered relative to the new pattern.
        for (int64_t i = 1; i < lookup.tags.count(); ++i)
            UF_CALL(UF_MODL_put_list_item(later, lookup.tags.at(i)));
        UF_CALL(UF_MODL_reorder_feature(result, later, 2));
        UF_CALL(UF_MODL_delete_list(&later));
        UF_CALL(UF_MODL_update());
    }
    // Only an instance set fills this list. A pattern feature has already left out its empty
    // cells, so this block is skipped for it.
    if (suppress.count() > 0) {
        uf_list_p_t instances = nullptr, chosen = nullptr;
        if (UF_CALL(UF_MODL_ask_instance(result, &instances)) == 0) {
            int count = 0;
            UF_CALL(UF_MODL_ask_list_count(instances, &count));
            UF_CALL(UF_MODL_create_list(&chosen));
            for (int64_t i = 0; i < suppress.count(); ++i) {
                const int p = suppress.at(i);
                tag_t instance = NULL_TAG;
                // The positions come from the layout's arithmetic and the count from NX, so each
                // one is checked against the list. With 8 instances, position 9 is passed over and
                // the others are still suppressed.
                if (p >= 0 && p < count && UF_MODL_ask_list_item(instances, p, &instance) == 0 &&
                    instance != NULL_TAG)
                    UF_CALL(UF_MODL_put_list_item(chosen, instance));
            }
            // The chosen instances are suppressed in one call, followed by one update for all of
            // them. Both lists are deleted afterwards.
            UF_CALL(UF_MODL_suppress_feature(chosen));
            UF_CALL(UF_MODL_update());
            UF_CALL(UF_MODL_delete_list(&instances));
            UF_CALL(UF_MODL_delete_list(&chosen));
        }
    }
    // A name that NX refuses costs only a warning; the pattern is kept and still registered.
    if (auto* made = dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(result))) {
        try {
            made->SetName(Str2NXStr(NXStr2Str(nxValidObjectName(name))));
        } catch (const NXOpen::NXException& e) {
            warn(TviaCadXchg::warnValueReplaced, part,
                 mzComStringC("Failed to set the name '") + name.left(kQuotedName) + "' for feature '" +
                     baseName + "': " + mzComStringC::fromUtf8(e.Message()),
                 __PRETTY_FUNCTION__, __LINE__);
        }
    }
    part.addFeatureTag(result, pattern);
}

} // namespace

// The command passes itself on because the three layout methods are its own members, while the
// function that chooses between them is not.
void meta3dComFeatPatC::execute(metaReaderC&, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "execute(reader,node,data)"};
    traceRoutine(site, [&] { BuildPattern(*this, data, node); });
}
