# The data streams of the core module, read through the core's own sources.
wq5_fuzz(fuzz_data_stream SOURCES "${CMAKE_CURRENT_LIST_DIR}/data_stream.cpp"
  "${WQ5_CATALOG_CORE_DIR}/values.cpp" "${WQ5_CATALOG_CORE_DIR}/streams.cpp"
  "${WQ5_CATALOG_CORE_DIR}/string_service.cpp" "${WQ5_CATALOG_CORE_DIR}/recorder.cpp"
  "${WQ5_CATALOG_CORE_DIR}/translation_registry.cpp" "${WQ5_CATALOG_CORE_DIR}/resource_bundles.cpp"
  DEPS platform_catalog_api platform_catalog_text platform_win32)
