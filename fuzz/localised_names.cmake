wq5_fuzz(fuzz_localised_names SOURCES "${CMAKE_CURRENT_LIST_DIR}/localised_names.cpp" DEPS player_engine)
