wq5_bench(bench_numeric_field SOURCES "${CMAKE_CURRENT_LIST_DIR}/numeric_field.cpp"
          DEPS framework_controls framework_expr platform_mfc platform_user32 platform_comctl32 platform_testing)
