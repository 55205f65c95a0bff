wq5_fuzz(fuzz_dialogview_script SOURCES "${CMAKE_CURRENT_LIST_DIR}/dialogview_script.cpp" DEPS tools_dialogview_script)
