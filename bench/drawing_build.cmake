wq5_bench(bench_drawing_build SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/drawing_build.cpp"
  DEPS plugin_geomcore_build2d platform_catalog_metatree platform_nxopen)
add_dependencies(bench_drawing_build platform_catalog_core)
target_compile_definitions(bench_drawing_build PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
