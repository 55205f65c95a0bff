// The object statistics tree: its levels and names, what adds to the sums, and the dialog over a
// converted real file.
#include "converter/app/stats_dialog.h"

#include "converter/drivers/conversion_drivers.h"
#include "tests/converter/app_dialogs/converter_dialog_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
namespace pt = platform::testing;
using namespace convapp;

namespace {

// Checks the statistics tree as nodes built by hand, as a tree made from an invented scan, and as
// shown in the dialog over a converted file. Name, ChildNames and Child find nodes by their names.
// Scan supplies statistics that point into its own vectors, so it must stay in place while
// BuildStatisticsTree reads them; Sum and ValueText then tell which values count towards the
// levels above. In the dialog tests a script collects its findings inside the modal loop, and they
// are compared after the window has closed.
std::string Name(Cwq5StatsHierNode* node) {
    return static_cast<const char*>(node->GetName());
}
// The names come in the order of the children, so comparing the lists checks the order as well.
std::vector<std::string> ChildNames(Cwq5StatsHierNode* node) {
    std::vector<std::string> names;
    for (const auto& child : node->Children())
        names.push_back(Name(child.Get()));
    return names;
}
// Gives the first match, or null if there is none; of two children with the same name the second
// cannot be reached this way. The node passed in must not be null, so a nested call relies on the
// inner lookup having succeeded.
Cwq5StatsHierNode* Child(Cwq5StatsHierNode* node, const std::string& name) {
    for (const auto& child : node->Children())
        if (Name(child.Get()) == name) return child.Get();
    return nullptr;
}

// A scan made by hand: meshes with the given numbers of blocks.
struct Scan {
    // Each number makes one mesh with that many blocks: {1, 2} gives two meshes with one and two
    // blocks, and an empty list gives no mesh.
    explicit Scan(std::vector<uint32_t> blockCounts) {
        for (uint32_t count : blockCounts) {
            auto& layout = layouts.emplace_back();
            layout.container = {1, 8000, 4000};
            layout.header = {1, 800, 400};
            blocks.emplace_back(count);
            for (GeometryBlockStats& block : blocks.back()) {
                block = {};
                block.sizeBits = 1600;
                // Sizes are held in bits. The tree shows the scaled size in bytes, so 800 / 8
                // gives the 100 that is expected of the XMesh node.
                block.scaledSizeBits = 800;
                block.vertexCount = 24;
                block.tables[0] = {1, 160, 80};
                block.restartValueBits = 64;
            }
        }
        // Pointers into the vectors are taken only in this second loop. While the first one still
        // adds layouts, growth may move the elements and leave earlier addresses dangling.
        for (size_t i = 0; i < layouts.size(); ++i) {
            layouts[i].blockCount = static_cast<uint32_t>(blocks[i].size());
            layouts[i].blocks = blocks[i].data();
            auto& mesh = meshes.emplace_back();
            mesh = {};
            mesh.layout = &layouts[i];
            mesh.animationSize = 10; // geometry then goes below a level of its own
            mesh.animationEstimatedSize = 5;
        }
        statistics.fileSize = 5000;
        // This number returns as the headers' part of the root's sum, while the file size above it
        // is shown but not added.
        statistics.overhead = 96;
        // Taken after the last mesh was added, for the same reason: the array no longer moves.
        statistics.meshes = meshes.data();
        statistics.meshCount = static_cast<INT>(meshes.size());
    }
    // These vectors own what the statistics point at. A copied Scan would still point into the
    // vectors of the first one.
    std::vector<GeometryContainerLayout> layouts;
    std::vector<std::vector<GeometryBlockStats>> blocks;
    std::vector<P3DMeshStatistics> meshes;
    P3DStatistics statistics{};
};

class StatsTree : public convtest::ConverterDialogs {};

TEST_F(StatsTree, ObjectLevelsAndXMeshNamesFollowTheCounts) {
    // One mesh gives a section called Object that holds the parts directly. Two meshes give a
    // section called Objects with one Object below it for each.
    const struct {
        std::vector<uint32_t> blocks;
        std::string section;
        std::vector<std::string> sectionChildren;
    } cases[] = {
        {{1}, "Object", {"Animation", "Geometry"}},
        {{3}, "Object", {"Animation", "Geometry"}},
        {{1, 2}, "Objects", {"Object", "Object"}},
    };
    for (const auto& c : cases) {
        Scan scan(c.blocks);
        const auto root = BuildStatisticsTree(scan.statistics, "/models/chair.z3q");
        // The root is named after the file, without folder and extension.
        EXPECT_EQ(Name(root.Get()), "chair");
        EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"File size", "Headers", c.section}));
        Cwq5StatsHierNode* section = Child(root.Get(), c.section);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(ChildNames(section), c.sectionChildren);
        // With a single mesh the section is the object itself; with several the objects lie one
        // level deeper.
        Cwq5StatsHierNode* object = c.blocks.size() == 1 ? section : section->Children()[0].Get();
        Cwq5StatsHierNode* geometry = Child(object, "Geometry");
        ASSERT_NE(geometry, nullptr);
        std::vector<std::string> xmeshes;
        for (const std::string& name : ChildNames(geometry))
            if (name.rfind("XMesh", 0) == 0) xmeshes.push_back(name);
        // A lone block is called XMesh without a number; several are numbered from zero. In the
        // third case the first object has one block, so it takes the plain name too.
        if (c.blocks[0] == 1)
            EXPECT_EQ(xmeshes, std::vector<std::string>{"XMesh"});
        else
            EXPECT_EQ(xmeshes, (std::vector<std::string>{"XMesh #0", "XMesh #1", "XMesh #2"}));
    }
}

TEST_F(StatsTree, SumsTakeOnlyCountedNodesAndEmptyGroupsAreLeftOut) {
    Scan scan({1});
    const auto root = BuildStatisticsTree(scan.statistics, "");
    // An empty path gives no file name to use, so the root falls back to a fixed text.
    EXPECT_EQ(Name(root.Get()), "Objektstatistik");
    Cwq5StatsHierNode* xmesh = Child(Child(Child(root.Get(), "Object"), "Geometry"), "XMesh");
    ASSERT_NE(xmesh, nullptr);
    // Only the first table has bits or a presence word.
    EXPECT_NE(Child(xmesh, "Restart values"), nullptr);
    // Nothing in the scan gives strip lengths a size, so the group is missing altogether and not
    // shown with a zero.
    EXPECT_EQ(Child(xmesh, "Strip lengths"), nullptr);
    // The counts group shows its own sum but adds nothing above it.
    Cwq5StatsHierNode* counts = Child(xmesh, "Counts");
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->Sum(false), 0u); // its values are format 0
    EXPECT_EQ(counts->Sum(true), 0u);
    EXPECT_EQ(Child(counts, "Vertices")->ValueText(), "24");
    // XMesh: size 1600 bits = 100 bytes (summed), the header (format 0), the restart group
    // (not counting in sums): 100.
    EXPECT_EQ(xmesh->Sum(false), 100u);
    EXPECT_EQ(xmesh->ValueText(), "100");

    // Directly: a Hier node that does not count shows its sum, adds nothing; format 0 adds nothing.
    hierarchy::CRef<Cwq5StatsHierNode> top(AddHierNode(nullptr, "top", true));
    // The last argument says whether the group's sum goes on to its parent. For the value nodes
    // below, the last argument is the format, where 1 is counted and 0 is only shown.
    Cwq5StatsHierNode* quiet = AddHierNode(top.Get(), "quiet", false);
    AddParamNode(quiet, "a", 5, 1);
    AddParamNode(top.Get(), "shown", 7, 0);
    AddParamNode(top.Get(), "counted", 11, 1);
    EXPECT_EQ(quiet->ValueText(), "5");
    // Of 5, 7 and 11 only the 11 arrives at the top: the 5 stops at the quiet group and the 7 has
    // format 0.
    EXPECT_EQ(top->Sum(false), 11u);
    // A counted value of zero shows an empty text, not a 0.
    EXPECT_EQ(AddParamNode(top.Get(), "zero", 0, 1)->ValueText(), "");
    // The sizes 64 and 32 alone make no group, as the first member and the bits argument are zero.
    // In the next call the 8 is enough although all three members are zero.
    EXPECT_EQ(AddSizeGroup(top.Get(), "none", {0, 64, 32}, 0, true), nullptr);
    EXPECT_NE(AddSizeGroup(top.Get(), "bits", {0, 0, 0}, 8, true), nullptr);
}

TEST_F(StatsTree, ASizeShowsItsUnpackedSizeAndShareAndADashForNothing) {
    hierarchy::CRef<Cwq5StatsHierNode> top(AddHierNode(nullptr, "top", true));
    Cwq5StatsHierNode* size = AddSizeNode(top.Get(), "Size", {0, 800, 200}, 1);
    // Packed 200 / 8 = 25 bytes, unpacked 800 / 8 = 100 bytes, and 25 of 100 is a share of 25
    // percent.
    EXPECT_EQ(size->ValueText(), "25");
    EXPECT_EQ(ChildNames(size), (std::vector<std::string>{"Unpacked", "Share (%)"}));
    EXPECT_EQ(size->Children()[0]->ValueText(), "100");
    EXPECT_EQ(size->Children()[1]->ValueText(), "25");
    // A percentage must not enter a sum of bytes.
    EXPECT_EQ(size->Children()[1]->Sum(true), 0u);
    Cwq5StatsHierNode* empty = AddSizeNode(top.Get(), "Size", {0, 0, 64}, 1);
    // With an unpacked size of zero there is nothing to divide by, so a dash takes the place of
    // the share.
    EXPECT_EQ(empty->Children()[1]->ValueText(), "-");
    // Only the packed sizes are added, 200 / 8 and 64 / 8; the unpacked 100 stays out.
    EXPECT_EQ(top->Sum(false), 25u + 8u);
    // The tip is the text after the line feed.
    EXPECT_EQ(std::string(static_cast<const char*>(size->Children()[1]->GetText())),
              "The packed size as a share of the unpacked size");
}

TEST_F(StatsTree, ImagesAndMaterialArraysGetTheirSections) {
    Scan scan({});
    // The file loader reports a texture found in a search folder as "folder>file".
    P3DTextureStatistics textures[3] = {
        {"/tex/wood.png", 64, 32, 900, {}}, {"", 8, 8, 100, {}}, {"C:\\RUN.1>BRICK.JPG", 4, 4, 50, {}}};
    P3DMaterialStatistics materials[1] = {{3, 400, 200}};
    scan.statistics.textures = textures;
    scan.statistics.textureCount = 3;
    scan.statistics.materials = materials;
    scan.statistics.materialCount = 1;
    const auto root = BuildStatisticsTree(scan.statistics, "x.z3q");
    // Without meshes there is no object section, but the file size and the headers remain.
    EXPECT_EQ(ChildNames(root.Get()),
              (std::vector<std::string>{"File size", "Headers", "Textures", "Material arrays"}));
    Cwq5StatsHierNode* images = Child(root.Get(), "Textures");
    // The name loses its folder and extension. An empty one gets a fixed text, and for a texture
    // from a search folder only the part after the ">" counts, so the dot in RUN.1 is not taken
    // for the start of an extension.
    EXPECT_EQ(ChildNames(images), (std::vector<std::string>{"wood", "Unnamed texture", "BRICK"}));
    // 900 + 100 + 50, already in bytes.
    EXPECT_EQ(images->ValueText(), "1050");
    EXPECT_EQ(Child(Child(images, "wood"), "File name")->ValueText(), "/tex/wood.png");
    Cwq5StatsHierNode* arrays = Child(root.Get(), "Material arrays");
    EXPECT_EQ(ChildNames(arrays), (std::vector<std::string>{"Materials", "Size"}));
    // Only the last of the three numbers reaches the value. It is taken as bytes, without the
    // division by 8 that the block sizes go through.
    EXPECT_EQ(arrays->ValueText(), "200");
    // The headers count, the file size does not.
    EXPECT_EQ(root->Sum(false), 96u + 1050u + 200u);
}

// Gives the first folder that exists, or an empty path, on which the test below skips itself.
fs::path ModelsFolder() {
    for (const char* folder : {"/usr/share/assimp/models", "/usr/share/assimp-testmodels"})
        if (fs::is_directory(folder)) return folder;
    return {};
}

TEST_F(StatsTree, TheDialogShowsTheTreeOfAConvertedRealFile) {
    const fs::path models = ModelsFolder();
    if (models.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    // Declared ahead of the folder and the dialog, so its destructor runs after theirs.
    wq5test::EngineStopper stopper;
    wq5test::TempDir dir;
    const std::string target = (dir.path() / "cube_with_diffuse_texture.z3q").string();
    fs::copy_file(models / "3DS" / "cube_with_diffuse_texture.3DS", dir.path() / "cube.3ds");
    // The model names its texture TEST.PNG; the file beside it is test.png.
    fs::copy_file(models / "3DS" / "test.png", dir.path() / "TEST.PNG");
    P3DParams params;
    InitP3DParams(&params);
    ASSERT_TRUE(ConvertObjectFile((dir.path() / "cube.3ds").string(), target, params, nullptr, nullptr));

    Cwq5StatsDialog dialog(target.c_str());
    // The constructor already reads the file, so success is known before there is a window.
    ASSERT_TRUE(dialog.Succeeded());
    std::string rootName, firstValue, firstName, tipText, imageName, imageSize;
    std::vector<std::string> cutTips;
    std::vector<bool> layouts;
    int rows = 0, valueStart = 0, afterNarrow = 0, afterWide = 0;
    bool rootValueInk = false, tipShown = false, viewerTree = false;
    Run(dialog, [&](HWND window) {
        // The dialog ends whatever the checks below find.
        struct Closer {
            HWND window;
            // A failed ASSERT returns from the script at once. The destructor still sends IDOK on
            // that way out; without it DoModal would not come back.
            ~Closer() { Press(window, IDOK); }
        } closer{window};
        pt::PumpUntilIdle();
        ASSERT_NE(dialog.Viewer(), nullptr);
        CQFListTreeFrame* frame = dialog.Viewer()->Frame();
        ASSERT_NE(frame, nullptr);
        // The tree is the framework viewer's tree frame, a child of the dialog.
        viewerTree =
            dialog.Viewer()->GetTreeFrame() == frame && frame->GetParent() == CWnd::FromHandle(window);
        CQFListTreeView& view = frame->View();
        CTreeCtrl& tree = view.GetTreeCtrl();
        rootName = static_cast<const char*>(tree.GetItemText(tree.GetRootItem()));
        HTREEITEM first = tree.GetChildItem(tree.GetRootItem());
        ASSERT_NE(first, nullptr);
        firstName = static_cast<const char*>(tree.GetItemText(first));
        // The row leads back to its node, so the value is read from the data and not from the
        // drawn text.
        firstValue = view.StatsNodeOf(first)->ValueText();
        // Open the object section for the picture.
        for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
            tree.Expand(item, TVE_EXPAND);
            for (HTREEITEM inner = tree.GetChildItem(item); inner; inner = tree.GetNextSiblingItem(inner))
                if (tree.GetItemText(inner) == "Geometry") tree.Expand(inner, TVE_EXPAND);
        }
        for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item))
            if (tree.GetItemText(item) == "Textures")
                if (HTREEITEM image = tree.GetChildItem(item)) {
                    imageName = static_cast<const char*>(tree.GetItemText(image));
                    imageSize = view.StatsNodeOf(image)->ValueText();
                }
        rows = static_cast<int>(tree.GetCount());
        valueStart = view.ValueStart();
        // The root's value is drawn in its row, in black, from the value column on (past its name).
        {
            CRect row, label;
            // FALSE asks for the whole row and TRUE for the label alone; the label's right edge
            // keeps the black letters of the name from passing for the value.
            tree.GetItemRect(tree.GetRootItem(), &row, FALSE);
            tree.GetItemRect(tree.GetRootItem(), &label, TRUE);
            const pt::Image image = pt::Snapshot(view.m_hWnd);
            for (int x = std::max<int>(valueStart, label.right); x < image.width && !rootValueInk; ++x)
                for (int y = row.top; y < row.bottom && !rootValueInk; ++y)
                    rootValueInk = image.ColorAt(x, y) == RGB(0, 0, 0);
        }
        pt::SaveSnapshot(window, "converter_object_statistics");

        // Resting the mouse on the file size row shows that row's tip.
        {
            CRect label;
            tree.GetItemRect(first, &label, TRUE);
            pt::MoveMouse(view.m_hWnd, POINT{label.left + 4, label.CenterPoint().y});
            // A tooltip waits for the double-click time before it first appears, so the clock is
            // moved on by just that much.
            pt::AdvanceClock(static_cast<int>(GetDoubleClickTime()));
            HWND tip = reinterpret_cast<HWND>(::SendMessageA(view.m_hWnd, TVM_GETTOOLTIPS, 0, 0));
            tipShown = tip && ::IsWindowVisible(tip);
            if (tipShown) {
                char text[256] = {};
                ::GetWindowTextA(tip, text, sizeof text);
                tipText = text;
                // The dialog with the tip over it, cut from the screen.
                CRect dialogRect, tipRect;
                ::GetWindowRect(window, &dialogRect);
                ::GetWindowRect(tip, &tipRect);
                CRect both;
                both.UnionRect(&dialogRect, &tipRect);
                // The tip is a window of its own and may stick out of the dialog, so the picture
                // is cut from the whole screen.
                const pt::Image screen = pt::Snapshot(nullptr);
                pt::Image cut;
                // The common rectangle may reach past the right or lower edge of the screen; the
                // smaller size keeps the copying within the image.
                cut.width = std::min<int>(both.Width(), screen.width - both.left);
                cut.height = std::min<int>(both.Height(), screen.height - both.top);
                for (int y = 0; y < cut.height; ++y)
                    for (int x = 0; x < cut.width; ++x)
                        cut.pixels.push_back(screen.At(both.left + x, both.top + y));
                pt::SaveImage(cut, "converter_object_statistics_tip");
            }
        }

        // The tip is cut to the buffer the tree gives and always ended; no buffer gets nothing.
        {
            char buffer[8];
            for (int size : {5, 1, 0}) {
                // The marks show how far the answer was written: size 5 gives four letters and the
                // ending zero, size 1 only the zero, and size 0 leaves all eight marks.
                std::fill(std::begin(buffer), std::end(buffer), '#');
                NMTVGETINFOTIPA ask{};
                // The request is put together by hand and sent to the frame, as the tree control
                // would send it to its parent.
                ask.hdr = {view.m_hWnd, static_cast<UINT_PTR>(view.GetDlgCtrlID()), TVN_GETINFOTIPA};
                ask.pszText = buffer;
                ask.cchTextMax = size;
                ask.hItem = first;
                ::SendMessageA(frame->m_hWnd, WM_NOTIFY, ask.hdr.idFrom, reinterpret_cast<LPARAM>(&ask));
                // The fixed length keeps the ending zero and the marks behind it in the string.
                cutTips.push_back(std::string(buffer, sizeof buffer));
            }
        }

        // Made larger and smaller, the frame keeps the header over the whole width at the top and
        // the tree below it; the value column stays where the header put it.
        for (const SIZE size : {SIZE{800, 600}, SIZE{300, 250}}) {
            ::SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
            pt::PumpUntilIdle();
            CRect client, header, tree;
            frame->GetClientRect(&client);
            frame->Header().GetWindowRect(&header);
            frame->View().GetWindowRect(&tree);
            // The window rectangles are in screen coordinates and must be converted before they
            // can be compared with the frame's client area.
            frame->ScreenToClient(&header);
            frame->ScreenToClient(&tree);
            // The check for a width above zero keeps a collapsed frame from passing.
            layouts.push_back(header == CRect(0, 0, client.right, CQFListTreeHeader::kHeight) &&
                              tree == CRect(0, CQFListTreeHeader::kHeight, client.right, client.bottom) &&
                              view.ValueStart() == valueStart && client.right > 0);
        }

        // The header's first border: 20 pixels or less leaves the value column.
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = 20;
        frame->Header().SetItem(0, &item);
        frame->Header().FollowColumn(view);
        afterNarrow = view.ValueStart();
        // This width is above the limit, so the value column starts at exactly 150, while the 20
        // before it left the old start in place.
        item.cxy = 150;
        frame->Header().SetItem(0, &item);
        frame->Header().FollowColumn(view);
        afterWide = view.ValueStart();
    });
    EXPECT_TRUE(viewerTree);
    EXPECT_EQ(rootName, "cube_with_diffuse_texture");
    EXPECT_EQ(firstName, "File size");
    EXPECT_EQ(firstValue, std::to_string(fs::file_size(target)));
    // The embedded texture is named after its file, whatever folder it was found in.
    EXPECT_EQ(imageName, "TEST");
    EXPECT_FALSE(imageSize.empty());
    EXPECT_GT(rows, 10);
    EXPECT_GE(valueStart, 120);
    EXPECT_TRUE(rootValueInk);
    EXPECT_TRUE(tipShown);
    EXPECT_EQ(tipText, "Bytes of the whole file");
    // The explicit length of 8 is needed because a plain literal would end at its first zero
    // character.
    EXPECT_EQ(cutTips, (std::vector<std::string>{std::string("Byte\0###", 8), std::string("\0#######", 8),
                                                 "########"}));
    EXPECT_EQ(layouts, (std::vector<bool>{true, true}));
    EXPECT_EQ(afterNarrow, valueStart);
    EXPECT_EQ(afterWide, 150);
}

TEST_F(StatsTree, AFileThatIsNoObjectFileShowsNoTree) {
    wq5test::TempDir dir;
    const std::string path = dir.write("bad.z3q", "not an object file").string();
    Cwq5StatsDialog dialog(path.c_str());
    EXPECT_FALSE(dialog.Succeeded());
    // Starts as true, so that false at the end proves that the script ran and found no viewer.
    bool viewer = true;
    Run(dialog, [&](HWND window) {
        pt::PumpUntilIdle();
        viewer = dialog.Viewer() != nullptr;
        Press(window, IDOK);
    });
    EXPECT_FALSE(viewer);
    // Without a path nothing is shown at all.
    bool shown = false;
    // The kind of loop is not tested here, so any modal loop that is reported counts as something
    // shown.
    pt::OnModalLoop([&](const platform::user32::ModalLoop&) { shown = true; });
    ShowObjectStatistics(nullptr, nullptr);
    // The hook refers to a local variable and must be gone before the test returns.
    pt::OnModalLoop(nullptr);
    EXPECT_FALSE(shown);
}

} // namespace
