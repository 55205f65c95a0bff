# Representation names from scripts taken apart and looked up on a loaded part family, a plain part
# and a component.
wq5_fuzz(fuzz_representation_names SOURCES "${CMAKE_CURRENT_LIST_DIR}/representation_names.cpp"
  DEPS plugin_proxy_core)
add_dependencies(fuzz_representation_names platform_catalog_core)
target_compile_definitions(fuzz_representation_names PRIVATE
  "WQ5_FUZZ_CORE_MODULE=\"$<TARGET_FILE:platform_catalog_core>\"")
