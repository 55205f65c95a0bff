/*
 * Loads pictures from the skin library through the image cache and checks who owns them, how their
 * bytes are counted and which are evicted. Statistics are kept per module and resource type. A
 * shared load, with the fifth argument true, returns the cache's own image, which the caller must
 * not delete; an unshared load returns a copy that the caller deletes. A shared load that asks for
 * a token keeps its image in use until UnlockCachedImage gets that token back.
 */
#include "framework/app/image_cache.h"
#include "framework/resources/resource_ids.h"
#include "platform/testing/seams.h"
#include "platform/win32/modules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace fa = framework::app;

namespace {

class ImageCache : public ::testing::Test {
protected:
    // GDI+ has to be running before an image is loaded. The skin library is opened as a data file,
    // so its resources can be read without running its code.
    ImageCache() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
        skin_ = LoadLibraryExA(WQ5_SKIN, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    ~ImageCache() override {
        // The order matters: cached images are GDI+ objects and have to be gone before
        // GdiplusShutdown, so the cache is emptied first.
        ReleaseCachedImages(nullptr);
        if (skin_) FreeLibrary(skin_);
        Gdiplus::GdiplusShutdown(token_);
    }
    static LPCSTR Id(WORD id) { return MAKEINTRESOURCEA(id); }

    ULONG_PTR token_ = 0;
    HMODULE skin_ = nullptr;
};

} // namespace

TEST_F(ImageCache, UntypedLoadsGiveTheCallerItsOwnImages) {
    ASSERT_NE(skin_, nullptr);
    std::unique_ptr<Gdiplus::Image> first(LoadCachedImage(Id(IDB_PANEL), skin_, nullptr, 0, false, nullptr));
    std::unique_ptr<Gdiplus::Image> second(LoadCachedImage(Id(IDB_PANEL), skin_, nullptr, 0, false, nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->GetWidth(), 200u);
    EXPECT_EQ(second->GetHeight(), 150u);
    // Both callers hold an image of their own, yet the cache counts a single one.
    EXPECT_EQ(fa::ImageCacheStatistics(skin_, nullptr).images, 1u);
    EXPECT_EQ(fa::ImageCacheStatistics(skin_, nullptr).bytesInUse, 0); // no budget without a type
    // Only as HTML: found through the fallback type.
    std::unique_ptr<Gdiplus::Image> html(
        LoadCachedImage(Id(IDB_HTML_ONLY), skin_, nullptr, 0, false, nullptr));
    EXPECT_NE(html, nullptr);
    EXPECT_EQ(LoadCachedImage(Id(4321), skin_, nullptr, 0, false, nullptr), nullptr);
    EXPECT_EQ(LoadCachedImage(nullptr, skin_, nullptr, 0, false, nullptr), nullptr);
    // The typed form does not fall back.
    EXPECT_EQ(LoadCachedImage(Id(IDB_HTML_ONLY), skin_, "IMAGE", 0, true, nullptr), nullptr);
}

TEST_F(ImageCache, TypedSharedImagesCarryTheMark) {
    for (WORD id : {WORD(IDB_PANEL), WORD(IDB_SPLASH), WORD(IDB_SMALL)}) {
        Gdiplus::Image* image = LoadCachedImage(Id(id), skin_, "IMAGE", 0, true, nullptr);
        ASSERT_NE(image, nullptr) << id;
        auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(image);
        ASSERT_NE(bitmap, nullptr);
        const INT w = static_cast<INT>(image->GetWidth()), h = static_cast<INT>(image->GetHeight());
        // The mark sits 100 pixels left of and 70 above the bottom right corner, but no nearer to
        // the top left than (10, 10). A 200 by 150 picture has it at (100, 80); for a 16 by 16 one
        // both differences are negative, so it is at (10, 10).
        const INT x = std::max(w - 100, 10), y = std::max(h - 70, 10);
        Gdiplus::Color mark;
        // A picture of 10 pixels or less in either direction has no such pixel, and GetPixel would
        // fail there.
        if (x < w && y < h) {
            ASSERT_EQ(bitmap->GetPixel(x, y, &mark), Gdiplus::Ok);
            EXPECT_EQ(mark.GetAlpha(), 1) << id;
        }
        Gdiplus::Color plain;
        ASSERT_EQ(bitmap->GetPixel(0, 0, &plain), Gdiplus::Ok);
        EXPECT_EQ(plain.GetAlpha(), 255);
        // The same image again: the cache's own.
        EXPECT_EQ(LoadCachedImage(Id(id), skin_, "IMAGE", 0, true, nullptr), image);
    }
}

TEST_F(ImageCache, TheBudgetEvictsTheLeastRecentlyReleasedUnusedImage) {
    // Four bytes a pixel: the panel takes 120000, the small image 1024 and the splash 256000. The
    // budget set below is 121034, so panel and small image fit together with ten bytes to spare,
    // while the splash is too large even alone.
    const int64_t panel = 200 * 150 * 4, small = 16 * 16 * 4, splash = 320 * 200 * 4;
    fa::SetImageCacheBudget(panel + small + 10);
    platform::testing::AdvanceTicks(1);
    uintptr_t panelToken = 0, smallToken = 0;
    ASSERT_NE(LoadCachedImage(Id(IDB_PANEL), skin_, "IMAGE", 0, true, &panelToken), nullptr);
    ASSERT_NE(LoadCachedImage(Id(IDB_SMALL), skin_, "IMAGE", 0, true, &smallToken), nullptr);
    EXPECT_EQ(fa::ImageCacheStatistics(skin_, "IMAGE").bytesInUse, panel + small);
    // Both in use: the splash pushes the entry over budget, and nothing can go but itself.
    std::unique_ptr<Gdiplus::Image> copy(LoadCachedImage(Id(IDB_SPLASH), skin_, "IMAGE", 0, false, nullptr));
    // The caller's copy stays valid although the cache did not keep the splash.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(fa::ImageCacheStatistics(skin_, "IMAGE").images, 2u);
    // Released: the panel first, the small image later; the panel is the older and goes first.
    UnlockCachedImage(skin_, "IMAGE", panelToken);
    // Puts the two releases on different ticks, so that it is certain which image was released
    // earlier.
    platform::testing::AdvanceTicks(5);
    UnlockCachedImage(skin_, "IMAGE", smallToken);
    std::unique_ptr<Gdiplus::Image> again(LoadCachedImage(Id(IDB_SPLASH), skin_, "IMAGE", 0, false, nullptr));
    // All three take 377024 bytes. Dropping the panel leaves 257024, still over the budget of
    // 121034; dropping the splash as well leaves the 1024 of the small image.
    const auto stats = fa::ImageCacheStatistics(skin_, "IMAGE");
    EXPECT_EQ(stats.images, 1u);
    EXPECT_EQ(stats.bytesInUse, small) << "the splash copy itself was the oldest of what was left";
    (void)splash;
}

TEST_F(ImageCache, SharedImagesWithoutATokenAreNeverEvicted) {
    // With a budget of one byte, any typed image puts the entry over its limit.
    fa::SetImageCacheBudget(1);
    Gdiplus::Image* pinned = LoadCachedImage(Id(IDB_PANEL), skin_, "IMAGE", 0, true, nullptr);
    ASSERT_NE(pinned, nullptr);
    // Each round brings in the splash and puts the cache under pressure again. The panel has to
    // survive, because no token was taken with which its holder could report that it is done.
    for (int i = 0; i < 3; ++i) {
        platform::testing::AdvanceTicks(10);
        std::unique_ptr<Gdiplus::Image> other(
            LoadCachedImage(Id(IDB_SPLASH), skin_, "IMAGE", 0, false, nullptr));
    }
    EXPECT_EQ(LoadCachedImage(Id(IDB_PANEL), skin_, "IMAGE", 0, true, nullptr), pinned);
    EXPECT_EQ(pinned->GetWidth(), 200u);
    // Releasing the module's images empties its entries.
    ReleaseCachedImages(skin_);
    // From here on pinned points to a released image and must not be used.
    EXPECT_EQ(fa::ImageCacheStatistics(skin_, "IMAGE").images, 0u);
}
