wq5_bench(bench_placement_surface SOURCES "${CMAKE_CURRENT_LIST_DIR}/placement_surface.cpp"
  "${PROJECT_SOURCE_DIR}/tests/platform/nxopen/fixture.cpp" DEPS cadlink)
target_include_directories(bench_placement_surface SYSTEM PRIVATE "${WQ5_OCCT_INCLUDE_DIR}")
target_link_libraries(bench_placement_surface PRIVATE ${WQ5_OCCT_LIBRARIES})
add_dependencies(bench_placement_surface platform_catalog_core platform_catalog_metatree_module)
target_compile_definitions(bench_placement_surface PRIVATE
  WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>"
  WQ5_BENCH_METATREE_MODULE="$<TARGET_FILE:platform_catalog_metatree_module>"
  WQ5_BENCH_PACKAGE_DIR="${PROJECT_SOURCE_DIR}/platform/catalog/script/package"
  WQ5_BENCH_CADLINK_SETUP="${PROJECT_SOURCE_DIR}/samples/cadlink/setup")
