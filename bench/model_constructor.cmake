wq5_bench(bench_model_constructor SOURCES "${CMAKE_CURRENT_LIST_DIR}/model_constructor.cpp" DEPS engine_render)
