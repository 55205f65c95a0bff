wq5_bench(bench_pick_scene SOURCES "${CMAKE_CURRENT_LIST_DIR}/pick_scene.cpp" DEPS engine_render)
