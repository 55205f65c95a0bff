wq5_fuzz(fuzz_macro_template SOURCES "${CMAKE_CURRENT_LIST_DIR}/macro_template.cpp" DEPS cadlink)
