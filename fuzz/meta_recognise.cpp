// Any text as a part or an assembly: drilling conversion of the whole document and of every PART
// and ASSEMBLY node in it (at most 64), each within a node budget; every drilling made keeps
// a history; the result writes and parses again.
#include "fuzz/meta_fuzz.h"
#include "libs/meta/features/drillrecog.h"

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
    const mzComStringC written = doc.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr);
    return 0;
}
