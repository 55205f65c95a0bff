// Hatches: numbering into the referenced shapes, scaling, and the figure update.
#include "plugin/meta/m2d/document.h"
#include "plugin/meta/m2d/m2d_detail.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <utility>
#include <vector>

namespace {

// Numbers hatches, scales them and rebuilds a figure's geometry with selected shapes converted.
// Indices and factors are handed down from the hatch list through hatches and loops; an index ends
// as a value on the shapes that the loops refer to. The figure update works in two phases: it
// first builds the new item list and loop geometries detached from the tree, then swaps them in.
// Each detached node has an owner until the tree takes it over, so an early return changes nothing
// in the figure.
void ReleaseChild(const metaObjectVirtualDataBaseC& parent, const char* key) {
    if (metaTreePtrT child = parent.findChild(key)) {
        metaObjectC view(child, 0);
        view.unlink(1);
    }
}

} // namespace

void m2dHatchShapeC::setHatchIndex(int32_t index) const {
    metaObjIntC(getChild("HATCHIDX"), 0).setValue(index);
}

int32_t m2dHatchShapeC::getHatchIndex(int32_t& ok) const {
    return metaObjIntC(getChild("HATCHIDX"), 0).getValue(ok);
}

void m2dHatchLoopRefListC::setHatchIndex(int32_t index) const {
    // Each entry is only a reference; the number is written on its target. A shape holds one
    // HATCHIDX, so when two hatches refer to it the later number stays.
    for (metaTreePtrT entry : m2d_detail::childrenOf(getNode()))
        m2dHatchShapeC(m2dHatchLoopRefListEntryC(entry, 0).getTarget(), 0).setHatchIndex(index);
}

void m2dHatchLoopRefListC::addReference(metaTreePtrT shape) const {
    if (!getNode()) return;
    // The reference is created unowned because the list takes it over, and the view is built on
    // the node that appendNode returns.
    metaObjectRefC ref(appendNode(metaObjectC::createNamed(metaObjectRefC::tag(), 0).getNode(), 0), 0);
    ref.setTarget(shape);
}

m2dHatchLoopShapeListC m2dHatchLoopShapeListC::createDetached(int32_t owned) {
    // With owned 1 the returned view releases the node unless disown() is called before the view
    // ends.
    return m2dHatchLoopShapeListC(metaObjectC::createNamed(tag(), 0).getNode(), owned);
}

void m2dHatchLoopsC::setHatchIndex(int32_t index) const {
    for (metaTreePtrT loop : m2d_detail::childrenOf(getNode()))
        m2dHatchLoopC(loop, 0).setHatchIndex(index);
}

void m2dHatchLoopsC::scale(double factor) const {
    for (metaTreePtrT loop : m2d_detail::childrenOf(getNode()))
        m2dHatchLoopC(loop, 0).scale(factor);
}

void m2dHatchLinesC::scale(double factor) const {
    for (int32_t i = 0; i < countLines(); ++i)
        getLine(i).scale(factor);
}

void m2dHatchC::scale(double factor) const {
    // Lines and loops take the same factor, so the pattern keeps its proportion to the boundary.
    getHatchLines().scale(factor);
    getLoops().scale(factor);
}

int32_t m2dHatchesC::assignHatchIndices() const {
    int32_t i = 0;
    // Numbers follow child order from 0: three hatches get 0, 1 and 2, and 3 is returned. Without
    // a node the result is 0.
    for (metaTreePtrT hatch : m2d_detail::childrenOf(getNode()))
        m2dHatchC(hatch, 0).setHatchIndex(i++);
    return i;
}

void m2dHatchesC::scale(double factor) const {
    for (metaTreePtrT hatch : m2d_detail::childrenOf(getNode()))
        m2dHatchC(hatch, 0).scale(factor);
}

// ---------------------------------------------------------------------------------------------------

int32_t m2dFigureC::update(int32_t mode, const tagListT& tags) {
    if (!getNode()) return 0;
    const m2dFigurItemsC items = getItems();
    // Owned here, so the return on a zero result below also releases it.
    m2dFigurItemsC fresh = m2dFigurItemsC::createDetached(1);
    const int32_t result = items.tessellate(mode, tags, kFigureUpdateStep, kFigureUpdateTolerance, fresh);
    if (result == 0) return 0;

    // Every loop's new geometry is made before anything of the figure changes; until the swap the
    // new geometries are released on every way out.
    struct Rewrite {
        metaTreePtrT loop;
        metaTreePtrT geometry;
    };
    struct Pending {
        std::vector<Rewrite> list;
        ~Pending() {
            for (const Rewrite& r : list)
                if (r.geometry) metaObjectC(r.geometry, 1);
        }
    } rewrites;
    std::vector<metaTreePtrT> hatchesWithoutLoops;
    if (metaTreePtrT hatches = findChild("M2DHATCHES")) {
        const m2dHatchesC list(hatches, 0);
        const int32_t n = list.countHatches();
        for (int32_t i = 0; i < n; ++i) {
            const m2dHatchC hatch = list.getHatch(i);
            metaTreePtrT loops = hatch.findChild("M2DHATCHLOOPS");
            if (!loops) {
                // Only noted here, because this phase must leave the figure unchanged.
                hatchesWithoutLoops.push_back(hatch.getNode());
                continue;
            }
            const m2dHatchLoopsC loopList(loops, 0);
            for (int32_t j = 0; j < loopList.countLoops(); ++j) {
                const m2dHatchLoopC loop = loopList.getLoop(j);
                m2dHatchLoopShapeListC geometry = m2dHatchLoopShapeListC::createDetached(1);
                // A loop without old geometry still gets a new, empty list.
                if (metaTreePtrT old = loop.findChild("M2DHATCHLOOPGEOM"))
                    m2dHatchLoopShapeListC(old, 0).tessellate(mode, tags, kFigureUpdateStep,
                                                              kFigureUpdateTolerance, geometry);
                // The entry is added while the view still owns the geometry: if push_back throws,
                // the view releases it. Storing the pointer and disowning come after, when nothing
                // can be lost.
                rewrites.list.push_back({loop.getNode(), nullptr});
                rewrites.list.back().geometry = geometry.getNode();
                geometry.disown();
            }
        }
    }

    // The swap: loops lose their old geometry and their references (which point into the old item
    // list), then the item list is replaced.
    for (metaTreePtrT hatch : hatchesWithoutLoops)
        m2dHatchC(hatch, 0).getLoops();
    for (Rewrite& rewrite : rewrites.list) {
        const m2dHatchLoopC loop(rewrite.loop, 0);
        // The old geometry goes before the new one is appended, so the lookup by name cannot pick
        // the new one.
        ReleaseChild(loop, "M2DHATCHLOOPGEOM");
        loop.appendNode(rewrite.geometry, 0);
        // The loop owns the geometry now; a pointer left here would make Pending release it a
        // second time.
        rewrite.geometry = nullptr;
        ReleaseChild(loop, "M2DHATCHLOOPSHREFS");
    }
    ReleaseChild(*this, "FIGURITEMS");
    metaTreePtrT node = fresh.getNode();
    // Ownership is given up so that the view's end does not release the list the figure now holds.
    fresh.disown();
    appendNode(node, 0);
    return result;
}
