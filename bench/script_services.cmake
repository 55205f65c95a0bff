wq5_bench(bench_script_services SOURCES "${CMAKE_CURRENT_LIST_DIR}/script_services.cpp"
  DEPS plugin_TviaCadXchg_bindings platform_catalog_script plugin_TviaCore TviaCadComm)
add_dependencies(bench_script_services platform_catalog_core)
target_compile_definitions(bench_script_services PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>"
  WQ5_BENCH_PACKAGE_DIR="${PROJECT_SOURCE_DIR}/platform/catalog/script/package")
