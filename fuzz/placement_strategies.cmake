# The strategies that pick targets, with picks and placement records from the input: each run ends
# with a result, the catalog's dialog unlocked and the assembly-constraint bracket closed.
wq5_fuzz(fuzz_placement_strategies SOURCES "${CMAKE_CURRENT_LIST_DIR}/placement_strategies.cpp"
  "${PROJECT_SOURCE_DIR}/tests/platform/nxopen/fixture.cpp"
  DEPS cadlink)
target_include_directories(fuzz_placement_strategies SYSTEM PRIVATE "${WQ5_OCCT_INCLUDE_DIR}")
target_link_libraries(fuzz_placement_strategies PRIVATE ${WQ5_OCCT_LIBRARIES})
add_dependencies(fuzz_placement_strategies platform_catalog_core platform_catalog_metatree_module)
target_compile_definitions(fuzz_placement_strategies PRIVATE
  "WQ5_FUZZ_CORE_MODULE=\"$<TARGET_FILE:platform_catalog_core>\""
  "WQ5_FUZZ_METATREE_MODULE=\"$<TARGET_FILE:platform_catalog_metatree_module>\""
  "WQ5_FUZZ_PACKAGE_DIR=\"${PROJECT_SOURCE_DIR}/platform/catalog/script/package\""
  "WQ5_FUZZ_CADLINK_SETUP=\"${PROJECT_SOURCE_DIR}/samples/cadlink/setup\"")
