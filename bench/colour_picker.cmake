wq5_bench(bench_colour_picker SOURCES "${CMAKE_CURRENT_LIST_DIR}/colour_picker.cpp"
          DEPS framework_controls_colour framework_dialogs framework_app platform_mfc platform_user32)
add_dependencies(bench_colour_picker framework_language_1033 framework_skin)
target_compile_definitions(bench_colour_picker PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
