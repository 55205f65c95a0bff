// A small COLLADA document with a textured material, loaded by name through LoadModelEx with each
// of its allocations failing in turn.
#include "tests/support/failing_allocations.h"

#include "platform/com/errorinfo.h"

#include "tests/engine/scene/texture_fixture.h"
#include "tests/formats/collada/collada_fixture.h"
#include "tests/formats/importers/importer_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using colladatest::Document;
using colladatest::Geometry;
using colladatest::Libraries;

// Two triangles with texture coordinates, in one material whose diffuse term is the image.
std::string TexturedSquare(const std::string& image) {
    const std::string uv = "<source id=\"g-uv\"><float_array id=\"g-uv-array\" count=\"8\">0 0 1 0 1 1 0 1"
                           "</float_array><technique_common><accessor source=\"#g-uv-array\" count=\"4\" "
                           "stride=\"2\"/></technique_common></source>";
    const std::string triangles =
        "<triangles count=\"2\" material=\"s\"><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/>"
        "<input semantic=\"TEXCOORD\" source=\"#g-uv\" offset=\"0\" set=\"0\"/><p>0 1 2 0 2 "
        "3</p></triangles>";
    const std::string effects =
        "<library_images><image id=\"img\"><init_from>" + image +
        "</init_from></image></library_images><library_effects><effect id=\"e\"><profile_COMMON>"
        "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
        "<newparam sid=\"smp\"><sampler2D><source>surf</source></sampler2D></newparam><technique>"
        "<phong><diffuse><texture texture=\"smp\" texcoord=\"uv\"/></diffuse></phong></technique>"
        "</profile_COMMON></effect></library_effects><library_materials><material id=\"m\">"
        "<instance_effect url=\"#e\"/></material></library_materials>";
    return Document("<up_axis>Z_UP</up_axis>",
                    Libraries(Geometry("g", "G", "0 0 0  1 0 0  1 1 0  0 1 0", triangles, uv), effects),
                    "<node name=\"A\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
                    "<instance_material symbol=\"s\" target=\"#m\"><bind_vertex_input semantic=\"uv\" "
                    "input_semantic=\"TEXCOORD\" input_set=\"0\"/></instance_material></technique_common>"
                    "</bind_material></instance_geometry></node>");
}

class ColladaOutOfMemory : public wq5test::ImporterTest {};

TEST_F(ColladaOutOfMemory, EveryFailedAllocationEndsTheLoadCleanly) {
    wq5test::TempDir dir;
    const std::string image = dir.write("tile.bmp", wq5test::Bmp8Bytes(2, 2, {10, 20, 30, 40})).string();
    memory->Add("square.dae", TexturedSquare(image));
    // Released parts would wait in the release cache, which the count of live allocations would
    // take for leaks.
    engine->releaseCache.enabled = 0;

    const auto load = [&] {
        Model_* model = nullptr;
        const HRESULT result = LoadModelEx("square.dae", 0, 0, 0, &model, 1, 1);
        if (model) model->Release();
        SetErrorInfo(0, nullptr); // what a failed parse leaves the thread for its caller
        return result;
    };
    wq5test::FailEachAllocation(load);
}

} // namespace
