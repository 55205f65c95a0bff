// Any text as a part: on every node the drilling and blend operations, the item records and the
// geometry representation calls; on every node outside the detail levels the detail level, the
// cosmetic sketches, pattern resolution and the four preparation passes of a part on it (twice), then
// its scale, transform and unit change, which leave its alternative-format representations as they
// were. Every pass ends within a node budget, and the result must write and parse again. The input
// itself, added as a file to an alternative-format representation, comes back byte for byte; a
// missing file attaches nothing.
#include "fuzz/meta_fuzz.h"
#include "plugin/meta/auxiliary/geomreps.h"
#include "plugin/meta/features/blend.h"
#include "plugin/meta/features/detaillevel.h"
#include "plugin/meta/features/featgen.h"
#include "plugin/meta/m3d/annotations.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/meta/m3d/drilling.h"
#include "plugin/meta/m3d/part.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using meta_fuzz::Check;

int64_t Nodes(metaTreeApi* api, metaTreePtrT root) {
    return meta_fuzz::CountNodes(api, root);
}

// Expansion copies features per instance point and histories per copy: bounded by the input.
void Budget(int64_t before, int64_t after) {
    Check(after <= 256 * before + 65536);
}

// Every result is a sketch copy facing the direction and owned by the part's number; a results
// view without node takes nothing (and what it was not given is released).
void CheckCosmeticSketches(m3dPartC& part) {
    matrixC4x4<double> frame;
    frame[8] = 0.0, frame[9] = 0.6, frame[10] = 0.8;
    const metaObjectC results = metaObjectC::createNamed("RESULTS", 1);
    part.collectCosmeticSketches(frame, results);
    part.collectCosmeticSketches(frame, metaObjectC());
    int32_t ok = 0;
    const int32_t owner = part.getDocNr(ok);
    for (int32_t i = 0; metaTreePtrT child = results.findChildByNumber(i); ++i) {
        const m3dCosSketchRetC r(child, 0);
        const matrixC4x4<double> m = r.getMatrix();
        // A turn keeps the frame as it was, so only an orthonormal one must end up facing exactly.
        bool orthonormal = true;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                const double d =
                    m[4 * a] * m[4 * b] + m[4 * a + 1] * m[4 * b + 1] + m[4 * a + 2] * m[4 * b + 2];
                if (!(std::fabs(d - (a == b ? 1.0 : 0.0)) < 1e-9)) orthonormal = false;
            }
        const double c = std::fabs(frame[8] * m[8] + frame[9] * m[9] + frame[10] * m[10]);
        Check(!orthonormal || c > 0.99999999 - 1e-6);
        Check(metaObjIntC(r.findChild("COSSKETCHOWNERPARTNR"), 0).getValue() == owner);
    }
}

// The stored files of a representation, read back within what their DATA can hold.
void ReadContents(const mGeomRepAltFormatC& alt) {
    for (int32_t i = 0; i < alt.contentCount() && i < 8; ++i) {
        const mGeomRepAltFormatContentC content = alt.contentAt(i);
        int32_t ok = 0;
        const int64_t decodable = int64_t(content.getDataText(ok).length()) * 3 / 4 + 3;
        const int32_t size = content.getSize();
        if (size <= 0 || size > decodable) continue;
        std::vector<char> bytes(static_cast<size_t>(size));
        Check(content.getData(bytes.data(), size) <= size);
    }
}

// The texts of the part's alternative-format representations.
std::vector<std::string> AltFormatTexts(const m3dPartC& part) {
    std::vector<std::string> texts;
    if (!part.hasGeomReps()) return texts;
    const mGeomRepresentationsC reps(part.findChild("GEOMREPS"), 0);
    for (int32_t i = 0; i < reps.elementCount(); ++i)
        if (reps.at(i).isNamed("ALTFMTREP")) texts.push_back(reps.at(i).toText(0, 0).toUtf8());
    return texts;
}

// The input as a file in a new representation: its bytes come back; a missing file adds nothing.
void RoundTripInput(const uint8_t* data, size_t size) {
    // One file per process; removed once read, since a fuzzing run ends without destructors.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("meta_part_passes_" + std::to_string(getpid()) + ".bin");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    if (std::filesystem::file_size(file, ignored) != size) {
        std::filesystem::remove(file, ignored);
        return;
    }
    const metaObjectC node = metaObjectC::createNamed("ALTFMTREP", 1);
    const mGeomRepAltFormatC alt(node.getNode(), 0);
    const mzComStringC path = mzComStringC::fromUtf8(file.string().c_str());
    const bool added =
        alt.addContentFile(path, mzComStringC("in"), mzComStringC("F"), mzComStringC(""), mzComStringC(""));
    std::filesystem::remove(file, ignored);
    Check(added);
    Check(!alt.addContentFile(mzComStringC::fromUtf8((file.string() + ".missing").c_str()), mzComStringC("x"),
                              mzComStringC("F"), mzComStringC(""), mzComStringC("")));
    Check(alt.contentCount() == 1);
    std::vector<char> bytes(size + 1);
    const int32_t n = alt.contentAt(0).getData(bytes.data(), static_cast<int32_t>(bytes.size()));
    Check(size == 0 ? n == -1 : n == static_cast<int32_t>(size));
    Check(size == 0 || std::equal(bytes.begin(), bytes.begin() + n, reinterpret_cast<const char*>(data)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    metaTreeApi* api = meta_fuzz::Store();
    const int64_t start = Nodes(api, doc.getNode());

    meta_fuzz::ForEachOwnNode(doc.getNode(), [&](metaTreePtrT n) {
        const m3dFeatDrillingC drilling(n, 0);
        drilling.invert();
        drilling.getPlacementMatrix();
        drilling.getThreadAnnotationSet();
        matrixC4x4<double> m;
        m[15] = 2;
        m3dFeatDrillingC(n, 0).transform(m);
        m3dFeatDrillingC(n, 0).scale(0.5);
        m3dFeatBlendC blend(n, 0);
        blend.scale(2.0);
        blend.transform(m);
        blend.getSelection().findByNumber(blend.getSelection().getSelectionCount() - 1);
        m3dBlendRefSurfaceC(n, 0).transform(m);
        pageMemC<itemRecordS> records;
        m3dPartC part(n, 0);
        part.collectItemRecords(matrixC4x4<double>(), records, 0);
        for (int64_t i = 0; i < records.count(); ++i)
            Check(records[i].kind == 1 || records[i].kind == 2);

        mGeomRepresentationC rep(n, 0);
        const bool alt = rep.isNamed("ALTFMTREP");
        // A mesh content changes its mesh document and answers 1; the other kinds change nothing.
        const bool mesh = rep.isNamed("MESHREPCONTENT") && rep.isNameToken();
        const int32_t scaled = rep.scale(2.0);
        const int32_t moved = rep.transform(m);
        Check(mesh ? scaled == 1 && moved == 1 : scaled == 0 && moved == 0);
        rep.setUnitBase(25.4, true);
        Check(rep.getContent().getNode() == nullptr || alt || mesh);
        rep.getContentName();
        const mGeomRepresentationsC list(n, 0);
        Check(list.scale(0.5) == 1 && list.transform(m) == 1);
        list.setUnitBase(2.0, true);
        list.findByContentName(mzComStringC("ALTFMTREPCONTENT"));
        if (alt) ReadContents(mGeomRepAltFormatC(n, 0));
    });
    Budget(start, Nodes(api, doc.getNode()));

    int passes = 0;
    meta_fuzz::ForEachOwnNode(doc.getNode(), [&](metaTreePtrT n) {
        const metaObjectC view(n, 0);
        if (view.findAncestor("PARTLOD") || view.isNamed("PARTLOD") || passes >= 8) return;
        if (!view.hasChild("ITEMS")) return;
        ++passes;
        const int64_t before = Nodes(api, doc.getNode());
        m3dPartC part(n, 0);
        CheckCosmeticSketches(part);
        part.applyDetailLevel(mzComStringC("L"));
        part.getDetailLevel().isFeatureExcluded(mzComStringC("L"), mzComStringC("F"));
        for (int run = 0; run < 2; ++run) {
            part.expandSweeps(true);
            part.expandCopies(true);
            part.resolveSketchPlacements(true);
            part.expandPatterns(true);
            m3dDocumentC(part).resolveFeaturePatterns();
        }
        const std::vector<std::string> files = AltFormatTexts(part);
        part.scale(1000.0);
        matrixC4x4<double> turn;
        turn[0] = 0, turn[1] = 1, turn[4] = -1, turn[5] = 0, turn[12] = 7;
        part.transform(turn);
        part.setUnitBase(25.4, true);
        Check(AltFormatTexts(part) == files);
        Budget(before, Nodes(api, doc.getNode()));
    });

    RoundTripInput(data, size);

    const mzComStringC written = doc.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr);
    return 0;
}
