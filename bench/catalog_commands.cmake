wq5_bench(bench_catalog_commands SOURCES "${CMAKE_CURRENT_LIST_DIR}/catalog_commands.cpp"
  "${PROJECT_SOURCE_DIR}/tests/platform/nxopen/fixture.cpp" DEPS cadlink)
target_include_directories(bench_catalog_commands SYSTEM PRIVATE "${WQ5_OCCT_INCLUDE_DIR}")
target_link_libraries(bench_catalog_commands PRIVATE ${WQ5_OCCT_LIBRARIES})
add_dependencies(bench_catalog_commands platform_catalog_core platform_catalog_metatree_module)
target_compile_definitions(bench_catalog_commands PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>"
  WQ5_BENCH_METATREE_MODULE="$<TARGET_FILE:platform_catalog_metatree_module>"
  WQ5_BENCH_PACKAGE_DIR="${PROJECT_SOURCE_DIR}/platform/catalog/script/package"
  WQ5_BENCH_CADLINK_SETUP="${PROJECT_SOURCE_DIR}/samples/cadlink/setup")
