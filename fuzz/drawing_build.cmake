# The 2D build of any text; the runtime's core module is installed at the first input, as a build's
# creation events need it.
wq5_fuzz(fuzz_drawing_build SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/drawing_build.cpp"
  DEPS plugin_geomcore_build2d plugin_geomcore plugin_meta platform_catalog_metatree platform_nxopen)
add_dependencies(fuzz_drawing_build platform_catalog_core)
target_compile_definitions(fuzz_drawing_build PRIVATE
  "WQ5_FUZZ_CORE_MODULE=\"$<TARGET_FILE:platform_catalog_core>\"")
