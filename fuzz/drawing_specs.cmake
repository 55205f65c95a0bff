wq5_fuzz(fuzz_drawing_specs SOURCES "${CMAKE_CURRENT_LIST_DIR}/drawing_specs.cpp" DEPS persistence_util)
