wq5_fuzz(fuzz_html_code SOURCES "${CMAKE_CURRENT_LIST_DIR}/html_code.cpp" DEPS player_control)
