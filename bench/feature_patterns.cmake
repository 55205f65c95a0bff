wq5_bench(bench_feature_patterns SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/feature_patterns.cpp"
  DEPS plugin_geomcore_build3d platform_catalog_metatree platform_nxopen)
target_include_directories(bench_feature_patterns SYSTEM PRIVATE "${WQ5_OCCT_INCLUDE_DIR}")
target_link_libraries(bench_feature_patterns PRIVATE ${WQ5_OCCT_LIBRARIES})
add_dependencies(bench_feature_patterns platform_catalog_core)
target_compile_definitions(bench_feature_patterns PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
