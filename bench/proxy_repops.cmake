wq5_bench(bench_proxy_repops SOURCES "${CMAKE_CURRENT_LIST_DIR}/proxy_repops.cpp"
  DEPS plugin_proxy_core platform_nxopen plugin_TviaCore platform_catalog_script)
add_dependencies(bench_proxy_repops platform_catalog_core)
target_compile_definitions(bench_proxy_repops PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
