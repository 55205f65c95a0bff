wq5_fuzz(fuzz_polygon_tessellation SOURCES "${CMAKE_CURRENT_LIST_DIR}/polygon_tessellation.cpp" DEPS engine_render)
