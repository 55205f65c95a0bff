wq5_bench(bench_folder_browser SOURCES "${CMAKE_CURRENT_LIST_DIR}/folder_browser.cpp"
          DEPS framework_views framework_views_items framework_app framework_hierarchy platform_mfc platform_gdiplus
               platform_user32 platform_comctl32)
