# Calls by name on the proxy bindings' tables with names, kinds and arguments from the input; the
# runtime's core module is installed at the first input.
wq5_fuzz(fuzz_proxy_tables SOURCES "${CMAKE_CURRENT_LIST_DIR}/proxy_tables.cpp" DEPS plugin_TviaCadXchg_bindings)
add_dependencies(fuzz_proxy_tables platform_catalog_core)
target_compile_definitions(fuzz_proxy_tables PRIVATE
  "WQ5_FUZZ_CORE_MODULE=\"$<TARGET_FILE:platform_catalog_core>\"")
