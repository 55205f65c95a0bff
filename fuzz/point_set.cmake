wq5_fuzz(fuzz_point_set SOURCES "${CMAKE_CURRENT_LIST_DIR}/point_set.cpp" DEPS engine_render)
