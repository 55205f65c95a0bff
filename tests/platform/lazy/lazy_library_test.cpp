// The first-call stubs: a library is not in the process until a function of it is called, the
// call that opens it reaches the function with every argument intact (integer, pointer, floating
// point and variadic ones), threads that race to the first call all get there, and a library or
// function that cannot be found ends the program with a message naming it, and a forked child
// calls as its parent does.
#include "platform/lazy/lazy_library.h"

#include <cairo.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern "C" platform::lazy::Library wq5_lazy_cairo;
extern "C" platform::lazy::Library wq5_lazy_fontconfig;
extern "C" platform::lazy::Library wq5_lazy_png;
extern "C" platform::lazy::Library wq5_lazy_xkbcommon;

namespace {

bool InProcess(const char* soname) {
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(LazyLibrary, OpensTheLibraryOnTheFirstCallAndPassesArguments) {
    // Each test runs in a process of its own: nothing has called cairo yet.
    ASSERT_FALSE(InProcess("libcairo.so.2"));
    EXPECT_FALSE(platform::lazy::IsOpen(wq5_lazy_cairo));

    // Six doubles in the vector registers and a pointer, through the entry that opens the library.
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1.5, -2.25, 3.0, 4.5, 5.75, -6.0);
    EXPECT_TRUE(platform::lazy::IsOpen(wq5_lazy_cairo));
    EXPECT_TRUE(InProcess("libcairo.so.2"));
    EXPECT_EQ(m.xx, 1.5);
    EXPECT_EQ(m.yx, -2.25);
    EXPECT_EQ(m.xy, 3.0);
    EXPECT_EQ(m.yy, 4.5);
    EXPECT_EQ(m.x0, 5.75);
    EXPECT_EQ(m.y0, -6.0);
    // The program exports its symbols (as a host of loaded modules does), yet the process's scope
    // finds the library's function, not the stub: modules and libraries never call back into it.
    void* cairo = dlopen("libcairo.so.2", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(cairo, nullptr);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "cairo_matrix_init"), dlsym(cairo, "cairo_matrix_init"));
    EXPECT_NE(dlsym(RTLD_DEFAULT, "cairo_matrix_init"), reinterpret_cast<void*>(&cairo_matrix_init));
    dlclose(cairo);

    // Integers and a result, first through the search and then through the filled slot.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, 13), 52);
    EXPECT_EQ(cairo_version(), CAIRO_VERSION);

    // A surface made, drawn on and read back: calls that hand each other the library's objects.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 1.0, 0.0, 0.0, 1.0);
    cairo_paint(cr);
    cairo_surface_flush(surface);
    uint32_t pixel = 0;
    std::memcpy(&pixel, cairo_image_surface_get_data(surface), sizeof pixel);
    EXPECT_EQ(pixel, 0xFFFF0000u);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(LazyLibrary, VariadicFirstCallKeepsItsVectorArguments) {
    ASSERT_FALSE(platform::lazy::IsOpen(wq5_lazy_fontconfig));
    // al tells a variadic callee how many vector registers hold arguments; the double is one.
    FcPattern* pattern =
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, reinterpret_cast<const FcChar8*>("Lazy"),
                       FC_PIXEL_SIZE, FcTypeDouble, 12.5, static_cast<char*>(nullptr));
    ASSERT_NE(pattern, nullptr);
    double size = 0;
    FcChar8* family = nullptr;
    EXPECT_EQ(FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &size), FcResultMatch);
    EXPECT_EQ(size, 12.5);
    ASSERT_EQ(FcPatternGetString(pattern, FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), "Lazy");
    FcPatternDestroy(pattern);
}

TEST(LazyLibrary, ThreadsRacingToTheFirstCallAllReachTheFunction) {
    ASSERT_FALSE(platform::lazy::IsOpen(wq5_lazy_png));
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<png_uint_32> versions(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            versions[t] = png_access_version_number();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (png_uint_32 version : versions)
        EXPECT_EQ(version, static_cast<png_uint_32>(PNG_LIBPNG_VER));
}

// A child forked before the first call opens the library itself; one forked after it uses what
// its parent found. Each answers through its exit status.
TEST(LazyLibrary, AForkedChildCallsLikeItsParent) {
    ASSERT_FALSE(platform::lazy::IsOpen(wq5_lazy_xkbcommon));
    const auto childCalls = [] {
        const pid_t child = fork();
        if (child == 0) _exit(xkb_keysym_to_utf32(XKB_KEY_A) == 'A' ? 0 : 1);
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(childCalls(), 0);
    EXPECT_FALSE(platform::lazy::IsOpen(wq5_lazy_xkbcommon));
    EXPECT_EQ(xkb_keysym_to_utf32(XKB_KEY_A), uint32_t{'A'});
    EXPECT_TRUE(platform::lazy::IsOpen(wq5_lazy_xkbcommon));
    EXPECT_EQ(childCalls(), 0);
}

TEST(LazyLibraryDeathTest, ALibraryOrFunctionThatCannotBeFoundEndsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static const char kNames[] = "wq5_no_such_function\0";
    static const uint32_t kOffsets[] = {0};
    void* slots[1] = {nullptr};
    platform::lazy::Library missingLibrary{
        "libwq5-no-such-library.so.0", kNames, kOffsets, slots, nullptr, 1};
    EXPECT_DEATH(wq5_lazy_resolve(&missingLibrary, 0), "cannot open libwq5-no-such-library.so.0");
    platform::lazy::Library missingFunction{"libcairo.so.2", kNames, kOffsets, slots, nullptr, 1};
    EXPECT_DEATH(wq5_lazy_resolve(&missingFunction, 0), "cannot find wq5_no_such_function in libcairo.so.2");
    EXPECT_DEATH(wq5_lazy_resolve(&missingFunction, 1), "no function of that number");
}

} // namespace
