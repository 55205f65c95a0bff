// Any text as a part or an assembly: the centre-line operations of every SKETCH and the assembly of
// every LOOP (at most 32 each, within a node budget: a loop gains at most one line per shape);
// mirroring of every mirror feature of every item list (inner lists first, within a node budget);
// pattern detection (circular and linear, indices, counts) on every
// FEATPATTERN node (at most 32, before and after conversion); drilling conversion of the whole document and
// of every PART and ASSEMBLY node in it (at most 64), each within a node budget; every drilling made keeps a
// history; the result writes and parses again.
#include "fuzz/meta_fuzz.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/features/drillrecog.h"
#include "plugin/meta/features/mirror.h"
#include "plugin/meta/features/patterndetect.h"
#include "plugin/meta/features/sketch/sketch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using meta_fuzz::Check;

// A drilling adds its members and a copy of its sketch and body feature: bounded by the input.
void Budget(int64_t before, int64_t after) {
    Check(after <= 4 * before + 4096);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    metaTreeApi* api = meta_fuzz::Store();
    // The k-th PART or ASSEMBLY node now: a conversion removes features, and nodes inside them.
    const auto nth = [&](int k) -> metaTreePtrT {
        for (metaTreePtrT n = doc.getNode(); n; n = meta_fuzz::Next(api, n, doc.getNode())) {
            const metaObjectC view(n, 0);
            if (view.isNameToken() && (view.isNamed("PART") || view.isNamed("ASSEMBLY")) && k-- == 0)
                return n;
        }
        return nullptr;
    };
    const auto detectAll = [&] {
        int seen = 0;
        for (metaTreePtrT n = doc.getNode(); n && seen < 32; n = meta_fuzz::Next(api, n, doc.getNode())) {
            const m3dFeatPatternC pattern(n, 0);
            if (!pattern.isNameToken() || !pattern.isNamed("FEATPATTERN")) continue;
            ++seen;
            std::vector<int32_t> indices;
            for (int32_t withBase = 0; withBase < 2; ++withBase) {
                featPatternGeomCircleC circle(pattern, withBase, withBase ? 0.5 : 1e-3);
                if (circle.detect()) {
                    Check(circle.step >= circle.tolerance);
                    circle.getInstanceIndices(indices);
                    circle.getInstanceCount();
                    circle.isComplete();
                }
                featPatternGeomLinearC grid(pattern, withBase);
                if (grid.detect()) {
                    const auto limit = static_cast<int32_t>(4 * grid.points.size());
                    Check(grid.count1 >= 1 && grid.count1 <= limit && grid.count2 >= 1 &&
                          grid.count2 <= limit);
                    Check(grid.getInstanceIndices(indices));
                    grid.isComplete();
                }
            }
        }
    };
    detectAll();
    {
        // Later nodes first: rotating a loop replaces its shapes, and with them anything nested in
        // them, so the nodes inside are done before.
        const auto collect = [&](const char* name) {
            std::vector<metaTreePtrT> found;
            for (metaTreePtrT n = doc.getNode(); n; n = meta_fuzz::Next(api, n, doc.getNode())) {
                const metaObjectC view(n, 0);
                if (view.isNameToken() && view.isNamed(name) && found.size() < 32) found.push_back(n);
            }
            return std::vector<metaTreePtrT>(found.rbegin(), found.rend());
        };
        for (metaTreePtrT n : collect("SKETCH")) {
            const m3dSketchC sketch(n, 0);
            sketch.collectLinesOnCenterLine();
            sketch.snapLinesToCenterLine(0.01);
            sketch.rotateLoopsToCenterLine(0.01);
        }
        const std::vector<metaTreePtrT> loops = collect("LOOP");
        const int64_t start = meta_fuzz::CountNodes(api, doc.getNode());
        for (metaTreePtrT n : loops) {
            const int32_t shapes = metaObjectC(n, 0).getChildCount();
            Check(m3dLoopC(n, 0).assembleLoop() == 1);
            Check(metaObjectC(n, 0).getChildCount() <= 2 * shapes + 1);
        }
        Check(meta_fuzz::CountNodes(api, doc.getNode()) <= 16 * start + 4096);
    }
    {
        std::vector<metaTreePtrT> lists;
        for (metaTreePtrT n = doc.getNode(); n; n = meta_fuzz::Next(api, n, doc.getNode()))
            if (metaObjectC(n, 0).isNameToken() && metaObjectC(n, 0).isNamed("ITEMS") && lists.size() < 32)
                lists.push_back(n);
        const int64_t start = meta_fuzz::CountNodes(api, doc.getNode());
        // A replaced mirror feature is released with everything in it: inner lists first.
        for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
            std::vector<metaTreePtrT> mirrors;
            for (metaTreePtrT c = meta_detail::firstChild(api, *list); c;
                 c = meta_detail::nextSibling(api, c))
                if (metaObjectC(c, 0).hasChild("MIRRORPLANENAME") && mirrors.size() < 8) mirrors.push_back(c);
            for (metaTreePtrT m : mirrors) {
                const int32_t before = metaObjectC(*list, 0).getChildCount();
                m3dFeatGenC feature(m, 0);
                if (!feature.mirrorFeatures()) {
                    // A refused mirror changes no other item: only the mirror feature's own
                    // members may have been created.
                    Check(metaObjectC(*list, 0).getChildCount() == before);
                }
            }
        }
        // Each named base feature is copied once per naming: bounded by the input squared.
        Check(meta_fuzz::CountNodes(api, doc.getNode()) <= start * (start + 64) + 4096);
    }
    int64_t before = meta_fuzz::CountNodes(api, doc.getNode());
    for (int k = -1; k < 64; ++k) {
        const metaTreePtrT d = k < 0 ? doc.getNode() : nth(k);
        if (!d) break;
        drillingRecognizerC().convertDocument(d);
        const int64_t after = meta_fuzz::CountNodes(api, doc.getNode());
        Budget(before, after);
        before = after;
    }
    for (metaTreePtrT n = doc.getNode(); n; n = meta_fuzz::Next(api, n, doc.getNode())) {
        const metaObjectC view(n, 0);
        if (view.isNameToken() && view.isNamed("DRILLING") &&
            metaObjectC(view.getParent(), 0).isNamed("ITEMS") && view.hasChild("NAME") &&
            view.getNameValue().toUtf8().rfind("Drilling ", 0) == 0)
            Check(view.hasChild("HISTORY") != 0);
    }
    detectAll();
    const mzComStringC written = doc.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr);
    return 0;
}
