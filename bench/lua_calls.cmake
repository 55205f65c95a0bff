wq5_bench(bench_lua_calls SOURCES "${CMAKE_CURRENT_LIST_DIR}/lua_calls.cpp" DEPS platform_catalog_script plugin_TviaCore)
add_dependencies(bench_lua_calls platform_catalog_core)
target_compile_definitions(bench_lua_calls PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
