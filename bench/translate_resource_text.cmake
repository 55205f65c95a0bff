wq5_bench(bench_translate_resource_text SOURCES "${CMAKE_CURRENT_LIST_DIR}/translate_resource_text.cpp"
  DEPS TviaCadComm)
add_dependencies(bench_translate_resource_text platform_catalog_core)
target_compile_definitions(bench_translate_resource_text PRIVATE
  WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
