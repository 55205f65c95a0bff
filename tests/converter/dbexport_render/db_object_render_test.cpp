// Renders objects of one object database, by GUID, each to a picture of its own. Run by the export
// test with WQ5_RENDER_DB (file), WQ5_RENDER_DBID, WQ5_RENDER_GUIDS (registry forms separated by
// ",") and WQ5_RENDER_OUT (prefix of the raw pixel files); skipped otherwise.
#include "formats/importers/model_loader.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/loaders.h"
#include "persistence/db/node_ref.h"
#include "platform/win32/guid.h"
#include "tests/engine/render/gl/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Loads each listed object as a model, frames it by its own bounding box and writes it twice, as a
// .png and as raw pixels, both named by the object's place in the list. One window and one pair of
// lights serve the whole list, so the pictures differ only by object and camera. The checks in the
// loop are fatal, so the first object that fails ends the run.
class DatabaseObjects : public wq5test::SceneFixture {};

TEST_F(DatabaseObjects, RenderEachNamedObject) {
    const char* path = std::getenv("WQ5_RENDER_DB");
    if (!path) GTEST_SKIP() << "started by the export test only";
    const uint32_t dbId = static_cast<uint32_t>(std::atoi(std::getenv("WQ5_RENDER_DBID")));
    const std::string out = std::getenv("WQ5_RENDER_OUT");
    std::vector<std::string> guids;
    std::stringstream list(std::getenv("WQ5_RENDER_GUIDS"));
    for (std::string g; std::getline(list, g, ',');)
        guids.push_back(g);

    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(dbId, nullptr, path, 0x0409, true, 31);
    ASSERT_NE(db, nullptr);
    InstallModelImporters();
    {
        // Sits in a block of its own so that it is destroyed before db->Release() below.
        CQDBLoaderRegistration loaders(db, nullptr);
        Directional({-0.4f, 0.6f, -0.7f}, 0.8f);
        Directional({0.5f, 0.3f, -0.4f}, 0.5f);
        OpenWindow(320, 240);
        for (size_t i = 0; i < guids.size(); ++i) {
            SCOPED_TRACE(guids[i]);
            GUID guid{};
            ASSERT_TRUE(platform::win32::ParseGuid(guids[i], &guid));
            CQDBDatabase::DBObjID id;
            ASSERT_TRUE(db->FindByGUID(&guid, id));
            CQDBDatabase::HierObjInfoItem item;
            item.id = id;
            item.guid = guid;
            CString reference;
            QDBNodeRef::Format(item, reference);
            Model_* model = nullptr;
            ASSERT_EQ(LoadModel(reference, &model), S_OK);
            ASSERT_NE(model, nullptr);
            Object_* object = Place(Keep(model));
            D3DXVECTOR3 lo, hi;
            object->GetWorldBoundingBox(&lo, &hi);
            const D3DXVECTOR3 centre = (lo + hi) * 0.5f, extent = hi - lo;
            // Half the diagonal is the radius of a sphere round the box; the floor of 1e-3 keeps
            // the distance above zero when the box is empty.
            const float radius = std::max(D3DXVec3Length(&extent) / 2, 1e-3f);
            D3DXVECTOR3 direction(1, -2, 0.8f);
            D3DXVec3Normalize(&direction, &direction);
            // A sphere of radius r just fits a cone of half angle 0.3, half the 0.6 passed to
            // LookAt, at r / sin(0.3). An extent of (2, 2, 1) gives radius 1.5 and distance about
            // 5.08.
            const float distance = radius / std::sin(0.3f);
            LookAt(centre + direction * distance, centre, 0.6f, distance / 100, distance + 2 * radius);
            const wq5test::Picture picture = Render({object});
            ASSERT_EQ(picture.width, 320u);
            // Without a "/" npos + 1 wraps to 0 and the whole prefix is kept; "/tmp/a" with i = 2
            // gives "a_2.png".
            picture.Save(out.substr(out.find_last_of('/') + 1) + "_" + std::to_string(i) + ".png");
            std::ofstream raw(out + "_" + std::to_string(i) + ".raw", std::ios::binary);
            raw.write(reinterpret_cast<const char*>(picture.pixels.data()),
                      static_cast<std::streamsize>(picture.pixels.size() * sizeof(D3DCOLOR)));
        }
    }
    db->Release();
}

} // namespace
