wq5_bench(bench_line_styles SOURCES "${CMAKE_CURRENT_LIST_DIR}/line_styles.cpp"
          DEPS framework_controls framework_controls_linestyles api_wrappers platform_gdiplus platform_d3dx9)
