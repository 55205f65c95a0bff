wq5_bench(bench_framework_app SOURCES "${CMAKE_CURRENT_LIST_DIR}/framework_app.cpp"
          DEPS framework_app platform_mfc platform_gdiplus platform_win32 platform_testing)
add_dependencies(bench_framework_app framework_language_1033 framework_language_1031 framework_skin)
target_compile_definitions(bench_framework_app PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
