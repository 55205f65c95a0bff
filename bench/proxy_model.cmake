wq5_bench(bench_proxy_model SOURCES "${CMAKE_CURRENT_LIST_DIR}/proxy_model.cpp"
  DEPS plugin_proxy_core platform_nxopen plugin_TviaCore)
add_dependencies(bench_proxy_model platform_catalog_core)
target_compile_definitions(bench_proxy_model PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
