# Any bytes through the geometry-format manager's STL rescaling.
wq5_fuzz(fuzz_stl_scale SOURCES "${CMAKE_CURRENT_LIST_DIR}/stl_scale.cpp"
  "${PROJECT_SOURCE_DIR}/platform/catalog/core/stl_scale.cpp")
