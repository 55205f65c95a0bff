wq5_bench(bench_arrangement SOURCES "${CMAKE_CURRENT_LIST_DIR}/arrangement.cpp"
          DEPS framework_dialogs framework_app platform_mfc platform_gdiplus platform_user32)
add_dependencies(bench_arrangement framework_language_1033 framework_skin)
target_compile_definitions(bench_arrangement PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
