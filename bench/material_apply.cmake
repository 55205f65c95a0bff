wq5_bench(bench_material_apply SOURCES "${CMAKE_CURRENT_LIST_DIR}/material_apply.cpp" DEPS engine_render)
