wq5_bench(bench_proxy_bindings SOURCES "${CMAKE_CURRENT_LIST_DIR}/proxy_bindings.cpp"
  DEPS plugin_proxy_bindings platform_catalog_script plugin_TviaCore)
add_dependencies(bench_proxy_bindings platform_catalog_core)
target_compile_definitions(bench_proxy_bindings PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
