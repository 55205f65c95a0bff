wq5_bench(bench_textures SOURCES "${CMAKE_CURRENT_LIST_DIR}/textures.cpp" DEPS engine_render)
