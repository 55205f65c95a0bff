wq5_fuzz(fuzz_tbc_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/tbc_file.cpp" DEPS framework_toolbars)
