find_package(PkgConfig REQUIRED)
# Plain cairo runs the same work as the layer, for comparison.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
wq5_bench(bench_gdiplus_draw SOURCES "${CMAKE_CURRENT_LIST_DIR}/gdiplus_draw.cpp" DEPS platform_gdiplus
          PkgConfig::CAIRO)
