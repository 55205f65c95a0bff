wq5_bench(bench_placement_negative SOURCES "${CMAKE_CURRENT_LIST_DIR}/placement_negative.cpp"
  "${PROJECT_SOURCE_DIR}/tests/platform/nxopen/fixture.cpp" DEPS plugin_geomcore_cdlklib platform_catalog_metatree)
target_include_directories(bench_placement_negative SYSTEM PRIVATE "${WQ5_OCCT_INCLUDE_DIR}")
target_link_libraries(bench_placement_negative PRIVATE ${WQ5_OCCT_LIBRARIES})
