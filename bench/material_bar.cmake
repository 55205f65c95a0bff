# The converter's material bar filled with a category of 10 000 materials.
wq5_bench(bench_material_bar SOURCES "${CMAKE_CURRENT_LIST_DIR}/material_bar.cpp"
          DEPS converter_app framework_app framework_frames framework_views_items persistence_db framework_hierarchy
               engine_scene_records platform_mfc platform_gdiplus platform_user32 platform_testing_driver)
add_dependencies(bench_material_bar framework_language_1033 framework_skin)
target_compile_definitions(bench_material_bar PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
