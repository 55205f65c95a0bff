// nxshot: a part (or a STEP, IGES or STL file) drawn into a PNG: its bodies and those of its
// components faceted, shaded (translucent as the part says) and with their edges, and the part's
// named datums, ports and anchors, seen from NX's trimetric view. With --sheet, or for a part
// without bodies that has a drawing sheet, the sheet is drawn instead: its drafting curves in their
// fonts and widths and its notes.
//
//   nxshot INPUT OUTPUT.png [--size WIDTHxHEIGHT] [--sheet]
#include "platform/nxopen/display/raster.h"
#include "platform/nxopen/display/scene.h"
#include "platform/nxopen/geom/kernel.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/nxopen/dex.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/tools/nxshot/marks.h"
#include "platform/nxopen/tools/nxshot/sheet.h"
#include "platform/usage/usage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace nxopen::model;
namespace geom = nxopen::geom;

// The default size and the limits quoted in this text are set separately in main, so a change
// there has to be made here too.
constexpr wq5usage::Usage
    kUsage("nxshot",
           "usage: nxshot INPUT OUTPUT.png [--size WIDTHxHEIGHT] [--sheet]\n"
           "Draws a part (or a STEP, IGES or STL file) into a PNG from the trimetric view: its bodies and\n"
           "those of its components shaded with their edges, its named datums, ports and anchors. With\n"
           "--sheet, or for a part without bodies that has a drawing sheet, the sheet is drawn instead.\n"
           "The size is 1024x768 unless given (16 to 8192 pixels each way).\n");

// Only s is lowered before comparing, so tail must be given in lower case: "BRACKET.PRT" matches
// ".prt", but a tail of ".PRT" would match nothing that has letters in it.
bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    std::vector<std::string> files;
    int width = 1024, height = 768;
    bool sheet = false;
    // Options may stand before, between or after the files; the first plain argument is the input
    // and the second the output. A third one is refused as unknown, and a repeated --size
    // overrides the earlier one.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sheet") {
            sheet = true;
        } else if (arg == "--size") {
            if (i + 1 >= argc) return kUsage.NeedsValue(arg);
            char tail = 0;
            // The extra %c catches trailing text: "800x600" converts two items and passes,
            // "800x600px" converts three and "800" only one, and both are refused. Negative
            // numbers do convert, and are left to the range check after the loop.
            if (std::sscanf(argv[++i], "%dx%d%c", &width, &height, &tail) != 2)
                return kUsage.Wrong(std::string("--size wants WIDTHxHEIGHT, not ") + argv[i]);
        } else if (wq5usage::IsOptionLike(arg) || files.size() == 2) {
            return kUsage.Unknown(arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() < 2) return kUsage.Wrong("an input file and the PNG to write are needed");
    const std::string input = files[0], output = files[1];
    if (width < 16 || height < 16 || width > 8192 || height > 8192)
        return kUsage.Wrong("the size is out of range: " + std::to_string(width) + "x" +
                            std::to_string(height));
    Tag part = kNullTag;
    try {
        if (EndsWith(input, ".prt")) {
            const ReadResult r = OpenPartFile(input);
            if (r.part == kNullTag) {
                std::fprintf(stderr, "nxshot: %s: %s\n", input.c_str(), r.error.c_str());
                return 1;
            }
            part = r.part;
        } else {
            // An imported file needs a part to land in, so a new display part is made before the
            // importer runs, and its tag is what the drawing code below works from.
            NXOpen::Session* s = NXOpen::Session::GetSession();
            part = s->Parts()->NewDisplay("picture", 1)->Tag();
            NXOpen::DexManager* dex = s->DexManager();
            // Any ending other than .stl, .igs or .iges, even none at all, is read as STEP. The
            // casts give the branches one common pointer type, which the conditional operator
            // needs.
            NXOpen::Importer* importer = EndsWith(input, ".stl")
                                             ? static_cast<NXOpen::Importer*>(dex->CreateStlImporter())
                                         : EndsWith(input, ".igs") || EndsWith(input, ".iges")
                                             ? static_cast<NXOpen::Importer*>(dex->CreateIgesImporter())
                                             : static_cast<NXOpen::Importer*>(dex->CreateStep214Importer());
            importer->SetInputFile(input);
            importer->Commit();
            importer->Destroy();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nxshot: %s: %s\n", input.c_str(), e.what());
        return 1;
    }
    // Without --sheet, a part that has bodies goes on to the shaded picture even if it has a sheet
    // as well. With --sheet and no sheet to be found, the run fails instead of falling back to the
    // bodies.
    if (sheet || (Bodies(part).empty() && nxshot::SheetOf(part) != kNullTag)) {
        const Tag drawing = nxshot::SheetOf(part);
        if (drawing == kNullTag) {
            std::fprintf(stderr, "nxshot: %s has no drawing sheet\n", input.c_str());
            return 1;
        }
        std::string error;
        if (!nxshot::DrawSheet(part, drawing, output, width, height, &error)) {
            std::fprintf(stderr, "nxshot: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: sheet %s\n", output.c_str(), Get(drawing).name.c_str());
        nxopen::test::Reset();
        return 0;
    }
    nxshot::Scene scene;
    nxshot::AddPart(scene, part);
    nxshot::AddMarks(scene, part);
    // Triangles are tested rather than edges because AddMarks has already added its strokes: a
    // part holding just datums or ports would have edges here, yet still ends with this error.
    if (scene.triangles.empty()) {
        std::fprintf(stderr, "nxshot: %s has no bodies to draw\n", input.c_str());
        return 1;
    }
    const nxshot::Image image = nxshot::Render(scene, nxshot::Trimetric(), width, height);
    if (!nxshot::WritePng(image, output)) {
        std::fprintf(stderr, "nxshot: cannot write %s\n", output.c_str());
        return 1;
    }
    // The edge count includes the marks. One arrow is a shaft and four head strokes, so each
    // coordinate system drawn adds 15.
    std::printf("%s: %zu triangles, %zu edges\n", output.c_str(), scene.triangles.size(), scene.edges.size());
    nxopen::test::Reset();
    return 0;
}
