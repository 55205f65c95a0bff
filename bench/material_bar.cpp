// The converter's material bar over a conversion database whose one category holds 10 000
// materials: FillCategory is the list pane shown that category (every row made, inserted and
// sorted), from the database's nodes already read. The target is 500 ms.
#include "bench/framework_bench_app.h"

#include "converter/app/mat_bar.h"
#include "converter/app/mat_items.h"
#include "engine/scene/records/material_record.h"
#include "framework/hierarchy/db_nodes.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/schema.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
// Both the number of objects created and the row count each iteration is checked against.
constexpr int kMaterials = 10000;

class PlacedViewer : public Cwq5MatHierarchyViewer {
public:
    using Cwq5MatHierarchyViewer::Cwq5MatHierarchyViewer;
    // Binds the frames only once they exist; when they can't be created it returns false and binds
    // nothing.
    bool PlaceIn(CWnd* parent) {
        if (!CreateFrames(parent)) return false;
        BindFrames(true);
        return true;
    }
};

// The database with its category of materials, made once.
struct Bar {
    fs::path folder;
    CQDBDatabaseImpl* db = nullptr;
    hierarchy::CRef<hierarchy::CHierarchy> tree;
    hierarchy::CRef<hierarchy::CHierNodeBase> category;
    CWnd host;
    std::unique_ptr<PlacedViewer> viewer;

    Bar() {
        framework_bench::App("material_bar");
        // The process id in the folder name keeps two runs at the same time out of each other's
        // files.
        folder = fs::temp_directory_path() / ("wq5_bench_matbar_" + std::to_string(getpid()));
        fs::create_directories(folder);
        const std::string path = (folder / "materials.mdb").string();
        {
            // The block closes this raw connection before the same file is opened as an object
            // database below.
            CDaoDatabase raw;
            raw.Create(path.c_str());
            persistence::db::CreateObjectDatabaseTables(raw);
            // The id 7 and the flags 31 are the values passed to Open below, and Name 1 refers to
            // the tStrings row with ID 1, inserted next.
            raw.Execute("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (7, 1, 0, 31);");
            raw.Execute("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, 'Conversion');");
        }
        db = CQDBDatabaseImpl::Open(7, nullptr, path.c_str(), 0x0409, false, 31);
        tree =
            hierarchy::CreateHierarchy(hierarchy::CreateHierNodeConstrDB(db, 7, "Materials", true, nullptr));
        Gdiplus::Bitmap picture(8, 8, Gdiplus::PixelFormat32bppARGB);
        category = tree->GetRoot()->CreateFolder("Many", &picture);
        MaterialRecord record{};
        record.diffuse = {0.5f, 0.4f, 0.3f, 1.0f};
        BYTE* blob = nullptr;
        DWORD size = 0;
        // One blob serves all the objects and is freed after the loop.
        MaterialRecordToBlob(&record, &blob, &size);
        for (int i = 0; i < kMaterials; ++i) {
            // 7919 shares no factor with 10000, so each number from 0 to 9999 turns up exactly
            // once, but out of order: 0, 7919, 5838, 3757. The names are unique and the list has
            // real sorting to do. The largest product, about 79 million, fits an int.
            const std::string name = "Material " + std::to_string((i * 7919) % kMaterials);
            hierarchy::CRef<hierarchy::CHierNodeBase> made(
                category->CreateObject(name.c_str(), name.c_str(), &picture, nullptr, blob, size, false));
        }
        delete[] blob;
        host.CreateEx(0, nullptr, "Material bar", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
        QFHierarchyViewerConfig config(tree.Get(), new CMatEditNodeConstructor(db, 1), 0, 1, 2);
        viewer = std::make_unique<PlacedViewer>(config);
        viewer->PlaceIn(&host);
        viewer->GetTreeFrame()->MoveWindow(0, 0, 200, 480);
        // The list starts 4 pixels right of the 200-pixel tree and ends at 204 + 436 = 640, the
        // width given to the host.
        viewer->GetListFrame()->MoveWindow(204, 0, 436, 480);
        // Handles the messages left over from creating and moving the windows, so they don't fall
        // into the timed part.
        platform::testing::PumpUntilIdle();
        // The category's nodes are read once; the run measures the list.
        hierarchy::NodeList objects;
        category->GetObjects(objects);
    }
    // Takes things down from the outside in: windows, viewer and host first, then the node
    // references, then the database they came from, and the folder last, once the database has
    // been released.
    ~Bar() {
        viewer->DestroyWindows();
        viewer.reset();
        host.DestroyWindow();
        category.Reset();
        tree.Reset();
        db->Release();
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing out of the
        // destructor.
        fs::remove_all(folder, ignored);
    }
};

// Each iteration times one ShowNode of the category. The check and the way back to the root run
// with the timer stopped.
void FillCategory(benchmark::State& state) {
    // Made and taken down within the run, while the window system is up.
    auto made = std::make_unique<Bar>();
    Bar& bar = *made;
    CHListView* list = bar.viewer->GetListView();
    for (auto _ : state) {
        list->ShowNode(false, bar.category.Get(), false, nullptr);
        state.PauseTiming();
        if (list->GetListCtrl().GetItemCount() != kMaterials)
            state.SkipWithError("not every material listed");
        // Moves the list off the category, so the next iteration has to fill it again instead of
        // being shown the node it already has.
        list->ShowNode(false, bar.tree->GetRoot(), false, nullptr);
        state.ResumeTiming();
    }
    state.counters["rows"] = kMaterials;
}
// With a fixed count the library needs no trial runs to choose one, so the costly Bar is not
// rebuilt for them.
BENCHMARK(FillCategory)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
