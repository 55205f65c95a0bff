// Part files made to harm the session: parts that contain themselves, components nested past
// what an assembly may hold, fields the session does not know, and shape text that is cut or
// counts more than it holds. Each is refused (or its component left unloaded) with a message,
// quickly, and leaves the session sound. The crafted files are seeds of the part-file fuzz target.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/geom/kernel.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_part.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace model = nxopen::model;

class HostileParts : public nxtest::Fresh {};

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
// A crafted seed of the part-file fuzz target: its records, without the digest.
std::string Seed(const char* name) {
    const std::string text = Read(fs::path(WQ5_SOURCE_DIR) / "fuzz/corpus/fuzz_nxopen_part_file" / name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
}
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(HostileParts, APartThatIsItsOwnComponentLoadsWithoutIt) {
    wq5test::TempDir dir;
    // The seed names fuzz.prt, the name the fuzz target opens it by.
    Write(dir.path() / "fuzz.prt", model::SealPartText(Seed("self_component.prt")));
    const model::ReadResult r = model::OpenPartFile((dir.path() / "fuzz.prt").string());
    ASSERT_NE(r.part, model::kNullTag) << r.error;
    ASSERT_EQ(r.missing.size(), 1u);
    EXPECT_EQ(r.missing[0], "fuzz.prt: the part would contain itself (fuzz.prt > fuzz.prt)");
    EXPECT_EQ(UF_PART_ask_num_parts(), 1);
}

TEST_F(HostileParts, TwoPartsNamingEachOtherLoadOnceEach) {
    wq5test::TempDir dir;
    const std::string self = Seed("self_component.prt");
    Write(dir.path() / "a.prt", model::SealPartText(Replace(self, "child=\"fuzz.prt\"", "child=\"b.prt\"")));
    Write(dir.path() / "b.prt", model::SealPartText(Replace(self, "child=\"fuzz.prt\"", "child=\"a.prt\"")));
    const model::ReadResult r = model::OpenPartFile((dir.path() / "a.prt").string());
    ASSERT_NE(r.part, model::kNullTag) << r.error;
    ASSERT_EQ(r.missing.size(), 1u);
    EXPECT_EQ(r.missing[0], "a.prt: the part would contain itself (a.prt > b.prt > a.prt)");
    EXPECT_EQ(UF_PART_ask_num_parts(), 2);
    // Named by their full paths, the loaded parts are found again: asked for, the component still
    // stays unloaded, as it would hold its own assembly.
    UF_PART_close_all();
    const std::string full = (dir.path() / "").string();
    Write(dir.path() / "a.prt",
          model::SealPartText(Replace(self, "child=\"fuzz.prt\"", "child=\"" + full + "b.prt\"")));
    Write(dir.path() / "b.prt",
          model::SealPartText(Replace(self, "child=\"fuzz.prt\"", "child=\"" + full + "a.prt\"")));
    const model::ReadResult whole = model::OpenPartFile(full + "a.prt");
    ASSERT_EQ(whole.missing.size(), 1u);
    const model::Tag b = model::FindPart(full + "b.prt");
    ASSERT_NE(b, model::kNullTag);
    const std::vector<model::Tag> instances = model::Members(b, model::kTypeInstance);
    ASSERT_EQ(instances.size(), 1u);
    int code = 0;
    EXPECT_EQ(UF_ASSEM_ensure_child_loaded(instances[0], &code), nxopen::core::kErrFileRefused);
    EXPECT_EQ(model::Get(instances[0]).As<model::InstanceData>().childPart, model::kNullTag);
    // Through UF_PART_open the unloaded component is in the load status.
    UF_PART_close_all();
    tag_t part = NULL_TAG;
    UF_PART_load_status_t status{};
    ASSERT_EQ(UF_PART_open((dir.path() / "a.prt").string().c_str(), &part, &status), 0);
    EXPECT_EQ(status.n_parts, 1);
    UF_PART_free_load_status(&status);
    EXPECT_EQ(UF_PART_ask_num_parts(), 2);
}

TEST_F(HostileParts, PartsSharedManyTimesLoadOnceAndComponentsNestAtMostSixtyFourDeep) {
    wq5test::TempDir dir;
    const std::string self = Seed("self_component.prt");
    const std::string one = self.substr(0, self.find("object id=1"));
    auto instance = [&](int id, const std::string& child) {
        const std::string line =
            self.substr(self.find("object id=1"), self.find("end\n") - self.find("object id=1"));
        return Replace(Replace(line, "id=1 ", "id=" + std::to_string(id) + " "), "child=\"fuzz.prt\"",
                       "child=\"" + child + "\"");
    };
    // top holds b and c twice each, both hold d: d loads once.
    Write(dir.path() / "d.prt", model::SealPartText(one + "end\n"));
    Write(dir.path() / "b.prt", model::SealPartText(one + instance(1, "d.prt") + "end\n"));
    Write(dir.path() / "c.prt",
          model::SealPartText(one + instance(1, "d.prt") + instance(2, "d.prt") + "end\n"));
    Write(dir.path() / "top.prt", model::SealPartText(one + instance(1, "b.prt") + instance(2, "c.prt") +
                                                      instance(3, "b.prt") + instance(4, "c.prt") + "end\n"));
    model::ReadResult r = model::OpenPartFile((dir.path() / "top.prt").string());
    ASSERT_NE(r.part, model::kNullTag) << r.error;
    EXPECT_TRUE(r.missing.empty()) << r.missing.front();
    EXPECT_EQ(UF_PART_ask_num_parts(), 4);

    // A chain of 70 files, each holding the next: 64 levels below the first load.
    for (int i = 0; i < 70; ++i)
        Write(dir.path() / ("p" + std::to_string(i) + ".prt"),
              model::SealPartText(one + (i < 69 ? instance(1, "p" + std::to_string(i + 1) + ".prt") : "") +
                                  "end\n"));
    UF_PART_close_all();
    r = model::OpenPartFile((dir.path() / "p0.prt").string());
    ASSERT_NE(r.part, model::kNullTag) << r.error;
    ASSERT_EQ(r.missing.size(), 1u);
    EXPECT_EQ(r.missing[0], "p65.prt: components nest more than 64 levels deep");
    EXPECT_EQ(UF_PART_ask_num_parts(), 65);
}

TEST_F(HostileParts, AFieldTheSessionDoesNotKnowRefusesTheFile) {
    wq5test::TempDir dir;
    const std::string self = Seed("self_component.prt");
    struct Case {
        std::string records;
        const char* message;
    } cases[] = {
        {Seed("unknown_field.prt"),
         "line 3: the field 'colour' does not belong to an object of kind 'instance'"},
        {Replace(self, " optimize=1", " optimize=1 shade=2"),
         "line 2: the field 'shade' does not belong to a 'part' record"},
        // A field of another kind of object.
        {Replace(self, " ilayer=-1", " ilayer=-1 sheet=0"),
         "the field 'sheet' does not belong to an object of kind 'instance'"},
    };
    for (const Case& c : cases) {
        Write(dir.path() / "x.prt", model::SealPartText(c.records));
        const model::ReadResult r = model::OpenPartFile((dir.path() / "x.prt").string());
        EXPECT_EQ(r.part, model::kNullTag) << c.message;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
    EXPECT_EQ(UF_PART_ask_num_parts(), 0);
}

// The shapes whose text the checks below start from: built ones, a blend (B-spline and offset
// geometry), and imported files of every kind of curve and surface OCCT's samples hold.
std::vector<std::pair<std::string, nxopen::geom::Shape>> Shapes() {
    namespace geom = nxopen::geom;
    std::vector<std::pair<std::string, geom::Shape>> shapes;
    auto add = [&](const std::string& name, const geom::Result<geom::Shape>& r) {
        EXPECT_TRUE(r.Ok()) << name << ": " << r.error.message;
        if (r.Ok()) shapes.emplace_back(name, *r.value);
    };
    add("block", geom::Block({}, 10, 20, 30));
    add("cylinder", geom::Cylinder({}, 5, 10));
    add("cone", geom::Cone({}, 5, 2, 10));
    add("sphere", geom::Sphere({0, 0, 0}, 4));
    add("torus", geom::Torus({}, 10, 2, 3));
    const geom::Shape block = *geom::Block({}, 10, 10, 10).value;
    const auto blended = geom::Fillet(block, {0, 1, 2}, 2);
    EXPECT_TRUE(blended.Ok()) << blended.error.message;
    if (blended.Ok()) shapes.emplace_back("blend", blended.value->shape);
    // Moved and shown: locations, and the triangulations a display leaves on the faces.
    const geom::Shape cylinder = *geom::Cylinder({}, 5, 10).value;
    shapes.emplace_back("moved",
                        geom::Transformed(cylinder, {0, -1, 0, 5, 1, 0, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}));
    shapes.emplace_back(
        "compound",
        geom::Compound({block, geom::Transformed(block, {1, 0, 0, 20, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})}));
    const geom::Shape shown = *geom::Sphere({0, 0, 0}, 3).value;
    geom::Facets(shown, 0.1);
    shapes.emplace_back("faceted", shown);
    for (const char* file :
         {"step/screw.step", "step/linkrods.step", "iges/bearing.iges", "iges/hammer.iges"}) {
        const std::string path = std::string("/usr/share/opencascade/data/") + file;
        add(file,
            geom::Import(path, path.ends_with(".step") ? geom::FileKind::kStep : geom::FileKind::kIges));
    }
    return shapes;
}

// Every text the kernel writes passes the check and reads back; cut anywhere, or with a count
// above what the text holds, an index that names nothing or geometry nested without end, it is
// refused before the kernel reads it.
TEST_F(HostileParts, ShapeTextIsCheckedBeforeTheKernelReadsIt) {
    namespace geom = nxopen::geom;
    for (const auto& [name, shape] : Shapes()) {
        const std::string text = geom::ToBrep(shape);
        EXPECT_EQ(geom::CheckBrepText(text), "") << name;
        const auto back = geom::FromBrep(text);
        EXPECT_TRUE(back.Ok()) << name << ": " << back.error.message;
        if (name != "block") continue;
        // Cut at many places: never whole.
        for (size_t cut = 0; cut + 1 < text.size(); cut += 1 + text.size() / 97) {
            const std::string fault = geom::CheckBrepText(text.substr(0, cut));
            EXPECT_NE(fault, "") << "cut at " << cut;
            EXPECT_FALSE(geom::FromBrep(text.substr(0, cut)).Ok()) << "cut at " << cut;
        }
    }
    const std::string block = geom::ToBrep(*geom::Block({}, 10, 20, 30).value);
    auto section = [&](const std::string& name) {
        const size_t at = block.find("\n" + name + " ");
        EXPECT_NE(at, std::string::npos) << name;
        return at + 1;
    };
    auto withCount = [&](const std::string& name, const std::string& count) {
        std::string text = block;
        const size_t at = section(name) + name.size() + 1;
        return text.replace(at, text.find('\n', at) - at, count);
    };
    struct Case {
        std::string text;
        const char* fault;
    } cases[] = {
        {withCount("TShapes", "2000000000"), "the count of TShapes exceeds the text"},
        {withCount("Curves", "2000000000"), "the count of Curves exceeds the text"},
        {withCount("Locations", "-1"), "a bad number for Locations"},
        {withCount("Surfaces", "7"), ""},
        {"", "no BREP header"},
        {block + "+1 0\n", "text follows the shape"},
    };
    for (const Case& c : cases) {
        const std::string fault = geom::CheckBrepText(c.text);
        if (*c.fault)
            EXPECT_EQ(fault, c.fault);
        else
            EXPECT_NE(fault, "");
    }
    // Geometry the kernel cannot build, below a trimmed, offset or swept one: its reader would
    // build the outer one on a basis it does not have and crash, so the check refuses every record
    // that its constructor would.
    const std::string cylinder = geom::ToBrep(*geom::Cylinder({}, 5, 10).value);
    auto withLine = [&](const std::string& section, int line, const std::string& record) {
        std::string text = cylinder;
        size_t at = text.find("\n" + section + " ") + 1;
        for (int i = 0; i <= line; ++i)
            at = text.find('\n', at) + 1;
        return text.replace(at, text.find('\n', at) - at, record);
    };
    const struct {
        std::string text;
        const char* fault;
    } geometry[] = {
        {withLine("Curves", 1, "8 0 1 7 0 0 1 2 2 0 0 0 1 1 1 1 2 0 2"),
         "B-spline knots that do not increase"},
        {withLine("Curves", 1, "8 0 1 7 1 0 1 2 2 0 0 0 0 1 1 1 1 0 2 1 2"), "a weight that is not above 0"},
        {withLine("Curves", 1, "8 0 1 7 0 0 1 2 2 0 0 0 1 1 1 0 1 1 1"),
         "B-spline multiplicities that do not fit its poles"},
        {withLine("Curves", 1, "8 0 1 2 0 0 0 0 0 1 1 0 0 0 1 0 -5"), "a negative size in a circle"},
        {withLine("Curves", 1, "8 0 1 3 0 0 0 0 0 1 1 0 0 0 1 0 1 5"),
         "an ellipse whose major radius is below its minor"},
        {withLine("Curves", 1, "8 2 3 7 0 0 1 2 2 0 0 0 1 1 1 0 2 1 2"), "trimming bounds outside the basis"},
        {withLine("Curves", 1, "9 1 0 0 1 7 0 0 1 3 3 0 0 0 1 1 1 2 2 2 0 2 1 1 2 2"),
         "an offset of a basis that is not smooth"},
        {withLine("Surfaces", 0, "10 0 1 0 1 3 0 0 0 0 0 1 1 0 0 0 1 0 5 2"),
         "a cone's angle is out of range"},
        {withLine("Surfaces", 0, "5 0 0 7 0 0 1 1 0 0 0 0 0 10 2"),
         "a direction of no length in an elementary surface"},
        {withLine("Surfaces", 0, "6 0 0 1 2 0 0 0 0 0 1 1 0 0 0 1 0 -5"), "a negative size in a circle"},
    };
    for (const auto& g : geometry) {
        EXPECT_EQ(geom::CheckBrepText(g.text), g.fault);
        EXPECT_FALSE(geom::FromBrep(g.text).Ok()) << g.fault;
    }

    // An offset curve of an offset curve ... nested past the bound.
    std::string nested = block;
    std::string curve = "1 0 0 0 1 0 0";
    for (int i = 0; i <= geom::kMaxBrepNesting; ++i)
        curve = "9 1 0 0 1 " + curve;
    const size_t curves = section("Curves");
    const size_t first = nested.find('\n', curves) + 1;
    nested.replace(first, nested.find('\n', first) - first, curve);
    EXPECT_EQ(geom::CheckBrepText(nested), "curves or surfaces nest too deeply");
}

// A part file whose body text is cut in half, or counts two thousand million shapes, with its
// digest made right: refused at once with the fault, where the kernel's reader used to spin or
// allocate without end. The whole text reads.
TEST_F(HostileParts, APartWhoseShapeTextIsCutOrOvercountedIsRefused) {
    wq5test::TempDir dir;
    struct Case {
        const char* seed;
        const char* message;
    } cases[] = {
        {"whole_shape_text.prt", ""},
        {"cut_shape_text.prt", "line 4: the shape text is malformed: "},
        {"huge_shape_count.prt",
         "line 4: the shape text is malformed: the count of TShapes exceeds the text"},
    };
    for (const Case& c : cases) {
        Write(dir.path() / "body.prt", model::SealPartText(Seed(c.seed)));
        const model::ReadResult r = model::OpenPartFile((dir.path() / "body.prt").string());
        if (!*c.message) {
            ASSERT_NE(r.part, model::kNullTag) << r.error;
            const std::vector<model::Tag> bodies = model::Members(r.part, model::kTypeSolid);
            ASSERT_EQ(bodies.size(), 1u);
            EXPECT_NEAR(nxopen::geom::Mass(model::Get(bodies[0]).As<model::BodyData>().shape).volume, 6000,
                        1e-6);
            UF_PART_close_all();
            continue;
        }
        EXPECT_EQ(r.part, model::kNullTag) << c.seed;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.seed << ": " << r.error;
    }
    EXPECT_EQ(UF_PART_ask_num_parts(), 0);
}

// Expressions naming one another are evaluated once each on opening, with the same results as one
// by one: a reference chain of up to 257 expressions has its values, a longer one (in file order
// or the reverse) and a cycle have none, and a doubling diamond of 40 levels is exact.
TEST_F(HostileParts, ExpressionChainsEvaluateOnceEachWithTheDepthBound) {
    wq5test::TempDir dir;
    Write(dir.path() / "chains.prt", model::SealPartText(Seed("expression_chains.prt")));
    const model::ReadResult r = model::OpenPartFile((dir.path() / "chains.prt").string());
    ASSERT_NE(r.part, model::kNullTag) << r.error;
    auto value = [&](const std::string& name) -> std::optional<double> {
        const model::Tag t = model::FindExpression(r.part, name);
        EXPECT_NE(t, model::kNullTag) << name;
        const model::ExpressionData& e = model::Get(t).As<model::ExpressionData>();
        return e.error ? std::nullopt : std::optional<double>(e.number);
    };
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(value("f" + std::to_string(i)), i < 257 ? std::optional<double>(i + 1) : std::nullopt) << i;
        // r299 = 1 ends a chain that runs backwards through the file.
        EXPECT_EQ(value("r" + std::to_string(i)), i >= 43 ? std::optional<double>(300 - i) : std::nullopt)
            << i;
    }
    EXPECT_EQ(value("c0"), std::nullopt);
    EXPECT_EQ(value("c1"), std::nullopt);
    EXPECT_EQ(value("d39"), std::optional<double>(549755813888.0));
    // One evaluated alone agrees with the pass.
    double v = 0;
    ASSERT_EQ(UF_MODL_eval_exp("f256", &v), 0);
    EXPECT_EQ(v, 257);
}

// The digest starts from the offset basis the files have always used, the standard one without its
// last digit: a file sealed so reads, whatever the standard says.
TEST_F(HostileParts, TheDigestKeepsTheOffsetBasisOfStoredFiles) {
    const std::string records = "x";
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : records) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    EXPECT_EQ(model::SealPartText(records), "x" + std::string("digest ") + hex + "\n");
}

} // namespace
