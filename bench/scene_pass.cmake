wq5_bench(bench_scene_pass SOURCES "${CMAKE_CURRENT_LIST_DIR}/scene_pass.cpp" DEPS engine_render)
