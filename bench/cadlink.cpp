// The plug-in's hot paths: the menu files of a 1 000-entry framework menu; the mass exit on an
// assembly of 1 000 weighted components and on the 400-hole plate, against Open CASCADE's own mass
// of the same plate.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/cadlink/pellikmasscalc/pellikmasscalc.h"
#include "plugin/cadlink/processmenu/processmenu.h"
#include "tests/platform/nxopen/fixture.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace NXOpen;

void SetText(tag_t object, const char* title, const char* text) {
    std::string copy = text;
    UF_ATTR_value_t v{};
    v.type = UF_ATTR_string;
    v.value.string = copy.data();
    UF_ATTR_assign(object, title, v);
}

void BM_MenuFiles1000(benchmark::State& state) {
    nxopen::test::Reset();
    const char* tmp = std::getenv("WQ5_BENCH_TMP");
    const std::filesystem::path folder =
        std::filesystem::path(tmp ? tmp : "/tmp") / ("cadlink_menus_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "application" / "profiles" / "UG_APP_MODELING");
    std::filesystem::create_directories(folder / "startup");
    std::vector<menuEntryS> entries;
    for (uint32_t i = 0; i < 1000; ++i) {
        menuEntryS e;
        e.key = i;
        e.displayText = "Entry " + std::to_string(i);
        e.helpText = "Runs catalog entry " + std::to_string(i);
        e.icon = "entry_" + std::to_string(i) + ".bmp";
        e.parent = i % 4 == 3 ? "Group " + std::to_string(i % 20) : "";
        entries.push_back(std::move(e));
    }
    menuOptionsS options;
    options.targetFolder = folder.string();
    for (auto _ : state) {
        processMenuC writer(options);
        benchmark::DoNotOptimize(writer.writeMenuFile(entries, "application\\M.men", "M"));
        benchmark::DoNotOptimize(
            writer.writeRibbonFile(entries, "application\\profiles\\UG_APP_MODELING\\M.rtb", "M"));
        benchmark::DoNotOptimize(writer.writeToolbarFile(entries, "T"));
    }
    std::filesystem::remove_all(folder);
    state.counters["entries"] = 1000;
}
BENCHMARK(BM_MenuFiles1000)->Unit(benchmark::kMillisecond);

void BM_AssemblyMass1000(benchmark::State& state) {
    nxopen::test::Reset();
    nxopen::test::SetVariable("MT_MASS_ALLOWED_TYPES", "ASM");
    tag_t assembly = NULL_TAG;
    UF_PART_new("bench_asm", 1, &assembly);
    SetText(assembly, "DB_PART_TYPE", "ASM");
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "bench_c" + std::to_string(i);
        tag_t c = NULL_TAG;
        UF_PART_new(name.c_str(), 1, &c);
        SetText(c, "MT_WEIGHT", "1.25");
        double origin[3] = {}, matrix[6] = {1, 0, 0, 0, 1, 0};
        tag_t instance = NULL_TAG;
        UF_ASSEM_options_t status{};
        UF_ASSEM_add_part_to_assembly(assembly, name.c_str(), nullptr, nullptr, origin, matrix, 0, &instance,
                                      &status);
    }
    for (auto _ : state)
        CalculateMass(assembly);
    UF_ATTR_value_t v{};
    UF_ATTR_read_value(assembly, "MT_WEIGHT", UF_ATTR_string, &v);
    if (v.type != UF_ATTR_string || std::string(v.value.string) != "1250")
        state.SkipWithError("the assembly does not weigh 1250");
    if (v.type == UF_ATTR_string) UF_free(v.value.string);
    state.counters["components"] = 1000;
}
BENCHMARK(BM_AssemblyMass1000)->Unit(benchmark::kMillisecond);

constexpr int kGrid = 20;

tag_t BuildPlate() {
    Part* part = nxtest::NewPart("bench_plate", BasePart::UnitsMillimeters);
    nxtest::Block(part, 0, 0, 0, 200, 200, 10);
    nxtest::Holes(part, nxtest::FirstBody(part), kGrid, kGrid, 5, 5, 10, 4, 10);
    return part->Tag();
}

void BM_PlateMassExit(benchmark::State& state) {
    nxopen::test::Reset();
    nxopen::test::SetVariable("MT_MASS_ALLOWED_TYPES", "STD");
    nxopen::test::SetVariable("MT_MASS_REFSET", "Entire Part");
    const tag_t plate = BuildPlate();
    SetText(plate, "DB_PART_TYPE", "STD");
    for (auto _ : state)
        CalculateMass(plate);
}
BENCHMARK(BM_PlateMassExit)->Unit(benchmark::kMillisecond);

void BM_PlateMassOcct(benchmark::State& state) {
    TopoDS_Shape s = BRepPrimAPI_MakeBox(200, 200, 10).Shape();
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            const TopoDS_Shape c =
                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5 + 10 * i, 5 + 10 * j, -1), gp_Dir(0, 0, 1)), 2, 12)
                    .Shape();
            s = BRepAlgoAPI_Cut(s, c).Shape();
        }
    for (auto _ : state) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(s, props);
        benchmark::DoNotOptimize(props.Mass());
    }
}
BENCHMARK(BM_PlateMassOcct)->Unit(benchmark::kMillisecond);

} // namespace
