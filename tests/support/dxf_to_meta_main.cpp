// dxf_to_meta in.dxf out.mtt: a DXF drawing as a neutral model document file (indented text).
#include "tests/support/dxf_to_meta.h"

#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include <cstdio>
#include <fstream>

// Exits with 2 for a wrong argument count and 1 when the conversion fails.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dxf_to_meta in.dxf out.mtt\n");
        return 2;
    }
    // The store must be set before ConvertDxf, which fails without an api, and must stay alive
    // while the document's nodes are in use.
    platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    mz_testing::SetMetaTreeApi(store.get());
    wq5test::DxfConversion c;
    if (!wq5test::ConvertDxf(argv[1], c)) {
        std::fprintf(stderr, "%s: not a readable DXF drawing\n", argv[1]);
        return 1;
    }
    const metaObjectC doc(c.drawing, 1);
    const std::string text = doc.toText(1, 1).toUtf8();
    std::ofstream(argv[2], std::ios::binary) << text;
    // Goes to the error stream in order of kind, so the losses are seen without getting into the
    // document.
    for (const auto& [kind, n] : c.skipped)
        std::fprintf(stderr, "skipped %s: %d\n", kind.c_str(), n);
    return 0;
}
