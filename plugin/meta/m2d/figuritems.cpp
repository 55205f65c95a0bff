// Figure item lists: detached lists, the classification filter and the centre-line merge.
#include "plugin/meta/m2d/document.h"
#include "plugin/meta/m2d/m2d_detail.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cmath>
#include <vector>

namespace {

// The tokens of a filter text; empty tokens ("A,,B", ",A") are skipped, so none is lost.
std::vector<mzComStringC> Tokens(mzComStringC text) {
    std::vector<mzComStringC> tokens;
    const mzComStringC comma(",");
    // A text made up of commas alone yields no tokens, so the filter then treats it like an empty
    // one.
    while (text.length() > 0) {
        mzComStringC token = text.takeToken(comma);
        if (token.length() > 0) tokens.push_back(token);
    }
    return tokens;
}

// The pointer must not be used afterwards: the filter goes on with its next collected node, and
// the merge erases its entry.
void Release(metaTreePtrT node) {
    metaObjectC view(node, 0);
    view.unlink(1);
}

} // namespace

m2dFigurItemsC m2dFigurItemsC::createDetached(int32_t owned) {
    return m2dFigurItemsC(metaObjectC::createNamed(tag(), 0).getNode(), owned);
}

// An empty filter keeps just the items without a classification. Otherwise an item stays when its
// classification contains at least one token, so "A,B" keeps "XB" and drops an unclassified item.
void m2dFigurItemsC::filterByClassification(const mzComStringC& filter) const {
    const std::vector<mzComStringC> tokens = Tokens(filter);
    // The nodes are collected first because releasing items changes the list being walked.
    const std::vector<metaTreePtrT> items = m2d_detail::childrenOf(getNode());
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const mzComStringC c = m2dShapeBaseC(*it, 0).getClassification();
        bool keep = false;
        if (tokens.empty()) {
            keep = c.length() == 0;
        } else {
            for (const mzComStringC& token : tokens)
                if (c.contains(token, 1)) {
                    keep = true;
                    break;
                }
        }
        if (!keep) Release(*it);
    }
}

void m2dDrawingC::mergeCentreLines() const {
    struct Line {
        metaTreePtrT node;
        vectorC2d<double> start, end;
    };
    // One list for the whole drawing, so lines of different figures can merge as well.
    std::vector<Line> lines;
    const m2dDrawingItemsC items = getItems();
    const int32_t figures = items.countFigures();
    for (int32_t i = 0; i < figures; ++i) {
        const m2dFigureC figure(items.at(i, "FIGURE"), 0);
        bool collecting = false;
        for (metaTreePtrT item : m2d_detail::childrenOf(figure.getItems().getNode())) {
            if (isShapeAttr(item)) {
                int32_t ok = 0;
                const bool centre = m2dShapeAttrC(item, 0).getShapeType(ok) == kShapeTypeCentreLine;
                // A centre-line item switches collecting on, and the next one switches it off; a
                // shape attribute of another type also ends it. In the order centre, L1, L2,
                // centre, L3, only L1 and L2 are collected.
                collecting = centre ? !collecting : false;
            }
            if (collecting && isLine(item)) {
                m2dLineC line(item, 0);
                Line entry{item, {}, {}};
                line.getEndPoints(entry.start, entry.end);
                lines.push_back(entry);
            }
        }
    }
    // The end points are kept here while the pairs are compared; a merged line is written at once.
    for (size_t a = 0; a + 1 < lines.size(); ++a) {
        Line& first = lines[a];
        const double len = length(first.end - first.start);
        if (!(len > 0.0)) continue; // a line of zero length has no direction to absorb along
        const vectorC2d<double> d = (1.0 / len) * (first.end - first.start);
        const vectorC2d<double> n = perpendicular(d);
        for (size_t b = a + 1; b < lines.size();) {
            const Line& other = lines[b];
            // A copy, because first.start is overwritten below while first.end is still computed
            // from the old origin.
            const vectorC2d<double> P = first.start;
            // d and n have unit length, so these are the distances of the other line's ends from
            // the infinite line through the first.
            if (std::fabs(dot(other.end - P, n)) < 1e-8 && std::fabs(dot(other.start - P, n)) < 1e-8) {
                double u = dot(other.start - P, d), w = dot(other.end - P, d);
                if (u > w) std::swap(u, w);
                const double s = dot(first.end - P, d);
                // Along d the first line covers 0 to s and the other u to w; touching is enough.
                // With s = 10, a line from 14 to 8 is swapped to 8 to 14 and the merged line
                // covers 0 to 14, while one from 11 to 14 stays separate.
                if (u <= s && w >= 0.0) {
                    first.start = P + std::min(0.0, u) * d;
                    first.end = P + std::max(s, w) * d;
                    m2dLineC(first.node, 0).setEndPoints(first.start, first.end);
                    Release(other.node);
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(b));
                    // The erase moved the next line to index b, so b must not advance. The
                    // reference to the first line stays valid, since it lies before the erased
                    // entry.
                    continue;
                }
            }
            ++b;
        }
    }
}
