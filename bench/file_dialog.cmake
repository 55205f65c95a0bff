wq5_bench(bench_file_dialog SOURCES "${CMAKE_CURRENT_LIST_DIR}/file_dialog.cpp" DEPS platform_comdlg32
          platform_testing_driver)
