// Assembly of loops from loose shapes: chains of shapes that meet end to start, joined and closed by
// new lines.
#include "plugin/meta/features/sketch/sketch.h"

#include <cmath>
#include <deque>
#include <vector>

namespace {

bool Same(const vectorC2d<double>& a, const vectorC2d<double>& b) {
    return std::fabs(a.x - b.x) <= 1e-8 && std::fabs(a.y - b.y) <= 1e-8;
}

// Chain ends this close touch: a gap no drawing shows, as real edges leave between them.
constexpr double kTouching = 1e-6;

struct Ends {
    vectorC2d<double> start, end;
};

} // namespace

int32_t m3dShapesC::assembleLoop() const {
    if (!getNode()) return 1;
    const int32_t n = getChildCount();
    if (n < 2) return 1;
    std::vector<metaTreePtrT> nodes;
    for (int32_t i = 0; i < n; ++i)
        nodes.push_back(findChildByNumber(i));
    const auto ends = [&](int32_t index) {
        Ends e;
        mBaseShape2dC(nodes[static_cast<size_t>(index)], 0).getEndPoints(e.start, e.end);
        return e;
    };
    const auto reverse = [&](int32_t index) {
        mBaseShape2dC(nodes[static_cast<size_t>(index)], 0).reverse();
    };
    const auto addLine = [&](const vectorC2d<double>& from, const vectorC2d<double>& to) {
        m3dLineC line(metaObjectC(getNode(), 0).addChildNode(m3dLineC::tag()), 0);
        line.setEndPoints(from, to);
        nodes.push_back(line.getNode());
        return static_cast<int32_t>(nodes.size() - 1);
    };

    // Phase 1: each shape joins the first chain it meets at one of its two ends.
    std::vector<std::deque<int32_t>> chains{{0}};
    for (int32_t y = 1; y < n; ++y) {
        const Ends ye = ends(y);
        bool taken = false;
        for (std::deque<int32_t>& chain : chains) {
            const vectorC2d<double> fs = ends(chain.front()).start, le = ends(chain.back()).end;
            if (Same(ye.start, fs)) {
                reverse(y);
                chain.push_front(y);
            } else if (Same(ye.end, fs)) {
                chain.push_front(y);
            } else if (Same(ye.start, le)) {
                chain.push_back(y);
            } else if (Same(ye.end, le)) {
                reverse(y);
                chain.push_back(y);
            } else {
                continue;
            }
            taken = true;
            break;
        }
        if (!taken) chains.push_back({y});
    }

    // Phase 2: each chain takes the nearest later one, through a new line. A chain that the taken
    // one touched goes on taking the nearest: phase 1 leaves one closed outline in as many chains as
    // the order of its shapes makes, and they belong together. With an odd number of chains the last
    // one left has no later chain and stays as it is.
    for (size_t i = 0; i + 1 < chains.size();) {
        const vectorC2d<double> e = ends(chains[i].back()).end;
        double best = 1e10;
        size_t bestIndex = chains.size();
        bool atStart = true;
        vectorC2d<double> near{};
        for (size_t k = i + 1; k < chains.size(); ++k) {
            const vectorC2d<double> s = ends(chains[k].front()).start, t = ends(chains[k].back()).end;
            const double ds = length(e - s), de = length(e - t);
            const double d = std::fmin(ds, de);
            if (d < best) {
                best = d;
                bestIndex = k;
                atStart = std::fabs(d - ds) <= 1e-8;
                near = atStart ? s : t;
            }
        }
        // Distances that are no numbers (or all beyond 1e10) leave no nearest chain.
        if (bestIndex == chains.size()) {
            ++i;
            continue;
        }
        chains[i].push_back(addLine(e, near));
        if (atStart) {
            for (int32_t index : chains[bestIndex])
                chains[i].push_back(index);
        } else {
            for (auto it = chains[bestIndex].rbegin(); it != chains[bestIndex].rend(); ++it) {
                reverse(*it);
                chains[i].push_back(*it);
            }
        }
        chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(bestIndex));
        if (best > kTouching) ++i;
    }

    // Phase 3: every chain of more than one shape is closed, whatever the gap.
    for (std::deque<int32_t>& chain : chains)
        if (nodes[static_cast<size_t>(chain.front())] != nodes[static_cast<size_t>(chain.back())])
            chain.push_back(addLine(ends(chain.back()).end, ends(chain.front()).start));

    // Phase 4: one chain gives the children their order.
    if (chains.size() == 1)
        for (int32_t index : chains.front()) {
            metaObjectC child(nodes[static_cast<size_t>(index)], 0);
            child.unlink(0);
            metaObjectC(getNode(), 0).appendNode(child.getNode(), 0);
        }
    return 1;
}
