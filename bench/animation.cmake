wq5_bench(bench_animation SOURCES "${CMAKE_CURRENT_LIST_DIR}/animation.cpp" DEPS engine_scene_animation)
