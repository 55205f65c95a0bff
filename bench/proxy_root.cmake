wq5_bench(bench_proxy_root SOURCES "${CMAKE_CURRENT_LIST_DIR}/proxy_root.cpp"
  DEPS plugin_proxy_core platform_nxopen plugin_TviaCore platform_catalog_script)
add_dependencies(bench_proxy_root platform_catalog_core)
target_compile_definitions(bench_proxy_root PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>"
  WQ5_BENCH_PACKAGE_DIR="${PROJECT_SOURCE_DIR}/platform/catalog/script/package"
  WQ5_BENCH_SETUP="${PROJECT_SOURCE_DIR}/samples/catalog/setup")
