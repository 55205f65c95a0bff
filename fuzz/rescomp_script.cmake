wq5_fuzz(fuzz_rescomp_script SOURCES "${CMAKE_CURRENT_LIST_DIR}/rescomp_script.cpp" DEPS tools_rescomp_script)
