# The demo's start: the demo's sources are compiled in, as tests/ is not part of a bench build.
find_package(SQLite3 REQUIRED)
wq5_bench(bench_framework_demo SOURCES "${CMAKE_CURRENT_LIST_DIR}/framework_demo.cpp"
          "${PROJECT_SOURCE_DIR}/tests/framework/demo/demo.cpp"
          DEPS framework_frames framework_toolbars framework_dialogs framework_app framework_views
               framework_views_items framework_controls_toolbar framework_messages framework_hierarchy
               persistence_db platform_mfc platform_gdiplus platform_gdi platform_user32 platform_comctl32
               platform_win32 platform_base platform_dao platform_testing platform_testing_driver SQLite::SQLite3)
wq5_resources(bench_framework_demo "${PROJECT_SOURCE_DIR}/tests/framework/demo/demo.rc")
add_dependencies(bench_framework_demo framework_language_1033 framework_skin)
target_compile_definitions(bench_framework_demo PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
