wq5_bench(bench_mfc_dialog SOURCES "${CMAKE_CURRENT_LIST_DIR}/mfc_dialog.cpp" DEPS platform_mfc)
wq5_resources(bench_mfc_dialog "${CMAKE_CURRENT_LIST_DIR}/resources/sixty.rc")
