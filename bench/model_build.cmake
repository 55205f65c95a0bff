wq5_bench(bench_model_build SOURCES "${CMAKE_CURRENT_LIST_DIR}/model_build.cpp" DEPS engine_render)
