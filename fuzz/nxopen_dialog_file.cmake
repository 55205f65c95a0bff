wq5_fuzz(fuzz_nxopen_dialog_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/nxopen_dialog_file.cpp" DEPS platform_nxopen)
