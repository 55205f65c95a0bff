wq5_fuzz(fuzz_geometry_block SOURCES "${CMAKE_CURRENT_LIST_DIR}/geometry_block.cpp" DEPS engine_geometry)
