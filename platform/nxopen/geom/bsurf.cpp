// B-spline sheets: a surface from NX's pole and knot arrays, bounded by its parameter range.
#include "platform/nxopen/geom/shape_data.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>

namespace nxopen::geom {

namespace {

// A full knot vector as distinct knots and their multiplicities; false when it decreases.
bool Split(const std::vector<double>& knots, std::vector<double>* values, std::vector<int>* mults) {
    // The first knot takes the else branch, so mults has an entry before anything increments it.
    // Each later knot is compared with its raw predecessor: {0, 0, 0, 1, 1, 1} gives values {0, 1}
    // and multiplicities {3, 3}.
    for (size_t i = 0; i < knots.size(); ++i) {
        if (!std::isfinite(knots[i])) return false;
        if (i > 0 && knots[i] < knots[i - 1]) return false;
        if (i > 0 && knots[i] - knots[i - 1] <= Precision::PConfusion()) {
            ++mults->back();
        } else {
            values->push_back(knots[i]);
            mults->push_back(1);
        }
    }
    // A single distinct knot leaves no span to carry a surface, so that case and an empty vector
    // are refused as well.
    return values->size() >= 2;
}

Result<Shape> Refuse(const std::string& why) {
    Result<Shape> r;
    r.error.message = "B-spline surface: " + why;
    return r;
}

} // namespace

Result<Shape> BSplineSheet(int numU, int numV, int orderU, int orderV, const std::vector<double>& uKnots,
                           const std::vector<double>& vKnots,
                           const std::vector<std::array<double, 4>>& poles) {
    detail::Count();
    // Order is degree plus one, so 2 is the linear minimum, and a direction needs at least as many
    // poles as its order.
    if (orderU < 2 || orderV < 2 || numU < orderU || numV < orderV)
        return Refuse("bad orders or pole counts");
    if (orderU - 1 > Geom_BSplineSurface::MaxDegree() || orderV - 1 > Geom_BSplineSurface::MaxDegree())
        return Refuse("degree too high");
    // Full vectors repeat their knots: 4 poles of order 4 need 8 knots, such as {0, 0, 0, 0, 1, 1,
    // 1, 1}.
    if (uKnots.size() != static_cast<size_t>(numU + orderU) ||
        vKnots.size() != static_cast<size_t>(numV + orderV))
        return Refuse("the knot vectors do not fit the poles");
    if (poles.size() != static_cast<size_t>(numU) * static_cast<size_t>(numV)) return Refuse("pole count");
    std::vector<double> uValues, vValues;
    std::vector<int> uMults, vMults;
    if (!Split(uKnots, &uValues, &uMults) || !Split(vKnots, &vValues, &vMults))
        return Refuse("the knots decrease");
    TColgp_Array2OfPnt points(1, numU, 1, numV);
    TColStd_Array2OfReal weights(1, numU, 1, numV);
    for (int j = 0; j < numV; ++j)
        for (int i = 0; i < numU; ++i) {
            // u runs fastest: with numU = 3, the pole at i = 1, j = 2 is poles[7].
            const std::array<double, 4>& p = poles[static_cast<size_t>(j) * numU + i];
            // The negated comparison also refuses a NaN weight, before the weight becomes a
            // divisor.
            if (!(p[3] > 0) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                return Refuse("a weight is not positive");
            // Poles arrive multiplied by their weight, while OCCT takes Cartesian points and
            // separate weights: (2, 4, 6, 2) becomes the point (1, 2, 3) with weight 2.
            points.SetValue(i + 1, j + 1, gp_Pnt(p[0] / p[3], p[1] / p[3], p[2] / p[3]));
            weights.SetValue(i + 1, j + 1, p[3]);
        }
    TColStd_Array1OfReal uk(1, static_cast<int>(uValues.size())), vk(1, static_cast<int>(vValues.size()));
    TColStd_Array1OfInteger um(1, static_cast<int>(uMults.size())), vm(1, static_cast<int>(vMults.size()));
    for (size_t i = 0; i < uValues.size(); ++i) {
        uk.SetValue(static_cast<int>(i) + 1, uValues[i]);
        um.SetValue(static_cast<int>(i) + 1, uMults[i]);
    }
    for (size_t i = 0; i < vValues.size(); ++i) {
        vk.SetValue(static_cast<int>(i) + 1, vValues[i]);
        vm.SetValue(static_cast<int>(i) + 1, vMults[i]);
    }
    try {
        // The constructor checks multiplicities against poles and degree itself and throws on a
        // mismatch, so it has to stay inside the try.
        Handle(Geom_BSplineSurface) surface =
            new Geom_BSplineSurface(points, weights, uk, vk, um, vm, orderU - 1, orderV - 1);
        // No wire is given, so the face takes the surface's natural bounds; the tolerance decides
        // which boundary edges count as degenerate, such as a pole row collapsed to a point.
        BRepBuilderAPI_MakeFace face(surface, Precision::Confusion());
        if (!face.IsDone()) return Refuse("no face");
        Result<Shape> r;
        r.value = detail::Make(face.Face());
        return r;
    } catch (const Standard_Failure& e) {
        return Refuse(e.GetMessageString() ? e.GetMessageString() : "the kernel refused it");
    }
}

} // namespace nxopen::geom
