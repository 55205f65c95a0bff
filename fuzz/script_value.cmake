# The script host's value bridge: variants read from the data-stream byte form cross into Lua and back.
wq5_fuzz(fuzz_script_value SOURCES "${CMAKE_CURRENT_LIST_DIR}/script_value.cpp"
  "${WQ5_CATALOG_CORE_DIR}/values.cpp" "${WQ5_CATALOG_CORE_DIR}/streams.cpp"
  "${WQ5_CATALOG_CORE_DIR}/string_service.cpp" "${WQ5_CATALOG_CORE_DIR}/recorder.cpp"
  "${WQ5_CATALOG_CORE_DIR}/translation_registry.cpp" "${WQ5_CATALOG_CORE_DIR}/resource_bundles.cpp"
  DEPS platform_catalog_script platform_catalog_api platform_catalog_text platform_win32)
