wq5_bench(bench_toolbar_manager SOURCES "${CMAKE_CURRENT_LIST_DIR}/toolbar_manager.cpp"
          DEPS framework_toolbars framework_controls_toolbar platform_mfc platform_gdiplus platform_user32)
