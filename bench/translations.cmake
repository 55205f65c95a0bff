wq5_bench(bench_translations SOURCES "${CMAKE_CURRENT_LIST_DIR}/translations.cpp" DEPS plugin_geomcore)
add_dependencies(bench_translations platform_catalog_core)
target_compile_definitions(bench_translations PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
