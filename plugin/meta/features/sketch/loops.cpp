// Loop normalisation (merging consecutive collinear lines) and the recognition of a sketch that is one
// circle.
#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/features/sketch/sketch.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace features_detail;

namespace {

constexpr double kParallelEps = 1e-10;
constexpr double kSharedPointEps = 1e-9;
constexpr double kArcCentresEps = 1e-6;

bool Parallel(const vectorC2d<double>& a, const vectorC2d<double>& b) {
    const double la = length(a), lb = length(b);
    if (la == 0.0 || lb == 0.0) return false; // no direction: nothing to merge with
    return std::fabs(1.0 - std::fabs(dot(a, b)) / (la * lb)) <= kParallelEps;
}

struct EntryS {
    metaTreePtrT node = nullptr;
    bool line = false;
    metaTreePtrT startPoint = nullptr; // POINT 0 of a line, and its two value nodes
    metaTreePtrT startValues[2] = {nullptr, nullptr};
    vectorC2d<double> start, end;
};

// POINT 0 and POINT 1 of a LINE without creating them; false unless both hold a 2D point.
bool ReadLine(metaTreeApi* api, metaTreePtrT line, EntryS& e) {
    metaTreePtrT points[2] = {nullptr, nullptr};
    int found = 0;
    for (metaTreePtrT c = meta_detail::firstChild(api, line); c && found < 2;
         c = meta_detail::nextSibling(api, c))
        if (tagOf(api, c) == u"POINT") points[found++] = c;
    if (found < 2) return false;
    // Values and value nodes in one pass, so that a merge writes the start without reading again.
    double start[2], end[2];
    if (!mObjPoint2dC(points[0], 0).readExactly(start, e.startValues, 2) ||
        !mObjPoint2dC(points[1], 0).readExactly(end, nullptr, 2))
        return false;
    e.start = {start[0], start[1]};
    e.end = {end[0], end[1]};
    e.startPoint = points[0];
    return true;
}

void Release(metaTreeApi* api, metaTreePtrT node) {
    // The store cuts a linked node out of its chain when it releases it.
    api->releaseNode(node);
}

} // namespace

namespace {

// The merge on a loop's entries: the entries that stay, in order, a line that took over the one
// before it with that one's start. With write set the tree follows: the dropped nodes are released
// and the new starts written.
std::vector<EntryS> MergeEntries(metaTreeApi* api, const std::vector<EntryS>& entries, bool write) {
    if (entries.size() < 2) return entries;

    // Lines without length have no direction; they go, as long as something else stays.
    std::vector<EntryS> kept;
    kept.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const EntryS& e = entries[i];
        const bool zero = e.line && length(e.end - e.start) <= kSharedPointEps;
        const bool lastChance = kept.empty() && i + 1 == entries.size();
        if (zero && !lastChance) {
            if (write) Release(api, e.node);
        } else {
            kept.push_back(e);
        }
    }
    if (kept.size() < 2) return kept;

    // One pass along the loop and one step across its end: a line merges into the line after it when
    // they are parallel and meet; the later node stays with the earlier one's start.
    std::vector<bool> removed(kept.size(), false);
    const size_t n = kept.size();
    size_t previous = n; // none
    vectorC2d<double> previousDirection;
    vectorC2d<double> previousStart;
    for (size_t step = 0; step <= n; ++step) {
        size_t i = step % n;
        if (step == n) {
            // The first entry that is still in the loop; the walk ends when it is the previous line
            // itself (every line merged into one).
            i = 0;
            while (i < n && removed[i])
                ++i;
            if (i == n || i == previous) break;
        }
        EntryS& x = kept[i];
        if (!x.line) {
            previous = n;
            continue;
        }
        const vectorC2d<double> v = x.end - x.start;
        if (previous != n && Parallel(previousDirection, v) &&
            length(kept[previous].end - x.start) <= kSharedPointEps) {
            x.start = previousStart;
            if (write) {
                const double values[2] = {x.start.x, x.start.y};
                mObjPoint2dC(x.startPoint, 0).writeInPlace(x.startValues, values, 2);
                Release(api, kept[previous].node);
            }
            removed[previous] = true;
        }
        previous = i;
        previousDirection = v;
        previousStart = x.start;
    }
    std::vector<EntryS> out;
    for (size_t i = 0; i < n; ++i)
        if (!removed[i]) out.push_back(kept[i]);
    return out;
}

} // namespace

void m3dLoopC::mergeCollinearLines() const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    std::vector<EntryS> entries;
    for (metaTreePtrT c = meta_detail::firstChild(api, getNode()); c; c = meta_detail::nextSibling(api, c)) {
        EntryS e;
        e.node = c;
        // A line whose points cannot be read is not merged, like any other shape.
        e.line = tagOf(api, c) == u"LINE" && ReadLine(api, c, e);
        entries.push_back(e);
    }
    MergeEntries(api, entries, true);
}

bool m3dLoopC::getMergedLines(std::vector<std::pair<vectorC2d<double>, vectorC2d<double>>>& out) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return false;
    std::vector<EntryS> entries;
    for (metaTreePtrT c = meta_detail::firstChild(api, getNode()); c; c = meta_detail::nextSibling(api, c)) {
        EntryS e;
        e.node = c;
        if (tagOf(api, c) != u"LINE" || !ReadLine(api, c, e)) return false;
        e.line = true;
        entries.push_back(e);
    }
    out.clear();
    for (const EntryS& e : MergeEntries(api, entries, false))
        out.emplace_back(e.start, e.end);
    return true;
}

void m3dSketchBaseC::mergeCollinearLines() const {
    const int32_t loops = getLoopCount();
    for (int32_t i = 0; i < loops; ++i)
        getLoop(i).mergeCollinearLines();
}

int32_t m3dSketchBaseC::getCircle(vectorC2d<double>* centre, double* radius) const {
    if (getLoopCount() != 1) return 0;
    const m3dLoopC loop = getLoop(0);
    const int32_t n = loop.getChildCount();
    if (n == 1 && loop.getShape(0).isNamed("CIRCLE")) {
        const mBaseCircle2dC circle(loop.at(0), 0);
        if (centre) *centre = circle.getCenter();
        if (radius) *radius = circle.getRadius();
        return 1;
    }
    if (n == 2 && loop.getShape(0).isNamed("ARC") && loop.getShape(1).isNamed("ARC")) {
        const mBaseArc2dC first(loop.at(0), 0), second(loop.at(1), 0);
        const vectorC2d<double> a = first.getCenter(), b = second.getCenter();
        if (std::fabs(a.x - b.x) > kArcCentresEps || std::fabs(a.y - b.y) > kArcCentresEps) return 0;
        if (centre) *centre = a;
        if (radius) *radius = first.getRadius();
        return 1;
    }
    return 0;
}

int32_t m3dLoopC::splitFullCircle() const {
    if (getChildCount() != 1 || !getShape(0).isNamed("CIRCLE")) return 1;
    metaTreeApi* api = getMetaTreeApi();
    const mBaseCircle2dC circle(at(0), 0);
    const vectorC2d<double> c = circle.getCenter();
    const double r = circle.getRadius();
    const m3dArcC upper(c + vectorC2d<double>{r, 0}, c + vectorC2d<double>{0, r},
                        c + vectorC2d<double>{-r, 0}, 0);
    const m3dArcC lower(c + vectorC2d<double>{-r, 0}, c + vectorC2d<double>{0, -r},
                        c + vectorC2d<double>{r, 0}, 0);
    Release(api, circle.getNode());
    appendNode(upper.getNode(), 0);
    appendNode(lower.getNode(), 0);
    return 1;
}
