wq5_bench(bench_invoke_by_name SOURCES "${CMAKE_CURRENT_LIST_DIR}/invoke_by_name.cpp" DEPS libs_TviaCore)
add_dependencies(bench_invoke_by_name platform_catalog_core)
target_compile_definitions(bench_invoke_by_name PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
