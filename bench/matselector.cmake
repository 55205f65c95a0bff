wq5_bench(bench_matselector SOURCES "${CMAKE_CURRENT_LIST_DIR}/matselector.cpp"
          DEPS converter_matselector player_control platform_d3d9_gl platform_axhost framework_dialogs framework_app
               platform_atl platform_com platform_mfc platform_user32)
add_dependencies(bench_matselector framework_language_1033 framework_skin)
target_compile_definitions(bench_matselector PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
