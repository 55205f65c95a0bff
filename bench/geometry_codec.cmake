wq5_bench(bench_geometry_codec SOURCES "${CMAKE_CURRENT_LIST_DIR}/geometry_codec.cpp" DEPS engine_geometry)
