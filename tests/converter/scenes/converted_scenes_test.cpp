// Real models, each converted to an object file by WQ5ConvertObject and loaded back, rendered at
// 800 x 600 by RenderScene with a view fitted to their box and two lights.
#include "cli/convert/convert_programs.h"
#include "converter/drivers/object_file_format.h"
#include "engine/render/model_entries.h"
#include "formats/p3d/codec/p3d_decoder.h"
#include "tests/engine/render/gl/scene_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RealModel {
    const char* picture; // PNG under renders/
    fs::path folder;
    const char* file;
    // Textures beside it, with the name the model gives them where the file's differs only in
    // case (found on Windows, not here).
    struct Companion {
        const char* file;
        const char* as = nullptr;
    };
    std::vector<Companion> companions;
};

// Debian's assimp-testmodels (tools/packages.txt).
const fs::path kTestModels = "/usr/share/assimp/models";

std::vector<RealModel> Models() {
    return {
        {"real_house.png", fs::path(WQ5_SAMPLES_DIR) / "house", "house.dae", {{"brick.png"}, {"roof.png"}}},
        {"real_duck.png", kTestModels / "Collada", "duck.dae", {{"duckCM.tga"}}},
        {"real_cube_with_diffuse_texture.png",
         kTestModels / "3DS",
         "cube_with_diffuse_texture.3DS",
         {{"test.png", "TEST.PNG"}}},
        {"real_cubes_with_alpha.png", kTestModels / "3DS", "cubes_with_alpha.3DS", {}},
        {"real_testwuson.png", kTestModels / "X", "Testwuson.X", {}},
    };
}

bool Background(D3DCOLOR c) {
    const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    return near((c >> 16) & 0xff, 0x3a) && near((c >> 8) & 0xff, 0x6e) && near(c & 0xff, 0xa5);
}

// Reddish-green over blue by a clear margin: the duck's yellow.
bool Yellow(D3DCOLOR c) {
    const int r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
    return r > b + 40 && g > b + 25;
}

class ConvertedScenes : public wq5test::SceneFixture {
protected:
    // Converts the model in a folder of its own and decodes the object file written beside it.
    std::vector<Object_*> ConvertAndLoad(const RealModel& model, const fs::path& dir) {
        std::vector<Object_*> loaded;
        fs::copy_file(model.folder / model.file, dir / model.file);
        for (const RealModel::Companion& c : model.companions)
            fs::copy_file(model.folder / c.file, dir / (c.as ? c.as : c.file));
        const std::string source = (dir / model.file).string();
        const char* argv[] = {"WQ5ConvertObject", source.c_str()};
        std::ostringstream out;
        EXPECT_EQ(RunConvertObject(2, argv, "WQ5ConvertObject", out, &ConvertObjectFromConsole), 0);
        const fs::path target = fs::path(source).replace_extension(".z3q");
        qornVector<Object_*> objects;
        EXPECT_EQ(P3DDecode(target.string().c_str(), kObjectFileFormats, &objects, nullptr), S_OK);
        for (Object_* object : objects.items())
            if (object) {
                object->AddRef();
                loaded.push_back(object);
            }
        ReleaseObjectList(&objects);
        return loaded;
    }

    // A view from the front right, a little above, whose opening holds the box's bounding sphere, moved
    // sideways until the box's eight projected corners are centred in the picture.
    void FitView(const std::vector<Object_*>& objects) {
        D3DXVECTOR3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (Object_* object : objects) {
            D3DXVECTOR3 a, b;
            object->GetWorldBoundingBox(&a, &b);
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        }
        const D3DXVECTOR3 centre = (lo + hi) * 0.5f, extent = hi - lo;
        const float radius = std::max(D3DXVec3Length(&extent) / 2, 1e-3f);
        const float opening = 0.6f;
        const float distance = radius / std::sin(opening / 2);
        D3DXVECTOR3 direction(1, -2, 0.3f), up(0, 0, 1), right, above;
        D3DXVec3Normalize(&direction, &direction);
        D3DXVec3Cross(&right, &up, &direction);
        D3DXVec3Normalize(&right, &right);
        D3DXVec3Cross(&above, &direction, &right);
        const UINT width = 800, height = 600;
        const float perPixel = 2 * distance * std::tan(opening / 2) / height;
        D3DXVECTOR3 target = centre;
        for (int round = 0; round < 4; ++round) {
            LookAt(target + direction * distance, target, opening,
                   std::max(distance - 2 * radius, distance / 1000), distance + 2 * radius);
            float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
            for (int i = 0; i < 8; ++i) {
                const D3DXVECTOR3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
                const D3DXVECTOR3 p = wq5test::ProjectToPixel(view, corner, width, height);
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                y1 = std::max(y1, p.y);
            }
            target += right * (((x0 + x1) / 2 - width / 2.0f) * perPixel);
            target -= above * (((y0 + y1) / 2 - height / 2.0f) * perPixel);
        }
    }
};

TEST_F(ConvertedScenes, RealModelsRenderCentredInsideThePicture) {
    Directional({-0.4f, 0.6f, -0.7f}, 0.8f);
    Directional({0.5f, 0.3f, -0.4f}, 0.5f);
    OpenWindow(800, 600);
    for (const RealModel& model : Models()) {
        SCOPED_TRACE(model.file);
        if (!fs::exists(model.folder / model.file)) {
            ADD_FAILURE() << "missing " << (model.folder / model.file) << " (make deps installs it)";
            continue;
        }
        wq5test::TempDir dir;
        std::vector<Object_*> objects = ConvertAndLoad(model, dir.path());
        ASSERT_FALSE(objects.empty());
        FitView(objects);
        const wq5test::Picture picture = Render(objects);
        for (Object_* object : objects)
            object->Release();
        ASSERT_EQ(picture.width, 800u);
        ASSERT_EQ(picture.height, 600u);
        picture.Save(model.picture);

        UINT left = picture.width, right = 0, top = picture.height, bottom = 0;
        size_t covered = 0, yellow = 0;
        for (UINT y = 0; y < picture.height; ++y)
            for (UINT x = 0; x < picture.width; ++x) {
                const D3DCOLOR c = picture.At(x, y);
                if (Background(c)) continue;
                ++covered;
                yellow += Yellow(c);
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GT(covered, 1000u) << "an empty picture";
        EXPECT_GT(left, 0u);
        EXPECT_GT(top, 0u);
        EXPECT_LT(right, picture.width - 1);
        EXPECT_LT(bottom, picture.height - 1);
        const double cx = (left + right) / 2.0 / picture.width, cy = (top + bottom) / 2.0 / picture.height;
        // The view centres the model's box; what is drawn of a figure that fills its box unevenly
        // (Testwuson.X standing, its tail below its feet) may lie a little off that centre.
        EXPECT_NEAR(cx, 0.5, 0.06);
        EXPECT_NEAR(cy, 0.5, 0.06);
        if (std::string(model.file) == "duck.dae") {
            EXPECT_GT(yellow, covered / 2);
        }
    }
}

} // namespace
