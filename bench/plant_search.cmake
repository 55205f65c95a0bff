# The plant database writer of tests/support is compiled in: tests are not part of a bench build.
wq5_bench(bench_plant_search SOURCES "${CMAKE_CURRENT_LIST_DIR}/plant_search.cpp"
          "${PROJECT_SOURCE_DIR}/tests/support/plant_db.cpp"
          DEPS converter_dbui framework_dialogs framework_app persistence_db platform_dao platform_mfc platform_user32)
add_dependencies(bench_plant_search framework_language_1033 framework_skin)
target_compile_definitions(bench_plant_search PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
