wq5_fuzz(fuzz_polygon_overlay SOURCES "${CMAKE_CURRENT_LIST_DIR}/polygon_overlay.cpp" DEPS engine_render)
