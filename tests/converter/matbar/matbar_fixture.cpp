/*
 * Builds a running application over a temporary conversion database and tears it down again. The
 * constructor starts the engine and COM, creates and opens the database, then opens the material
 * tree that the node helpers write into. Nodes handed out as raw pointers stay alive through the
 * references collected in made_, which the destructor drops before the tree and the database.
 */
#include "tests/converter/matbar/matbar_fixture.h"

#include "converter/app/mat_items.h"
#include "converter/app/material_saving.h"
#include "converter/matselector/matselector.h"
#include "engine/scene/loader_api.h"
#include "framework/hierarchy/db_nodes.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace matbartest {

char* Owned(const char* text) {
    // The extra byte holds the terminator: "oak" needs 4 bytes. The caller owns the array and
    // frees it with delete[].
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

MatBarTest::MatBarTest() {
    // The backend is chosen before InitEngine, so the engine starts on it.
    platform::d3d9::gl::UseOpenGlBackend();
    EXPECT_EQ(InitEngine(nullptr), S_OK);
    EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    InvalidateLoaderKind(kLoaderKindModel);
    path_ = (dir_.path() / "materials.mdb").string();
    wq5test::MakeObjectDatabase(path_, kDb, "Conversion", 1, 31);
    db_ = CQDBDatabaseImpl::Open(kDb, nullptr, path_.c_str(), 0x0409, false, 31);
    EXPECT_NE(db_, nullptr);
    tree_ = Tree();
    EXPECT_TRUE(tree_);
    convapp::testing::ResetNewMaterialNumber();
    // A failed EXPECT does not stop the constructor, so woods_ stays null when there is no tree.
    if (tree_) woods_ = Category("Woods");
}

hierarchy::CHierNodeBase* MatBarTest::Category(const char* name, hierarchy::CHierNodeBase* folder) {
    Gdiplus::Bitmap picture(4, 4, Gdiplus::PixelFormat32bppARGB);
    // A null folder means the root, which needs tree_ to be set.
    hierarchy::CRef<hierarchy::CHierNodeBase> node(
        (folder ? folder : tree_->GetRoot())->CreateFolder(name, &picture));
    EXPECT_TRUE(node);
    made_.push_back(node);
    return node.Get();
}

MatBarTest::~MatBarTest() {
    // The callbacks go first, so no dialog handler that captured this fixture can run during
    // teardown.
    platform::testing::OnModalLoop(nullptr);
    convapp::testing::SetExportPathAnswer(nullptr);
    FreeMatSelectorGlobals();
    made_.clear();
    tree_.Reset();
    if (db_) db_->Release();
    CoUninitialize();
    wq5test::StopEngine();
}

hierarchy::CRef<hierarchy::CHierarchy> MatBarTest::Tree() {
    return hierarchy::CreateHierarchy(
        hierarchy::CreateHierNodeConstrDB(db_, kMaterialRoot, "Materials", true, nullptr));
}

hierarchy::CHierNodeBase* MatBarTest::Material(hierarchy::CHierNodeBase* folder, const char* name, float red,
                                               const char* texture, const char* bump,
                                               const char* reflection) {
    MaterialRecord record{};
    record.diffuse = {red, 0.25f, 0.125f, 1.0f};
    record.ambient.a = record.specular.a = record.emissive.a = 1.0f;
    for (int i = 0; i < kTextureLayerCount; ++i)
        record.layers[i] = IdentityTextureLayer(1);
    if (texture) record.colorTextureName = Owned(texture);
    if (bump) record.bumpTextureName = Owned(bump);
    if (reflection) record.reflectionTextureName = Owned(reflection);
    // The row's picture is a swatch of the diffuse colour.
    Gdiplus::Bitmap picture(64, 64, Gdiplus::PixelFormat32bppARGB);
    // Only red varies: 0.5 gives 127, while 64 and 32 match the fixed green 0.25 and blue 0.125.
    Gdiplus::Graphics(&picture).Clear(Gdiplus::Color(255, static_cast<BYTE>(red * 255), 64, 32));
    hierarchy::CRef<hierarchy::CHierNodeBase> node = CreateMaterialNode(&record, name, folder, &picture);
    ClearMaterialRecord(&record);
    made_.push_back(node);
    return node.Get();
}

void MatBarTest::Answer(std::function<void(HWND dialog)> answer) {
    // The set is shared by copies of the handler, so a window seen by one counts as seen by all.
    auto seen = std::make_shared<std::set<HWND>>();
    platform::testing::OnModalLoop([this, answer, seen](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX || !seen->insert(loop.window).second) return;
        ++dialogs_;
        answer(loop.window);
    });
}

HWND MatBarTest::FindControl(HWND window, int id) {
    // Depth first: a child's own subtree is searched before its next sibling, and the first match
    // wins.
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == id) return child;
        if (HWND below = FindControl(child, id)) return below;
    }
    return nullptr;
}

} // namespace matbartest
