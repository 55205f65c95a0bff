wq5_fuzz(fuzz_colour_texts SOURCES "${CMAKE_CURRENT_LIST_DIR}/colour_texts.cpp" DEPS framework_controls_colour)
