// The image viewer in a window: where the picture lies, what loads and what is refused, the
// checkerboard and the background around the picture, animated GIF frames on the test clock, and
// real textures shown fitted.
#include "framework/app/qf_winapp.h"
#include "framework/controls/image_viewer.h"
#include "framework/messages/registered_messages.h"
#include "platform/base/utf.h"
#include "platform/com/objbase.h"
#include "platform/testing/driver/driver.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace drv = platform::testing;
namespace fs = std::filesystem;
using Gdiplus::ARGB;

namespace {

// Places image viewers in a real parent window and checks them from three sides: the mapping
// between picture and client coordinates, the answers of the load functions, and the colours in a
// snapshot. Window owns the parent, Add creates a viewer inside it, and At reads one pixel of the
// result. Tests declare the Window before their viewers, so viewers are destroyed first. The
// animation tests stop the test clock and move it by hand, which makes the moment of each frame
// change exact.
const UINT kDrawChildBackground = framework::messages::Register(framework::messages::kDrawChildBackground);

// A top-level window that can paint its background behind children that ask.
class CParent : public CWnd {
public:
    // Off by default, so a viewer that asks gets 0 and has to fill its surroundings itself.
    bool offersBackground = false;
    ARGB background = 0xFFFF0000;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kDrawChildBackground) {
            if (!offersBackground) return 0;
            // A zero wParam carries no Graphics: it is a question, answered with 1 but without
            // painting.
            if (wParam) {
                auto* graphics = reinterpret_cast<Gdiplus::Graphics*>(wParam);
                Gdiplus::SolidBrush brush{Gdiplus::Color(background)};
                // Larger than any window it is used with here, so the size of the asking child
                // does not matter.
                graphics->FillRectangle(&brush, 0, 0, 2000, 2000);
            }
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Counts the animation timer's ticks.
class CCountingViewer : public CQFImageViewer {
public:
    using CQFImageViewer::CQFImageViewer;
    int ticks = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Counted before the base class handles the tick, and other timers are left out, so the
        // number equals the animation steps asked for.
        if (message == WM_TIMER && wParam == kAnimationTimer) ++ticks;
        return CQFImageViewer::WindowProc(message, wParam, lParam);
    }
};

struct Window {
    CParent parent;
    explicit Window(int width = 300, int height = 200) {
        parent.CreateEx(0, nullptr, "Viewer", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
    }
    ~Window() { parent.DestroyWindow(); }
    // Takes a width and a height and turns them into the corners CRect expects. A second viewer in
    // the same parent passes an id of its own.
    template <class V> void Add(V& viewer, int x, int y, int w, int h, UINT id = 100) {
        ASSERT_TRUE(
            viewer.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(x, y, x + w, y + h), &parent, id));
    }
    // The colour of a point of the parent's client area as shown.
    ARGB At(int x, int y) {
        // Takes a new snapshot on each call, so two readings around a change show the state before
        // and after it.
        const drv::Image shot = drv::Snapshot(parent.m_hWnd);
        return shot.At(x, y);
    }
};

// The caller gets ownership: tests either pass the bitmap on to SetImage with true or hold it in a
// unique_ptr.
Gdiplus::Bitmap* Solid(int w, int h, ARGB colour) {
    auto* bitmap = new Gdiplus::Bitmap(w, h, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(bitmap);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g.FillRectangle(&brush, 0, 0, w, h);
    return bitmap;
}

TEST(ImageViewerLayout, SmallPicturesKeepTheirSizeLargeOnesAreFitted) {
    struct Case {
        const char* name;
        int pictureW, pictureH;
        bool stretch, centre;
        RECT shown;
    };
    // The viewer is 100 x 50. Stretching 10 x 10 uses the smaller factor, min(10, 5) = 5, giving
    // 50 x 50 at x = (100 - 50) / 2 = 25. The 200 x 20 picture is halved to 100 x 10 and lies at y
    // = (50 - 10) / 2 = 20. Scaled pictures are centred even where centring is off; the flag
    // decides just for those shown at their own size.
    const Case cases[] = {
        {"top left", 10, 10, false, false, {0, 0, 10, 10}},
        {"centred", 10, 10, false, true, {45, 20, 55, 30}},
        {"stretched", 10, 10, true, false, {25, 0, 75, 50}},
        {"stretched and centred", 10, 10, true, true, {25, 0, 75, 50}},
        {"too wide", 200, 20, false, false, {0, 20, 100, 30}},
        {"too tall", 20, 100, false, true, {45, 0, 55, 50}},
    };
    Window w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQFImageViewer viewer(false);
        w.Add(viewer, 0, 0, 100, 50);
        viewer.SetStretch(c.stretch);
        viewer.SetCentred(c.centre);
        ASSERT_TRUE(viewer.SetImage(Solid(c.pictureW, c.pictureH, 0xFF0000FF), true));
        // The two outer corners of the picture are enough to pin down both its place and its
        // scale.
        const POINT topLeft = viewer.ImageToClient({0, 0});
        const POINT bottomRight =
            viewer.ImageToClient({static_cast<float>(c.pictureW), static_cast<float>(c.pictureH)});
        EXPECT_EQ(topLeft.x, c.shown.left);
        EXPECT_EQ(topLeft.y, c.shown.top);
        EXPECT_EQ(bottomRight.x, c.shown.right);
        EXPECT_EQ(bottomRight.y, c.shown.bottom);
        // Mapping the lower right corner back must give the picture's size again, which shows that
        // the two functions are inverse to each other.
        const Gdiplus::PointF back = viewer.ClientToImage({c.shown.right, c.shown.bottom});
        EXPECT_FLOAT_EQ(back.X, static_cast<float>(c.pictureW));
        EXPECT_FLOAT_EQ(back.Y, static_cast<float>(c.pictureH));
        // Each case creates its viewer with the same id in the same parent, so the old one goes
        // first.
        viewer.DestroyWindow();
    }
}

TEST(ImageViewer, FilesLoadOnceAndUnreadableOrBrokenOnesLeaveItEmpty) {
    wq5test::TempDir dir;
    Window w;
    CQFImageViewer viewer(false);
    w.Add(viewer, 0, 0, 100, 50);
    // Without a picture there is no scale to apply, and both directions answer 0.
    EXPECT_EQ(viewer.ClientToImage({30, 30}).X, 0);
    EXPECT_EQ(viewer.ImageToClient({3, 3}).x, 0);

    std::unique_ptr<Gdiplus::Bitmap> picture(Solid(8, 4, 0xFF00FF00));
    CLSID png{};
    ASSERT_TRUE(Gdiplus::GetDecoderClsidByMimeType(&png, "image/png"));
    const std::string path = (dir.path() / "green.png").string();
    // Widens the path one char at a time, which is right for ASCII paths only.
    const std::u16string wide(path.begin(), path.end());
    ASSERT_EQ(picture->Save(reinterpret_cast<const WCHAR*>(wide.c_str()), &png), Gdiplus::Ok);

    EXPECT_TRUE(viewer.LoadFromFile(path.c_str()));
    EXPECT_EQ(viewer.GetPath(), path);
    // The same path again: no reload, so not even a removed file matters.
    fs::remove(path);
    EXPECT_TRUE(viewer.LoadFromFile(path.c_str()));
    EXPECT_TRUE(viewer.HasImage());

    // A failed load does not keep the previous picture: both the image and the remembered path are
    // cleared, so the path never names something that is not shown.
    EXPECT_FALSE(viewer.LoadFromFile((dir.path() / "missing.png").string().c_str()));
    EXPECT_FALSE(viewer.HasImage());
    EXPECT_EQ(viewer.GetPath(), "");
    // The file starts like a PNG but has no valid content, so it is opened and then fails in
    // decoding, unlike the missing file above.
    dir.write("broken.png", "\x89PNG not really");
    EXPECT_FALSE(viewer.LoadFromFile((dir.path() / "broken.png").string().c_str()));
    EXPECT_FALSE(viewer.HasImage());
    EXPECT_EQ(viewer.GetPath(), "");
    EXPECT_FALSE(viewer.LoadFromFile(""));
    EXPECT_FALSE(viewer.LoadFromResource(7)); // no framework application
}

class CPictureApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
    // Makes a new bitmap per call, which the caller takes over; ids other than 7 have no picture.
    Gdiplus::Image* LoadImageResource(uint32_t id) override {
        return id == 7 ? Solid(6, 6, 0xFF102030) : nullptr;
    }
};

TEST(ImageViewer, ResourcesAndTheLock) {
    // Has to exist before the viewer loads a resource, since resources come through the
    // application object.
    CPictureApp app;
    Window w;
    CQFImageViewer viewer(false);
    w.Add(viewer, 0, 0, 100, 50);
    EXPECT_TRUE(viewer.LoadFromResource(7));
    EXPECT_FALSE(viewer.LoadFromResource(8));
    // The failed load of 8 also removed the picture that 7 had just loaded.
    EXPECT_FALSE(viewer.HasImage());
    EXPECT_FALSE(viewer.LoadFromResource(0));

    std::unique_ptr<Gdiplus::Bitmap> locked(Solid(20, 10, 0xFF0000FF));
    EXPECT_TRUE(viewer.SetLockedImage(locked.get()));
    // While a locked image is set, the other ways to change the picture answer false and leave it
    // in place.
    EXPECT_FALSE(viewer.LoadFromResource(7));
    EXPECT_FALSE(viewer.LoadFromFile("anything.png"));
    EXPECT_FALSE(viewer.SetImage(Solid(3, 3, 0xFFFFFFFF), true)); // refused and not leaked
    EXPECT_TRUE(viewer.HasImage());
    EXPECT_EQ(viewer.ImageToClient({20, 10}).x, 20); // still the locked picture
    // A new lock replaces the old one; the viewer never deletes a locked image.
    std::unique_ptr<Gdiplus::Bitmap> other(Solid(10, 10, 0xFF00FF00));
    EXPECT_TRUE(viewer.SetLockedImage(other.get()));
    EXPECT_EQ(viewer.ImageToClient({10, 10}).x, 10);
    // The window goes while both bitmaps still exist; they are declared after the viewer and so
    // are released before it.
    viewer.DestroyWindow();
}

TEST(ImageViewer, CheckerboardBehindThePictureAndTheBackgroundAround) {
    Window w;
    CQFImageViewer viewer(false);
    w.Add(viewer, 10, 10, 100, 50);
    viewer.SetImage(new Gdiplus::Bitmap(40, 40, Gdiplus::PixelFormat32bppARGB), true); // transparent
    // The picture covers 40 x 40 pixels from the viewer's corner at (10, 10), so an offset of (70,
    // 20) lies beside it and gives the surrounding colour.
    const ARGB face = w.At(10 + 70, 10 + 20);
    EXPECT_EQ(w.At(10 + 5, 10 + 5), 0xFF808080u);  // top-left quarter of the tile
    EXPECT_EQ(w.At(10 + 15, 10 + 5), 0xFFFFFFFFu); // top-right quarter
    EXPECT_EQ(w.At(10 + 15, 10 + 15), 0xFF808080u);
    // A tile is 20 pixels wide, in quarters of 10: offset 25 is 5 pixels into the second tile and
    // repeats the colour of offset 5.
    EXPECT_EQ(w.At(10 + 25, 10 + 5), 0xFF808080u); // the next tile
    viewer.SetCheckerColors(0xFF000000, 0xFFFFFF00);
    viewer.Invalidate(FALSE);
    // The second colour fills the top-left quarter; the first one is read at offset (15, 5)
    // further down.
    EXPECT_EQ(w.At(10 + 5, 10 + 5), 0xFFFFFF00u);
    viewer.SetCheckerboard(false);
    // The transparent picture shows what the erase left: neither checker colour nor the face
    // colour, which only fills around the picture.
    const ARGB erased = w.At(10 + 5, 10 + 5);
    EXPECT_NE(erased, 0xFFFFFF00u);
    EXPECT_NE(erased, 0xFF000000u);
    EXPECT_NE(erased, face);
    EXPECT_EQ(w.At(10 + 70, 10 + 20), face);
    // The parent paints in this red, so the face colour must differ from it for the next checks to
    // prove anything.
    EXPECT_NE(face, 0xFFFF0000u);

    // The parent's background behind the viewer, seen outside the picture once that is left
    // unpainted.
    w.parent.offersBackground = true;
    viewer.SetTransparentBackground(true);
    EXPECT_EQ(w.At(10 + 70, 10 + 20), 0xFFFF0000u);
    viewer.SetCheckerboard(true);
    EXPECT_EQ(w.At(10 + 15, 10 + 5), 0xFF000000u);
    // Offset 45 is 5 pixels beyond the picture's right edge: the checkerboard ends with the
    // picture and the parent shows from there on.
    EXPECT_EQ(w.At(10 + 45, 10 + 5), 0xFFFF0000u);
    drv::SaveSnapshot(w.parent.m_hWnd, "image_viewer_background");
    viewer.DestroyWindow();
}

// A GIF of 1 x 1 frames, each of one palette colour, with the given delay (hundredths of a second).
std::vector<BYTE> Gif(const std::vector<int>& frames, int delay) {
    std::vector<BYTE> g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0};
    const BYTE palette[] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    g.insert(g.end(), std::begin(palette), std::end(palette));
    // The block that makes an animation repeat is left out for a single frame, which gives a plain
    // still picture.
    if (frames.size() > 1) {
        const BYTE loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                             'E',  '2',  '.',  '0', 3,   1,   0,   0,   0};
        g.insert(g.end(), std::begin(loop), std::end(loop));
    }
    // An index must be 0 to 3, as the palette has four colours; index 2 gives the code byte 0x44 |
    // 0x10 = 0x54. The delay is cut to one byte, so it can go up to 255, which is 2.55 seconds.
    for (int index : frames) {
        // Control extension with the delay, the image descriptor, then clear, index, end (3 bits each).
        const BYTE f[] = {0x21,
                          0xF9,
                          4,
                          0,
                          static_cast<BYTE>(delay),
                          0,
                          0,
                          0,
                          0x2C,
                          0,
                          0,
                          0,
                          0,
                          1,
                          0,
                          1,
                          0,
                          0,
                          2,
                          2,
                          static_cast<BYTE>(0x44 | index << 3),
                          1,
                          0};
        g.insert(g.end(), std::begin(f), std::end(f));
    }
    g.push_back(0x3B);
    return g;
}

std::string WriteGif(const wq5test::TempDir& dir, const char* name, const std::vector<BYTE>& bytes) {
    const std::string path = (dir.path() / name).string();
    // Binary mode keeps the bytes as they are. The temporary stream is closed at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(ImageViewerAnimation, ASingleFrameNeverStartsTheTimer) {
    wq5test::TempDir dir;
    Window w;
    CCountingViewer viewer(true);
    w.Add(viewer, 0, 0, 40, 40);
    drv::AdvanceClock(0);
    ASSERT_TRUE(viewer.LoadFromFile(WriteGif(dir, "still.gif", Gif({1}, 10)).c_str()));
    // At the file's delay of 100 ms this would be time for 50 steps, if a timer were running.
    drv::AdvanceClock(5000);
    EXPECT_EQ(viewer.ticks, 0);
    // KillTimer fails for a timer that does not exist, which shows that none was set, not merely
    // that none fired.
    EXPECT_FALSE(::KillTimer(viewer.m_hWnd, CQFImageViewer::kAnimationTimer));
    viewer.DestroyWindow();
}

TEST(ImageViewerAnimation, FramesStepWithTheirDelayAndLoop) {
    wq5test::TempDir dir;
    Window w;
    CCountingViewer viewer(true);
    w.Add(viewer, 0, 0, 40, 40);
    // The frames are 1 x 1 pixel; stretched, they fill the 40 x 40 viewer, so the point (20, 20)
    // shows the current frame.
    viewer.SetStretch(true);
    drv::AdvanceClock(0); // the test clock stands still from here
    ASSERT_TRUE(viewer.LoadFromFile(WriteGif(dir, "three.gif", Gif({0, 1, 2}, 20)).c_str()));
    EXPECT_EQ(w.At(20, 20), 0xFFFF0000u);
    // A delay of 20 hundredths is 200 ms: after 199 the first frame must still stand, and one more
    // millisecond brings the second.
    drv::AdvanceClock(199);
    EXPECT_EQ(w.At(20, 20), 0xFFFF0000u);
    drv::AdvanceClock(1);
    EXPECT_EQ(w.At(20, 20), 0xFF00FF00u);
    drv::AdvanceClock(200);
    EXPECT_EQ(w.At(20, 20), 0xFF0000FFu);
    drv::AdvanceClock(200);
    EXPECT_EQ(w.At(20, 20), 0xFFFF0000u); // back to the first frame
    // The steps came at 200, 400 and 600 ms, the third being the return to the first frame.
    EXPECT_EQ(viewer.ticks, 3);

    // Without a delay the frames change every 300 ms; a new picture stops the old animation.
    ASSERT_TRUE(viewer.LoadFromFile(WriteGif(dir, "nodelay.gif", Gif({2, 3}, 0)).c_str()));
    // Set back after the load, so that the count covers the new animation alone.
    viewer.ticks = 0;
    drv::AdvanceClock(299);
    EXPECT_EQ(viewer.ticks, 0);
    drv::AdvanceClock(1);
    EXPECT_EQ(viewer.ticks, 1);
    EXPECT_EQ(w.At(20, 20), 0xFFFFFFFFu);
    // Replacing the picture must end the timer: the 1000 ms that follow would otherwise bring
    // three more ticks.
    viewer.SetImage(Solid(2, 2, 0xFF000000), true);
    drv::AdvanceClock(1000);
    EXPECT_EQ(viewer.ticks, 1);

    // Without animation the frames stay.
    CCountingViewer still(false);
    w.Add(still, 0, 0, 40, 40, 101);
    // Reuses the file written at the start of the test, which did animate in the other viewer, so
    // the constructor argument makes the difference.
    ASSERT_TRUE(still.LoadFromFile((dir.path() / "three.gif").string().c_str()));
    drv::AdvanceClock(1000);
    EXPECT_EQ(still.ticks, 0);
    still.DestroyWindow();
    viewer.DestroyWindow();
}

std::vector<fs::path> Textures() {
    std::vector<fs::path> found;
    const fs::path root = "/usr/share/assimp/models";
    std::error_code error;
    // The overload with an error code does not throw; a missing folder gives an empty list, and
    // the test then skips.
    if (!fs::is_directory(root, error)) return found;
    // Also steps without throwing. After an error the iterator equals the end, so the files found
    // up to then are still returned.
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::string ext = it->path().extension().string();
        // The parameter is unsigned char because tolower is undefined for negative char values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".png" || ext == ".jpg" || ext == ".bmp") found.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps each texture in the same cell from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ImageViewerTextures, TheTexturesOfTheTestModelsShowFitted) {
    const auto textures = Textures();
    if (textures.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    constexpr int kCell = 96, kColumns = 8;
    // Rounds up: 17 textures need (17 + 7) / 8 = 3 rows.
    const int rows = static_cast<int>((textures.size() + kColumns - 1) / kColumns);
    Window w(kCell * kColumns, kCell * rows);
    std::vector<std::unique_ptr<CQFImageViewer>> viewers;
    int shown = 0;
    for (size_t i = 0; i < textures.size(); ++i) {
        SCOPED_TRACE(textures[i].string());
        auto viewer = std::make_unique<CQFImageViewer>(true);
        // Texture 10 goes to column 2, row 1, at (192, 96). The viewer then leaves 2 pixels free
        // on each side and is 92 pixels wide.
        const int x = static_cast<int>(i % kColumns) * kCell, y = static_cast<int>(i / kColumns) * kCell;
        w.Add(*viewer, x + 2, y + 2, kCell - 4, kCell - 4, static_cast<UINT>(100 + i));
        viewer->SetCentred(true);
        // A file that does not load leaves its cell empty, as its viewer is destroyed at the end
        // of this pass. The total is judged after the loop.
        if (!viewer->LoadFromFile(textures[i].string().c_str())) continue;
        ++shown;
        // Inside the cell at its own size when it fits, else touching two opposite sides, with
        // its proportions kept.
        std::unique_ptr<Gdiplus::Image> picture(Gdiplus::Image::FromFile(
            reinterpret_cast<const WCHAR*>(platform::base::Utf8ToUtf16(textures[i].string()).c_str())));
        // The size comes from a separate load of the same file, so the check does not rest on the
        // viewer's own figures.
        const int pw = static_cast<int>(picture->GetWidth()), ph = static_cast<int>(picture->GetHeight());
        const POINT a = viewer->ImageToClient({0, 0});
        const POINT b = viewer->ImageToClient({static_cast<float>(pw), static_cast<float>(ph)});
        const int inner = kCell - 4;
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(b.x, inner);
        EXPECT_LE(b.y, inner);
        if (pw <= inner && ph <= inner) {
            EXPECT_EQ(b.x - a.x, pw);
            EXPECT_EQ(b.y - a.y, ph);
        } else {
            // One pixel of slack allows for rounding on the side that should fill the cell.
            EXPECT_TRUE(b.x - a.x >= inner - 1 || b.y - a.y >= inner - 1);
            // Whole-pixel sides distort the ratio a little, so the tolerance grows with it: a 200
            // x 100 picture becomes 92 x 46 and may deviate from 2 by 0.15.
            EXPECT_NEAR(static_cast<double>(b.x - a.x) / (b.y - a.y), static_cast<double>(pw) / ph,
                        0.05 * pw / ph + 0.05);
        }
        // Keeps the viewer and its window alive until the snapshot of the whole grid is taken.
        viewers.push_back(std::move(viewer));
    }
    // Up to about a quarter of the files may fail to load; with 10 textures, 10 * 3 / 4 = 7 have
    // to show.
    EXPECT_GE(shown, static_cast<int>(textures.size()) * 3 / 4);
    drv::SaveSnapshot(w.parent.m_hWnd, "image_viewer_textures");
    for (auto& viewer : viewers)
        viewer->DestroyWindow();
}

} // namespace
