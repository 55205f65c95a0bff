wq5_bench(bench_planar_geometry SOURCES "${CMAKE_CURRENT_LIST_DIR}/planar_geometry.cpp" DEPS engine_render)
