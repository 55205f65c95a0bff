wq5_fuzz(fuzz_drawing_texts SOURCES "${CMAKE_CURRENT_LIST_DIR}/drawing_texts.cpp" DEPS framework_util)
