wq5_bench(bench_toolbar SOURCES "${CMAKE_CURRENT_LIST_DIR}/toolbar.cpp"
          DEPS framework_controls_toolbar framework_app platform_mfc platform_gdiplus platform_user32 platform_gdi)
