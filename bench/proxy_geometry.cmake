wq5_bench(bench_proxy_geometry SOURCES "${CMAKE_CURRENT_LIST_DIR}/proxy_geometry.cpp"
  DEPS plugin_proxy_core platform_nxopen plugin_TviaCore)
add_dependencies(bench_proxy_geometry platform_catalog_core platform_catalog_metatree_module)
target_compile_definitions(bench_proxy_geometry PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>"
  WQ5_BENCH_METATREE_MODULE="$<TARGET_FILE:platform_catalog_metatree_module>")
