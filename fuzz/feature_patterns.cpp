// Any point set as the pattern sketch of a hole through a plate: duplicates, NaN, infinities and
// grids of up to 10^6 points. Every build ends in a pattern, individual features or the build's
// error; a set too large to build is detected, and its empty cells counted, within bounds.
//
// Input: a flag byte (bit 0: the sketch has a rotation centre, read next as two doubles; bit 1: a
// grid of n × m points, n and m from the next two 16-bit numbers, with the pitch of the next
// double), then the base point's two doubles and any number of (x, y) doubles.
#include "fuzz/meta_fuzz.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/buildfeatures3d/pattern3d.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/features/pattern.h"
#include "tests/support/run_folder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using meta_fuzz::Check;

// The most points a run builds; larger sets are only detected.
constexpr size_t kBuilt = 256;
constexpr size_t kMostPoints = 1000000;

struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    bool Take(void* out, size_t n) {
        if (size - at < n) return false;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    }
};

std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", std::isfinite(v) ? v : 0.0);
    std::string s = buf;
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

// The sketch's points set to the values themselves, NaN and infinities included (the text form
// carries numbers only).
void SetPoints(metaTreePtrT patternNode, const std::vector<vectorC2d<double>>& values) {
    const m3dFeatPatternC pattern(patternNode, 0);
    metaTreeApi* api = meta_fuzz::Store();
    metaTreePtrT child = nullptr;
    api->firstChild(pattern.getPatternSketch().getSketchPoints().getNode(), &child);
    for (size_t i = 0; child && i < values.size(); ++i) {
        metaObjPoint2dC(child, 0).setValue(values[i]);
        metaTreePtrT next = nullptr;
        api->nextSibling(child, &next);
        child = next;
    }
}

const std::string& Pool() {
    return wq5test::RunFolder("fuzz_feature_patterns");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    uint8_t flags = 0;
    if (!in.Take(&flags, 1)) return 0;
    double centre[2] = {0, 0}, base[2] = {0, 0};
    if ((flags & 1) && !in.Take(centre, sizeof centre)) return 0;
    std::string points;
    std::vector<vectorC2d<double>> values;
    size_t count = 0;
    if (flags & 2) {
        uint16_t n = 0, m = 0;
        double pitch = 1;
        if (!in.Take(&n, 2) || !in.Take(&m, 2) || !in.Take(&pitch, 8)) return 0;
        const size_t nn = n % 1001, mm = m % 1001;
        for (size_t j = 0; j < mm; ++j)
            for (size_t i = 0; i < nn; ++i) {
                points += "POINT{0.0 0.0} ";
                values.push_back({i * pitch, j * pitch});
                ++count;
            }
    }
    if (!in.Take(base, sizeof base)) return 0;
    double p[2];
    while (count < kMostPoints && in.Take(p, sizeof p)) {
        points += "POINT{0.0 0.0} ";
        values.push_back({p[0], p[1]});
        ++count;
    }
    const std::string sketch =
        "FPSKETCH{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} "
        "FPSKETCHPOINTS{" +
        points + "}" + ((flags & 1) ? " FPSKETCHROTCP{" + Num(centre[0]) + " " + Num(centre[1]) + "}" : "") +
        "}";
    const std::string pattern = "FEATPATTERN{NAME{\"P\"} FPBASEFEAT{NAME{\"H\"} POINT3D{" + Num(base[0]) +
                                " " + Num(base[1]) + " 0.0}} " + sketch + "}";
    mz_testing::SetMetaTreeApi(meta_fuzz::Store());
    if (count > kBuilt) {
        metaObjectC doc(pattern.c_str(), 1, 0);
        if (!doc.getNode()) return 0;
        SetPoints(doc.getNode(), values);
        const m3dFeatPatternC view(doc.getNode(), 0);
        featPatternGeomLinearC linear(view, 1);
        if (linear.detect()) {
            // A grid of more than four cells per point is not built, nor are its empty cells listed.
            const double cells = static_cast<double>(linear.count1) * linear.count2;
            Check(gridWithinBounds(linear) == (cells <= 100000 && cells <= 4.0 * count));
            Check(static_cast<double>(emptyGridCells(linear).size()) <= std::min(cells, 4.0 * count));
        }
        featPatternGeomCircleC circle(view, 1, 0.5);
        circle.detect();
        return 0;
    }
    const double x = std::isfinite(base[0]) ? base[0] : 0, y = std::isfinite(base[1]) ? base[1] : 0;
    const std::string text =
        "PART{NAME{\"plate\"} DESIGNUNITBASE{1.0} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} "
        "VAL{\"plate.prt\"}} CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"" +
        Pool() +
        "\"}}}} ITEMS{SKETCH{NAME{\"SP\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 "
        "1.0} "
        "LOOP{LINE{POINT{-100.0 -100.0} POINT{100.0 -100.0}} LINE{POINT{100.0 -100.0} POINT{100.0 100.0}} "
        "LINE{POINT{100.0 100.0} POINT{-100.0 100.0}} LINE{POINT{-100.0 100.0} POINT{-100.0 -100.0}}}} "
        "BASE{NAME{\"B\"} USED{\"SP\"} TYP{EXTRUDE} PARAM{10.0 0.0 0.0}} DRILLING{NAME{\"H\"} STARTPOINT{" +
        Num(x) + " " + Num(y) +
        " 10.0} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 0.0} DEPTH{10.0} DIAMETER{1.0}} " + pattern +
        "}}";
    metaObjectC doc(text.c_str(), 1, 0);
    if (!doc.getNode()) return 0;
    SetPoints(metaObjectC(doc.getChild("ITEMS"), 0).getChild("FEATPATTERN"), values);
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    std::error_code ignored;
    std::filesystem::remove(Pool() + "/plate.prt", ignored);
    nxCreation3dS options;
    localData3dC local(options);
    try {
        Check(build3dPrepared(doc.getNode(), local) == 1);
    } catch (const cadExceptionC& e) {
        Check(e.getCategory() == mzComStringC("NXOpen") || e.getCategory() == mzComStringC("Unknown"));
        Check(e.getText() == options.errorText);
    }
    return 0;
}
