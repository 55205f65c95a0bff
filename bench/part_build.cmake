wq5_bench(bench_part_build SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/part_build.cpp"
  DEPS plugin_geomcore_build3d platform_catalog_metatree platform_nxopen)
target_include_directories(bench_part_build SYSTEM PRIVATE "${WQ5_OCCT_INCLUDE_DIR}")
target_link_libraries(bench_part_build PRIVATE ${WQ5_OCCT_LIBRARIES})
add_dependencies(bench_part_build platform_catalog_core)
target_compile_definitions(bench_part_build PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
