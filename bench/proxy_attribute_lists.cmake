wq5_bench(bench_proxy_attribute_lists SOURCES "${CMAKE_CURRENT_LIST_DIR}/proxy_attribute_lists.cpp"
  DEPS plugin_proxy_core platform_nxopen plugin_TviaCore)
add_dependencies(bench_proxy_attribute_lists platform_catalog_core)
target_compile_definitions(bench_proxy_attribute_lists PRIVATE
  WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
