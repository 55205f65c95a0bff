wq5_bench(bench_framework_dialogs SOURCES "${CMAKE_CURRENT_LIST_DIR}/framework_dialogs.cpp"
          DEPS framework_dialogs framework_controls framework_app platform_mfc platform_gdiplus platform_user32)
wq5_resources(bench_framework_dialogs "${CMAKE_CURRENT_LIST_DIR}/resources/framework_dialogs.rc")
add_dependencies(bench_framework_dialogs framework_language_1033 framework_skin)
target_compile_definitions(bench_framework_dialogs PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
