// FOEFEAT with any FILENAME and FEATDATA: the input's first line is the file name, the rest the
// embedded file's bytes. Whatever they hold, the command writes only inside a folder of its own
// under the temporary folder and leaves nothing behind: the run's folder (its current folder and
// the temporary folder in it) is as it was, and the command ends normally or with errorC or NX's
// exception.
#include "fuzz/meta_fuzz.h"
#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/buildfeatures3d/foreign3d.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/errors.h"
#include "plugin/meta/features/foreign.h"
#include "tests/support/run_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using meta_fuzz::Check;
namespace fs = std::filesystem;

// Every path below the folder with its size, sorted.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        std::error_code ignored;
        const auto size = it->is_regular_file(ignored) ? it->file_size(ignored) : 0;
        out.push_back(it->path().string() + " " + std::to_string(size));
    }
    std::sort(out.begin(), out.end());
    return out;
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path run = wq5test::RunFolder("fuzz_foreign_feature");
        fs::create_directories(run / "temp");
        fs::create_directories(run / "cwd/a/b");
        // Relative names would land below the current folder, "..\.." in the run's folder.
        if (chdir((run / "cwd/a/b").c_str()) != 0) std::abort();
        setenv("TEMP", (run / "temp").c_str(), 1);
        return run;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& run = Folder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = std::min(input.find('\n'), input.size());
    const std::string name = input.substr(0, std::min<size_t>(cut, 600));
    const std::string bytes = cut < input.size() ? input.substr(cut + 1) : std::string();

    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    tag_t target = 0;
    Check(UF_PART_new((run / "target.prt").c_str(), 1, &target) == 0);
    const char text[] = "PART{NAME{\"P\"} ITEMS{FOEFEAT{FEATINFO{FILENAME}}}}";
    metaObjectC document;
    Check(meta_fuzz::Parse(reinterpret_cast<const uint8_t*>(text), sizeof text - 1, document));
    const metaObjectC foreign(metaObjectC(document.getChild("ITEMS"), 0).getChild("FOEFEAT"), 0);
    metaObjStrC(m3dFeatForeignC(foreign.getNode(), 0).getInfo().getChild("FILENAME"), 0)
        .setValue(mzComStringC::fromUtf8(name.c_str()));
    m3dFeatForeignC(foreign.getNode(), 0)
        .getData()
        .setData(bytes.data(), static_cast<int32_t>(bytes.size()), 0);

    const std::vector<std::string> before = Listing(run);
    nxCreation3dS options;
    localData3dC local(options);
    ugReader3dC reader(local);
    reader.addCommand(new meta3dComFeatForeignC);
    ugPartC context(document.getNode(), 0);
    context.ugActivePart = target;
    try {
        reader.exeNode(foreign.getNode(), &context, 0);
    } catch (const errorC&) {
    } catch (const NXOpen::NXException&) {
    }
    Check(Listing(run) == before);
    return 0;
}
