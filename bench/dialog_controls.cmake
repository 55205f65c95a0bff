wq5_bench(bench_dialog_controls SOURCES "${CMAKE_CURRENT_LIST_DIR}/dialog_controls.cpp" DEPS platform_user32)
