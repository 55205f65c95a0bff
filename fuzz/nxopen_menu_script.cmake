wq5_fuzz(fuzz_nxopen_menu_script SOURCES "${CMAKE_CURRENT_LIST_DIR}/nxopen_menu_script.cpp" DEPS platform_nxopen)
