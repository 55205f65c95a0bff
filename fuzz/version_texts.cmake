wq5_fuzz(fuzz_version_texts SOURCES "${CMAKE_CURRENT_LIST_DIR}/version_texts.cpp" DEPS player_control)
