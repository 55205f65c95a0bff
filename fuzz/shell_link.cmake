wq5_fuzz(fuzz_shell_link SOURCES "${CMAKE_CURRENT_LIST_DIR}/shell_link.cpp" DEPS platform_shell32)
